// One generation pass of an editor page. While it runs, Cancel stands in place of Generate, the
// other tabs stay locked, the wait cursor shows, Escape does nothing (it would end the main
// dialog and the program) and a timer of the page polls the worker. The run refers to the page,
// its frame and its two buttons and owns none of them.
#pragma once

#include "gui/waitcursor.h"

#include <memory>
#include <optional>

class GeneratorThread;
class PageFrame;
class QObject;
class QTimerEvent;
class QWidget;

class GenerationRun
{
public:
    // Hides the Cancel button until a run starts.
    GenerationRun(QObject& page, PageFrame& frame, QWidget& generateButton, QWidget& cancelButton);

    ~GenerationRun();

    // Swaps the buttons, locks the tabs, shows the wait cursor, takes Escape from the page's
    // window and starts the page's timer.
    void start(int pollInterval);
    // Stops the page's timer only; the run no longer counts as running.
    void stopPolling();
    // Stops the timer when it still runs and undoes the rest of start().
    void finish();
    // finish(), then tells the file the worker's pass could not write, and why, as the page tells a
    // failed save. The worker's pass has ended.
    void finish(const GeneratorThread& worker);

    bool isRunning() const { return timerId != -1; }
    bool polls(const QTimerEvent& event) const;

private:
    QObject& page;
    PageFrame& frame;
    QWidget& generateButton;
    QWidget& cancelButton;
    int timerId = -1;
    std::optional<WaitCursor> waitCursor;
    std::unique_ptr<QObject> escapeTaker;
};
