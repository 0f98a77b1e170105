// The rivers on the headless device over small 32-sample landscapes whose grey levels are metres
// (one metre is 0.02 units): the cells' levels, normals, opacities, kinds and steam, the water
// height, the reflection-free and reflecting layers with their pixels, the depth pass, the mirror
// pass's clip planes, and failures that leave nothing behind.
#include "engine/water/rivers.h"

#include "data/settingsfile.h"
#include "engine/camera/camera.h"
#include "engine/common/enginehelpers.h"
#include "engine/config.h"
#include "engine/particles/particles.h"
#include "engine/recordinglog.h"
#include "engine/sky/sky.h"
#include "engine/sky/skyfiles.h"
#include "engine/terrain/terrain.h"
#include "engine/water/water.h"
#include "platform/devicefixture.h"
#include "support/temporarydirectory.h"
#include "support/testheightmap.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Ten metres of depth is therefore 0.2 units.
constexpr float unitsPerMetre = 0.02f;
// The clear colour of frame(); a pixel equal to it was drawn over by nothing.
const QRgb background = qRgb(0, 0, 0);
// The fill colour of the stream texture that is checked on screen.
const QRgb orange = qRgb(230, 120, 40);

// One entry of rivers.txt: grid position, depth in metres, border flag and stream strength.
struct Cell
{
    int x, y;
    float metres;
    bool border = false;
    float streamStrength = 0;
};

// The opacity the rivers are expected to give a cell: atan((depth + 0.5) · transparencyFactor) · 2
// / π, with negative depth taken as 0 and the result clamped to [0, 1]; depth 0.2 with factor 2
// gives atan(1.4) · 2 / π ≈ 0.605.
float factorFor(float amount, float transparencyFactor)
{
    return std::clamp(std::atan((std::max(amount, 0.0f) + 0.5f) * transparencyFactor) * 2 /
                          float(M_PI),
                      0.0f, 1.0f);
}

// A river along z from z = 2 to 29: border cells at x = 13 and 19, water 0.2 deep between.
std::vector<Cell> straightRiver(float streamStrength)
{
    std::vector<Cell> cells;
    for (int y = 2; y <= 29; ++y)
        for (int x = 13; x <= 19; ++x)
            cells.push_back({x, y, 10, x == 13 || x == 19, streamStrength});
    return cells;
}

// One "<name>value</name>" line ended by CRLF, as sky.txt holds it.
std::string key(const std::string& name, int value)
{
    return "<" + name + ">" + std::to_string(value) + "</" + name + ">\r\n";
}

class RiversGLTest : public DeviceFixture
{
protected:
    void SetUp() override
    {
        DeviceFixture::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        // Unlit and without culling, the river geometry shows its texture colours whatever its
        // winding.
        device->SetRenderState(D3DRS_LIGHTING, FALSE);
        device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        const std::filesystem::path shipped(QUORVANT_RUN_ENGINEFILES);
        // Copies the shipped shaders, textures and particle mesh to the relative paths that
        // creation reads, so single files can be removed to make creation fail.
        std::filesystem::create_directories("enginefiles/shaders");
        std::filesystem::create_directories("wavetextures");
        for (const char* name : {"particle.x", "watersteam.png", "riverstream.jpg",
                                 "shaders/water.vsh", "shaders/water.psh"})
            std::filesystem::copy_file(shipped / name, std::filesystem::path("enginefiles") / name);
        std::filesystem::copy_file(shipped / "../wavetextures/default.dds",
                                   "wavetextures/default.dds");
        copySkyFiles("enginefiles");
        // A flat heightmap must exist before the config is loaded and the terrain is read.
        ground([](int, int) { return 0; });
        config.load("landscapes/valley");
        // Steam emitters need the particle geometry.
        ASSERT_EQ(particles.createGeometry(device), 0);
        D3DXMatrixPerspectiveFovLH(&camera.projectionMatrix, 0.9f, 1, 0.1f, 1000);
        device->SetTransform(D3DTS_PROJECTION, &camera.projectionMatrix);
        // The eye stands 12 units up and 8 behind the middle of the 32-sample map, looking at its
        // centre.
        look({16, 12, 8}, {16, 0, 16});
    }

    void TearDown() override
    {
        // Everything made on the device is released before the fixture tears it down.
        rivers.destroyGeometry();
        sky.destroyGeometry();
        for (IDirect3DTexture9* texture : textures)
            texture->Release();
        DeviceFixture::TearDown();
    }

