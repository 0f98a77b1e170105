// The water module with its sea on the headless device: settings and failures of creation, the
// water height, the sea's colour and transparency over a known ground, the mirror pass (order,
// switches, clear, clip planes, restore, failure) and the orientation of the reflection, the
// console switches, the camera over a lake and the default wave map.
#include "engine/water/water.h"

#include "data/settingsfile.h"
#include "engine/scenefixture.h"
#include "engine/terrain/terrain.h"
#include "support/testheightmap.h"

#include <QImage>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int errorLevel = 32;
const QRgb groundColour = qRgb(200, 100, 0);
const ImageColor waterPictureColour{0, 200, 0, 255};

using Keys = std::vector<std::pair<const char*, int>>;

void writeKeys(const std::string& path, const Keys& keys)
{
    SettingsFile file;
    ASSERT_TRUE(file.open(path, SettingsFile::ModeWrite));
    for (const auto& [key, value] : keys)
        ASSERT_TRUE(file.writeInt(key, value));
    ASSERT_TRUE(file.close());
}

// A 4 x 4 A8R8G8B8 wave map whose offsets are all zero.
void writeFlatWaveMap(const std::string& path)
{
    std::vector<uint8_t> bytes(128 + 4 * 4 * 4, 0);
    const auto put = [&](size_t offset, uint32_t value) { std::memcpy(&bytes[offset], &value, 4); };
    std::memcpy(bytes.data(), "DDS ", 4);
    const uint32_t header[][2] = {{4, 124},       {8, 0x100F},  {12, 4},     {16, 4},
                                  {20, 16},       {76, 32},     {80, 0x41},  {88, 32},
                                  {92, 0xFF0000}, {96, 0xFF00}, {100, 0xFF}, {104, 0xFF000000},
                                  {108, 0x1000}};
    for (const auto& [offset, value] : header)
        put(offset, value);
    for (size_t i = 128; i < bytes.size(); i += 4)
        put(i, 0xFF808080);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// A module that draws what the test gives it and notes each pass it is rendered in.
class DrawingModule : public Module
{
public:
    DrawingModule(const std::string& name, std::vector<std::string>* events,
                  std::function<void(int)> draw = {})
        : Module(name), events(events), draw(std::move(draw))
    {
        created = 1;
    }

    int render(int pass) override
    {
        if (events)
            events->push_back(name() + " " + std::to_string(pass));
        if (draw)
            draw(pass);
        return result;
    }

    std::vector<std::string>* events;
    std::function<void(int)> draw;
    int result = 0;
};

class WaterGLTest : public SceneFixture
{
protected:
    void SetUp() override
    {
        SceneFixture::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        // The engine's texture stages.
        device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
        device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
        fs::create_directories(engineFolder);
        fs::create_directories("enginefiles");
        fs::create_directories("wavetextures");
        ASSERT_TRUE(writeSolidPicture("enginefiles/water.jpg", 8, waterPictureColour));
        writeFlatWaveMap("wavetextures/default.dds");
        createCamera();
    }

    void TearDown() override
    {
        if (water.created) {
            EXPECT_EQ(water.destroyGeometry(), 0);
        }
        DeviceFixture::TearDown();
    }

    // A 64-sample heightmap (one grey level is 0.02 units, one metre) loaded into the terrain,
    // with "sea.txt" giving the sea height in metres unless it is negative.
    void writeLandscape(const GreyAt& greyAt, int seaHeight, const Keys& waterKeys = {})
    {
        writeHeightmap(engineFolder, 64, greyAt);
        ASSERT_EQ(terrain.loadHeightmap(engineFolder), 0);
        if (seaHeight >= 0)
            writeKeys(engineFolder + "sea.txt", {{"height", seaHeight}, {"speed", 20}});
        if (!waterKeys.empty())
            writeKeys(engineFolder + "water.txt", waterKeys);
    }

    void setReflection(bool water, bool terrainSwitch = false, bool subMeshes = false)
    {
        config.waterReflection = water;
        config.terrainReflection = terrainSwitch;
        config.subMeshesReflection = subMeshes;
    }

    // The ground as one quad at height 0 over the whole map.
    void drawGround()
    {
        const D3DCOLOR colour = 0xFF000000 | groundColour;
        device->SetTexture(0, nullptr);
        draw(std::vector<WorldVertex>{{0, 0, 0, colour, 0, 0},
                                      {0, 0, 64, colour, 0, 0},
                                      {64, 0, 0, colour, 0, 0},
                                      {64, 0, 64, colour, 0, 0}},
             worldFvf);
    }

    // One frame: the water's update with its mirror pass, then the modules and the water.
    QImage drawFrame(const std::function<void()>& drawScene)
    {
        EXPECT_EQ(water.update(), 0);
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        device->BeginScene();
        if (drawScene)
            drawScene();
        EXPECT_EQ(water.render(framePass), 0);
        device->EndScene();
        return backBuffer();
    }

    QImage mirrorImage()
    {
        IDirect3DSurface9* surface = nullptr;
        if (FAILED(water.sea.mirrorTexture->GetSurfaceLevel(0, &surface)))
            return {};
        QImage image = d3d9test::readSurface(surface);
        surface->Release();
        return image;
    }

    D3DMATRIX transform(D3DTRANSFORMSTATETYPE state)
    {
        D3DMATRIX matrix{};
        device->GetTransform(state, &matrix);
        return matrix;
    }

    std::vector<float> shaderEye()
    {
        std::vector<float> eye(4);
        device->GetVertexShaderConstantF(10, eye.data(), 1);
        return eye;
    }

    bool logged(const std::string& text) const { return log.has({text, errorLevel}); }

    Terrain terrain;
    Water water;
};

bool nearlyEqual(const std::vector<float>& a, const std::vector<float>& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](float x, float y) {
               return std::abs(x - y) < 1e-4f;
           });
}

