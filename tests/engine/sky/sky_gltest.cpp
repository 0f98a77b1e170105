// The sky on a 128 x 128 headless device over a flat 32-sample landscape whose highest point is 20
// units up: creation from the settings files with the program's own sky data, the fog, the sun,
// moon and stars by the hour, failures that leave nothing behind, the star chunks and highlights,
// the frame's pixels and the six faces of the cube map.
#include "engine/sky/sky.h"

#include "engine/common/enginehelpers.h"
#include "engine/config.h"
#include "engine/recordinglog.h"
#include "engine/sky/skyfiles.h"
#include "engine/terrain/terrain.h"
#include "engine/timer.h"
#include "platform/devicefixture.h"
#include "support/temporarydirectory.h"
#include "support/testheightmap.h"

#include "d3dx9.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr UINT viewSize = 128;
constexpr float radius = 10000;
// The dome's centre over the 32-sample landscape; the sun and moon stand around (16, 0, 16).
constexpr float domeCentre = 16.5f;
constexpr float sunCentre = 16;
const QRgb zenith = qRgb(0, 0, 255);
const QRgb horizon = qRgb(160, 160, 255);

std::string key(const std::string& name, int value)
{
    return "<" + name + ">" + std::to_string(value) + "</" + name + ">\r\n";
}

// The four colours of "sky.txt"; keys the file lacks would take the colour read before them.
std::string colourKeys(QRgb from, QRgb to, QRgb sun = qRgb(255, 255, 255))
{
    std::string keys;
    const std::pair<const char*, QRgb> colours[] = {
        {"From", from}, {"To", to}, {"Ambient", qRgb(178, 178, 178)}, {"Diffuse", sun}};
    for (const auto& [name, colour] : colours) {
        keys += key(std::string("r") + name, qRed(colour)) +
                key(std::string("g") + name, qGreen(colour)) +
                key(std::string("b") + name, qBlue(colour));
    }
    return keys;
}

// The star list with count stars at 30 degrees and magnitude 7 around the compass.
void writeStarList(int count)
{
    std::ofstream file("enginefiles/stars.txt", std::ios::binary);
    file << "<stars>\r\n";
    for (int i = 1; i <= count; ++i) {
        file << "<" << i << ">\r\n<ra>" << float(i) * 0.001f
             << "</ra>\r\n<dec>0.6</dec>\r\n<mag>7</mag>\r\n</" << i << ">\r\n";
    }
    file << "</stars>\r\n";
}

float renderStateFloat(IDirect3DDevice9* device, D3DRENDERSTATETYPE state)
{
    DWORD value = 0;
    device->GetRenderState(state, &value);
    return std::bit_cast<float>(value);
}

class SkyGLTest : public DeviceFixture
{
protected:
    void SetUp() override
    {
        setUpSized(viewSize, viewSize);
        ASSERT_FALSE(HasFatalFailure());
        // The engine's device states, which the sky's own states build on.
        device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        copySkyFiles("enginefiles");
        writeHeightmap(
            engineFolder, 32, [](int, int) { return 0; }, 0, 20);
        ASSERT_EQ(terrain.loadHeightmap(engineFolder + "/"), 0);
        config.load("landscapes/valley");
    }

    void TearDown() override
    {
        sky.destroyGeometry();
        DeviceFixture::TearDown();
    }

    void writeSky(const std::string& keys)
    {
        std::ofstream(engineFolder + "/sky.txt", std::ios::binary) << keys;
    }

    // The sky at the hour, with sunrise towards the direction in degrees; the default colours.
    void createAt(int hour, int direction = 45,
                  const std::string& colours = colourKeys(horizon, zenith))
    {
        writeSky(key("time", hour) + key("sunDirection", direction) + colours);
        ASSERT_EQ(sky.createGeometry(device), 0) << hour << " o'clock";
    }

    // The camera at the dome's centre, looking along the compass direction (degrees) and up by
    // the elevation, with the vertical field of view.
    void look(float direction, float elevation, float fieldOfView)
    {
        const float a = direction * 0.017453292f;
        const float e = elevation * 0.017453292f;
        const D3DXVECTOR3 eye(domeCentre, 0, domeCentre);
        const D3DXVECTOR3 at =
            eye + D3DXVECTOR3(std::cos(a) * std::cos(e), std::sin(e), std::sin(a) * std::cos(e));
        const D3DXVECTOR3 up(0, 1, 0);
        D3DXMatrixLookAtLH(&view, &eye, &at, &up);
        D3DXMatrixPerspectiveFovLH(&projection, fieldOfView * 0.017453292f, 1, 1, 20000);
        device->SetTransform(D3DTS_VIEW, &view);
        device->SetTransform(D3DTS_PROJECTION, &projection);
    }

