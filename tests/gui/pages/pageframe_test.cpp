#include "gui/pages/pageframe.h"

#include "recordinghost.h"
#include "support/temporarydirectory.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

TEST(PageFrame, TabsUnlockOnlyWhenTheLastPassHasEnded)
{
    RecordingHost host;
    QWidget page;
    PageFrame frame(page, host);
    frame.workStarted();
    frame.workStarted();
    frame.workEnded();
    EXPECT_FALSE(host.tabsEnabled());
    frame.workEnded();
    EXPECT_TRUE(host.tabsEnabled());
    // An end without a start neither unlocks again nor drives the count below zero.
    frame.workEnded();
    EXPECT_EQ(frame.runningWork(), 0);
    EXPECT_EQ(host.lockCalls, (std::vector<bool>{false, true}));
}

TEST(PageFrame, ExpertSwitchIsOnlyAStoredOne)
{
    struct Case
    {
        const char* config;
        bool expert;
    };
    const Case cases[] = {
        {nullptr, false},
        {"<language>1</language>\r\n", false},
        {"<expert>0</expert>\r\n", false},
        {"<expert>2</expert>\r\n", false},
        {"<expert>1</expert>\r\n", true},
    };
    TemporaryDirectory directory;
    std::filesystem::create_directory("guifiles");
    for (const Case& c : cases) {
        std::filesystem::remove("guifiles/config.txt");
        if (c.config)
            std::ofstream("guifiles/config.txt", std::ios::binary) << c.config;
        QWidget expertWidget;
        expertWidget.show();
        PageFrame::readExpertMode({&expertWidget});
        EXPECT_EQ(expertWidget.isVisible(), c.expert) << (c.config ? c.config : "no file");
    }
}

} // namespace