bool sameMatrix(const D3DMATRIX& a, const D3DMATRIX& b)
{
    return std::memcmp(&a, &b, sizeof(D3DMATRIX)) == 0;
}

QRgb scaled(QRgb colour, float factor)
{
    return qRgb(int(float(qRed(colour)) * factor + 0.5f),
                int(float(qGreen(colour)) * factor + 0.5f),
                int(float(qBlue(colour)) * factor + 0.5f));
}

// a x over + (1 - a) x under.
QRgb blend(QRgb over, QRgb under, float a)
{
    const auto mix = [&](int o, int u) { return int(float(o) * a + float(u) * (1 - a) + 0.5f); };
    return qRgb(mix(qRed(over), qRed(under)), mix(qGreen(over), qGreen(under)),
                mix(qBlue(over), qBlue(under)));
}

// The vertex alpha over water of the depth, as the diffuse byte holds it.
float vertexAlpha(float depth, float factor)
{
    const float alpha = std::atan((depth + 0.5f) * factor) * 0.63661975f;
    return float(int(alpha * 255 + 0.5f)) / 255;
}

} // namespace

TEST_F(WaterGLTest, LandscapeWithoutSeaHasNoneAndTheWaterHeightIsTheGround)
{
    for (int seaHeight : {-1, 0}) {
        writeLandscape([](int x, int) { return x; }, seaHeight);
        setReflection(true, true, true);
        ASSERT_EQ(water.createGeometry(device), 0);
        EXPECT_EQ(water.created, 1);
        EXPECT_FALSE(water.sea.present);
        EXPECT_EQ(water.sea.level, 0);
        EXPECT_EQ(water.sea.mirrorTexture, nullptr);
        EXPECT_TRUE(water.sea.tiles.empty());
        EXPECT_FLOAT_EQ(water.getWaterHeight(10.5f, 3), terrain.getHeight(10.5f, 3));
        EXPECT_EQ(water.update(), 0);
        EXPECT_EQ(water.render(framePass), 0);
        EXPECT_EQ(water.destroyGeometry(), 0);
    }
}