    QImage renderFrame(int pass = 0)
    {
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFFFF0000, 1.0f, 0);
        EXPECT_EQ(device->BeginScene(), D3D_OK);
        EXPECT_EQ(sky.render(pass), 0);
        EXPECT_EQ(device->EndScene(), D3D_OK);
        return backBuffer();
    }

    // Nothing of the sky is left on the device: a reset refuses while state blocks live.
    void expectNothingHeld() { EXPECT_EQ(reset(viewSize, viewSize), D3D_OK); }

    const std::string engineFolder = "landscapes/valley/engine";
    TemporaryDirectory directory;
    RecordingLog log;
    Config config;
    Terrain terrain;
    Timer timer;
    Sky sky;
    D3DXMATRIX view;
    D3DXMATRIX projection;
};

} // namespace

TEST_F(SkyGLTest, WithoutSettingsTheDefaultsMakeTheDomeFogAndMembers)
{
    EXPECT_EQ(gSky, &sky);
    ASSERT_EQ(sky.createGeometry(device), 0);
    EXPECT_EQ(sky.created, 1);
    EXPECT_EQ(sky.vertexCount, 5472);
    EXPECT_EQ(D3DCOLOR(sky.getFogColor()), 0xFFA0A0FFu);
    EXPECT_EQ(D3DCOLOR(sky.getAmbientColor()), 0xB2B2B2B2u);
    EXPECT_EQ(D3DCOLOR(sky.getDiffuseColor()), 0xFFFFFFFFu);
    EXPECT_EQ(sky.fogStart, 200);
    EXPECT_EQ(sky.fogEnd, 200);
    DWORD value = 0;
    device->GetRenderState(D3DRS_FOGENABLE, &value);
    EXPECT_EQ(value, DWORD(TRUE));
    device->GetRenderState(D3DRS_FOGCOLOR, &value);
    EXPECT_EQ(value, 0xFFA0A0FFu);
    device->GetRenderState(D3DRS_FOGTABLEMODE, &value);
    EXPECT_EQ(value, DWORD(D3DFOG_LINEAR));
    EXPECT_EQ(renderStateFloat(device, D3DRS_FOGSTART), 200);
    EXPECT_EQ(renderStateFloat(device, D3DRS_FOGEND), 200);

    // 7 o'clock: 75 degrees from the zenith towards 45 degrees, at half intensity.
    const Vec3 sun = sky.sun.getPosition();
    const float across = radius * std::sin(75 * 0.017453292f) * std::sqrt(0.5f);
    EXPECT_NEAR(sun.x, sunCentre + across, 0.5f);
    EXPECT_NEAR(sun.y, radius * std::cos(75 * 0.017453292f), 0.5f);
    EXPECT_NEAR(sun.z, sunCentre + across, 0.5f);
    EXPECT_EQ(sky.sun.getIntensity(), 0.5f);
    EXPECT_FALSE(sky.moon.isVisible());
    EXPECT_FALSE(sky.stars.isVisible());
    for (const char* line :
         {"Sun created OK", "Moon created OK", "Stars created OK", "Sky dome created OK"})
        EXPECT_TRUE(log.has({line, 18})) << line;
}

TEST_F(SkyGLTest, DustSetsTheFogInPercentOfTheLandscapeSide)
{
    std::ofstream(engineFolder + "/dust.txt", std::ios::binary)
        << key("start", 50) << key("end", 100);
    ASSERT_EQ(sky.createGeometry(device), 0);
    EXPECT_FLOAT_EQ(sky.fogStart, 16.5f);
    EXPECT_FLOAT_EQ(sky.fogEnd, 33);
    EXPECT_FLOAT_EQ(renderStateFloat(device, D3DRS_FOGSTART), 16.5f);
    EXPECT_FLOAT_EQ(renderStateFloat(device, D3DRS_FOGEND), 33);
}

