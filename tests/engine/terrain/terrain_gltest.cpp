// The terrain module on the headless device: small landscapes drawn from known eyes and read back
// (tile pictures, mirrored copies, the detail map near the eye, culling per pass, wireframe), the
// status text, the detail map's fallbacks, clean-up after failures, and the camera walking on the
// created ground.
#include "engine/terrain/terrain.h"

#include "engine/scenefixture.h"
#include "engine/sky/sky.h"
#include "support/testheightmap.h"

#include <QImage>

#include <cmath>
#include <filesystem>
#include <set>
#include <string>

namespace fs = std::filesystem;

namespace {

constexpr int errorLevel = 32;

// The tile pictures by tile: (0, 0) red, (1, 0) green, (0, 1) blue, (1, 1) yellow.
const ImageColor tileColours[2][2] = {{{160, 60, 60, 255}, {60, 60, 160, 255}},
                                      {{60, 160, 60, 255}, {160, 160, 60, 255}}};
// The same colours as the DXT1 textures hold them (five or six bits per channel).
const QRgb red = qRgb(156, 61, 57);
const QRgb green = qRgb(57, 162, 57);
const QRgb black = qRgb(0, 0, 0);
// Red with a white detail map added signed: half of white is added.
const QRgb brightRed = qRgb(255, 188, 184);

class TerrainGLTest : public SceneFixture
{
protected:
    void SetUp() override
    {
        SceneFixture::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        fs::create_directories(engineFolder + "textures");
        fs::create_directories("detailmaps");
        fs::create_directories("screenshots");
        ASSERT_TRUE(writeSolidPicture("detailmaps/default.jpg", 8, {128, 128, 128, 255}));
        createCamera();
    }

    void TearDown() override
    {
        if (terrain.created)
            terrain.destroyGeometry();
        DeviceFixture::TearDown();
    }

    // A flat landscape of side samples at height 0 whose tiles show the tile colours.
    void writeLandscape(
        int side = 64, bool tileable = false, const GreyAt& greyAt = [](int, int) { return 0; })
    {
        writeHeightmap(engineFolder, side, greyAt, 0, 255, tileable);
        writeTilePictures(side, [](int x, int y) { return tileColours[x % 2][y % 2]; });
    }

    // One frame of the terrain alone in the pass, read back.
    QImage draw(int pass = framePass)
    {
        EXPECT_EQ(terrain.update(), 0);
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xff000000, 1.0f, 0);
        device->BeginScene();
        EXPECT_EQ(terrain.render(pass), 0);
        device->EndScene();
        return backBuffer();
    }

    bool logged(const std::string& text) const { return log.has({text, errorLevel}); }

    Terrain terrain;
};

int colouredPixels(const QImage& picture)
{
    int count = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            count += qGray(picture.pixel(x, y)) > 20;
    return count;
}

} // namespace

TEST_F(TerrainGLTest, TilesShowTheirPicturesInTheMiddleCopyAndMirroredBeyondTheEdge)
{
    writeLandscape();
    ASSERT_EQ(terrain.createGeometry(device), 0);
    EXPECT_EQ(terrain.tilesPerSide, 2);
    EXPECT_TRUE(terrain.isMirrored());

    // From high above the middle of the map: the four tiles in their quarters.
    look({32, 40, 31.9f}, {32, 0, 32});
    QImage picture = draw();
    EXPECT_TRUE(coloursNear(picture.pixel(40, 100), red, 8));
    EXPECT_TRUE(coloursNear(picture.pixel(120, 100), green, 8));
    EXPECT_TRUE(coloursNear(picture.pixel(40, 20), qRgb(57, 61, 156), 8));
    EXPECT_TRUE(coloursNear(picture.pixel(120, 20), qRgb(156, 162, 57), 8));

    // Over the left edge: copy 3 mirrors the first column, so red lies on both sides, drawn with
    // the clockwise culling its mirror image needs.
    look({0, 30, 15.9f}, {0, 0, 16});
    picture = draw();
    EXPECT_TRUE(coloursNear(picture.pixel(30, 60), red, 8));
    EXPECT_TRUE(coloursNear(picture.pixel(130, 60), red, 8));
}

