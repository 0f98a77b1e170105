// The engine with its own modules on a generated 256 x 256 landscape: a pooled mesh, the minimap
// and the status line in one frame, a scripted run through a device loss and a switch to full
// screen and back that ends with a screenshot of the ground, the sky, a sea with its reflection,
// and the status line's providers.
#include "engine/camera/camera.h"
#include "engine/clouds/cloudfiles.h"
#include "engine/clouds/clouds.h"
#include "engine/common/squaremesh.h"
#include "engine/common/submeshes.h"
#include "engine/console/console.h"
#include "engine/enginefixture.h"
#include "engine/hud/hud.h"
#include "engine/objects/objects.h"
#include "engine/particles/particles.h"
#include "engine/postprocessing/heightbasedfog.h"
#include "engine/sky/sky.h"
#include "engine/sky/skyfiles.h"
#include "engine/terrain/terrain.h"
#include "engine/water/water.h"

#include "data/heightmap.h"
#include "data/image.h"
#include "platform/devicefixture.h"
#include "support/landscapemaker.h"

#include <QColor>
#include <QImage>

#include <algorithm>
#include <cmath>

#include <filesystem>
#include <fstream>

namespace {

const QRgb mapColour = qRgb(40, 160, 60);

void writePicture(const std::string& name, int side, QRgb colour, bool alpha = false)
{
    QImage picture(side, side, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    picture.fill(colour);
    ASSERT_TRUE(picture.save(QString::fromStdString(name)));
}

// "./landscapes/test" made by the generators at 256 samples with a green minimap, a neutral detail
// map, the arrow and water pictures, the screenshot folder and the display of the 400 x 300 render
// target.
class EngineRunGLTest : public EngineFixture
{
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        renderTarget->setGeometry(0, 0, 400, 300);
        AdapterProfile profile = d3d9test::adapterProfile();
        profile.displayMode.Width = 400;
        profile.displayMode.Height = 300;
        d3d9test::setAdapterProfile(profile);
        ASSERT_TRUE(makeLandscape("landscapes/test", LandscapeRecipe{}));
        std::filesystem::create_directories("enginefiles/scripts");
        std::filesystem::create_directories("screenshots");
        std::filesystem::create_directories("detailmaps");
        writePicture("detailmaps/default.jpg", 32, qRgb(128, 128, 128));
        writePicture("landscapes/test/engine/minimap.jpg", 32, mapColour);
        writePicture("enginefiles/minimap_arrow.png", 16, qRgba(255, 0, 0, 255), true);
        writePicture("enginefiles/water.jpg", 16, qRgb(30, 80, 130));
        copySkyFiles("enginefiles");
        copyCloudFiles("enginefiles");
        engine = std::make_unique<TestEngine>();
        engine->setLandscapePath("./landscapes/test");
    }

    // A sky whose colours are all black, so the frame around what the tests draw stays black.
    static void writeBlackSky()
    {
        std::ofstream sky("landscapes/test/engine/sky.txt");
        for (const char* colour : {"From", "To", "Ambient", "Diffuse"}) {
            for (const char* channel : {"r", "g", "b"})
                sky << "<" << channel << colour << ">0</" << channel << colour << ">\n";
        }
    }

    // Neither cumulus clouds nor a cirrus layer.
    static void writeCloudlessSky()
    {
        std::ofstream("landscapes/test/engine/clouds.txt")
            << "<cumulusDensity>0</cumulusDensity>\n<cirrusFrames>0</cirrusFrames>\n";
    }

    // Frames with the key held, then released.
    void press(int key)
    {
        dinputtest::pressKey(key);
        ASSERT_EQ(frame(), 0);
        dinputtest::releaseKey(key);
        ASSERT_EQ(frame(), 0);
    }

    // Frames until the camera, the depth pass, the pool, the particles, the terrain, the display,
    // the sky, the fog, the clouds, the objects and the water are loaded and the console has
    // closed.
    void loadModules()
    {
        for (int i = 0; i < 12; ++i)
            ASSERT_EQ(frame(), 0);
        ASSERT_EQ(gTerrain->created, 1);
        ASSERT_EQ(gHud->created, 1);
        ASSERT_EQ(gClouds->created, 1);
        ASSERT_EQ(gWater->created, 1);
        ASSERT_FALSE(gConsole->isOpen());
    }

    // Starts the engine with the fog switched on in the configuration and a fog of density 40 from
    // 0 metres up to higherLayer over the landscape.
    void startWithFog(int higherLayer)
    {
        // The fog needs the 32-bit display format.
        std::ofstream("enginefiles/config.txt")
            << "<format>22</format>\n<heightBasedFog>1</heightBasedFog>\n";
        std::filesystem::create_directories("enginefiles/shaders");
        for (const char* name :
             {"rampred.dds", "rampgreen.dds", "rampblue.dds", "shaders/depth.vsh",
              "shaders/depth.psh", "shaders/heightBasedFogBack.psh",
              "shaders/heightBasedFogFinal.psh"})
            std::filesystem::copy_file(std::filesystem::path(QUORVANT_RUN_ENGINEFILES) / name,
                                       std::filesystem::path("enginefiles") / name);
        std::ofstream("landscapes/test/engine/heightbasedfog.txt")
            << "<lowerLayer>0</lowerLayer>\n<higherLayer>" << higherLayer
            << "</higherLayer>\n<density>40</density>\n";
        // The framework reads the display format when it is made.
        engine.reset();
        engine = std::make_unique<TestEngine>();
        engine->setLandscapePath("./landscapes/test");
        ASSERT_EQ(start(true), 0);
        loadModules();
        ASSERT_EQ(gHeightBasedFog->created, 1);
        ASSERT_TRUE(gHeightBasedFog->isEnabled());
    }

    std::vector<RecordingLog::Line> errorLines() const
    {
        std::vector<RecordingLog::Line> errors;
        for (const RecordingLog::Line& line : log.lines) {
            if (line.level >= 32)
                errors.push_back(line);
        }
        return errors;
    }

    static QImage screenshot(const char* name) { return QImage(QString("screenshots/") + name); }
};

} // namespace

