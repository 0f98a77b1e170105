// The poll of one preview pass of an editor page: while the pass runs, a timer of the page polls
// its worker and the frame counts the pass in its tab lock. The poll refers to the page and its
// frame and owns neither.
#pragma once

class PageFrame;
class QObject;
class QTimerEvent;

class PreviewPoll
{
public:
    PreviewPoll(QObject& page, PageFrame& frame);

    // Starts the page's timer; a pass started while one runs restarts it and is counted once.
    void start(int pollInterval);
    // Stops the timer and ends the count; nothing when no pass runs.
    void end();

    bool isRunning() const { return timerId != -1; }
    bool polls(const QTimerEvent& event) const;

private:
    QObject& page;
    PageFrame& frame;
    int timerId = -1;
};