TEST_F(TerrainGLTest, AllFourCopiesAroundACornerAreDrawnWithTheirCullMode)
{
    writeLandscape();
    ASSERT_EQ(terrain.createGeometry(device), 0);
    // Around the map's corner (0, 0): copy 0 mirrored in both axes, copies 1 and 3 in one, and
    // the middle copy; each shows the first tile.
    look({0, 30, -0.1f}, {0, 0, 0});
    const QImage picture = draw();
    for (const QPoint& point : {QPoint(40, 30), QPoint(120, 30), QPoint(40, 90), QPoint(120, 90)})
        EXPECT_TRUE(coloursNear(picture.pixel(point), red, 8)) << point.x() << ", " << point.y();
}

TEST_F(TerrainGLTest, NeighboursAtDifferentLevelsMeetWithoutCracks)
{
    config.terrainLOD = 0;
    writeLandscape(64, false, [](int x, int z) {
        return int(128 + 30 * std::sin(float(x) * 0.7f) * std::cos(float(z) * 0.9f));
    });
    ASSERT_EQ(terrain.createGeometry(device), 0);
    // Low over the first tile with a wide view: the tiles around it are coarser.
    camera.setFieldOfView(2.4f);
    look({12, 9, 11.9f}, {12, 0, 12});
    const QImage picture = draw();
    std::set<int> levels;
    for (const TerrainTile& tile : terrain.tiles)
        levels.insert(tile.getLod(QuadTree::middleCopy));
    EXPECT_GE(levels.size(), 2u);
    // Every pixel shows ground: a crack would let the black background through.
    int background = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            background += picture.pixel(x, y) == qRgb(0, 0, 0);
    EXPECT_EQ(background, 0);
}

TEST_F(TerrainGLTest, DetailMapBrightensOnlyTheMiddleCopyNearTheEyeInTheNormalPass)
{
    writeLandscape();
    ASSERT_TRUE(writeSolidPicture(engineFolder + "detailmap.jpg", 8, {255, 255, 255, 255}));
    config.detailTexture = true;
    ASSERT_EQ(terrain.createGeometry(device), 0);
    look({3, 12, 15.9f}, {3, 0, 16});

    // Left of x = 0 lies copy 3, right of it the middle copy.
    const QImage normal = draw(framePass);
    EXPECT_TRUE(coloursNear(normal.pixel(20, 60), red, 8));
    EXPECT_TRUE(coloursNear(normal.pixel(140, 60), brightRed, 8));
    const QImage mirror = draw(mirrorPass);
    EXPECT_TRUE(coloursNear(mirror.pixel(140, 60), red, 8));
    IDirect3DBaseTexture9* stageOne = nullptr;
    ASSERT_EQ(device->GetTexture(1, &stageOne), D3D_OK);
    EXPECT_EQ(stageOne, nullptr);

    config.detailTexture = false;
    EXPECT_TRUE(coloursNear(draw(framePass).pixel(140, 60), red, 8));
    // Far from the eye the detail is left out.
    config.detailTexture = true;
    look({32, 60, 31.9f}, {32, 0, 32});
    EXPECT_TRUE(coloursNear(draw(framePass).pixel(40, 100), red, 8));
}

TEST_F(TerrainGLTest, DetailMapFallsBackToTheProgramsOwnAndFailsWithoutEither)
{
    writeLandscape();
    config.detailTexture = true;
    // A dark default map darkens: red 156 - (128 - 64).
    ASSERT_TRUE(writeSolidPicture("detailmaps/default.jpg", 8, {64, 64, 64, 255}));
    ASSERT_EQ(terrain.createGeometry(device), 0);
    EXPECT_TRUE(log.has({"Detail texture loaded OK", 18}));
    look({3, 12, 15.9f}, {3, 0, 16});
    EXPECT_TRUE(coloursNear(draw().pixel(140, 60), qRgb(92, 0, 0), 8));
    ASSERT_EQ(terrain.destroyGeometry(), 0);

    fs::remove("detailmaps/default.jpg");
    EXPECT_NE(terrain.createGeometry(device), 0);
    EXPECT_TRUE(logged("Loading detail texture failed"));
    EXPECT_EQ(terrain.created, 0);
}