TEST_F(WaterGLTest, WaterHeightIsTheSeaLevelOverLowGroundAndTheGroundAboveIt)
{
    // Ground at 0 left of x = 32 and at 4 units right of it; the sea at 100 m is 2 units high.
    writeLandscape([](int x, int) { return x < 32 ? 0 : 200; }, 100);
    ASSERT_EQ(water.createGeometry(device), 0);
    EXPECT_TRUE(water.sea.present);
    EXPECT_FLOAT_EQ(water.sea.level, 2.0f);
    EXPECT_FLOAT_EQ(water.getWaterHeight(10, 10), 2.0f);
    EXPECT_FLOAT_EQ(water.getWaterHeight(50, 10), 4.0f);
    // 64 samples make 2 x 2 tiles; reflection is off, so no mirror exists.
    EXPECT_EQ(water.sea.tiles.size(), 4u);
    EXPECT_EQ(water.sea.mirrorTexture, nullptr);
    EXPECT_TRUE(log.has({"Properties loaded OK", 18}));
}

// A hand-edited height far above the water page's 3000 metres flooded the whole view.
TEST_F(WaterGLTest, SeaHeightsAboveThePagesRangeStandAtItsTop)
{
    writeLandscape([](int, int) { return 0; }, 2000000000);
    ASSERT_EQ(water.createGeometry(device), 0);
    EXPECT_TRUE(water.sea.present);
    // 3000 metres over ground at 0, one metre per 0.02 units.
    EXPECT_FLOAT_EQ(water.sea.level, 60.0f);
}

// An imported "water.txt" with a transparency of INT_MIN overflowed as the 3D page started.
TEST_F(WaterGLTest, PercentagesBeyondThePagesRangeLoadAsItsEnds)
{
    writeLandscape([](int, int) { return 0; }, 50,
                   {{"reflection", INT_MAX}, {"transparency", INT_MIN}});
    ASSERT_EQ(water.createGeometry(device), 0);
    EXPECT_FLOAT_EQ(water.sea.transparencyFactor, 5.0f);
    EXPECT_FLOAT_EQ(water.sea.reflectionColour.r, 1.0f);
}

TEST_F(WaterGLTest, MissingWaterPictureFailsOnlyWithoutReflection)
{
    writeLandscape([](int, int) { return 0; }, 50);
    fs::remove("enginefiles/water.jpg");
    setReflection(false);
    EXPECT_NE(water.createGeometry(device), 0);
    EXPECT_EQ(water.created, 0);
    EXPECT_TRUE(logged("Loading water texture failed"));

    setReflection(true);
    EXPECT_EQ(water.createGeometry(device), 0);
    EXPECT_NE(water.sea.mirrorTexture, nullptr);
}

TEST_F(WaterGLTest, WithoutWaveMapsTheReflectingSeaFailsAndReleasesWhatItMade)
{
    writeLandscape([](int, int) { return 0; }, 50);
    fs::remove("wavetextures/default.dds");
    setReflection(true);
    EXPECT_NE(water.createGeometry(device), 0);
    EXPECT_TRUE(logged("Loading waves texture failed"));
    EXPECT_TRUE(logged("Creating sea failed"));

    // A tile failing after the mirror target exists leaves nothing in the default pool behind,
    // so the device can still be reset.
    writeFlatWaveMap("wavetextures/default.dds");
    d3d9test::faults().vertexBufferFailures = 1;
    EXPECT_NE(water.createGeometry(device), 0);
    EXPECT_TRUE(logged("Creating environment vertex buffer failed"));
    EXPECT_EQ(water.created, 0);
    EXPECT_EQ(d3d9test::liveDefaultPoolResources(device), 0u);
    EXPECT_EQ(reset(viewWidth, viewHeight), D3D_OK);
}