    void ground(const GreyAt& greyAt)
    {
        // Writes a 32-sample heightmap and has the terrain load it; the ASSERT only leaves this
        // helper.
        writeHeightmap(engineFolder, 32, greyAt);
        ASSERT_EQ(terrain.loadHeightmap(engineFolder + "/"), 0);
    }

    void writeRivers(const std::vector<Cell>& cells)
    {
        SettingsFile file;
        ASSERT_TRUE(file.open(engineFolder + "/rivers.txt", SettingsFile::ModeWrite));
        file.writeGroupBegin("rivers");
        for (size_t i = 0; i < cells.size(); ++i) {
            file.writeElementBegin(int(i));
            file.writeInt("x", cells[i].x);
            file.writeInt("y", cells[i].y);
            file.writeFloat("amount", cells[i].metres);
            file.writeFloat("streamStrength", cells[i].streamStrength);
            // Texture coordinates follow the position at a quarter per cell, with v running the
            // other way.
            file.writeFloat("tu", float(cells[i].x) * 0.25f);
            file.writeFloat("tv", float(cells[i].y) * -0.25f);
            file.writeBool("border", cells[i].border);
            file.writeElementEnd();
        }
        file.writeGroupEnd();
        ASSERT_TRUE(file.close());
    }

    // Defaults to sea level 0 and transparency factor 0.5; the colour argument is the same in
    // every test.
    int create(float seaLevel = 0, float transparencyFactor = 0.5f,
               IDirect3DTexture9* lightMap = nullptr, IDirect3DTexture9* water = nullptr)
    {
        return rivers.createGeometry(device, seaLevel, 0.5f, transparencyFactor,
                                     D3DXCOLOR(0.1254902f, 0.1254902f, 1.0f, 0.1254902f), lightMap,
                                     water);
    }

    // Returns the element that element() reports at (x, y); the tests only ask for cells they
    // wrote.
    const RiverElement& cell(int x, int y)
    {
        RiverElement* found = nullptr;
        const_cast<RiverElements*>(rivers.getElements())->element(x, y, &found);
        return *found;
    }

    // Without roll: the camera derives its axes from the ones it had.
    void look(const Vec3& eye, const Vec3& at)
    {
        camera.setPosition(eye.x, eye.y, eye.z);
        // Resetting right and up before setLookAt gives every view the same roll-free axes.
        camera.right = {1, 0, 0};
        camera.up = {0, 1, 0};
        camera.setLookAt(at.x, at.y, at.z);
        camera.rebuildView();
        device->SetTransform(D3DTS_VIEW, &camera.viewMatrix);
    }

    IDirect3DTexture9* solid(D3DCOLOR colour)
    {
        // Kept so that TearDown releases it.
        textures.push_back(makeTexture(colour, colour, colour, colour));
        return textures.back();
    }

    void writeSky(QRgb colour)
    {
        // One colour for both gradient ends and both lights, so the sky and what reflects it take
        // that colour.
        const std::pair<const char*, QRgb> colours[] = {
            {"From", colour}, {"To", colour}, {"Ambient", colour}, {"Diffuse", colour}};
        std::string keys = key("time", 12) + key("sunDirection", 0);
        for (const auto& [name, value] : colours)
            keys += key(std::string("r") + name, qRed(value)) +
                    key(std::string("g") + name, qGreen(value)) +
                    key(std::string("b") + name, qBlue(value));
        // Binary mode keeps the CRLF line ends as written.
        std::ofstream(engineFolder + "/sky.txt", std::ios::binary) << keys;
    }