TEST_F(TerrainGLTest, CullingFollowsThePassAndTheStatesAreRestored)
{
    writeLandscape();
    ASSERT_EQ(terrain.createGeometry(device), 0);
    // From below the ground only the mirror pass, which culls nothing, shows it.
    look({32, -20, 31.9f}, {32, 0, 32});
    EXPECT_EQ(colouredPixels(draw(framePass)), 0);
    EXPECT_GT(colouredPixels(draw(mirrorPass)), int(viewWidth * viewHeight) / 2);

    // Passes 0 and 1 leave the device's states and stage 0's texture as they found them; pass 2
    // ends without culling and never touches stage 0's texture.
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW);
    device->SetRenderState(D3DRS_FILLMODE, D3DFILL_POINT);
    IDirect3DTexture9* texture = makeTexture(0, 0, 0, 0);
    device->SetTexture(0, texture);
    for (int pass : {framePass, mirrorPass, depthPass}) {
        draw(pass);
        IDirect3DBaseTexture9* stageZero = nullptr;
        ASSERT_EQ(device->GetTexture(0, &stageZero), D3D_OK);
        EXPECT_EQ(stageZero, texture) << pass;
        stageZero->Release();
        if (pass == depthPass)
            continue;
        EXPECT_EQ(renderState(D3DRS_CULLMODE), DWORD(D3DCULL_CW)) << pass;
        EXPECT_EQ(renderState(D3DRS_FILLMODE), DWORD(D3DFILL_POINT)) << pass;
    }
    EXPECT_EQ(renderState(D3DRS_CULLMODE), DWORD(D3DCULL_NONE));
    device->SetTexture(0, nullptr);
    texture->Release();
}

TEST_F(TerrainGLTest, WireframeDrawsLinesInPassesZeroAndOneAndKeepsTheDepthPassFillMode)
{
    writeLandscape();
    ASSERT_EQ(terrain.createGeometry(device), 0);
    look({32, 30, 31.9f}, {32, 0, 32});
    const int solid = colouredPixels(draw());
    terrain.wireframe = true;
    const QImage lines = draw();
    EXPECT_GT(colouredPixels(lines), 0);
    EXPECT_LT(colouredPixels(lines), solid * 3 / 4);
    EXPECT_LT(colouredPixels(draw(mirrorPass)), solid * 3 / 4);

    device->SetRenderState(D3DRS_FILLMODE, D3DFILL_POINT);
    draw(depthPass);
    EXPECT_EQ(renderState(D3DRS_FILLMODE), DWORD(D3DFILL_POINT));
    terrain.wireframe = false;
    draw(depthPass);
    EXPECT_EQ(renderState(D3DRS_FILLMODE), DWORD(D3DFILL_SOLID));
}

TEST_F(TerrainGLTest, StatusTextCountsTheTileCopiesAndTheirTriangles)
{
    // One tile of a tileable landscape at full detail: level 0 in the middle copy, level 3 in
    // the eight translated copies around it.
    config.terrainLOD = 3;
    writeLandscape(32, true);
    ASSERT_EQ(terrain.createGeometry(device), 0);
    EXPECT_FALSE(terrain.isMirrored());
    EXPECT_EQ(terrain.getStatusText(), "Terrain Tiles rendered: 000, Polygons: 000000");
    look({16, 150, 15.9f}, {16, 0, 16});
    draw();
    EXPECT_EQ(terrain.getStatusText(), "Terrain Tiles rendered: 009, Polygons: 002304");
}

// Tiles whose nearest point lies beyond the sky's fog end + 10 are not drawn; without a sky its
// default fog end of 200 holds.
TEST_F(TerrainGLTest, TheSkysFogEndLimitsTheTilesDrawn)
{
    writeLandscape();
    ASSERT_EQ(terrain.createGeometry(device), 0);
    look({32, 10, 20}, {32, 0, 200});
    draw();
    const int withoutSky = terrain.renderedTileCount;
    Sky sky;
    auto tilesWithFogEnd = [&](float fogEnd) {
        sky.fogEnd = fogEnd;
        draw();
        return terrain.renderedTileCount;
    };
    EXPECT_EQ(tilesWithFogEnd(200), withoutSky);
    // Within 40 units the view holds only the map's two far tiles; the copy beyond the map's edge
    // starts 45 units away.
    EXPECT_EQ(tilesWithFogEnd(30), 2);
    EXPECT_GT(withoutSky, 2);
}