// The sample points of the shipped disc lie on a disc of radius 80 around the sun, facing the
// centre; at noon and midnight the sun stands straight above or below it.
TEST_F(SkyGLTest, SamplePointsSurroundTheSunFacingTheCentre)
{
    for (int hour : {7, 12, 0}) {
        createAt(hour);
        const Vec3 sun = sky.sun.getPosition();
        const Vec3 toCentre = Vec3(sunCentre, 0, sunCentre) - sun;
        int count = 0;
        const Vec3* points = sky.sun.getSamplePoints(&count);
        ASSERT_EQ(count, 19) << hour;
        float farthest = 0;
        for (int i = 0; i < count; ++i) {
            const Vec3 offset = points[i] - sun;
            const float along =
                (offset.x * toCentre.x + offset.y * toCentre.y + offset.z * toCentre.z) /
                vec3Length(toCentre);
            ASSERT_NEAR(along, 0, 0.05f) << hour << " o'clock, point " << i;
            farthest = std::max(farthest, vec3Length(offset));
        }
        EXPECT_NEAR(farthest, 80, 0.05f) << hour;
        sky.destroyGeometry();
    }
}

TEST_F(SkyGLTest, MoonAndStarsShowAtTheirHours)
{
    for (int hour = 0; hour < 24; ++hour) {
        createAt(hour);
        EXPECT_EQ(sky.moon.isVisible(), hour <= 5 || hour >= 19) << hour;
        EXPECT_EQ(sky.stars.isVisible(), hour <= 6 || hour >= 18) << hour;
        const bool day = hour >= 6 && hour <= 18;
        EXPECT_EQ(sky.sun.getPosition().y >= -0.5f, day) << hour;
        sky.destroyGeometry();
    }
    EXPECT_EQ(D3DCOLOR(D3DXCOLOR(1, 1, 1, Moon::alphaAt(0))) >> 24, 255u);
    EXPECT_EQ(D3DCOLOR(D3DXCOLOR(1, 1, 1, Moon::alphaAt(5))) >> 24, 104u);
    EXPECT_EQ(D3DCOLOR(D3DXCOLOR(1, 1, 1, Moon::alphaAt(19))) >> 24, 104u);
    EXPECT_FLOAT_EQ(Stars::nightAt(0), 1);
    EXPECT_NEAR(Stars::nightAt(6), 0.378f, 0.001f);
    EXPECT_NEAR(Stars::nightAt(18), 0.378f, 0.001f);
}

// A missing file fails the sky with its member's messages and leaves nothing on the device;
// the night's pictures are not needed by day.
TEST_F(SkyGLTest, AFailedCreationReleasesWhatItMade)
{
    struct Case
    {
        const char* missing;
        int hour;
        std::vector<const char*> messages;
    } cases[] = {
        {"moon.png", 12, {}},
        {"star.png", 12, {}},
        {"sun.png", 12, {"Loading sun texture failed", "Creating sun failed"}},
        {"sunvertices.x", 0, {"Loading vertices mesh from x-file failed", "Creating sun failed"}},
        {"moon.png", 0, {"Loading moon texture failed", "Creating moon failed"}},
        {"star_highlight.png", 0, {"Loading star texture failed", "Creating stars failed"}},
    };
    for (const Case& c : cases) {
        const std::filesystem::path path = std::filesystem::path("enginefiles") / c.missing;
        std::filesystem::rename(path, "aside");
        writeSky(key("time", c.hour));
        log.lines.clear();
        const int result = sky.createGeometry(device);
        EXPECT_EQ(SUCCEEDED(result), c.messages.empty()) << c.missing << " at " << c.hour;
        for (const char* message : c.messages)
            EXPECT_TRUE(log.has({message, 32})) << message;
        if (FAILED(result)) {
            EXPECT_EQ(sky.created, 0);
            expectNothingHeld();
        }
        sky.destroyGeometry();
        std::filesystem::rename("aside", path);
    }
}

TEST_F(SkyGLTest, StarsFillChunksOf2667)
{
    struct Case
    {
        int stars;
        std::vector<int> chunkVertexCounts;
    } cases[] = {{0, {}}, {2667, {10668}}, {2668, {10668, 4}}};
    for (const Case& c : cases) {
        writeStarList(c.stars);
        createAt(0);
        EXPECT_EQ(sky.stars.getChunkVertexCounts(), c.chunkVertexCounts) << c.stars;
        for (int frame = 0; frame < 3; ++frame)
            sky.update();
        EXPECT_EQ(sky.stars.getHighlights().empty(), c.stars == 0) << c.stars;
        renderFrame(); // draws every chunk without a failure
        sky.destroyGeometry();
    }
}