    QImage frame(int pass = 0)
    {
        // The engine's eye for the shaders.
        const float eye[4] = {camera.eye.x, camera.eye.y, camera.eye.z, 1};
        device->SetVertexShaderConstantF(10, eye, 1);
        // Each update adds 0.1 to waveTime, which the wave constant test relies on.
        EXPECT_EQ(rivers.update(0.1f), 0);
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, background, 1.0f, 0);
        EXPECT_EQ(device->BeginScene(), D3D_OK);
        EXPECT_EQ(rivers.render(pass), 0);
        EXPECT_EQ(device->EndScene(), D3D_OK);
        return backBuffer();
    }

    int emitterCount() const
    {
        // The number of steam emitters, or 0 when the rivers made no steam.
        return rivers.getSteam() ? int(rivers.getSteam()->getEmitters().size()) : 0;
    }

    // A reset refuses while state blocks or default-pool resources live.
    void expectNothingHeld()
    {
        EXPECT_FALSE(rivers.present);
        EXPECT_TRUE(rivers.getTiles().empty());
        EXPECT_EQ(rivers.getSteam(), nullptr);
        EXPECT_TRUE(particles.getTypes().empty());
        EXPECT_FALSE(rivers.hasShaders());
        EXPECT_FALSE(rivers.hasSkyCubeMap());
        // The sky is destroyed as well, so a successful reset shows that the rivers left nothing
        // behind.
        sky.destroyGeometry();
        EXPECT_EQ(reset(), D3D_OK);
    }

    const std::string engineFolder = "landscapes/valley/engine";
    // Constructed before the modules and destroyed after them, so files stay in place while those
    // modules exist.
    TemporaryDirectory directory;
    RecordingLog log;
    Config config;
    Terrain terrain;
    Camera camera;
    Particles particles;
    Sky sky;
    Rivers rivers;
    std::vector<IDirect3DTexture9*> textures;
};

} // namespace

TEST_F(RiversGLTest, WithoutRiverCellsNothingIsCreated)
{
    // First without any rivers.txt, then with a file that lists no cells.
    for (const bool emptyFile : {false, true}) {
        if (emptyFile)
            writeRivers({});
        ASSERT_EQ(create(), 0);
        EXPECT_FALSE(rivers.present);
        EXPECT_TRUE(particles.getTypes().empty());
        EXPECT_TRUE(rivers.getTiles().empty());
        // Without rivers the water height is 0, and update leaves waveTime at 0.
        EXPECT_EQ(rivers.waterHeightAt(5, 5), 0);
        EXPECT_EQ(rivers.update(1), 0);
        EXPECT_EQ(rivers.waveTime, 0);
        EXPECT_EQ(rivers.render(0), 0);
    }
}

TEST_F(RiversGLTest, BorderCellsLieAtTheMeanSurfaceOfTheirWetNeighboursButBelowTheirGround)
{
    // The ground rises by 1 unit (50 m) from x = 20 on.
    ground([](int x, int) { return x >= 20 ? 50 : 0; });
    writeRivers({// Border cells alone.
                 {3, 3, 10, true},
                 {4, 3, 10, true},
                 // A border cell beside water whose surface lies above its ground - 0.2.
                 {9, 9, 10},
                 {10, 9, 5, true},
                 // A border cell high on the bank beside surfaces of 0.2 and 0.6.
                 {19, 15, 10},
                 {19, 16, 30},
                 {20, 15, 10, true}});
    ASSERT_EQ(create(), 0);
    // A border cell without wet neighbours lies 0.2 below its ground.
    EXPECT_FLOAT_EQ(cell(3, 3).amount, -0.2f);
    EXPECT_FLOAT_EQ(cell(4, 3).amount, -0.2f);
    // The wet neighbour's surface of 0.2 lies above ground − 0.2, so the border cell is held at
    // −0.2.
    EXPECT_FLOAT_EQ(cell(10, 9).amount, -0.2f);
    // The mean of the wet surfaces 0.2 and 0.6, the second from the diagonal (19, 16), is 0.4,
    // below 1.0 − 0.2, so the depth is 0.4 − 1.0 on ground 1.0.
    EXPECT_FLOAT_EQ(cell(20, 15).amount, 0.4f - 1.0f);
    EXPECT_FLOAT_EQ(cell(20, 15).position.y, 0.4f);
    // Wet cells keep their depth.
    EXPECT_FLOAT_EQ(cell(9, 9).amount, 10 * unitsPerMetre);
}