TEST_F(EngineRunGLTest, FrameShowsThePooledMeshTheMinimapAndTheStatusLine)
{
    std::ofstream("square.x") << squareMesh;
    writeBlackSky();
    writeCloudlessSky();
    ASSERT_EQ(start(true), 0);
    loadModules();
    ID3DXMesh* mesh = nullptr;
    ASSERT_EQ(D3DXLoadMeshFromXA("square.x", D3DXMESH_MANAGED, engine->device, nullptr, nullptr,
                                 nullptr, nullptr, &mesh),
              D3D_OK);

    // A red square 5 units in front of the eye, drawn by the pool once it is ready; the eye lies
    // under the ground, whose back faces are not drawn.
    gCamera->setPosition(0, -50, 0);
    gCamera->setLookAt(0, -50, 1);
    D3DXMATRIX world;
    D3DXMatrixTranslation(&world, 0, -50, 5);
    D3DMATERIAL9 material{};
    material.Diffuse = {1, 1, 1, 1};
    material.Emissive = {1, 0, 0, 1};
    bool fading = false;
    float alpha = 1;
    D3DCOLOR ambient = 0;
    Vec3 centre{0, 0, 0};
    bool transparencySource = false;
    SubMesh record;
    record.mesh = mesh;
    record.material = &material;
    record.world = &world;
    record.fading = &fading;
    record.alpha = &alpha;
    record.ambient = &ambient;
    record.centre = &centre;
    record.transparencySource = &transparencySource;
    record.device = engine->device;
    record.subset = 0;
    gSubMeshes->add(record);
    ASSERT_TRUE(gSubMeshes->ready) << "set by the objects module, also without any object";

    press(DIK_M);
    press(DIK_N);
    ASSERT_EQ(gCamera->makeScreenshot(), 0);
    mesh->Release();

    const QImage picture = screenshot("test_shot_000.bmp");
    ASSERT_EQ(picture.size(), QSize(400, 300));
    // The square fills the middle, black around it; the 75-pixel map spans x 315 to 390 and y 215
    // to 290, with the arrow centred on its bottom left corner for the eye at x 0, z 0.
    EXPECT_TRUE(coloursNear(picture.pixel(200, 150), qRgb(255, 0, 0), 3));
    EXPECT_TRUE(coloursNear(picture.pixel(100, 150), qRgb(0, 0, 0), 3));
    EXPECT_TRUE(coloursNear(picture.pixel(350, 230), mapColour, 12));
    EXPECT_TRUE(coloursNear(picture.pixel(385, 285), mapColour, 12));
    EXPECT_TRUE(coloursNear(picture.pixel(312, 293), qRgb(255, 0, 0), 3));
    EXPECT_TRUE(coloursNear(picture.pixel(318, 293), qRgb(255, 0, 0), 3));
    // The grey bar from x 10 to 360, y 270 to 290 over the black frame, with dark text in it.
    EXPECT_TRUE(coloursNear(picture.pixel(11, 288), qRgb(100, 100, 100), 3));
    EXPECT_TRUE(coloursNear(picture.pixel(11, 268), qRgb(0, 0, 0), 3));
    int textPixels = 0;
    for (int x = 13; x < 200; ++x) {
        for (int y = 272; y < 288; ++y)
            textPixels += qGray(picture.pixel(x, y)) < 60;
    }
    EXPECT_GT(textPixels, 20);
    EXPECT_EQ(errorLines(), std::vector<RecordingLog::Line>{});
}

