// Test helper: answers the windows a test's code opens, one step per window in order, from
// short timers that keep running inside modal loops. Needs a running application.
#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <deque>
#include <functional>
#include <vector>

class WindowScript
{
public:
    // Returns the window the step acts on once it is there, else null.
    using Finder = std::function<QWidget*()>;
    using Action = std::function<void(QWidget*)>;

    void add(Finder find, Action act);
    // Acts on the next modal window not answered before.
    void answerModal(Action act);
    // Starts polling the application's windows every 10 ms until every step has run.
    void start();
    bool finished() const { return steps.empty(); }

    // Accepts the modal window: answers a message box with its default button.
    static void accept(QWidget* window);

private:
    struct Step
    {
        Finder find;
        Action act;
    };

    void poll();
    bool answered(QWidget* window) const;

    // Timers scheduled by the script end with it.
    QObject timerContext;
    std::deque<Step> steps;
    std::vector<QPointer<QWidget>> answeredWindows;
};

// Processes events until the condition holds or the time runs out; the condition's last value.
bool waitFor(const std::function<bool()>& condition, int milliseconds = 5000);
