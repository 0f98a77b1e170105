/*
 * Tests PreviewPoll against a PageFrame and a RecordingHost. A doubled start counts as one piece
 * of running work and locks the other tabs once. end unlocks them and stops the timer events the
 * poll claims.
 */
#include "gui/pages/previewpoll.h"

#include "gui/pages/pageframe.h"
#include "pollingpage.h"
#include "recordinghost.h"

#include <gtest/gtest.h>

namespace {

TEST(PreviewPoll, ARestartedPassIsCountedOnceAndItsEndUnlocksTheTabs)
{
    RecordingHost host;
    PollingPage page;
    PageFrame frame(page, host);
    PreviewPoll poll(page, frame);
    // The page counts only the timer events the poll says are its own.
    page.claims = [&](const QTimerEvent& event) { return poll.polls(event); };
    // An end without a pass neither unlocks nor counts.
    poll.end();
    EXPECT_TRUE(host.lockCalls.empty());

    poll.start(1);
    // A second start while running does not add work, so the count stays 1.
    poll.start(1);
    EXPECT_TRUE(poll.isRunning());
    EXPECT_EQ(frame.runningWork(), 1);
    EXPECT_TRUE(page.waitForPoll());
    poll.end();
    EXPECT_FALSE(poll.isRunning());
    EXPECT_EQ(frame.runningWork(), 0);
    // One lock (false) for the start and one unlock (true) for the end.
    EXPECT_EQ(host.lockCalls, (std::vector<bool>{false, true}));
    // No timer event is claimed within a second after end.
    EXPECT_FALSE(page.waitForPoll());
}

} // namespace