// Cumulus puffs drift over the landscape under the cirrus layer of the landscape's frame; the sun
// stands behind the viewer.
TEST_F(EngineRunGLTest, CloudsDriftAboveTheLandscape)
{
    std::ofstream("landscapes/test/engine/clouds.txt")
        << "<cumulusDensity>100</cumulusDensity>\n<cumulusSpeed>100</cumulusSpeed>\n"
           "<cirrusMovingSpeed>100</cirrusMovingSpeed>\n";
    ASSERT_EQ(start(true), 0);
    loadModules();
    EXPECT_EQ(gClouds->getClouds().size(), 299u);
    gCamera->setPosition(128, 45, 128);
    gCamera->setLookAt(60, 60, 60);
    for (int i = 0; i < 30; ++i)
        ASSERT_EQ(frame(), 0);
    int puffs = 0;
    for (const std::unique_ptr<Cloud>& cloud : gClouds->getClouds())
        puffs += cloud->puffCount();
    EXPECT_GT(puffs, 0);
    ASSERT_EQ(gCamera->makeScreenshot(), 0);

    const QImage picture = screenshot("test_shot_000.bmp");
    ASSERT_EQ(picture.size(), QSize(400, 300));
    // High in the view the dome's colour changes only from row to row; the cirrus lies over it
    // as lighter wisps within a row.
    int wisps = 0;
    for (int y = 0; y < 60; y += 4) {
        int darkest = 255;
        for (int x = 0; x < 400; x += 4)
            darkest = std::min(darkest, qRed(picture.pixel(x, y)));
        for (int x = 0; x < 400; x += 4)
            wisps += qRed(picture.pixel(x, y)) > darkest + 20;
    }
    EXPECT_GT(wisps, 30);
    EXPECT_EQ(errorLines(), std::vector<RecordingLog::Line>{});
}

