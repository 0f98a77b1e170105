/*
 * Checks the frame shared by the pages. It covers the count of running work that locks and unlocks
 * the host's tabs, and the expert switch read from guifiles/config.txt. It also covers heightmap
 * loading, which can disable a generate button and explain why. Last comes the hold on a page's
 * writes after its settings file gave nothing, which only a user's edit on the page ends.
 */
#include "gui/pages/pageframe.h"

#include "data/image.h"
#include "gui/pages/bitmapnav.h"
#include "gui/pages/coolslider.h"
#include "recordinghost.h"
#include "scripteddialogs.h"
#include "support/temporarydirectory.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

namespace {

// Two overlapping passes lock once and unlock only after both end, so lockCalls records false then
// true.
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
    // The extra end adds no third call.
    EXPECT_EQ(host.lockCalls, (std::vector<bool>{false, true}));
}

// Only a stored expert value of 1 leaves the widget visible. No file, another key, 0 and 2 all
// hide it.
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
        // The widget is shown first, so a hidden result comes from readExpertMode itself.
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
    // A 64 by 32 map is refused. Generate is disabled, the picture is left invalid, and one
    // message names both sizes.
    wide.create(64, 32, 8);
    ASSERT_TRUE(wide.save("land/engine/heightmap.png", Image::Format::Png));
    EXPECT_FALSE(frame.loadHeightmap("land", "engine/heightmap.png", picture, generate));
    EXPECT_FALSE(generate.isEnabled());
    EXPECT_FALSE(picture.isValid());
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].contains("not square (64 x 32 pixels)"));
}

TEST(PageFrame, HoldsThePagesWritesWhenItsSettingsFileGaveNothing)
{
    struct Case
    {
        const char* name;
        bool read;
        bool fileExists;
        bool derivedFilesExist;
        bool held;
        const char* told;
    };
    const char* fromEngine = "The page shows the values of the landscape's engine files.";
    const char* fromDefaults = "The page shows its default values.";
    // The page is held when nothing was read and either the file or derived files exist, while a
    // new landscape with neither is not held. A message appears only for an existing empty file,
    // and its second sentence depends on whether derived files exist.
    const Case cases[] = {
        {"a file that gave values", true, true, true, false, nullptr},
        {"an empty file", false, true, true, true, fromEngine},
        {"an empty file, nothing derived", false, true, false, true, fromDefaults},
        {"a missing file", false, false, true, true, nullptr},
        {"a new landscape", false, false, false, false, nullptr},
    };
    TemporaryDirectory directory;
    ScriptedDialogs dialogs;
    RecordingHost host;
    QWidget page;
    PageFrame frame(page, host);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove("settings.txt");
        if (c.fileExists)
            std::ofstream("settings.txt", std::ios::binary).flush();
        dialogs.messages.clear();
        EXPECT_EQ(frame.holdFilesUnlessRead("settings.txt", c.read, true, c.derivedFilesExist),
                  c.held);
        EXPECT_EQ(frame.holdsFiles(), c.held);
        const QStringList told =
            c.told ? QStringList{QString("information: The settings file \"settings.txt\" cannot "
                                         "be read.\n") +
                                 c.told}
                   : QStringList{};
        EXPECT_EQ(dialogs.messages, told);
    }
}

TEST(PageFrame, AnEditOnThePageEndsTheHoldButTheMapsToolsAndTheLoadingDoNot)
{
    TemporaryDirectory directory;
    RecordingHost host;
    QWidget page;
    auto* slider = new CoolSlider(&page);
    slider->setup(0, "Height", 0, 100, "m", 1);
    auto* button = new QPushButton(&page);
    auto* box = new QCheckBox(&page);
    auto* choice = new QComboBox(&page);
    choice->addItems({"256", "512"});
    auto* spin = new QSpinBox(&page);
    auto* map = new BitmapNav(&page);
    PageFrame frame(page, host);
    bool loading = false;
    // The frame watches the page's child widgets. Changes made while loading is true don't count
    // as edits.
    frame.watchEdits(loading);
    struct Case
    {
        const char* name;
        std::function<void()> act;
        bool edit;
    };
    const Case cases[] = {
        {"slider moved", [&] { slider->setValue(0, 40); }, true},
        {"slider filled while loading",
         [&] {
             loading = true;
             slider->setValue(0, 60);
             loading = false;
         },
         false},
        {"button", [&] { button->click(); }, true},
        {"check box", [&] { box->click(); }, true},
        {"choice", [&] { QTest::keyClick(choice, Qt::Key_Down); }, true},
        {"choice set by the page", [&] { choice->setCurrentIndex(0); }, false},
        {"spin box", [&] { spin->setValue(spin->value() + 1); }, true},
        {"spin box filled while loading",
         [&] {
             loading = true;
             spin->setValue(spin->value() + 1);
             loading = false;
         },
         false},
        {"pen on the map",
         [&] {
             // The map's pen signal counts as an edit, and so does its rubber signal below.
             emit map->positionWithPenClicked({1, 1});
         },
         true},
        {"rubber on the map",
         [&] {
             emit map->positionWithRubberClicked({1, 1});
         },
         true},
        {"the map's tools",
         [&] {
             // Clicking every tool button of the map changes no data, so the hold stays.
             for (QAbstractButton* tool : map->findChildren<QAbstractButton*>())
                 tool->click();
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A missing settings file while derived files exist holds silently.
        ASSERT_TRUE(frame.holdFilesUnlessRead("missing.txt", false, true, true));
        c.act();
        EXPECT_EQ(frame.holdsFiles(), !c.edit);
    }
}

} // namespace
