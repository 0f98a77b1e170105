// A new user's first steps through the real main dialog: a new landscape, its heightmap and its
// cirrus clouds, with the real generators.
#include "gui/quorvantdialog.h"

#include "data/image.h"
#include "gui/loadgui.h"
#include "gui/pages/cloudsgui.h"
#include "gui/pages/coolslider.h"
#include "gui/pages/topografiegui.h"
#include "scripteddialogs.h"
#include "support/temporarydirectory.h"
#include "windowscript.h"

#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

TEST(NewUser, MakesAHeightmapAndCirrusCloudsFromTheMainDialog)
{
    TemporaryDirectory directory;
    fs::create_directories("landscapes");
    ScriptedDialogs dialogs;
    dialogs.textAnswers = {QString("Meadow")};
    // About a second after the start the landscape manager opens.
    QuorvantDialog dialog;
    WindowScript script;
    script.answerModal([](QWidget* window) {
        auto* manager = qobject_cast<LoadGUI*>(window);
        ASSERT_NE(manager, nullptr);
        manager->newClicked();
        manager->editButton->click();
    });
    script.start();
    dialog.show();
    ASSERT_TRUE(waitFor([&] { return script.finished() && dialog.landscapeName == "Meadow"; }));

    TopografieGUI* topography = dialog.topografieContainer;
    ASSERT_TRUE(topography->isVisible());
    EXPECT_EQ(topography->parentWidget(), dialog.topografie);
    EXPECT_EQ(topography->objectName(), "topografieContainer");
    EXPECT_EQ(dialog.cloudsContainer->parentWidget(), dialog.clouds);
    EXPECT_EQ(dialog.cloudsContainer->geometry(), QRect(10, 10, 501, 461));
    topography->generateButton->click();
    EXPECT_FALSE(dialog.menuBar->isEnabled());
    EXPECT_FALSE(dialog.tabContainer->isTabEnabled(4));
    EXPECT_TRUE(dialog.tabContainer->isTabEnabled(0));
    ASSERT_TRUE(waitFor([&] { return !topography->isGenerating(); }, 60000));
    EXPECT_TRUE(dialog.menuBar->isEnabled());
    EXPECT_TRUE(dialog.tabContainer->isTabEnabled(6));
    Image heightmap;
    ASSERT_TRUE(heightmap.load("landscapes/Meadow/engine/heightmap.png"));
    EXPECT_EQ(heightmap.width(), 256);
    EXPECT_NE(heightmap.mean(), float(heightmap.pixelGray(0, 0)));
    float lowest = 255, highest = 0;
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            lowest = std::min<float>(lowest, heightmap.pixelGray(x, y));
            highest = std::max<float>(highest, heightmap.pixelGray(x, y));
        }
    EXPECT_GT(highest - lowest, 10);

    dialog.tabContainer->setCurrentIndex(4);
    CloudsGUI* clouds = dialog.cloudsContainer;
    ASSERT_TRUE(clouds->isVisible());
    EXPECT_TRUE(fs::exists("landscapes/Meadow/topografie.txt"));
    ASSERT_TRUE(waitFor([&] { return !clouds->isPreviewing(); }, 30000));
    clouds->generateButton->click();
    ASSERT_TRUE(waitFor([&] { return !clouds->isGenerating(); }, 120000));
    EXPECT_TRUE(dialog.menuBar->isEnabled());
    for (int frame = 0; frame < 20; ++frame)
        EXPECT_TRUE(fs::exists("landscapes/Meadow/engine/cloudlayer/frame_" +
                               std::to_string(frame) + ".png"))
            << frame;

    // Leaving writes the cloud settings the engine reads.
    dialog.exitClicked();
    EXPECT_TRUE(fs::exists("landscapes/Meadow/engine/clouds.txt"));
}

TEST(NewUser, ClosingTheMainDialogDuringAGenerationKeepsTheMap)
{
    TemporaryDirectory directory;
    fs::create_directories("landscapes/Meadow");
    {
        QuorvantDialog dialog;
        dialog.show();
        ASSERT_TRUE(dialog.loadLandscape("Meadow", 0));
        dialog.topografieContainer->dropsSlider->setValue(0, 10000);
        dialog.topografieContainer->generateButton->click();
        ASSERT_TRUE(dialog.topografieContainer->isGenerating());
    }
    Image heightmap;
    ASSERT_TRUE(heightmap.load("landscapes/Meadow/engine/heightmap_tmp.png"));
    EXPECT_EQ(heightmap.width(), 256);
    EXPECT_NE(readFileBytes("landscapes/Meadow/topografie.txt").find("<drops>10000</drops>"),
              std::string::npos);
}

} // namespace