TEST_F(RiversGLTest, CellsGetTheirSurfaceNormalAndOpacity)
{
    // A pool at 0.2 and, along x, a run whose surface rises by 0.1 per cell.
    std::vector<Cell> cells = {{5, 5, 10}, {6, 5, 10}, {5, 6, 10}, {6, 6, 10}, {5, 4, 10}};
    for (int x = 10; x <= 14; ++x)
        cells.push_back({x, 20, 10 + 5 * float(x - 10)});
    writeRivers(cells);
    ASSERT_EQ(create(0, 2), 0);

    const RiverElement& pool = cell(5, 5);
    EXPECT_FLOAT_EQ(pool.position.x, 5);
    EXPECT_FLOAT_EQ(pool.position.y, 0.2f);
    EXPECT_FLOAT_EQ(pool.position.z, 5);
    EXPECT_NEAR(pool.normal.x, 0, 1e-6f);
    EXPECT_NEAR(pool.normal.y, 1, 1e-6f);
    EXPECT_NEAR(pool.normal.z, 0, 1e-6f);
    // Depth 0.2 at transparency factor 2 gives about 0.605.
    EXPECT_FLOAT_EQ(pool.factor, factorFor(0.2f, 2));

    // Newell's normal of a plane rising by s along x is (-s, 1, 0) normalised; the missing
    // neighbours along z take the heights found before them.
    const float s = 0.1f;
    const RiverElement& slope = cell(12, 20);
    EXPECT_NEAR(slope.normal.x, -s / std::sqrt(1 + s * s), 1e-5f);
    EXPECT_NEAR(slope.normal.y, 1 / std::sqrt(1 + s * s), 1e-5f);
    EXPECT_NEAR(slope.normal.z, 0, 1e-5f);
    // Cell 12 holds 20 m, 0.4 units.
    EXPECT_FLOAT_EQ(slope.factor, factorFor(0.4f, 2));
}

TEST_F(RiversGLTest, SteamRisesAtTheFootOfADropIntoACalmPool)
{
    // A rise of 0.6 is expected to make steam and one of 0.49 not, so the threshold lies between
    // them.
    for (const float rise : {0.6f, 0.49f}) {
        // The pool (9..11, 10) and (10, 11) lies 0.2 deep; (10, 12) falls into it from above.
        writeRivers({{9, 10, 10},
                     {10, 10, 10},
                     {11, 10, 10},
                     {10, 11, 10},
                     {10, 12, 10 + rise / unitsPerMetre}});
        ASSERT_EQ(create(), 0);
        ASSERT_NE(rivers.getSteam(), nullptr);
        const auto& emitters = rivers.getSteam()->getEmitters();
        ASSERT_EQ(emitters.size(), rise > 0.5f ? 1u : 0u) << rise;
        if (!emitters.empty()) {
            const Emitter& emitter = *emitters.front();
            // The values are kept in the emitter's bounds and particle limit.
            EXPECT_FLOAT_EQ(emitter.bounds().minimum.x, 9.5f);
            // The bounds reach 0.5 below the pool surface of 0.2.
            EXPECT_FLOAT_EQ(emitter.bounds().minimum.y, 0.2f - 0.5f);
            EXPECT_FLOAT_EQ(emitter.bounds().minimum.z, 10.5f);
            EXPECT_FLOAT_EQ(emitter.bounds().maximum.x, 10.5f);
            EXPECT_FLOAT_EQ(emitter.bounds().maximum.z, 11.5f);
            // (rise + 2 + 2 (rise + 1)) / (0.1 + 0.2)
            EXPECT_EQ(emitter.maximumParticles(), int((2.6f + 3.2f) / 0.3f));
        }
        // Destroying the rivers removes their particle type, so the next round starts empty.
        ASSERT_EQ(rivers.destroyGeometry(), 0);
        EXPECT_TRUE(particles.getTypes().empty());
    }
}

TEST_F(RiversGLTest, CellsInsideTheSeaAreClearedAndTheMouthTurnsTransparent)
{
    // A river along x at y = 5 runs off a plateau 2 units high (x <= 6) into a sea at 1.
    ground([](int x, int) { return x <= 6 ? 100 : 0; });
    std::vector<Cell> cells;
    for (int x = 2; x <= 12; ++x)
        cells.push_back({x, 5, 10});
    writeRivers(cells);
    ASSERT_EQ(create(1.0f), 0);
    // The cell on the plateau, whose surface of 2.2 is above the sea, keeps kind 0.
    EXPECT_EQ(cell(6, 5).kind, 0);
    EXPECT_TRUE(cell(6, 5).present);
    // Beside a cell above the sea.
    EXPECT_EQ(cell(7, 5).kind, 2);
    // Kind 2 keeps the opacity of its 0.2 depth at factor 0.5.
    EXPECT_FLOAT_EQ(cell(7, 5).factor, factorFor(0.2f, 0.5f));
    // Beside a cell of kind 2: kept, transparent.
    EXPECT_EQ(cell(8, 5).kind, 1);
    EXPECT_TRUE(cell(8, 5).present);
    EXPECT_EQ(cell(8, 5).factor, 0);
    // Among cells of kind 1 only.
    for (int x = 9; x <= 12; ++x)
        EXPECT_FALSE(cell(x, 5).present) << x;
}