TEST_F(EngineRunGLTest, ScriptedRunThroughLossAndSwitchesWritesTheScreenshotOfTheGround)
{
    std::ofstream("enginefiles/scripts/run.txt")
        << "<script>\n"
           "<0><time>0</time><method>console.close()</method></0>\n"
           "<1><time>0</time><method>camera.setPosition(128, 70, -30)</method></1>\n"
           "<2><time>0</time><method>camera.setLookAt(128, 10, 90)</method></2>\n"
           "<3><time>0</time><method>camera.makeScreenshot()</method></3>\n"
           "</script>\n";
    ASSERT_EQ(start(true), 0);
    loadModules();
    press(DIK_M);
    press(DIK_N);

    // Enough frames each time for every module to load again.
    auto run = [&](int count) {
        for (int i = 0; i < count; ++i)
            ASSERT_EQ(frame(), 0);
    };
    run(15);
    ASSERT_EQ(d3d9test::scriptDeviceLoss(engine->device, 0, 2, 0), D3D_OK);
    run(15);
    EXPECT_EQ(win32test::callCounts().sleep, 2u); // the wait through two lost answers
    for (bool windowedAfter : {false, true}) {
        dinputtest::pressKey(DIK_LMENU);
        ASSERT_EQ(frame(), 0);
        dinputtest::pressKey(DIK_RETURN);
        ASSERT_EQ(frame(), 0);
        dinputtest::releaseKey(DIK_RETURN);
        dinputtest::releaseKey(DIK_LMENU);
        ASSERT_TRUE(requests[0]);
        ASSERT_EQ(engine->switchRenderTarget(), 0);
        EXPECT_EQ(engine->windowed, windowedAfter);
        run(15);
    }

    press(DIK_GRAVE);
    ASSERT_TRUE(gConsole->isOpen());
    ASSERT_EQ(frame("scripts.loadScript(\"run\")"), 0);
    press(DIK_RETURN);
    run(20);

    EXPECT_FALSE(gConsole->isOpen());
    EXPECT_FLOAT_EQ(gCamera->eye.x, 128);
    EXPECT_FLOAT_EQ(gCamera->eye.z, -30);
    const QImage picture = screenshot("test_shot_000.bmp");
    ASSERT_EQ(picture.size(), QSize(400, 300));
    // The ground fills the lower part of the view and most of its upper part.
    int groundPixels = 0;
    for (int y = 100; y < 260; y += 4) {
        for (int x = 0; x < 300; x += 4)
            groundPixels += qGray(picture.pixel(x, y)) > 15;
    }
    EXPECT_GT(groundPixels, 40 * 75 * 9 / 10);
    EXPECT_GT(gTerrain->renderedTileCount, 0);
    EXPECT_TRUE(coloursNear(picture.pixel(350, 230), mapColour, 12));
    EXPECT_EQ(errorLines(), std::vector<RecordingLog::Line>{});
}

// Seen from above the landscape's edge towards its middle, the sky's zenith-blue dome stands above
// the ground, which reaches up to the fog's horizon colour.
TEST_F(EngineRunGLTest, TheSkyStandsAboveTheGround)
{
    std::ofstream("landscapes/test/engine/dust.txt") << "<start>50</start>\n<end>100</end>\n";
    writeCloudlessSky();
    ASSERT_EQ(start(true), 0);
    loadModules();
    ASSERT_EQ(gSky->created, 1);
    gCamera->setPosition(128, 50, -20);
    gCamera->setLookAt(128, 40, 100);
    ASSERT_EQ(frame(), 0);
    ASSERT_EQ(frame(), 0);
    ASSERT_EQ(gCamera->makeScreenshot(), 0);

    const QImage picture = screenshot("test_shot_000.bmp");
    ASSERT_EQ(picture.size(), QSize(400, 300));
    auto skyBlue = [](QRgb colour) { return qBlue(colour) > qRed(colour) + 60; };
    int skyAtTop = 0;
    int groundAtBottom = 0;
    for (int x = 0; x < 400; x += 8) {
        skyAtTop += skyBlue(picture.pixel(x, 5));
        groundAtBottom += !skyBlue(picture.pixel(x, 250)) && qGray(picture.pixel(x, 250)) > 15;
    }
    EXPECT_EQ(skyAtTop, 50);
    EXPECT_GT(groundAtBottom, 45);
    EXPECT_GT(gTerrain->renderedTileCount, 0);
    EXPECT_EQ(errorLines(), std::vector<RecordingLog::Line>{});
}

