#include "gui/pages/pageframe.h"

#include "data/image.h"
#include "recordinghost.h"
#include "scripteddialogs.h"
#include "support/temporarydirectory.h"

#include <QPushButton>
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

TEST(PageFrame, AnUnusableHeightmapDisablesGenerateAndSaysWhy)
{
    TemporaryDirectory directory;
    std::filesystem::create_directories("land/engine");
    ScriptedDialogs dialogs;
    RecordingHost host;
    QWidget page;
    PageFrame frame(page, host);
    QPushButton generate;
    Image picture;
    // A missing map gets the stand-in; the wide one written next is refused.
    EXPECT_TRUE(frame.loadHeightmap("land", "engine/heightmap.png", picture, generate));
    EXPECT_TRUE(generate.isEnabled());
    Image wide;
    wide.create(64, 32, 8);
    ASSERT_TRUE(wide.save("land/engine/heightmap.png", Image::Format::Png));
    EXPECT_FALSE(frame.loadHeightmap("land", "engine/heightmap.png", picture, generate));
    EXPECT_FALSE(generate.isEnabled());
    EXPECT_FALSE(picture.isValid());
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].contains("not square (64 x 32 pixels)"));
}

} // namespace