TEST_F(WaterGLTest, SeaShowsItsColourOverTheGroundAsDeepAsItIs)
{
    // 1 unit of water over flat ground at transparency 50: the factor is 2.5.
    const float alpha = vertexAlpha(1, 2.5f);
    writeLandscape(
        [](int, int) { return 0; }, 50,
        {{"transparency", 50}, {"reflection", 0}, {"rColor", 0}, {"gColor", 0}, {"bColor", 255}});
    ASSERT_TRUE(writeSolidPicture(engineFolder + "waterlightmap.jpg", 8, {128, 128, 128, 255}));
    const auto groundAndSea = [&] {
        EXPECT_EQ(water.createGeometry(device), 0);
        look({32, 40, 31.9f}, {32, 0, 32});
        const QImage picture = drawFrame([&] { drawGround(); });
        water.destroyGeometry();
        return picture;
    };

    // Without reflection: the water picture, halved by the light map.
    setReflection(false);
    QImage picture = groundAndSea();
    picture.save("screenshots/sea_texture.png");
    const QRgb lit = scaled(qRgb(0, 200, 0), 128.0f / 255);
    EXPECT_TRUE(coloursNear(picture.pixel(80, 60), blend(lit, groundColour, alpha), 4));
    EXPECT_TRUE(coloursNear(picture.pixel(20, 100), blend(lit, groundColour, alpha), 4));

    // With reflection 0: the water colour, halved by the light map.
    setReflection(true);
    picture = groundAndSea();
    picture.save("screenshots/sea_colour.png");
    const QRgb colour = scaled(qRgb(0, 0, 255), 128.0f / 255);
    EXPECT_TRUE(coloursNear(picture.pixel(80, 60), blend(colour, groundColour, alpha), 4));
    EXPECT_TRUE(coloursNear(picture.pixel(140, 15), blend(colour, groundColour, alpha), 4));
}

TEST_F(WaterGLTest, SwitchesHideTheSeaAndDrawItAsLines)
{
    writeLandscape([](int, int) { return 0; }, 50, {{"transparency", 5}});
    ASSERT_EQ(water.createGeometry(device), 0);
    look({32, 40, 31.9f}, {32, 0, 32});
    const auto seaPixels = [&] {
        const QImage picture = drawFrame({});
        int count = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                count += qGreen(picture.pixel(x, y)) > 60;
        return count;
    };
    EXPECT_EQ(seaPixels(), int(viewWidth * viewHeight));
    // Close above the water the lines lie far apart.
    look({32, 4, 31.9f}, {32, 0, 32});
    EXPECT_EQ(seaPixels(), int(viewWidth * viewHeight));
    water.enableWireframe();
    const int lines = seaPixels();
    EXPECT_GT(lines, 0);
    EXPECT_LT(lines, int(viewWidth * viewHeight) / 2);
    water.disableWireframe();
    water.disable();
    const float offset = water.sea.waveOffsetU;
    EXPECT_EQ(seaPixels(), 0);
    EXPECT_EQ(water.sea.waveOffsetU, offset);
    water.enable();
    EXPECT_EQ(seaPixels(), int(viewWidth * viewHeight));
}