// With the fog switched on in the configuration and set for the landscape, the valleys seen from
// above lie in the sky's fog colour while the sky above the horizon stays as it was.
TEST_F(EngineRunGLTest, FogFillsTheValleysSeenFromAbove)
{
    startWithFog(400);
    ASSERT_FALSE(HasFatalFailure());
    gCamera->setPosition(128, 60, -20);
    gCamera->setLookAt(128, 30, 100);
    ASSERT_EQ(frame(), 0);
    ASSERT_EQ(gCamera->makeScreenshot(), 0);
    gHeightBasedFog->disable();
    ASSERT_EQ(frame(), 0);
    ASSERT_EQ(gCamera->makeScreenshot(), 0);

    const QImage fogged = screenshot("test_shot_000.bmp");
    const QImage clear = screenshot("test_shot_001.bmp");
    ASSERT_EQ(fogged.size(), QSize(400, 300));
    const D3DXCOLOR fog = gSky->getFogColor();
    const int fogGrey = qGray(int(fog.r * 255), int(fog.g * 255), int(fog.b * 255));
    int foggedPixels = 0;
    int skyChanged = 0;
    for (int x = 0; x < 400; x += 8) {
        skyChanged += !coloursNear(fogged.pixel(x, 5), clear.pixel(x, 5), 2);
        for (int y = 150; y < 300; y += 8) {
            const int before = std::abs(qGray(clear.pixel(x, y)) - fogGrey);
            const int after = std::abs(qGray(fogged.pixel(x, y)) - fogGrey);
            foggedPixels += after < before - 10;
        }
    }
    EXPECT_EQ(skyChanged, 0);
    EXPECT_GT(foggedPixels, 50 * 19 / 4);
    EXPECT_EQ(errorLines(), std::vector<RecordingLog::Line>{});
}

// Ground above the fog's higher layer keeps its colour with the fog on; a dust start of 0 %, where
// the sky's distance fog begins at the eye, lets the fog cover no more than one of 2 %.
TEST_F(EngineRunGLTest, HillTopsAboveTheFogKeepTheirColourWhateverTheDustStart)
{
    startWithFog(600);
    ASSERT_FALSE(HasFatalFailure());
    gCamera->setPosition(128, 90, 20);
    gCamera->setLookAt(128, 0, 120);
    for (const char* dustStart : {"2", "0"}) {
        std::ofstream("landscapes/test/engine/dust.txt")
            << "<start>" << dustStart << "</start>\n<end>100</end>\n";
        ASSERT_EQ(gSky->destroyGeometry(), 0);
        ASSERT_EQ(gSky->createGeometry(engine->device), 0);
        gHeightBasedFog->enable();
        ASSERT_EQ(frame(), 0);
        ASSERT_EQ(gCamera->makeScreenshot(), 0);
        gHeightBasedFog->disable();
        ASSERT_EQ(frame(), 0);
        ASSERT_EQ(gCamera->makeScreenshot(), 0);
    }

    // Fogged and clear frames at 2 % and at 0 %.
    const QImage fogged[2] = {screenshot("test_shot_000.bmp"), screenshot("test_shot_002.bmp")};
    const QImage clear[2] = {screenshot("test_shot_001.bmp"), screenshot("test_shot_003.bmp")};
    ASSERT_EQ(fogged[1].size(), QSize(400, 300));
    int foggedAtTwo = 0;
    int aboveTheFog = 0;
    int coveredAtZero = 0;
    for (int y = 0; y < 300; y += 4) {
        for (int x = 0; x < 400; x += 4) {
            if (!coloursNear(fogged[0].pixel(x, y), clear[0].pixel(x, y), 3)) {
                ++foggedAtTwo;
                continue;
            }
            ++aboveTheFog;
            coveredAtZero += !coloursNear(fogged[1].pixel(x, y), clear[1].pixel(x, y), 3);
        }
    }
    EXPECT_GT(foggedAtTwo, 100 * 75 / 10);
    EXPECT_GT(aboveTheFog, 100 * 75 / 10);
    EXPECT_EQ(coveredAtZero, 0);
    EXPECT_EQ(errorLines(), std::vector<RecordingLog::Line>{});
}

