/*
 * Tests GenerationRun, which drives a page's generation. start shows Cancel in place of Generate,
 * has the frame lock the host's tabs, sets a wait cursor and starts polling through the page's
 * timer events, and finish undoes all of it. The fixture routes the page's timer events to the
 * run, so waitForPoll tells whether the run still polls. stopPolling ends only the polling; the
 * buttons, cursor and lock wait for finish.
 */
#include "gui/pages/generationrun.h"

#include "gui/pages/pageframe.h"
#include "pollingpage.h"
#include "recordinghost.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>

#include <gtest/gtest.h>

namespace {

struct GenerationRunTest : testing::Test
{
    RecordingHost host;
    PollingPage page;
    // Members are built in declaration order, so the page and host exist before the frame, and
    // both buttons exist before the run that takes them.
    PageFrame frame{page, host};
    // The buttons are children of the page, which deletes them.
    QPushButton* generate = new QPushButton(&page);
    QPushButton* cancel = new QPushButton(&page);
    GenerationRun run{page, frame, *generate, *cancel};

    void SetUp() override
    {
        page.claims = [this](const QTimerEvent& event) { return run.polls(event); };
        page.show();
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
    EXPECT_TRUE(page.waitForPoll());

    run.finish();
    EXPECT_FALSE(run.isRunning());
    EXPECT_FALSE(generate->isHidden());
    EXPECT_TRUE(cancel->isHidden());
    EXPECT_TRUE(host.tabsEnabled());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_FALSE(page.waitForPoll());
}

TEST_F(GenerationRunTest, APollingStoppedBeforeTheEndStillUnlocksTheTabsOnce)
{
    run.start(1);
    run.stopPolling();
    EXPECT_FALSE(run.isRunning());
    EXPECT_FALSE(page.waitForPoll());
    // The buttons and the lock wait for the end of the run.
    EXPECT_FALSE(cancel->isHidden());
    EXPECT_FALSE(host.tabsEnabled());
    run.finish();
    EXPECT_TRUE(cancel->isHidden());
    // One lock at start and one unlock at finish: stopping the polling first neither adds nor
    // drops a call.
    EXPECT_EQ(host.lockCalls, (std::vector<bool>{false, true}));
}

// Escape ends the main dialog, and with it the program, except while a generation runs.
TEST_F(GenerationRunTest, EscapeLeavesTheDialogOpenWhileARunGoes)
{
    QDialog dialog;
    auto* outside = new QLineEdit(&dialog);
    outside->move(0, 300);
    page.setParent(&dialog);
    // The page is a fixture member, not heap-allocated; detaching it before the local dialog is
    // destroyed keeps the dialog from deleting it as its child.
    const auto release = qScopeGuard([this] { page.setParent(nullptr); });
    page.show();
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));

    for (QWidget* focus : std::initializer_list<QWidget*>{cancel, outside}) {
        SCOPED_TRACE(focus == cancel ? "focus on Cancel" : "focus outside the page");
        run.start(1000);
        focus->setFocus();
        QTest::keyClick(dialog.windowHandle(), Qt::Key_Escape);
        EXPECT_TRUE(dialog.isVisible());
        run.finish();
        QTest::keyClick(dialog.windowHandle(), Qt::Key_Escape);
        EXPECT_FALSE(dialog.isVisible());
        // Escape closed the dialog, so it is shown again for the next focus case.
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    }
}

} // namespace