TEST_F(WaterGLTest, MirrorPassDrawsTheModulesInOrderMirroredClippedAndRestoresTheView)
{
    writeLandscape([](int, int) { return 0; }, 100); // level 2
    setReflection(true);
    ASSERT_EQ(water.createGeometry(device), 0);
    look({20, 10, 20}, {30, 3, 40});
    ASSERT_EQ(water.update(), 0);
    // No module reflects: the mirror holds the water colour (32, 32, 255) alone.
    const QImage cleared = mirrorImage();
    ASSERT_EQ(cleared.size(), QSize(256, 256));
    EXPECT_TRUE(coloursNear(cleared.pixel(0, 0), qRgb(32, 32, 255), 1));
    EXPECT_TRUE(coloursNear(cleared.pixel(200, 130), qRgb(32, 32, 255), 1));

    std::vector<std::string> events;
    struct Seen
    {
        DWORD clipPlanes = 0;
        bool mirrorView = false;
        std::vector<float> eye;
        float plane0[4] = {};
        float plane1[4] = {};
        D3DVIEWPORT9 viewport{};
    } seen;
    DrawingModule first("Terrain", &events, [&](int) {
        seen.clipPlanes = renderState(D3DRS_CLIPPLANEENABLE);
        seen.mirrorView = sameMatrix(transform(D3DTS_VIEW), camera.mirrorViewMatrix);
        seen.eye = shaderEye();
        device->GetClipPlane(0, seen.plane0);
        device->GetClipPlane(1, seen.plane1);
        device->GetViewport(&seen.viewport);
    });
    DrawingModule second("SubMeshes", &events);
    DrawingModule third("Other", &events);
    ASSERT_EQ(water.sea.renderMirror({{&first, "first failed"}, {&second, "second failed"}}), 0);
    EXPECT_EQ(events, (std::vector<std::string>{"Terrain 1", "SubMeshes 1"}));
    EXPECT_EQ(seen.clipPlanes, 1u);
    EXPECT_TRUE(seen.mirrorView);
    EXPECT_TRUE(nearlyEqual(seen.eye, {20, -6, 20, 1}));
    EXPECT_EQ(seen.viewport.Width, 256u);
    // Plane 0 is y = 2 in world space, plane 1 the same plane in clip space: a point on the
    // water lies on it, one above on its positive side.
    EXPECT_FLOAT_EQ(seen.plane0[1], 1);
    EXPECT_FLOAT_EQ(seen.plane0[3], -2);
    D3DXMATRIX viewProjection;
    D3DXMatrixMultiply(&viewProjection, &camera.mirrorViewMatrix, &camera.projectionMatrix);
    const auto clipSide = [&](float y) {
        const D3DXVECTOR4 point(25, y, 30, 1);
        D3DXVECTOR4 clip;
        D3DXVec4Transform(&clip, &point, &viewProjection);
        return seen.plane1[0] * clip.x + seen.plane1[1] * clip.y + seen.plane1[2] * clip.z +
               seen.plane1[3] * clip.w;
    };
    EXPECT_NEAR(clipSide(2), 0, 1e-3);
    EXPECT_GT(clipSide(3), 0);
    EXPECT_LT(clipSide(1), 0);
    // Afterwards the camera's own view, eye and an open clip volume.
    EXPECT_TRUE(sameMatrix(transform(D3DTS_VIEW), camera.viewMatrix));
    EXPECT_EQ(shaderEye(), (std::vector<float>{20, 10, 20, 1}));
    EXPECT_EQ(renderState(D3DRS_CLIPPLANEENABLE), 0u);

    // A failing module ends the pass at once, with the same restore, and the next pass runs.
    events.clear();
    first.result = E_FAIL;
    EXPECT_EQ(water.sea.renderMirror(
                  {{&first, "Rendering terrain in mirror failed"}, {&third, "third failed"}}),
              E_FAIL);
    EXPECT_EQ(events, std::vector<std::string>{"Terrain 1"});
    EXPECT_TRUE(logged("Rendering terrain in mirror failed"));
    EXPECT_TRUE(sameMatrix(transform(D3DTS_VIEW), camera.viewMatrix));
    EXPECT_EQ(shaderEye(), (std::vector<float>{20, 10, 20, 1}));
    EXPECT_EQ(renderState(D3DRS_CLIPPLANEENABLE), 0u);
    first.result = 0;
    EXPECT_EQ(water.sea.renderMirror({{&third, "third failed"}}), 0);
}

