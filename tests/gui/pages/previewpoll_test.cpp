#include "gui/pages/previewpoll.h"

#include "gui/pages/pageframe.h"
#include "recordinghost.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimerEvent>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// A page that counts the timer events its preview poll claims.
class PreviewPage : public QWidget
{
public:
    PreviewPoll* poll = nullptr;
    int polls = 0;

protected:
    void timerEvent(QTimerEvent* event) override
    {
        if (poll != nullptr && poll->polls(*event))
            ++polls;
    }
};

// Processes events until the page's poll has fired once, for at most a second.
bool waitForPoll(PreviewPage& page)
{
    page.polls = 0;
    QElapsedTimer clock;
    clock.start();
    while (page.polls == 0 && clock.elapsed() < 1000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return page.polls > 0;
}

TEST(PreviewPoll, ARestartedPassIsCountedOnceAndItsEndUnlocksTheTabs)
{
    RecordingHost host;
    PreviewPage page;
    PageFrame frame(page, host);
    PreviewPoll poll(page, frame);
    page.poll = &poll;
    // An end without a pass neither unlocks nor counts.
    poll.end();
    EXPECT_TRUE(host.lockCalls.empty());

    poll.start(1);
    poll.start(1);
    EXPECT_TRUE(poll.isRunning());
    EXPECT_EQ(frame.runningWork(), 1);
    EXPECT_TRUE(waitForPoll(page));
    poll.end();
    EXPECT_FALSE(poll.isRunning());
    EXPECT_EQ(frame.runningWork(), 0);
    EXPECT_EQ(host.lockCalls, (std::vector<bool>{false, true}));
    EXPECT_FALSE(waitForPoll(page));
}

} // namespace