TEST_F(RiversGLTest, WithoutSeaOnlySurfacesBelowZeroGetAKind)
{
    // The border cell sits at −0.2, below sea level 0, beside the wet cell at 0.2.
    writeRivers({{5, 5, 10}, {6, 5, 10, true}});
    ASSERT_EQ(create(0), 0);
    EXPECT_EQ(cell(5, 5).kind, 0);
    EXPECT_EQ(cell(6, 5).kind, 2);
}

TEST_F(RiversGLTest, WaterHeightIsTheGroundPlusTheRiverDepthAndZeroAtItsBorder)
{
    // Grey 20 puts the ground at 0.4 units, so the river surface lies at 0.6.
    ground([](int, int) { return 20; });
    writeRivers(straightRiver(0));
    ASSERT_EQ(create(), 0);
    // Dry land: the ground, 0.4 units.
    EXPECT_FLOAT_EQ(rivers.waterHeightAt(5.5f, 5.5f), 0.4f);
    // On a wet cell's corner.
    EXPECT_FLOAT_EQ(rivers.waterHeightAt(16, 16), 0.6f);
    // Between the border at x = 13 and the water the depth falls below 0.
    EXPECT_EQ(rivers.waterHeightAt(13.2f, 16), 0);
}

TEST_F(RiversGLTest, StreamTextureIsDrawnOverTheRiverAndModulatedByTheLightMap)
{
    QImage stream(8, 8, QImage::Format_RGB32);
    stream.fill(orange);
    // Saved at quality 100 so the JPEG colours stay within the tolerance of 4.
    ASSERT_TRUE(stream.save("enginefiles/riverstream.jpg", "JPG", 100));
    writeRivers(straightRiver(10));
    IDirect3DTexture9* water = solid(0xFF0000FF);
    struct Case
    {
        IDirect3DTexture9* lightMap;
        float light;
    };
    // Without a light map the stream keeps its full colour; a grey 0x80 map scales it by 128 /
    // 255.
    for (const Case& c : {Case{nullptr, 1}, Case{solid(0xFF808080), 128 / 255.0f}}) {
        ASSERT_EQ(create(0, 5, c.lightMap, water), 0);
        // Without reflection neither shaders nor a sky cube map are made.
        EXPECT_FALSE(rivers.hasShaders());
        EXPECT_FALSE(rivers.hasSkyCubeMap());
        const QImage image = frame();
        const QRgb river = image.pixel(32, 32);
        EXPECT_NEAR(qRed(river), qRed(orange) * c.light, 4) << c.light;
        EXPECT_NEAR(qGreen(river), qGreen(orange) * c.light, 4) << c.light;
        EXPECT_NEAR(qBlue(river), qBlue(orange) * c.light, 4) << c.light;
        // Beside the river the frame is untouched.
        EXPECT_EQ(image.pixel(2, 32), background);
        ASSERT_EQ(rivers.destroyGeometry(), 0);
    }
}

TEST_F(RiversGLTest, WithoutReflectionTheWaveConstantsAreStillSet)
{
    writeRivers(straightRiver(0));
    ASSERT_EQ(create(), 0);
    // Filling registers 30 and 31 with 9 shows that rendering overwrites them.
    const float garbage[8] = {9, 9, 9, 9, 9, 9, 9, 9};
    device->SetVertexShaderConstantF(30, garbage, 2);
    frame();
    float constants[8] = {};
    device->GetVertexShaderConstantF(30, constants, 2);
    const float t = rivers.waveTime;
    EXPECT_FLOAT_EQ(t, 0.1f);
    // After one update t is 0.1; the first register is zero and the second holds sin t, cos t, 0,
    // 1.
    const float expected[8] = {0, 0, 0, 0, std::sin(t), std::cos(t), 0, 1};
    for (int i = 0; i < 8; ++i)
        EXPECT_FLOAT_EQ(constants[i], expected[i]) << i;
    // The stream scrolls along v.
    EXPECT_FLOAT_EQ(rivers.streamMatrix._32, 0.05f);
}

