// A new user's first steps through the real main dialog: a new landscape, its heightmap, its
// cirrus clouds and its ground textures, with the real generators, and the landscape in the 3D
// page on the layer's headless device.
#include "gui/quorvantdialog.h"

#include "data/image.h"
#include "engine/recordinglog.h"
#include "enginehooks.h"
#include "gui/loadgui.h"
#include "gui/pages/cloudsgui.h"
#include "gui/pages/coolslider.h"
#include "gui/pages/enviromentgui.h"
#include "gui/pages/texturegui.h"
#include "gui/pages/topografiegui.h"
#include "gui/previewgui.h"
#include "screenshotkeys.h"
#include "scripteddialogs.h"
#include "support/temporarydirectory.h"
#include "threetextures.h"
#include "windowscript.h"

#include <QComboBox>
#include <QLabel>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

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

// Opens the landscape "Meadow" from the command line's start and generates its heightmap.
void openWithHeightmap(QuorvantDialog& dialog)
{
    dialog.setStartLandscape("Meadow", 0);
    dialog.show();
    ASSERT_TRUE(waitFor([&] { return dialog.landscapeName == "Meadow"; }));
    TopografieGUI* topography = dialog.topografieContainer;
    // One landscape every run, so the three textures' shares of the view are the same each time.
    topography->setFixedSeed(7);
    topography->generateButton->click();
    ASSERT_TRUE(waitFor([&] { return !topography->isGenerating(); }, 60000));
}

// Walks into the landscape on the 3D page, takes the screenshot
// "screenshots/Meadow_shot_000.bmp" and leaves the 3D mode again.
void takeScreenshot(QuorvantDialog& dialog, const EngineHooks& hooks)
{
    dialog.tabContainer->setCurrentIndex(6);
    PreviewGUI* preview = dialog.previewContainer;
    ASSERT_TRUE(preview->window->isEnabled());
    preview->window->click();
    ASSERT_NO_FATAL_FAILURE(shootAndLeave(*preview, hooks, "screenshots/Meadow_shot_000.bmp"));
}

// The shares of the picture's pixels that have the colours of the grass, rock and snow textures:
// green, a slightly warm grey and a slightly blue white. The window around a screenshot is of
// neutral greys and white, which count as none of them.
struct GroundShares
{
    double grass = 0, rock = 0, snow = 0;
};

GroundShares groundShares(const Image& picture)
{
    GroundShares shares;
    const double pixel = 1.0 / double(picture.width() * picture.height());
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const ImageColor c = picture.pixelColor(x, y);
            const int lowest = std::min({c.r, c.g, c.b}), highest = std::max({c.r, c.g, c.b});
            if (c.g > c.r + 20 && c.g > c.b + 20)
                shares.grass += pixel;
            else if (lowest > 150 && c.b > c.r + 3)
                shares.snow += pixel;
            else if (c.r > c.b + 2 && highest - lowest < 25 && c.g > 50 && c.g < 170)
                shares.rock += pixel;
        }
    return shares;
}

TEST(NewUser, PaintsTheGroundWithThreeTexturesAndSeesThemInThe3DPage)
{
    TemporaryDirectory directory;
    RecordingLog log;
    fs::create_directories("landscapes/Meadow");
    fs::create_directory("screenshots");
    fs::copy(QUORVANT_RUN_DIRECTORY "/groundtextures", "groundtextures");
    fs::copy(QUORVANT_RUN_DIRECTORY "/detailmaps", "detailmaps");
    fs::create_directory("enginefiles");
    fs::copy_file(QUORVANT_RUN_DIRECTORY "/enginefiles/lensflare.png", "enginefiles/lensflare.png");
    EngineHooks hooks;
    ScriptedDialogs dialogs;
    QuorvantDialog dialog;
    ASSERT_NO_FATAL_FAILURE(openWithHeightmap(dialog));

    dialog.tabContainer->setCurrentIndex(2);
    TextureGUI* texture = dialog.textureContainer;
    ASSERT_TRUE(texture->isVisible());
    EXPECT_EQ(texture->parentWidget(), dialog.texture);
    addGrassRockAndSnow(*texture, dialogs, 750);
    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_EQ(dialogs.askedFolder, "./groundtextures/");
    ASSERT_TRUE(waitFor([&] { return !texture->isPreviewing(); }, 30000));
    texture->resolution->setCurrentIndex(0);
    texture->generateButton->click();
    EXPECT_FALSE(dialog.menuBar->isEnabled());
    ASSERT_TRUE(waitFor([&] { return !texture->isGenerating(); }, 60000));
    EXPECT_TRUE(dialog.menuBar->isEnabled());
    for (int column = 0; column < 8; ++column)
        for (int row = 0; row < 8; ++row)
            EXPECT_TRUE(fs::exists("landscapes/Meadow/engine/textures/terrain_" +
                                   std::to_string(column) + "_" + std::to_string(row) + ".jpg"));
    Image minimap;
    ASSERT_TRUE(minimap.load("landscapes/Meadow/engine/minimap.jpg"));
    const GroundShares map = groundShares(minimap);
    EXPECT_GT(map.grass, 0.05);
    EXPECT_GT(map.rock, 0.05);
    EXPECT_GT(map.snow, 0.05);

    // No cirrus frames, so the clouds page has nothing to generate.
    std::ofstream("landscapes/Meadow/engine/clouds.txt", std::ios::binary)
        << "<cirrusFrames>0</cirrusFrames>\r\n";
    ASSERT_NO_FATAL_FAILURE(takeScreenshot(dialog, hooks));
    EXPECT_TRUE(hooks.boxes.isEmpty());
    Image shot;
    ASSERT_TRUE(shot.load("screenshots/Meadow_shot_000.bmp"));
    // The terrain fills only part of the picture; each texture shows on it.
    const GroundShares seen = groundShares(shot);
    EXPECT_GT(seen.grass, 0.005);
    EXPECT_GT(seen.rock, 0.02);
    EXPECT_GT(seen.snow, 0.02);
}

