// A new user's sea and river through the real main dialog: a sea level, a source on a slope, the
// river simulation until Stop, and the landscape in the 3D page on the layer's headless device.
#include "gui/quorvantdialog.h"

#include "data/heightmap.h"
#include "data/image.h"
#include "engine/recordinglog.h"
#include "engine/water/water.h"
#include "enginehooks.h"
#include "gui/pages/bitmapnav.h"
#include "gui/pages/coolslider.h"
#include "gui/pages/watergui.h"
#include "gui/previewgui.h"
#include "screenshotkeys.h"
#include "scripteddialogs.h"
#include "support/landscapemaker.h"
#include "support/temporarydirectory.h"
#include "windowscript.h"

#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// Water seen from above: clearly more blue than red, and darker than the sky's light blue.
bool looksLikeWater(const ImageColor& c)
{
    return c.b > c.r + 30 && c.r < 120;
}

TEST(NewUser, SetsASeaAndARiverAndSeesThemInThe3DPage)
{
    TemporaryDirectory directory;
    RecordingLog log;
    LandscapeRecipe recipe;
    recipe.size = 128;
    recipe.tileResolution = 32;
    ASSERT_TRUE(makeLandscape("landscapes/Bay", recipe));
    // No cirrus frames to generate; the water's light map stands in for the environment page's.
    std::ofstream("landscapes/Bay/engine/clouds.txt", std::ios::binary)
        << "<cirrusFrames>0</cirrusFrames>\r\n";
    fs::copy_file("landscapes/Bay/engine/lightmap.jpg", "landscapes/Bay/engine/waterlightmap.jpg");
    fs::create_directory("screenshots");
    const fs::path shipped(QUORVANT_RUN_DIRECTORY);
    for (const char* folder : {"enginefiles", "wavetextures", "detailmaps"})
        fs::copy(shipped / folder, folder, fs::copy_options::recursive);
    fs::create_directory("guifiles");
    std::ofstream("guifiles/config.txt", std::ios::binary) << "<expert>1</expert>\r\n";
    EngineHooks hooks;
    ScriptedDialogs dialogs;
    QuorvantDialog dialog;
    dialog.setStartLandscape("Bay", 1);
    dialog.show();
    ASSERT_TRUE(waitFor([&] { return dialog.landscapeName == "Bay"; }));
    WaterGUI* water = dialog.waterContainer;
    ASSERT_TRUE(water->isVisible());
    EXPECT_EQ(water->parentWidget(), dialog.water);

    // The sea covers the lowest fifth of the map; the source lies on the highest sample of the
    // part the 3D page's camera looks at first.
    const Heightmap heights("landscapes/Bay/engine/", "heightmap_tmp.png");
    std::vector<float> sorted;
    for (int y = 0; y < recipe.size; ++y)
        for (int x = 0; x < recipe.size; ++x)
            sorted.push_back(heights.height(x, y));
    std::sort(sorted.begin(), sorted.end());
    const int seaLevel = int(sorted[sorted.size() / 5]) + 1;
    water->heightSlider->setValue(0, seaLevel);
    int sourceX = 40, sourceY = 40;
    for (int y = 30; y < 70; ++y)
        for (int x = 30; x < 70; ++x)
            if (heights.height(x, y) > heights.height(sourceX, sourceY)) {
                sourceX = x;
                sourceY = y;
            }
    emit water->bitmapNavContainer->positionWithPenClicked({sourceX, recipe.size - 1 - sourceY});
    ASSERT_TRUE(waitFor([&] { return !water->isSeaPreviewing() && !water->isRiverPreviewing(); }));
    water->generateButton->click();
    EXPECT_FALSE(dialog.menuBar->isEnabled());
    EXPECT_FALSE(dialog.tabContainer->isTabEnabled(6));
    waitFor([] { return false; }, 4000);
    EXPECT_FALSE(dialog.tabContainer->isTabEnabled(6));
    water->cancelButton->click();
    EXPECT_TRUE(dialog.menuBar->isEnabled());
    const std::string rivers = readFileBytes("landscapes/Bay/engine/rivers.txt");
    EXPECT_NE(rivers.find("<x>"), std::string::npos);
    EXPECT_NE(rivers.find("<border>0</border>"), std::string::npos);

    dialog.tabContainer->setCurrentIndex(6);
    EXPECT_EQ(readFileBytes("landscapes/Bay/engine/sea.txt"),
              "<height>" + std::to_string(seaLevel) + "</height>\r\n<speed>20</speed>\r\n");
    PreviewGUI* preview = dialog.previewContainer;
    ASSERT_TRUE(preview->window->isEnabled()) << dialogs.messages.join("; ").toStdString();
    preview->window->click();
    ASSERT_NO_FATAL_FAILURE(shootAndLeave(*preview, hooks, "screenshots/Bay_shot_000.bmp"));
    EXPECT_TRUE(hooks.boxes.isEmpty());
    Image shot;
    ASSERT_TRUE(shot.load("screenshots/Bay_shot_000.bmp"));
    // The screenshot holds the screen; the 3D view is the render target's part of it. Below its
    // horizon, the river runs down the slope left of the middle and the sea lies to the right.
    const QRect view(preview->renderTarget->mapToGlobal(QPoint(0, 0)),
                     preview->renderTarget->size());
    const auto waterShare = [&](double left, double right) {
        int waterPixels = 0, pixels = 0;
        for (int y = view.top() + view.height() * 6 / 10; y <= view.bottom(); ++y)
            for (int x = view.left() + int(view.width() * left);
                 x < view.left() + int(view.width() * right); ++x, ++pixels)
                waterPixels += looksLikeWater(shot.pixelColor(x, shot.height() - 1 - y)) ? 1 : 0;
        return double(waterPixels) / pixels;
    };
    EXPECT_GT(waterShare(0.3, 0.5), 0.05) << "river";
    EXPECT_GT(waterShare(0.6, 1.0), 0.05) << "sea";
    EXPECT_LT(waterShare(0.0, 0.25), 0.02) << "dry slope";
}

} // namespace