TEST_F(RiversGLTest, DepthPassDrawsOnlyTheLightMapGeometryWithTheStatesItFinds)
{
    writeRivers(straightRiver(10));
    ASSERT_EQ(create(0, 5, nullptr, solid(0xFF0000FF)), 0);
    // The depth module's states: green from the texture of the light-map vertices.
    device->SetFVF(RiversTile::lightMapFormat);
    device->SetTexture(0, solid(0xFF00FF00));
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    const QImage image = frame(depthPass);
    // Pure green shows the rivers drew with the states they found instead of their own texture and
    // stage setup.
    EXPECT_EQ(image.pixel(32, 32), qRgb(0, 255, 0));
    EXPECT_EQ(image.pixel(2, 32), background);
    DWORD cull = 0;
    device->GetRenderState(D3DRS_CULLMODE, &cull);
    // The cull mode set in SetUp is left in place.
    EXPECT_EQ(cull, DWORD(D3DCULL_NONE));
}

TEST_F(RiversGLTest, ReflectingRiverShowsTheSkyItWasCreatedWith)
{
    config.waterReflection = true;
    writeRivers(straightRiver(0));
    std::vector<QRgb> colours;
    for (const QRgb skyColour : {qRgb(255, 0, 0), qRgb(0, 0, 255)}) {
        writeSky(skyColour);
        // Each round makes the sky first, since the rivers take their cube map from it at
        // creation.
        ASSERT_EQ(sky.createGeometry(device), 0);
        ASSERT_EQ(create(0, 5), 0);
        EXPECT_TRUE(rivers.hasShaders());
        EXPECT_TRUE(rivers.hasSkyCubeMap());
        const QImage image = frame();
        colours.push_back(image.pixel(32, 32));
        EXPECT_EQ(image.pixel(2, 32), background);
        ASSERT_EQ(rivers.destroyGeometry(), 0);
        // Both are destroyed so that the next colour's sky is made afresh.
        ASSERT_EQ(sky.destroyGeometry(), 0);
    }
    // Under the red sky the water is redder, under the blue one bluer.
    EXPECT_GT(qRed(colours[0]), qRed(colours[1]) + 30);
    EXPECT_GT(qBlue(colours[1]), qBlue(colours[0]) + 30);
}

TEST_F(RiversGLTest, InTheMirrorPassTheShaderLayerIsClippedByTheClipSpacePlane)
{
    writeRivers(straightRiver(0));
    writeSky(qRgb(255, 255, 255));
    ASSERT_EQ(sky.createGeometry(device), 0);
    // Plane 0 removes everything, plane 1 nothing.
    const float removeAll[4] = {0, 0, 0, -1};
    const float keepAll[4] = {0, 0, 0, 1};
    for (const bool reflection : {true, false}) {
        config.waterReflection = reflection;
        ASSERT_EQ(create(0, 5, nullptr, solid(0xFF0000FF)), 0);
        device->SetClipPlane(0, removeAll);
        device->SetClipPlane(1, keepAll);
        // Bit 0 enables only plane 0.
        device->SetRenderState(D3DRS_CLIPPLANEENABLE, 1);
        const QImage image = frame(mirrorPass);
        // Only the shader-drawn environment layer is seen.
        EXPECT_EQ(image.pixel(32, 32) != background, reflection) << reflection;
        DWORD planes = 0;
        device->GetRenderState(D3DRS_CLIPPLANEENABLE, &planes);
        // Rendering leaves the caller's enabled planes as it found them.
        EXPECT_EQ(planes, 1u);
        // Clipping is switched off before the next round creates its rivers.
        device->SetRenderState(D3DRS_CLIPPLANEENABLE, 0);
        ASSERT_EQ(rivers.destroyGeometry(), 0);
    }
}

TEST_F(RiversGLTest, FailedCreationReleasesWhatItMade)
{
    // The cell at (10, 12) rises 0.6 above the pool, so creation also makes steam and loads the
    // particle mesh.
    writeRivers({{9, 10, 10}, {10, 10, 10}, {11, 10, 10}, {10, 11, 10}, {10, 12, 40}});
    struct Case
    {
        const char* missing;
        bool reflection;
        bool withSky;
        const char* message;
    };
    const Case cases[] = {
        {"enginefiles/riverstream.jpg", false, false, "Loading rivers stream texture failed"},
        {"", true, false, "Rendering to cube failed"},
        {"enginefiles/shaders/water.psh", true, true, "Loading environment pixel shader failed"},
        {"wavetextures/default.dds", true, true, "Loading waves texture failed"},
        {"enginefiles/particle.x", false, false, "Loading particle mesh from x-file failed"},
    };
    for (const Case& c : cases) {
        std::filesystem::remove(c.missing);
        config.waterReflection = c.reflection;
        if (c.withSky) {
            // The reflecting cases that need a sky get one; the second case has none, so rendering
            // the cube fails.
            ASSERT_EQ(sky.createGeometry(device), 0);
        }
        EXPECT_LT(create(), 0) << c.message;
        EXPECT_TRUE(log.has({c.message, 32})) << c.message;
        // After each failure nothing may remain and the device must reset.
        expectNothingHeld();
    }
}

