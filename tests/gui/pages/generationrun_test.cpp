#include "gui/pages/generationrun.h"

#include "gui/pages/pageframe.h"
#include "recordinghost.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTimerEvent>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// A page that counts the timer events its run claims.
class PollingPage : public QWidget
{
public:
    GenerationRun* run = nullptr;
    int polls = 0;

protected:
    void timerEvent(QTimerEvent* event) override
    {
        if (run != nullptr && run->polls(*event))
            ++polls;
    }
};

struct GenerationRunTest : testing::Test
{
    RecordingHost host;
    PollingPage page;
    PageFrame frame{page, host};
    QPushButton* generate = new QPushButton(&page);
    QPushButton* cancel = new QPushButton(&page);
    GenerationRun run{page, frame, *generate, *cancel};

    void SetUp() override
    {
        page.run = &run;
        page.show();
    }

    // Processes events until the page's timer has polled once, for at most a second.
    bool waitForPoll()
    {
        QElapsedTimer clock;
        clock.start();
        while (page.polls == 0 && clock.elapsed() < 1000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        return page.polls > 0;
    }
};

TEST_F(GenerationRunTest, ARunShowsCancelLocksTheTabsAndPollsUntilItEnds)
{
    EXPECT_TRUE(cancel->isHidden());
    run.start(1);
    EXPECT_TRUE(run.isRunning());
    EXPECT_TRUE(generate->isHidden());
    EXPECT_FALSE(cancel->isHidden());
    EXPECT_FALSE(host.tabsEnabled());
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    EXPECT_TRUE(waitForPoll());

    run.finish();
    EXPECT_FALSE(run.isRunning());
    EXPECT_FALSE(generate->isHidden());
    EXPECT_TRUE(cancel->isHidden());
    EXPECT_TRUE(host.tabsEnabled());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    page.polls = 0;
    EXPECT_FALSE(waitForPoll());
}

TEST_F(GenerationRunTest, APollingStoppedBeforeTheEndStillUnlocksTheTabsOnce)
{
    run.start(1);
    run.stopPolling();
    EXPECT_FALSE(run.isRunning());
    EXPECT_FALSE(waitForPoll());
    // The buttons and the lock wait for the end of the run.
    EXPECT_FALSE(cancel->isHidden());
    EXPECT_FALSE(host.tabsEnabled());
    run.finish();
    EXPECT_TRUE(cancel->isHidden());
    EXPECT_EQ(host.lockCalls, (std::vector<bool>{false, true}));
}

} // namespace
