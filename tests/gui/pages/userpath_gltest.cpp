// A user's whole path through the real main dialog, with the real generators and the real engine
// on the layer's headless device: a new landscape, its heightmap, a sea and a river, three ground
// textures, a tree and grass, cirrus clouds, a low afternoon sun's lightmap, and a screenshot of
// the landscape in the 3D page.
#include "gui/quorvantdialog.h"

#include "data/heightmap.h"
#include "data/image.h"
#include "dinput.h"
#include "dinputtest.h"
#include "engine/camera/camera.h"
#include "engine/recordinglog.h"
#include "engine/water/water.h"
#include "enginehooks.h"
#include "gui/loadgui.h"
#include "gui/pages/bitmapnav.h"
#include "gui/pages/cloudsgui.h"
#include "gui/pages/coolslider.h"
#include "gui/pages/enviromentgui.h"
#include "gui/pages/objectsgui.h"
#include "gui/pages/texturegui.h"
#include "gui/pages/topografiegui.h"
#include "gui/pages/watergui.h"
#include "gui/previewgui.h"
#include "scripteddialogs.h"
#include "support/temporarydirectory.h"
#include "windowscript.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

constexpr int topographyPage = 0, waterPage = 1, texturePage = 2, objectsPage = 3, cloudsPage = 4,
              environmentPage = 5, previewPage = 6;

bool looksLikeWater(const ImageColor& c)
{
    return c.b > c.r + 30 && c.r < 120;
}

// Light blue or the light grey of clouds.
bool looksLikeSky(const ImageColor& c)
{
    return c.b + 8 >= c.r && std::min({c.r, c.g, c.b}) > 60;
}

// Grass, rock or snow: not bluer than it is red, and not black.
bool looksLikeGround(const ImageColor& c)
{
    return c.r + 3 >= c.b && std::max({c.r, c.g, c.b}) > 40;
}