// One highlight starts per frame up to 40; each lasts 2 pi / speed seconds of game time, the speed
// between 3 and 4 radians a second.
TEST_F(SkyGLTest, HighlightsStartOneAFrameUpToFortyAndEndAfterTheirTurn)
{
    writeStarList(3000);
    createAt(23);
    engineRandom().setSeed(5);
    RandomGenerator expected(5);
    timer.gameFrameTime = 0;
    for (int frame = 0; frame < 45; ++frame)
        ASSERT_EQ(sky.update(), 0);
    const std::vector<StarHighlight>& highlights = sky.stars.getHighlights();
    ASSERT_EQ(highlights.size(), 40u);
    const int star = expected.next() % 3000;
    const float speed = 3 + float(expected.next()) / 32767;
    EXPECT_EQ(highlights[0].firstIndex, 6 * (star % 2667));
    EXPECT_EQ(highlights[0].chunkVertexCount, star < 2667 ? 10668 : 4 * (3000 - 2667));
    EXPECT_FLOAT_EQ(highlights[0].speed, speed);
    EXPECT_FLOAT_EQ(highlights[0].phase, -3.1415927f);

    // 1.5 s turns every highlight by 4.5 to 6 radians: all still alive, so none starts.
    timer.gameFrameTime = 1.5f;
    ASSERT_EQ(sky.update(), 0);
    EXPECT_EQ(highlights.size(), 40u);
    // Another 1.5 s takes them all past pi; one new highlight starts.
    ASSERT_EQ(sky.update(), 0);
    ASSERT_EQ(highlights.size(), 1u);
    EXPECT_FLOAT_EQ(highlights[0].phase, -3.1415927f);
    renderFrame(); // draws the stars and the highlight without a failure
}

TEST_F(SkyGLTest, TheDepthPassDrawsNothing)
{
    ASSERT_EQ(sky.createGeometry(device), 0);
    look(225, 0, 90);
    const QImage depth = renderFrame(depthPass);
    for (int y = 0; y < int(viewSize); y += 16) {
        for (int x = 0; x < int(viewSize); x += 16)
            ASSERT_EQ(depth.pixel(x, y), 0xFFFF0000u) << x << ", " << y;
    }
    const QImage mirror = renderFrame(mirrorPass);
    EXPECT_TRUE(coloursNear(mirror.pixel(64, 64), horizon, 3));
}

// A low sun behind the camera leaves the zenith and the horizon colours; at noon the sun's glow
// brightens the top of the frame.
TEST_F(SkyGLTest, TheDomeBlendsFromZenithToHorizonAndGlowsAroundTheSun)
{
    writeStarList(0);
    createAt(7);
    look(225, 0, 90);
    QImage frame = renderFrame();
    EXPECT_TRUE(coloursNear(frame.pixel(64, 1), zenith, 3));
    EXPECT_TRUE(coloursNear(frame.pixel(64, 64), horizon, 3));
    EXPECT_TRUE(coloursNear(frame.pixel(64, 120), horizon, 3));
    // Facing the sun the glow whitens the sky above the horizon.
    look(45, 0, 90);
    frame = renderFrame();
    EXPECT_GT(qRed(frame.pixel(64, 50)), 200);

    sky.destroyGeometry();
    createAt(12, 0);
    look(0, 0, 90);
    frame = renderFrame();
    // At 45 degrees from the sun at the zenith: g = exp(-2 sin(22.5) / 0.5) = 0.216 of white.
    EXPECT_TRUE(coloursNear(frame.pixel(64, 0), qRgb(55, 55, 255), 4));
    EXPECT_TRUE(coloursNear(frame.pixel(64, 64), horizon, 3));
}

TEST_F(SkyGLTest, StarsShineAtMidnight)
{
    const std::string darkSky = colourKeys(qRgb(10, 10, 40), qRgb(0, 0, 20));
    auto brightPixels = [](const QImage& frame) {
        int count = 0;
        for (int y = 0; y < frame.height(); ++y) {
            for (int x = 0; x < frame.width(); ++x)
                count += qRed(frame.pixel(x, y)) > 60;
        }
        return count;
    };
    createAt(0, 45, darkSky);
    look(45, 60, 90);
    const QImage midnight = renderFrame();
    EXPECT_GT(brightPixels(midnight), 20);
    sky.destroyGeometry();
    createAt(8, 45, darkSky);
    look(225, 60, 90);
    EXPECT_EQ(brightPixels(renderFrame()), 0);
}

