/*
 * Manages the page state around one generation pass. start() swaps Generate for Cancel, locks the
 * frame's tabs, holds a wait cursor and an Escape filter on the buttons' window, and starts a
 * timer on the page. The page's timerEvent asks polls() whether a tick belongs to this run.
 * finish() undoes all of that, and its worker overload then reports a failed write through the
 * frame.
 */
#include "gui/pages/generationrun.h"

#include "generators/generatorthread.h"
#include "gui/pages/pageframe.h"
#include "gui/pages/savereport.h"

#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QTimerEvent>
#include <QWidget>

namespace {

// Swallows the Escape presses that reach the window it filters.
class EscapeTaker : public QObject
{
public:
    explicit EscapeTaker(QWidget& window) { window.installEventFilter(this); }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // Returning true consumes the event, so only Escape key presses stop here; every other
        // event, including Escape releases, goes on to the window.
        return event->type() == QEvent::KeyPress &&
               static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape;
    }
};

} // namespace

GenerationRun::GenerationRun(QObject& page, PageFrame& frame, QWidget& generateButton,
                             QWidget& cancelButton)
    : page(page), frame(frame), generateButton(generateButton), cancelButton(cancelButton)
{
    cancelButton.hide();
}

GenerationRun::~GenerationRun() = default;

void GenerationRun::start(int pollInterval)
{
    generateButton.hide();
    cancelButton.show();
    frame.workStarted();
    waitCursor.emplace();
    escapeTaker = std::make_unique<EscapeTaker>(*generateButton.window());
    timerId = page.startTimer(pollInterval);
}

void GenerationRun::stopPolling()
{
    // stopPolling() may run before finish(), so an id of -1 marks a timer that is already killed.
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
    escapeTaker.reset();
}

void GenerationRun::finish(const GeneratorThread& worker)
{
    finish();
    const std::optional<GeneratorThread::FailedWrite> failure = worker.failedWrite();
    if (!failure)
        return;
    SaveReport report;
    // The workers join folder and file names that may both bring the slash.
    report.note(QDir::cleanPath(QFile::decodeName(failure->path.c_str())), failure->reason);
    frame.tell(report);
}

bool GenerationRun::polls(const QTimerEvent& event) const
{
    return event.timerId() == timerId;
}