TEST_F(RiversGLTest, TileThatFailsHalfwayIsReleased)
{
    writeRivers(straightRiver(1));
    // The steam's particle mesh, loaded and optimised, takes the first three buffers; the tile
    // makes its environment buffer and fails on its texture buffer.
    d3d9test::faults().vertexBufferCreationsBeforeFailure = 4;
    d3d9test::faults().vertexBufferFailures = 1;
    // The device's out-of-memory result is passed up unchanged.
    EXPECT_EQ(create(), D3DERR_OUTOFVIDEOMEMORY);
    // Clears the injected faults so that the reset in expectNothingHeld is not affected.
    d3d9test::resetAll();
    EXPECT_TRUE(log.has({"Creating texture vertex buffer failed", 32}));
    expectNothingHeld();
}

TEST_F(RiversGLTest, WaterModuleOwnsTheRiversAndTakesTheirSurface)
{
    // The water module needs its own texture beside the rivers' files.
    std::filesystem::copy_file(std::filesystem::path(QUORVANT_RUN_ENGINEFILES) / "water.jpg",
                               "enginefiles/water.jpg");
    ground([](int, int) { return 20; });
    writeRivers(straightRiver(0));
    Water water;
    ASSERT_EQ(water.createGeometry(device), 0);
    ASSERT_TRUE(water.rivers.present);
    // The rivers' steam registered one particle type.
    EXPECT_EQ(particles.getTypes().size(), 1u);
    // Without sea: the river's surface, the ground away from it, 0 at its border.
    EXPECT_FLOAT_EQ(water.getWaterHeight(16, 16), 0.6f);
    EXPECT_FLOAT_EQ(water.getWaterHeight(5.5f, 5.5f), 0.4f);
    EXPECT_EQ(water.getWaterHeight(13.2f, 16), 0);

    water.disable();
    water.enableWireframe();
    // Disabling the water and turning on its wireframe are passed on to the rivers.
    EXPECT_FALSE(water.rivers.enabled);
    EXPECT_TRUE(water.rivers.wireframe);
    water.enable();
    water.disableWireframe();
    EXPECT_TRUE(water.rivers.enabled);
    EXPECT_FALSE(water.rivers.wireframe);

    // The sea draws the rivers into its mirror after the terrain, under the terrain's switch.
    terrain.created = 1;
    for (const bool reflection : {true, false}) {
        config.terrainReflection = reflection;
        const std::vector<ReflectedModule> mirrored =
            Sea::reflectedModules(config, nullptr, nullptr, &terrain, nullptr, &water.rivers);
        ASSERT_EQ(mirrored.size(), reflection ? 2u : 0u);
        if (reflection) {
            EXPECT_EQ(mirrored[0].module, &terrain);
            // The rivers entry is given by its rivers pointer, not as a module.
            EXPECT_EQ(mirrored[1].module, nullptr);
            EXPECT_EQ(mirrored[1].rivers, &water.rivers);
            EXPECT_STREQ(mirrored[1].failure, "Rendering rivers in mirror failed");
        }
    }
    // Restores the flag so the terrain is not treated as created afterwards.
    terrain.created = 0;

    ASSERT_EQ(water.destroyGeometry(), 0);
    EXPECT_FALSE(water.rivers.getElements());
    // Destroying the water removes the rivers' elements and their particle type.
    EXPECT_TRUE(particles.getTypes().empty());

    // Rivers that fail take the water module's creation with them.
    std::filesystem::remove("enginefiles/riverstream.jpg");
    EXPECT_LT(water.createGeometry(device), 0);
    EXPECT_TRUE(log.has({"Creating rivers failed", 32}));
    // The failed water module counts as not created and leaves no particle type behind.
    EXPECT_EQ(water.created, 0);
    EXPECT_TRUE(particles.getTypes().empty());
}