// A highlight at its peak draws the twinkle picture over its star: its rays reach beyond the
// star's own soft disc.
TEST_F(SkyGLTest, AHighlightAtItsPeakSpreadsRaysAroundItsStar)
{
    writeStarList(1); // azimuth 0.001 and height 0.6 radians, magnitude 7
    createAt(0, 0, colourKeys(qRgb(0, 0, 0), qRgb(0, 0, 0)));
    const float towardsStar = std::atan2(std::cos(0.6f), -std::cos(0.6f) * 0.001f);
    look(towardsStar / 0.017453292f, 0.6f / 0.017453292f, 2);
    const QImage still = renderFrame();
    timer.gameFrameTime = 0;
    ASSERT_EQ(sky.update(), 0);
    const std::vector<StarHighlight>& highlights = sky.stars.getHighlights();
    ASSERT_EQ(highlights.size(), 1u);
    timer.gameFrameTime = 3.1415927f / highlights[0].speed;
    ASSERT_EQ(sky.update(), 0);
    ASSERT_NEAR(highlights[0].phase, 0, 1e-4);
    const QImage twinkling = renderFrame();

    // The star's 13-pixel half size puts a ray 10 pixels right of its centre: red 11 still, 41
    // twinkling.
    EXPECT_TRUE(coloursNear(still.pixel(64, 64), qRgb(255, 255, 178), 3));
    EXPECT_TRUE(coloursNear(twinkling.pixel(64, 64), qRgb(255, 255, 178), 3));
    EXPECT_GT(qRed(twinkling.pixel(74, 64)), qRed(still.pixel(74, 64)) + 20);
}

// At 6 o'clock the sun stands on the horizon without a glow: its disc in the sun colour shows
// where its position projects, the horizon colour beside it.
TEST_F(SkyGLTest, TheSunsDiscAppearsWhereItsPositionProjects)
{
    writeStarList(0);
    createAt(6, 0, colourKeys(horizon, zenith, qRgb(255, 128, 0)));
    look(2, 0, 10);
    const Vec3 sun = sky.sun.getPosition();
    const D3DXVECTOR3 position(sun.x, sun.y, sun.z);
    D3DXMATRIX viewProjection;
    D3DXMatrixMultiply(&viewProjection, &view, &projection);
    D3DXVECTOR3 clip;
    D3DXVec3TransformCoord(&clip, &position, &viewProjection);
    const D3DXVECTOR2 onScreen((clip.x + 1) * 0.5f * viewSize, (1 - clip.y) * 0.5f * viewSize);
    ASSERT_GT(onScreen.x, 80);
    ASSERT_LT(onScreen.x, 120);
    const QImage frame = renderFrame();
    EXPECT_TRUE(coloursNear(frame.pixel(int(onScreen.x), int(onScreen.y)), qRgb(255, 128, 0), 3));
    EXPECT_TRUE(
        coloursNear(frame.pixel(int(viewSize) - int(onScreen.x), int(onScreen.y)), horizon, 3));
}

TEST_F(SkyGLTest, TheCubeMapHoldsTheDomeSeenFromTheCentre)
{
    writeStarList(0);
    createAt(7);
    look(0, 0, 60);
    constexpr UINT size = 32;
    makeCubeTarget(size);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(cubeRenderer->BeginCube(cubeTarget), D3D_OK);
    EXPECT_EQ(sky.renderToCubeMap(cubeRenderer), 0);
    ASSERT_EQ(cubeRenderer->End(D3DX_FILTER_NONE), D3D_OK);

    const std::vector<QImage> faces = cubeFaces();
    // +y looks at the zenith, -y at the closed bottom in the horizon colour.
    EXPECT_TRUE(coloursNear(faces[2].pixel(16, 16), zenith, 3));
    EXPECT_TRUE(coloursNear(faces[3].pixel(16, 16), horizon, 3));
    // The four sides: the zenith colour at the top, the horizon colour at and below the middle.
    for (int face : {0, 1, 4, 5}) {
        EXPECT_TRUE(coloursNear(faces[size_t(face)].pixel(16, 0), zenith, 3)) << face;
        EXPECT_TRUE(coloursNear(faces[size_t(face)].pixel(16, 28), horizon, 3)) << face;
    }
    // The sun rises between +x (its left edge) and +z (its right edge): its glow brightens them
    // above the horizon, while -x and -z show the plain band there.
    EXPECT_GT(qRed(faces[0].pixel(0, 12)), qRed(faces[1].pixel(31, 12)) + 30);
    EXPECT_GT(qRed(faces[4].pixel(31, 12)), qRed(faces[5].pixel(0, 12)) + 30);
    EXPECT_EQ(faces[1].pixel(31, 12), faces[5].pixel(0, 12));

    // The device keeps the caller's view and projection.
    D3DMATRIX kept;
    device->GetTransform(D3DTS_VIEW, &kept);
    EXPECT_EQ(std::memcmp(&kept, &view, sizeof kept), 0);
    device->GetTransform(D3DTS_PROJECTION, &kept);
    EXPECT_EQ(std::memcmp(&kept, &projection, sizeof kept), 0);
}