TEST_F(WaterGLTest, ReflectionOfABoxStandsUpsideDownBelowItTheRightWayRound)
{
    // Deep water at level 5 reflects fully; a box from x 28 to 36 stands on it at z 40, 6 units
    // high: bottom left red, bottom right green, top left blue, top right yellow.
    writeLandscape([](int, int) { return 0; }, 250, {{"reflection", 100}, {"transparency", 5}});
    setReflection(true);
    ASSERT_EQ(water.createGeometry(device), 0);
    ASSERT_FLOAT_EQ(water.sea.level, 5);
    const auto drawBox = [&](int) {
        D3DXMATRIX identity;
        device->SetTransform(D3DTS_WORLD, D3DXMatrixIdentity(&identity));
        device->SetTexture(0, nullptr);
        device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        const auto quad = [&](float x0, float y0, D3DCOLOR colour) {
            draw(std::vector<WorldVertex>{{x0, y0, 40, colour, 0, 0},
                                          {x0, y0 + 3, 40, colour, 0, 0},
                                          {x0 + 4, y0, 40, colour, 0, 0},
                                          {x0 + 4, y0 + 3, 40, colour, 0, 0}},
                 worldFvf);
        };
        quad(28, 5, 0xFFFF0000);
        quad(32, 5, 0xFF00FF00);
        quad(28, 8, 0xFF0000FF);
        quad(32, 8, 0xFFFFFF00);
    };
    DrawingModule box("Box", nullptr, drawBox);
    // Two units above the water, looking level at the box 16 units ahead: the waterline lies at
    // row 78, the box's middle at row 51, its reflected middle at row 105.
    look({32, 7, 24}, {32, 7, 40});
    ASSERT_EQ(water.update(), 0);
    ASSERT_EQ(water.sea.renderMirror({{&box, "box failed"}}), 0);
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    device->BeginScene();
    box.render(framePass);
    EXPECT_EQ(water.render(framePass), 0);
    device->EndScene();
    const QImage picture = backBuffer();
    picture.save("screenshots/reflection.png");

    const auto dominant = [&](int x, int y) {
        const QRgb p = picture.pixel(x, y);
        const bool r = qRed(p) > 150, g = qGreen(p) > 150, b = qBlue(p) > 150;
        return r && g && !b    ? "yellow"
               : r && !g && !b ? "red"
               : g && !r && !b ? "green"
               : b && !r && !g ? "blue"
                               : "other";
    };
    EXPECT_STREQ(dominant(60, 70), "red");
    EXPECT_STREQ(dominant(100, 70), "green");
    EXPECT_STREQ(dominant(60, 35), "blue");
    EXPECT_STREQ(dominant(100, 35), "yellow");
    // Below the waterline: the bottom row of the box first, its top further down.
    EXPECT_STREQ(dominant(60, 88), "red");
    EXPECT_STREQ(dominant(100, 88), "green");
    EXPECT_STREQ(dominant(60, 114), "blue");
    EXPECT_STREQ(dominant(100, 114), "yellow");
    // Beside the box the water shows the mirror's clear colour.
    EXPECT_TRUE(coloursNear(picture.pixel(10, 100), qRgb(32, 32, 255), 12));
}

TEST_F(WaterGLTest, WalkingOntoTheSeaKeepsTheEyeAboveTheWater)
{
    writeLandscape([](int, int) { return 0; }, 100); // level 2 over ground 0
    camera.mode = Camera::walking;
    ASSERT_EQ(water.createGeometry(device), 0);
    EXPECT_FLOAT_EQ(camera.eye.y, 3.5f);
    camera.moveStep(0, 0, 1);
    EXPECT_FLOAT_EQ(camera.eye.y, 3.5f);
}

