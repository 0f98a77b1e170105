/*
 * Drives one page timer for a preview pass and keeps the frame's work count in step with it,
 * counting a running pass once.
 */
#include "gui/pages/previewpoll.h"

#include "gui/pages/pageframe.h"

#include <QObject>
#include <QTimerEvent>

PreviewPoll::PreviewPoll(QObject& page, PageFrame& frame) : page(page), frame(frame) {}

void PreviewPoll::start(int pollInterval)
{
    if (isRunning())
        page.killTimer(timerId);
    else
        frame.workStarted();
    timerId = page.startTimer(pollInterval);
}

void PreviewPoll::end()
{
    if (!isRunning())
        return;
    page.killTimer(timerId);
    timerId = -1;
    frame.workEnded();
}

bool PreviewPoll::polls(const QTimerEvent& event) const
{
    return event.timerId() == timerId;
}