TEST_F(TerrainGLTest, FailedCreationReleasesWhatItMadeAndTheNextCreationSucceeds)
{
    struct Case
    {
        const char* name;
        std::function<void()> breakLandscape;
        const char* logLine;
    };
    const Case cases[] = {
        {"missing tile picture", [] { fs::remove(engineFolder + "textures/terrain_1_1.jpg"); },
         "Loading terrain texture failed"},
        {"vertex buffer",
         [] {
             d3d9test::faults().vertexBufferCreationsBeforeFailure = 2;
             d3d9test::faults().vertexBufferFailures = 1;
         },
         "Creating vertex buffer failed"},
        {"no detail map", [] { fs::remove("detailmaps/default.jpg"); },
         "Loading detail texture failed"},
        {"map side", [&] { writeHeightmap(engineFolder, 48, [](int, int) { return 0; }); },
         "Heightmap size not supported"},
        {"no heightmap", [] { fs::remove(engineFolder + "heightmap.png"); }, nullptr},
    };
    for (const Case& c : cases) {
        writeLandscape();
        ASSERT_TRUE(writeSolidPicture("detailmaps/default.jpg", 8, {128, 128, 128, 255}));
        c.breakLandscape();
        log.lines.clear();
        EXPECT_TRUE(FAILED(terrain.createGeometry(device))) << c.name;
        EXPECT_EQ(terrain.created, 0) << c.name;
        EXPECT_TRUE(terrain.tiles.empty()) << c.name;
        if (c.logLine)
            EXPECT_TRUE(logged(c.logLine)) << c.name;
        else
            for (const RecordingLog::Line& line : log.lines)
                EXPECT_LT(line.level, errorLevel) << c.name << ": " << line.text;
        // Nothing is left that would keep the device from being reset.
        EXPECT_EQ(reset(viewWidth, viewHeight), D3D_OK) << c.name;

        d3d9test::faults() = {};
        writeLandscape();
        ASSERT_TRUE(writeSolidPicture("detailmaps/default.jpg", 8, {128, 128, 128, 255}));
        EXPECT_EQ(terrain.createGeometry(device), 0) << c.name;
        EXPECT_EQ(terrain.tiles.size(), 4u) << c.name;
        ASSERT_EQ(terrain.destroyGeometry(), 0);
        EXPECT_EQ(terrain.created, 0);
        EXPECT_EQ(reset(viewWidth, viewHeight), D3D_OK) << c.name;
    }
}

TEST_F(TerrainGLTest, CameraWalksOnTheSlopeAndStaysAboveTheGroundWithinTheBorders)
{
    // The ground rises 0.08 units per cell along x.
    writeLandscape(64, false, [](int x, int) { return 4 * x; });
    ASSERT_EQ(terrain.createGeometry(device), 0);
    look({20, 30, 20}, {30, 30, 20});

    camera.mode = Camera::walking;
    camera.moveStep(0, 0, 1);
    EXPECT_NEAR(camera.eye.x, 21, 1e-4f);
    EXPECT_NEAR(camera.eye.y, 0.08f * 21 + 1.5f, 1e-4f);
    EXPECT_NEAR(camera.lookAt.y, camera.eye.y, 1e-4f);
    camera.moveStep(0, 5, 0);
    EXPECT_NEAR(camera.eye.y, 0.08f * 21 + 1.5f, 1e-4f);

    camera.mode = Camera::flying;
    camera.moveStep(0, 20, 0);
    EXPECT_NEAR(camera.eye.y, 0.08f * 21 + 21.5f, 1e-4f);
    camera.moveStep(0, -40, 0);
    EXPECT_NEAR(camera.eye.y, 0.08f * 21 + 0.7f, 1e-4f);

    // The eye keeps 5 cells from the borders, the view direction stays.
    camera.moveStep(0, 0, 500);
    EXPECT_FLOAT_EQ(camera.eye.x, 60);
    EXPECT_NEAR(camera.lookAt.x - camera.eye.x, 10, 1e-3f);
    camera.moveStep(0, 0, -500);
    EXPECT_FLOAT_EQ(camera.eye.x, 5);
    EXPECT_NE(camera.getStatusText().find("terrainheight:000.40"), std::string::npos)
        << camera.getStatusText();
}