TEST(UserPath, MakesALandscapeFromNothingAndWalksThroughIt)
{
    TemporaryDirectory directory;
    RecordingLog log;
    EngineHooks hooks;
    ScriptedDialogs dialogs;
    const fs::path shipped(QUORVANT_RUN_DIRECTORY);
    for (const char* folder :
         {"enginefiles", "detailmaps", "objects", "groundtextures", "wavetextures"})
        fs::create_directory_symlink(shipped / folder, folder);
    fs::copy(shipped / "guifiles", "guifiles", fs::copy_options::recursive);
    fs::remove("guifiles/config.txt");
    std::ofstream("guifiles/config.txt", std::ios::binary) << "<expert>1</expert>\r\n";
    fs::create_directories("landscapes");
    fs::create_directory("screenshots");
    const std::string engine = "landscapes/Valley/engine/";

    // New landscape: the landscape manager opens about a second after the start.
    dialogs.textAnswers = {QString("Valley")};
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
    ASSERT_TRUE(waitFor([&] { return script.finished() && dialog.landscapeName == "Valley"; }));

    // Topography: a 256 x 256 heightmap.
    TopografieGUI* topography = dialog.topografieContainer;
    ASSERT_TRUE(topography->isVisible());
    topography->size->setCurrentIndex(0);
    topography->setFixedSeed(7);
    topography->generateButton->click();
    ASSERT_TRUE(waitFor([&] { return !topography->isGenerating(); }, 60000));
    Image heightmapImage;
    ASSERT_TRUE(heightmapImage.load(engine + "heightmap.png"));
    ASSERT_EQ(heightmapImage.width(), 256);

    // Water: the sea covers the lower half of the map; a river springs from the highest point
    // of the middle.
    dialog.tabContainer->setCurrentIndex(waterPage);
    WaterGUI* water = dialog.waterContainer;
    ASSERT_TRUE(water->isVisible());
    const Heightmap heights(engine, "heightmap.png");
    std::vector<float> sorted;
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
            sorted.push_back(heights.height(x, y));
    std::sort(sorted.begin(), sorted.end());
    const int seaLevel = int(sorted[sorted.size() / 2]) + 1;
    water->heightSlider->setValue(0, seaLevel);
    int sourceX = 100, sourceY = 100;
    for (int y = 80; y < 176; ++y)
        for (int x = 80; x < 176; ++x)
            if (heights.height(x, y) > heights.height(sourceX, sourceY)) {
                sourceX = x;
                sourceY = y;
            }
    emit water->bitmapNavContainer->positionWithPenClicked({sourceX, 255 - sourceY});
    ASSERT_TRUE(
        waitFor([&] { return !water->isSeaPreviewing() && !water->isRiverPreviewing(); }, 30000));
    water->generateButton->click();
    EXPECT_FALSE(dialog.menuBar->isEnabled());
    ASSERT_TRUE(waitFor([&] { return water->isSimulating(); }));
    waitFor([] { return false; }, 2000);
    water->cancelButton->click();
    ASSERT_TRUE(waitFor([&] { return !water->isSimulating(); }));
    EXPECT_TRUE(dialog.menuBar->isEnabled());
    EXPECT_NE(readFileBytes(engine + "rivers.txt").find("<x>"), std::string::npos);

    // Texture: grass everywhere, rock on steep slopes, snow on the heights.
    dialog.tabContainer->setCurrentIndex(texturePage);
    TextureGUI* texture = dialog.textureContainer;
    ASSERT_TRUE(texture->isVisible());
    EXPECT_NE(readFileBytes(engine + "sea.txt").find("<height>" + std::to_string(seaLevel)),
              std::string::npos);
    const auto add = [&](const char* name) {
        dialogs.openAnswer = QString("./groundtextures/") + name + ".jpg";
        dialogs.textAnswers = {QString(name)};
        texture->addButton->click();
    };
    add("grass");
    add("rock");
    texture->slopeSlider->setValue(0, 30);
    add("snow");
    texture->heightSlider->setValue(0, 750);
    ASSERT_TRUE(waitFor([&] { return !texture->isPreviewing(); }, 30000));
    texture->resolution->setCurrentIndex(0);
    texture->generateButton->click();
    ASSERT_TRUE(waitFor([&] { return !texture->isGenerating(); }, 60000));
    for (const char* name : {"minimap.jpg", "textures/terrain_0_0.jpg", "textures/terrain_7_7.jpg"})
        EXPECT_TRUE(fs::exists(engine + name)) << name;

    // Objects: a tree and grass from the library.
    dialog.tabContainer->setCurrentIndex(objectsPage);
    ObjectsGUI* objects = dialog.objectsContainer;
    ASSERT_TRUE(objects->isVisible());
    const auto objectsIdle = [&] { return !objects->isPreviewing() && !objects->isGenerating(); };
    dialogs.openAnswer = "./objects/tree/settings.txt";
    dialogs.textAnswers = {QString("Tree")};
    objects->addButton->click();
    ASSERT_TRUE(waitFor(objectsIdle, 30000));
    // A sparse wood, which leaves the sea and the river in sight.
    objects->densitySlider->setValue(0, 3);
    ASSERT_TRUE(waitFor(objectsIdle, 30000));
    objects->generateButton->click();
    ASSERT_TRUE(waitFor(objectsIdle, 60000));
    const int trees = objects->objectEntries()[0].count;
    EXPECT_GT(trees, 0);
    dialogs.openAnswer = "./objects/grass/settings.txt";
    dialogs.textAnswers = {QString("Grass")};
    objects->addButton->click();
    ASSERT_EQ(objects->objectList->count(), 2);
    ASSERT_TRUE(waitFor(objectsIdle, 30000));
    objects->generateButton->click();
    ASSERT_TRUE(waitFor(objectsIdle, 60000));

    // Clouds: one cirrus frame.
    dialog.tabContainer->setCurrentIndex(cloudsPage);
    CloudsGUI* clouds = dialog.cloudsContainer;
    ASSERT_TRUE(clouds->isVisible());
    EXPECT_NE(readFileBytes(engine + "objects/Tree/positions.txt")
                  .find("<" + std::to_string(trees - 1) + ">"),
              std::string::npos);
    EXPECT_TRUE(fs::exists(engine + "objects/Grass/positions.jpg"));
    ASSERT_TRUE(waitFor([&] { return !clouds->isPreviewing(); }, 30000));
    clouds->cirrusFramesSlider->setValue(0, 1);
    ASSERT_TRUE(waitFor([&] { return !clouds->isPreviewing(); }, 30000));
    clouds->generateButton->click();
    ASSERT_TRUE(waitFor([&] { return !clouds->isGenerating(); }, 60000));
    EXPECT_TRUE(fs::exists(engine + "cloudlayer/frame_0.png"));

    // Environment: the late afternoon sun stands low; its lightmap.
    dialog.tabContainer->setCurrentIndex(environmentPage);
    EnviromentGUI* environment = dialog.enviromentContainer;
    ASSERT_TRUE(environment->isVisible());
    EXPECT_TRUE(fs::exists(engine + "clouds.txt"));
    ASSERT_TRUE(waitFor([&] { return !environment->isPreviewing(); }, 30000));
    environment->timeSlider->setValue(0, 16);
    environment->fastShadow->setChecked(true);
    ASSERT_TRUE(waitFor([&] { return !environment->isPreviewing(); }, 30000));
    environment->generateButton->click();
    ASSERT_TRUE(waitFor([&] { return !environment->isGenerating(); }, 120000));
    for (const char* name : {"lightmap.jpg", "waterlightmap.jpg", "sky.txt"})
        EXPECT_TRUE(fs::exists(engine + name)) << name;

    // The 3D page: once the water has loaded, a screenshot.
    dialog.tabContainer->setCurrentIndex(previewPage);
    PreviewGUI* preview = dialog.previewContainer;
    ASSERT_TRUE(preview->window->isEnabled()) << dialogs.messages.join("; ").toStdString();
    preview->window->click();
    ASSERT_TRUE(waitFor([] { return gWater && gWater->created == 1; }, 60000));
    waitFor([] { return false; }, 1000);
    dinputtest::pressKey(DIK_C);
    ASSERT_TRUE(waitFor([] { return fs::exists("screenshots/Valley_shot_000.bmp"); }, 60000));
    dinputtest::releaseKey(DIK_C);
    dinputtest::pressKey(DIK_ESCAPE);
    ASSERT_TRUE(waitFor([] { return gCamera == nullptr; }, 60000));
    dinputtest::releaseKey(DIK_ESCAPE);
    EXPECT_TRUE(hooks.boxes.isEmpty()) << hooks.boxes.join("\n").toStdString();
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join("\n").toStdString();

    Image shot;
    ASSERT_TRUE(shot.load("screenshots/Valley_shot_000.bmp"));
    shot.save(QUORVANT_SHOT_FOLDER "/userpath.png", Image::Format::Png);
    const QRect view(preview->renderTarget->mapToGlobal(QPoint(0, 0)),
                     preview->renderTarget->size());
    const auto share = [&](int top, int bottom, bool (*looks)(const ImageColor&)) {
        int matching = 0, pixels = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = view.left(); x <= view.right(); ++x, ++pixels)
                matching += looks(shot.pixelColor(x, shot.height() - 1 - y)) ? 1 : 0;
        return double(matching) / std::max(1, pixels);
    };
    EXPECT_GT(share(view.top(), view.top() + view.height() / 20, looksLikeSky), 0.6) << "sky";
    EXPECT_GT(share(view.top() + view.height() / 2, view.bottom() + 1, looksLikeGround), 0.1)
        << "ground";
    EXPECT_GT(share(view.top(), view.bottom() + 1, looksLikeWater), 0.005) << "water";
    dialog.exitClicked();
}

} // namespace