TEST_F(WaterGLTest, DefaultWaveMapGivesGentleOffsetsCentredOnZero)
{
    fs::copy_file(fs::path(QUORVANT_RUN_DIRECTORY) / "wavetextures/default.dds",
                  "wavetextures/default.dds", fs::copy_options::overwrite_existing);
    IDirect3DTexture9* waves = nullptr;
    ASSERT_EQ(D3DXCreateTextureFromFileExA(device, "wavetextures/default.dds", D3DX_DEFAULT,
                                           D3DX_DEFAULT, D3DX_DEFAULT, 0, D3DFMT_V8U8,
                                           D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT, 0, nullptr,
                                           nullptr, &waves),
              D3D_OK);
    D3DSURFACE_DESC description{};
    waves->GetLevelDesc(0, &description);
    EXPECT_EQ(description.Format, D3DFMT_V8U8);
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(waves->LockRect(0, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    double sum[2] = {0, 0};
    int largest = 0;
    for (UINT y = 0; y < description.Height; ++y) {
        const auto* row = static_cast<const int8_t*>(locked.pBits) + y * UINT(locked.Pitch);
        for (UINT x = 0; x < 2 * description.Width; ++x) {
            sum[x % 2] += row[x];
            largest = std::max(largest, std::abs(int(row[x])));
        }
    }
    waves->UnlockRect(0);
    waves->Release();
    const double count = double(description.Width * description.Height);
    EXPECT_LT(std::abs(sum[0] / count), 0.5); // du
    EXPECT_LT(std::abs(sum[1] / count), 0.5); // dv
    EXPECT_GE(largest, 8);
    EXPECT_LE(largest, 16);
}

TEST_F(WaterGLTest, MirrorPassWaitsForASeaTileInViewAndIsCurrentWhenOneReturns)
{
    // Sea (level 2) only over the low corner x, z < 16 of the map; land 4 units high elsewhere.
    writeLandscape([](int x, int z) { return x < 16 && z < 16 ? 0 : 200; }, 100);
    setReflection(true);
    ASSERT_EQ(water.createGeometry(device), 0);
    // A red mirror shows whether a later pass cleared it.
    DrawingModule marker("Marker", nullptr, [&](int) {
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFF0000, 1.0f, 0);
    });
    const auto mirrorIsRed = [&] {
        return coloursNear(mirrorImage().pixel(128, 128), qRgb(255, 0, 0), 1);
    };
    ASSERT_EQ(water.sea.renderMirror({{&marker, "marker failed"}}), 0);
    ASSERT_TRUE(mirrorIsRed());

    // Looking down onto the land far from the corner no sea tile is in view: the frame's update
    // leaves the mirror alone, and the frame is the one the mirror pass would have given. The
    // device starts with the mirror's view and eye, clipping on and planes the sea never sets.
    look({48, 12, 48}, {48, 0, 49});
    const float foreignPlanes[2][4] = {{1, 2, 3, 4}, {-5, 6, -7, 8}};
    device->SetClipPlane(0, foreignPlanes[0]);
    device->SetClipPlane(1, foreignPlanes[1]);
    device->SetRenderState(D3DRS_CLIPPLANEENABLE, 3);
    device->SetTransform(D3DTS_VIEW, &camera.mirrorViewMatrix);
    const float mirroredEye[4] = {48, -8, 48, 1};
    device->SetVertexShaderConstantF(10, mirroredEye, 1);
    const QImage skipped = drawFrame([&] { drawGround(); });
    skipped.save("screenshots/sea_out_of_view.png");
    EXPECT_TRUE(mirrorIsRed());
    // The device is left as the pass leaves it: the camera's view, its eye in c10 and clipping
    // off; the planes are not the pass's to touch.
    EXPECT_TRUE(sameMatrix(transform(D3DTS_VIEW), camera.viewMatrix));
    EXPECT_EQ(shaderEye(), (std::vector<float>{48, 12, 48, 1}));
    EXPECT_EQ(renderState(D3DRS_CLIPPLANEENABLE), 0u);
    for (DWORD index = 0; index < 2; ++index) {
        float plane[4] = {};
        device->GetClipPlane(index, plane);
        EXPECT_TRUE(std::equal(plane, plane + 4, foreignPlanes[index])) << "plane " << index;
    }
    ASSERT_EQ(water.sea.renderMirror({}), 0);
    EXPECT_FALSE(mirrorIsRed());
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    device->BeginScene();
    drawGround();
    EXPECT_EQ(water.render(framePass), 0);
    device->EndScene();
    EXPECT_EQ(backBuffer(), skipped);
    EXPECT_TRUE(coloursNear(skipped.pixel(80, 60), groundColour, 1));

    // Back over the sea, the frame's own update draws the mirror before the sea shows it.
    ASSERT_EQ(water.sea.renderMirror({{&marker, "marker failed"}}), 0);
    look({8, 12, 8}, {8, 0, 9});
    const QImage seaFrame = drawFrame([&] { drawGround(); });
    seaFrame.save("screenshots/sea_back_in_view.png");
    EXPECT_FALSE(mirrorIsRed());
    EXPECT_TRUE(coloursNear(mirrorImage().pixel(128, 128), qRgb(32, 32, 255), 1));
    EXPECT_FALSE(coloursNear(seaFrame.pixel(80, 60), groundColour, 8));
}