// The mean light of the lightmap's cells whose ground faces towards the horizontal direction
// (dx, dz) of the sun, and of those that face away from it; flat cells count as neither.
std::pair<double, double> lightBySide(const Image& heightmap, const Image& lightmap, float dx,
                                      float dz)
{
    double towards = 0, away = 0;
    int towardsCount = 0, awayCount = 0;
    for (int y = 1; y + 1 < heightmap.height(); ++y)
        for (int x = 1; x + 1 < heightmap.width(); ++x) {
            // Downhill points the way the ground faces.
            const float downX =
                float(heightmap.pixelGray(x - 1, y) - heightmap.pixelGray(x + 1, y));
            const float downZ =
                float(heightmap.pixelGray(x, y - 1) - heightmap.pixelGray(x, y + 1));
            const float facing = downX * dx + downZ * dz;
            if (facing > 4) {
                towards += lightmap.pixelGray(x, y);
                ++towardsCount;
            } else if (facing < -4) {
                away += lightmap.pixelGray(x, y);
                ++awayCount;
            }
        }
    return {towards / std::max(1, towardsCount), away / std::max(1, awayCount)};
}

TEST(NewUser, LightsTheLandscapeAndSeesItLitInThe3DPage)
{
    TemporaryDirectory directory;
    RecordingLog log;
    fs::create_directories("landscapes/Meadow");
    fs::create_directory("screenshots");
    fs::copy(QUORVANT_RUN_DIRECTORY "/enginefiles", "enginefiles", fs::copy_options::recursive);
    fs::copy(QUORVANT_RUN_DIRECTORY "/guifiles", "guifiles");
    fs::copy(QUORVANT_RUN_DIRECTORY "/detailmaps", "detailmaps");
    EngineHooks hooks;
    ScriptedDialogs dialogs;
    QuorvantDialog dialog;
    ASSERT_NO_FATAL_FAILURE(openWithHeightmap(dialog));

    dialog.tabContainer->setCurrentIndex(5);
    EnviromentGUI* environment = dialog.enviromentContainer;
    ASSERT_TRUE(environment->isVisible());
    EXPECT_EQ(environment->parentWidget(), dialog.enviroment);
    ASSERT_TRUE(waitFor([&] { return !environment->isPreviewing(); }, 30000));
    EXPECT_TRUE(dialog.menuBar->isEnabled());
    // Noon puts the sun in the zenith, where no slope faces away from it: the afternoon sun
    // stands 45 degrees high in the south-west and casts its shadows to the north-east.
    environment->timeSlider->setValue(0, 15);
    ASSERT_TRUE(waitFor([&] { return !environment->isPreviewing(); }, 30000));
    environment->generateButton->click();
    EXPECT_FALSE(dialog.menuBar->isEnabled());
    EXPECT_FALSE(dialog.tabContainer->isTabEnabled(6));
    ASSERT_TRUE(waitFor([&] { return !environment->isGenerating(); }, 300000));
    EXPECT_TRUE(dialog.menuBar->isEnabled());
    EXPECT_EQ(environment->progressBar->value(), 100);
    for (const char* name :
         {"lightmap.jpg", "waterlightmap_tmp.jpg", "waterlightmap.jpg", "minimap.jpg", "sky.txt",
          "heightbasedfog.txt", "dust.txt", "textures/terrain_0_0.jpg", "textures/terrain_7_7.jpg"})
        EXPECT_TRUE(fs::exists(std::string("landscapes/Meadow/engine/") + name)) << name;
    Image heightmap, lightmap;
    ASSERT_TRUE(heightmap.load("landscapes/Meadow/engine/heightmap.png"));
    ASSERT_TRUE(lightmap.load("landscapes/Meadow/engine/lightmap.jpg"));
    const Vec3 sun = EnviromentGUI::sunPosition(45, 15, 256, 256);
    const auto [towards, away] = lightBySide(heightmap, lightmap, sun.x - 128, sun.z - 128);
    EXPECT_GT(towards, away + 10);
    EXPECT_GT(towards, 100);

    // No cirrus frames, so the clouds page has nothing to generate.
    std::ofstream("landscapes/Meadow/engine/clouds.txt", std::ios::binary)
        << "<cirrusFrames>0</cirrusFrames>\r\n";
    ASSERT_NO_FATAL_FAILURE(takeScreenshot(dialog, hooks));
    EXPECT_TRUE(hooks.boxes.isEmpty());
    Image shot;
    ASSERT_TRUE(shot.load("screenshots/Meadow_shot_000.bmp"));
    // The ground is lit in warm white, and its shadows are of the bluish ambient light.
    double lit = 0, shadowed = 0;
    const double pixel = 1.0 / double(shot.width() * shot.height());
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            const ImageColor c = shot.pixelColor(x, y);
            if (c.r >= c.b && std::min({c.r, c.g, c.b}) > 200 && c.r < 250)
                lit += pixel;
            else if (c.b > c.r + 3 && c.b < c.r + 35 && std::max({c.r, c.g, c.b}) < 215)
                shadowed += pixel;
        }
    EXPECT_GT(lit, 0.1);
    EXPECT_GT(shadowed, 0.001);
}

} // namespace