TEST_F(EngineRunGLTest, TheSeaReflectsTheSkyAndTheGroundBeyondIt)
{
    // The sea covers the lowest third of the map's samples; the mirror shows sky and terrain.
    const Heightmap heightmap("landscapes/test/engine/", "heightmap.png");
    std::vector<float> heights;
    int deepestX = 0, deepestY = 0;
    for (int y = 0; y < heightmap.getSize(); ++y) {
        for (int x = 0; x < heightmap.getSize(); ++x) {
            heights.push_back(heightmap.height(x, y));
            if (heightmap.height(x, y) < heightmap.height(deepestX, deepestY)) {
                deepestX = x;
                deepestY = y;
            }
        }
    }
    std::nth_element(heights.begin(), heights.begin() + long(heights.size() / 3), heights.end());
    const int seaHeight = int(heights[heights.size() / 3]);
    std::ofstream("landscapes/test/engine/sea.txt") << "<height>" << seaHeight << "</height>\n";
    std::ofstream("landscapes/test/engine/water.txt") << "<reflection>100</reflection>\n";
    std::ofstream("enginefiles/config.txt")
        << "<waterReflection>1</waterReflection>\n<skyReflection>1</skyReflection>\n"
           "<terrainReflection>1</terrainReflection>\n<subMeshesReflection>0</"
           "subMeshesReflection>\n";
    std::filesystem::create_directories("wavetextures");
    std::filesystem::copy_file(std::filesystem::path(QUORVANT_RUN_DIRECTORY) /
                                   "wavetextures/default.dds",
                               "wavetextures/default.dds");
    ASSERT_EQ(start(true), 0);
    loadModules();
    ASSERT_TRUE(gWater->sea.present);
    ASSERT_NE(gWater->sea.mirrorTexture, nullptr);

    // Above the deepest point, looking towards the middle of the map.
    const float level = gWater->sea.level;
    gCamera->setPosition(float(deepestX), level + 6, float(deepestY));
    gCamera->setLookAt(128, level + 2, 128);
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(frame(), 0);
    // A pixel shows the sea where its ray meets the water over ground below the level with no
    // ground in between.
    const float tangent = std::tan(gCamera->fieldOfView / 2);
    const auto showsSea = [&](int x, int y) {
        const float across = (float(x) + 0.5f) / 200 - 1, upwards = 1 - (float(y) + 0.5f) / 150;
        const Vec3 direction = gCamera->forward + gCamera->right * (across * tangent * 4 / 3) +
                               gCamera->up * (upwards * tangent);
        if (direction.y >= 0)
            return false;
        const Vec3 hit = gCamera->eye + direction * ((level - gCamera->eye.y) / direction.y);
        return hit.x > 0 && hit.x < 256 && hit.z > 0 && hit.z < 256 &&
               gTerrain->getHeight(hit.x, hit.z) < level &&
               gTerrain->isLineFree(gCamera->eye, hit, nullptr, false);
    };
    struct Counts
    {
        int sea = 0, blueSea = 0, brownSea = 0, ground = 0, sky = 0;
    };
    const auto count = [&](const char* name) {
        EXPECT_EQ(gCamera->makeScreenshot(), 0);
        const QImage picture = screenshot(name);
        EXPECT_EQ(picture.size(), QSize(400, 300));
        const auto skyBlue = [](QRgb colour) { return qBlue(colour) > qRed(colour) + 60; };
        Counts counts;
        for (int y = 0; y < picture.height(); y += 3) {
            for (int x = 0; x < picture.width(); x += 3) {
                const QRgb colour = picture.pixel(x, y);
                if (showsSea(x, y)) {
                    ++counts.sea;
                    counts.blueSea += skyBlue(colour);
                    counts.brownSea += !skyBlue(colour) && qGray(colour) > 15;
                } else if (y < 40) {
                    counts.sky += skyBlue(colour);
                } else if (y > 150) {
                    counts.ground += !skyBlue(colour) && qGray(colour) > 15;
                }
            }
        }
        return counts;
    };
    const Counts reflecting = count("test_shot_000.bmp");
    EXPECT_GT(reflecting.sea, 3000);
    EXPECT_GT(reflecting.ground, 1000);
    EXPECT_GT(reflecting.sky, 1500);
    // The sky in the water close by, the far shores and their mountains upside down near them.
    EXPECT_GT(reflecting.blueSea, reflecting.sea / 3);
    EXPECT_GT(reflecting.brownSea, reflecting.sea / 5);

    // Without the mirror image the water keeps its own blue, except where the shallows let the
    // ground show through.
    ASSERT_EQ(gWater->destroyGeometry(), 0);
    std::ofstream("landscapes/test/engine/water.txt") << "<reflection>0</reflection>\n";
    ASSERT_EQ(gWater->createGeometry(engine->device), 0);
    ASSERT_EQ(frame(), 0);
    const Counts plain = count("test_shot_001.bmp");
    EXPECT_EQ(plain.sea, reflecting.sea);
    EXPECT_LT(plain.brownSea * 2, reflecting.brownSea);
    EXPECT_EQ(errorLines(), std::vector<RecordingLog::Line>{});
}

