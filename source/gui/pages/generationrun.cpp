#include "gui/pages/generationrun.h"

#include "gui/pages/pageframe.h"

#include <QTimerEvent>
#include <QWidget>

GenerationRun::GenerationRun(QObject& page, PageFrame& frame, QWidget& generateButton,
                             QWidget& cancelButton)
    : page(page), frame(frame), generateButton(generateButton), cancelButton(cancelButton)
{
    cancelButton.hide();
}

void GenerationRun::start(int pollInterval)
{
    generateButton.hide();
    cancelButton.show();
    frame.workStarted();
    waitCursor.emplace();
    timerId = page.startTimer(pollInterval);
}

void GenerationRun::stopPolling()
{
    if (timerId == -1)
        return;
    page.killTimer(timerId);
    timerId = -1;
}

void GenerationRun::finish()
{
    stopPolling();
    cancelButton.hide();
    generateButton.show();
    frame.workEnded();
    waitCursor.reset();
}

bool GenerationRun::polls(const QTimerEvent& event) const
{
    return event.timerId() == timerId;
}