TEST_F(EngineRunGLTest, StatusLineStepsFromTheTimerToTheCameraTheTerrainAndThePool)
{
    // Without clouds, objects or rivers the pool holds nothing.
    writeCloudlessSky();
    ASSERT_EQ(start(true), 0);
    loadModules();
    press(DIK_N);
    EXPECT_EQ(gHud->statusLine.currentText().rfind("fps: ", 0), 0u);
    press(DIK_B);
    EXPECT_EQ(gHud->statusLine.currentText().rfind("Position: ", 0), 0u);
    press(DIK_B);
    EXPECT_EQ(gHud->statusLine.currentText().rfind("Terrain Tiles rendered: ", 0), 0u);
    press(DIK_B);
    EXPECT_EQ(gHud->statusLine.currentText(),
              "Submeshes vis-a: 00000, vis-nona: 00000, invis: 00000");
    press(DIK_B);
    EXPECT_EQ(gHud->statusLine.currentText().rfind("fps: ", 0), 0u);
}

// The object library placed on the landscape by the object generator (trees, rocks, houses) and
// by probability pictures (grass, bushes), seen from above the ground: trees near the eye stand
// as meshes, those beyond their first level's 60 units as billboards.
TEST_F(EngineRunGLTest, ObjectsStandOnTheLandscapeWithTreesNearAndBillboardsFar)
{
    const std::filesystem::path library(QUORVANT_RUN_OBJECTS);
    ASSERT_GT(placeStaticObject("landscapes/test", library / "tree", 2, 11), 200);
    ASSERT_GT(placeStaticObject("landscapes/test", library / "rock", 1, 12), 50);
    ASSERT_GT(placeStaticObject("landscapes/test", library / "house", 1, 13, 16), 5);
    ASSERT_TRUE(placeDynamicObject("landscapes/test", library / "grass", 90));
    ASSERT_TRUE(placeDynamicObject("landscapes/test", library / "bush", 12));
    std::ofstream("landscapes/test/engine/sky.txt")
        << "<sunDirection>200</sunDirection>\r\n<time>14</time>\r\n<rFrom>170</rFrom>\r\n"
           "<gFrom>190</gFrom>\r\n<bFrom>225</bFrom>\r\n<rTo>60</rTo>\r\n<gTo>100</gTo>\r\n"
           "<bTo>200</bTo>\r\n<rAmbient>95</rAmbient>\r\n<gAmbient>100</gAmbient>\r\n"
           "<bAmbient>115</bAmbient>\r\n<rDiffuse>255</rDiffuse>\r\n<gDiffuse>245</gDiffuse>\r\n"
           "<bDiffuse>225</bDiffuse>\r\n";
    ASSERT_EQ(start(true), 0);
    loadModules();
    ASSERT_EQ(gObjects->created, 1);
    ASSERT_EQ(gObjects->objects.size(), 5u);

    const float ground = gTerrain->getHeight(110, 70);
    gCamera->setPosition(110, ground + 14, 70);
    gCamera->setLookAt(140, ground, 220);
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(frame(), 0);
    ASSERT_EQ(gCamera->makeScreenshot(), 0);

    const Object* tree = nullptr;
    for (const auto& object : gObjects->objects) {
        if (std::filesystem::path(object->folder).filename() == "tree")
            tree = object.get();
    }
    ASSERT_NE(tree, nullptr);
    const auto showing = [&](int level) {
        int count = 0;
        for (int i = 0; i < tree->instanceCount; ++i) {
            const ObjectInstance& instance = tree->instances[size_t(i)];
            bool shown = !instance.free && !instance.handles[size_t(level)].empty();
            for (const SubMeshes::Handle& handle : instance.handles[size_t(level)])
                shown = shown && handle->listState != SubMesh::hiddenList;
            count += shown;
        }
        return count;
    };
    EXPECT_GT(showing(0), 3) << "trees near the eye";
    EXPECT_GT(showing(1), 20) << "billboards far";
    const QImage picture = screenshot("test_shot_000.bmp");
    ASSERT_EQ(picture.size(), QSize(400, 300));
    // Leaves, grass and bushes make green the most common hue below the horizon.
    int greenPixels = 0;
    for (int y = 150; y < 300; y += 3) {
        for (int x = 0; x < 400; x += 3) {
            const QColor colour = picture.pixelColor(x, y);
            greenPixels +=
                colour.green() > colour.red() + 20 && colour.green() > colour.blue() + 20;
        }
    }
    EXPECT_GT(greenPixels, 50 * 133 / 4);
}

// Rivers that the river generator poured from three high places flow in the frame, with their
// stream, light map and the sky's reflection; steam rises where they fall.
TEST_F(EngineRunGLTest, RiversOfTheRiverGeneratorFlowThroughTheFrame)
{
    ASSERT_TRUE(addRivers("landscapes/test", 3, 400));
    const RiverPlace widest = widestRiverPlace("landscapes/test", 256);
    ASSERT_GT(widest.wetCells, 15);
    std::ofstream("enginefiles/config.txt")
        << "<waterReflection>1</waterReflection>\n<skyReflection>0</skyReflection>\n"
           "<terrainReflection>0</terrainReflection>\n<subMeshesReflection>0</"
           "subMeshesReflection>\n";
    const std::filesystem::path shipped(QUORVANT_RUN_DIRECTORY);
    std::filesystem::create_directories("enginefiles/shaders");
    std::filesystem::create_directories("wavetextures");
    for (const char* name : {"enginefiles/particle.x", "enginefiles/watersteam.png",
                             "enginefiles/riverstream.jpg", "enginefiles/shaders/water.vsh",
                             "enginefiles/shaders/water.psh", "wavetextures/default.dds"})
        std::filesystem::copy_file(shipped / name, name);
    ASSERT_EQ(start(true), 0);
    loadModules();
    ASSERT_TRUE(gWater->rivers.present);
    ASSERT_TRUE(gWater->rivers.hasSkyCubeMap());
    EXPECT_FALSE(gWater->rivers.getSteam()->getEmitters().empty());

    const float surface = gWater->rivers.waterHeightAt(float(widest.x), float(widest.y));
    gCamera->setPosition(float(widest.x) - 16, surface + 14, float(widest.y) - 16);
    gCamera->setLookAt(float(widest.x), surface, float(widest.y));
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(frame(), 0);
    ASSERT_EQ(gCamera->makeScreenshot(), 0);
    gWater->disable();
    for (int i = 0; i < 2; ++i)
        ASSERT_EQ(frame(), 0);
    ASSERT_EQ(gCamera->makeScreenshot(), 0);

    const QImage withRivers = screenshot("test_shot_000.bmp");
    const QImage withoutRivers = screenshot("test_shot_001.bmp");
    ASSERT_EQ(withRivers.size(), QSize(400, 300));
    ASSERT_EQ(withoutRivers.size(), QSize(400, 300));
    // The river winds through the middle of the view: much of it changes without the water.
    int changed = 0, samples = 0;
    for (int y = 75; y < 225; y += 3) {
        for (int x = 100; x < 300; x += 3) {
            ++samples;
            const QRgb a = withRivers.pixel(x, y), b = withoutRivers.pixel(x, y);
            changed += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) +
                           std::abs(qBlue(a) - qBlue(b)) >
                       30;
        }
    }
    EXPECT_GT(changed, samples / 3);

    // Facing a waterfall, its steam rises.
    gWater->enable();
    const Emitter& steam = *gWater->rivers.getSteam()->getEmitters().front();
    const Vec3 foot = steam.bounds().minimum;
    gCamera->setPosition(foot.x - 6, foot.y + 3, foot.z - 6);
    gCamera->setLookAt(foot.x, foot.y + 1, foot.z);
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(frame(), 0);
    EXPECT_TRUE(steam.isVisible());
    EXPECT_FALSE(steam.getParticles().empty());
    EXPECT_EQ(errorLines(), std::vector<RecordingLog::Line>{});
}
