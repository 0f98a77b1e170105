// The lightmap generator on 64 x 64 landscapes with tiles of 64 texels, its device made on its
// worker thread: light and shadow, water, tile ranges, missing tiles, cancel with the progress of
// shaded cirrus frames, failures that write nothing, one thread against all cores, and the preview.
#include "engine/lightmap/lightmapgenerator.h"

#include "data/image.h"
#include "data/settingsfile.h"
#include "engine/config.h"
#include "engine/objects/objects.h"
#include "engine/postprocessing/heightbasedfog.h"
#include "engine/recordinglog.h"
#include "engine/sky/sky.h"
#include "engine/sky/skyfiles.h"
#include "engine/terrain/terrain.h"
#include "support/temporarydirectory.h"
#include "support/testheightmap.h"
#include "support/writefaultscope.h"

#include "d3d9test.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <numbers>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Side of the heightmap and of the target map image in samples; the four input tiles split it 2 x
// 2, so each tile covers 32 x 32 map cells.
constexpr int mapSize = 64;
// Both folders end with a separator because paths are built from them by plain concatenation.
const std::string engine = "land/engine/";
const std::string textures = "land/engine/textures/";

// Writes each pair as an integer key of a settings file, replacing the file.
void writeSettings(const std::string& path, std::initializer_list<std::pair<const char*, int>> keys)
{
    SettingsFile file;
    ASSERT_TRUE(file.open(path, SettingsFile::ModeWrite));
    for (const auto& [key, value] : keys)
        file.writeInt(key, value);
    file.close();
}

// A square picture of one colour. An alpha of -1 leaves it without an alpha channel; any other
// value is stored in every texel. JPEG quality 100 keeps colours close, though tests still allow a
// small tolerance.
void writePicture(const std::string& path, int side, ImageColor colour, Image::Format format,
                  int alpha = -1)
{
    Image picture;
    ASSERT_TRUE(picture.create(side, side, 24));
    if (alpha >= 0)
        picture.alphaCreate();
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x)
            picture.setPixelColor(x, y, ImageColor{colour.r, colour.g, colour.b, uint8_t(alpha)},
                                  alpha >= 0);
    }
    picture.setJpegQuality(100);
    ASSERT_TRUE(picture.save(path, format));
}

// The load result is not checked; callers read single texels or the width of what was loaded.
Image loaded(const std::string& path)
{
    Image picture;
    picture.load(path);
    return picture;
}

// Compares only the colour channels, each within the tolerance; alpha is ignored.
void expectColour(ImageColor actual, ImageColor expected, int tolerance, const std::string& what)
{
    EXPECT_NEAR(actual.r, expected.r, tolerance) << what;
    EXPECT_NEAR(actual.g, expected.g, tolerance) << what;
    EXPECT_NEAR(actual.b, expected.b, tolerance) << what;
}

class LightmapGeneratorGLTest : public ::testing::Test
{
protected:
    // The default scene: sky files copied to "enginefiles", flat ground at height 0, a noon sky
    // and four white 64-texel input tiles.
    void SetUp() override
    {
        copySkyFiles("enginefiles");
        fs::create_directories(textures);
        fs::create_directories(engine + "cloudlayer");
        loadMap([](int, int) { return 0; });
        writeSky(12, ambient, sun);
        for (int ty = 0; ty < 2; ++ty) {
            for (int tx = 0; tx < 2; ++tx)
                writeTile(tx, ty, 64);
        }
    }
    // Clears injected device failures so one test's settings do not reach the next.
    void TearDown() override { d3d9test::resetAll(); }

    // greyAt gives the grey value of each heightmap sample; the map image is recreated at the
    // landscape's size on every load because the generator paints into it.
    void loadMap(const GreyAt& greyAt)
    {
        writeHeightmap(engine, mapSize, greyAt);
        ASSERT_EQ(terrain.loadHeightmap(engine), 0);
        ASSERT_TRUE(map.create(mapSize, mapSize, 24));
    }
    // sky.txt holds only integers: the colours in bytes, the hour and the sun's direction.
    void writeSky(int time, ImageColor ambientColour, ImageColor sunColour, int direction = 45)
    {
        writeSettings(engine + "sky.txt", {{"sunDirection", direction},
                                           {"time", time},
                                           {"rAmbient", ambientColour.r},
                                           {"gAmbient", ambientColour.g},
                                           {"bAmbient", ambientColour.b},
                                           {"rDiffuse", sunColour.r},
                                           {"gDiffuse", sunColour.g},
                                           {"bDiffuse", sunColour.b}});
    }
    // Input tiles carry the "terrain_tmp_" prefix and the lit results carry "terrain_", so tests
    // can tell which tiles a run wrote.
    void writeTile(int tx, int ty, int side)
    {
        writePicture(tilePath("terrain_tmp_", tx, ty), side, ImageColor{255, 255, 255, 255},
                     Image::Format::Jpeg);
    }
    // Example: prefix "terrain_", tx 1 and ty 0 give "land/engine/textures/terrain_1_0.jpg".
    static std::string tilePath(const char* prefix, int tx, int ty)
    {
        return textures + prefix + std::to_string(tx) + "_" + std::to_string(ty) + ".jpg";
    }
    // Starts a run and returns at once; the generator reports through progress and currentTile,
    // which tests read while it runs or after wait.
    void start(int firstTile, int lastTile, int workers = 0, bool ignoreObjects = true,
               bool fastShadow = false)
    {
        generator.setWorkerCount(workers);
        generator.startGenerate(nullptr, &terrain, &progress, &currentTile, &map, engine, textures,
                                ignoreObjects, fastShadow, firstTile, lastTile);
    }
    // Waits at most two minutes and fails the test when the run has not ended by then.
    void generate(int firstTile, int lastTile, int workers = 0, bool ignoreObjects = true)
    {
        start(firstTile, lastTile, workers, ignoreObjects);
        ASSERT_TRUE(generator.wait(120000));
    }

    // The library's rock, twice its size, on a diagonal through the landscape.
    static void placeRocks()
    {
        // The rock folder is copied recursively, then twelve positions are written: x from 4 to 59
        // in steps of 5, y from 6 to 50 in steps of 4, each at scale 2.
        const fs::path folder = engine + "objects/rock";
        fs::create_directories(folder);
        fs::copy(fs::path(QUORVANT_RUN_OBJECTS) / "rock", folder, fs::copy_options::recursive);
        SettingsFile file;
        ASSERT_TRUE(file.open((folder / "positions.txt").string(), SettingsFile::ModeWrite));
        file.writeGroupBegin("positions");
        for (int i = 0; i < 12; ++i) {
            file.writeElementBegin(i);
            file.writeFloat("positionX", float(4 + 5 * i));
            file.writeFloat("positionY", float(6 + 4 * i));
            file.writeFloat("rotationY", 0.5f * float(i));
            file.writeFloat("scale", 2);
            file.writeElementEnd();
        }
        file.writeGroupEnd();
        file.close();
    }

    // Sky colours in bytes; lit ground is compared against them.
    const ImageColor ambient{50, 60, 70, 255};
    const ImageColor sun{250, 240, 200, 255};
    TemporaryDirectory directory;
    RecordingLog log;
    Terrain terrain;
    Image map;
    // Both start at -1, so any other value was written by the generator.
    std::atomic<int> progress = -1;
    std::atomic<int> currentTile = -1;
    LightmapGenerator generator;
};

} // namespace

TEST_F(LightmapGeneratorGLTest, LightsFlatGroundWithTheSunAtNoonAndTheAmbientColourAtMidnight)
{
    // Ground at height 0 without "sea.txt" counts as sea, with a tint of 0.
    fs::remove(tilePath("terrain_tmp_", 1, 1));
    // Two runs over the same files: noon expects the sun colour exactly in the map image and
    // midnight the ambient colour; the saved JPEGs may differ by 2 levels.
    for (const auto& [time, expected] : {std::pair{12, sun}, std::pair{0, ambient}}) {
        writeSky(time, ambient, sun);
        generate(0, 3);
        const std::string hour = "at " + std::to_string(time) + " o'clock";
        EXPECT_EQ(progress, 100);
        EXPECT_EQ(currentTile, 3);
        // Cell (10, 40) lies in tile 2, the lower left one, since each tile covers 32 cells.
        const ImageColor cell = map.pixelColor(10, 40);
        EXPECT_EQ(cell.r, expected.r) << hour;
        EXPECT_EQ(cell.g, expected.g) << hour;
        EXPECT_EQ(cell.b, expected.b) << hour;
        expectColour(loaded(engine + "lightmap.jpg").pixelColor(10, 40), expected, 2, hour);
        expectColour(loaded(engine + "minimap.jpg").pixelColor(50, 5), expected, 2, hour);
        expectColour(loaded(tilePath("terrain_", 0, 1)).pixelColor(7, 30), expected, 2, hour);
        // The removed input tile (1, 1) still yields a lit output tile.
        const Image missing = loaded(tilePath("terrain_", 1, 1));
        EXPECT_EQ(missing.width(), 256) << "a missing tile is lit as a white 256 x 256 one";
        expectColour(missing.pixelColor(200, 100), expected, 2, hour);
    }
}

TEST_F(LightmapGeneratorGLTest, FogBetweenTheSunAndTheGroundDimsTheLight)
{
    // A thin slab of fog from the ground to one unit over the whole landscape.
    writeSettings(engine + "heightbasedfog.txt",
                  {{"lowerLayer", 0}, {"higherLayer", 50}, {"density", 20}});
    // Flat ground under uniform fog must end more than 5 levels above the ambient colour and more
    // than 5 below the sun colour.
    generate(0, 3);
    const ImageColor cell = map.pixelColor(20, 20);
    EXPECT_LT(cell.r, sun.r - 5);
    EXPECT_GT(cell.r, ambient.r + 5);
    EXPECT_EQ(map.pixelColor(50, 50).r, cell.r) << "the same fog everywhere";
}

TEST_F(LightmapGeneratorGLTest, TintsTheGroundUnderOneUnitOfWaterAndCapsTheWaterLight)
{
    // With a black ambient and a white sun, full light is 255 in every channel, so the tint is
    // easy to read.
    writeSky(12, ImageColor{0, 0, 0, 255}, ImageColor{255, 255, 255, 255});
    // 50 metres are one unit; transparency 90 gives the water factor 0.5.
    writeSettings(engine + "sea.txt", {{"height", 50}});
    generate(0, 3);
    // w = atan(0.5) * 2 / pi, about 0.295, so red and green must be int(0.705 * 255) = 179 while
    // blue stays near 255.
    const float w = std::atan(0.5f) * 2 / std::numbers::pi_v<float>;
    const ImageColor cell = map.pixelColor(20, 20);
    EXPECT_EQ(cell.r, int((1 - w) * 255));
    EXPECT_EQ(cell.g, int((1 - w) * 255));
    EXPECT_NEAR(cell.b, 255, 1);
    // Full light on the water, capped at 0.75.
    expectColour(loaded(engine + "waterlightmap_tmp.jpg").pixelColor(20, 20),
                 ImageColor{191, 191, 191, 255}, 2, "water light");
    // The light is uniform over flat ground, so the blurred water light at corner (0, 63) keeps
    // the same 191, which is 0.75 * 255 = 191.25 truncated.
    expectColour(loaded(engine + "waterlightmap.jpg").pixelColor(0, 63),
                 ImageColor{191, 191, 191, 255}, 2, "blurred water light");
    // The tint lands in the map image; lightmap.jpg keeps full white.
    expectColour(loaded(engine + "lightmap.jpg").pixelColor(20, 20), ImageColor{255, 255, 255, 255},
                 2, "ground light");
}

TEST_F(LightmapGeneratorGLTest, TintsTheGroundUnderOneUnitOfRiverWater)
{
    writeSky(12, ImageColor{0, 0, 0, 255}, ImageColor{255, 255, 255, 255});
    // The river colour has red 0 and green 255, so red loses the factor w while green stays near
    // 255.
    writeSettings(engine + "water.txt", {{"transparency", 90}, {"rColor", 0}, {"gColor", 255}});
    // River cells 20 to 40 in both directions, 50 metres (one unit) deep, on ground at 0.
    SettingsFile file;
    ASSERT_TRUE(file.open(engine + "rivers.txt", SettingsFile::ModeWrite));
    file.writeGroupBegin("rivers");
    int index = 0;
    // A square of 21 x 21 = 441 river cells, indexed 0 to 440.
    for (int y = 20; y <= 40; ++y) {
        for (int x = 20; x <= 40; ++x) {
            file.writeElementBegin(index++);
            file.writeInt("x", x);
            file.writeInt("y", y);
            file.writeFloat("amount", 50);
            file.writeElementEnd();
        }
    }
    file.writeGroupEnd();
    file.close();
    generate(0, 3);
    const float w = std::atan(0.5f) * 2 / std::numbers::pi_v<float>;
    const ImageColor river = map.pixelColor(30, 30);
    EXPECT_EQ(river.r, int((1 - w) * 255));
    EXPECT_NEAR(river.g, 255, 1);
    EXPECT_EQ(map.pixelColor(5, 5).r, 255) << "dry ground at the sea level keeps its colour";
    expectColour(loaded(engine + "waterlightmap_tmp.jpg").pixelColor(30, 30),
                 ImageColor{191, 191, 191, 255}, 2, "water light");
}

TEST_F(LightmapGeneratorGLTest, RangeWritesOnlyItsTilesKeepsTheRestAndTheCirrusFrames)
{
    // The lightmap is filled beforehand with grey 100 so that kept tiles can be told from lit
    // ones.
    writePicture(engine + "lightmap.jpg", mapSize, ImageColor{100, 100, 100, 255},
                 Image::Format::Jpeg);
    writeSettings(engine + "clouds.txt", {{"cirrusFrames", 1}});
    // A cirrus frame with alpha 200; its bytes are saved to check that the range run leaves the
    // file unchanged.
    writePicture(engine + "cloudlayer/frame_0.png", 8, ImageColor{255, 255, 255, 255},
                 Image::Format::Png, 200);
    const std::string frame = readFileBytes(engine + "cloudlayer/frame_0.png");
    // Tiles are numbered row by row: tile 1 is (1, 0) and tile 2 is (0, 1).
    generate(1, 2);
    EXPECT_EQ(progress, 100);
    EXPECT_EQ(currentTile, 2);
    EXPECT_FALSE(fs::exists(tilePath("terrain_", 0, 0)));
    EXPECT_TRUE(fs::exists(tilePath("terrain_", 1, 0)));
    EXPECT_TRUE(fs::exists(tilePath("terrain_", 0, 1)));
    EXPECT_FALSE(fs::exists(tilePath("terrain_", 1, 1)));
    const Image lightmap = loaded(engine + "lightmap.jpg");
    // Texels (10, 10) and (50, 60) lie in tiles 0 and 3 and keep the grey; (40, 10) and (10, 40)
    // lie in tiles 1 and 2 and are lit.
    expectColour(lightmap.pixelColor(10, 10), ImageColor{100, 100, 100, 255}, 2, "tile 0 kept");
    expectColour(lightmap.pixelColor(50, 60), ImageColor{100, 100, 100, 255}, 2, "tile 3 kept");
    expectColour(lightmap.pixelColor(40, 10), sun, 2, "tile 1 lit");
    expectColour(lightmap.pixelColor(10, 40), sun, 2, "tile 2 lit");
    EXPECT_EQ(readFileBytes(engine + "cloudlayer/frame_0.png"), frame);
}

TEST_F(LightmapGeneratorGLTest, ARangeEndingBeforeItBeginsWritesTheFilesAsLoaded)
{
    writePicture(engine + "lightmap.jpg", mapSize, ImageColor{100, 100, 100, 255},
                 Image::Format::Jpeg);
    // The first tile comes after the last, so no tile is lit, yet the run reports 100 and still
    // writes the pictures.
    generate(2, 1);
    EXPECT_EQ(progress, 100);
    EXPECT_FALSE(fs::exists(tilePath("terrain_", 0, 0)));
    expectColour(loaded(engine + "lightmap.jpg").pixelColor(40, 10), ImageColor{100, 100, 100, 255},
                 2, "kept");
    EXPECT_EQ(loaded(engine + "minimap.jpg").pixelColor(40, 10).r, 0) << "a new minimap is black";
    expectColour(loaded(engine + "waterlightmap.jpg").pixelColor(40, 10),
                 ImageColor{255, 255, 255, 255}, 0, "a new water light is white");
}

TEST_F(LightmapGeneratorGLTest, CancelKeepsTheUnfinishedTilesUnwrittenAndSavesTheLightFiles)
{
    // Six shaded frames add 1.5 to the progress; each of the four tiles then 98.5 / 4, row by row.
    writeSettings(engine + "clouds.txt", {{"cirrusFrames", 6}});
    // Six opaque white frames, all shaded before the first tile.
    for (int frame = 0; frame < 6; ++frame)
        writePicture(engine + "cloudlayer/frame_" + std::to_string(frame) + ".png", 8,
                     ImageColor{255, 255, 255, 255}, Image::Format::Png, 255);
    // Tile 1 is large enough to be still lit when the cancel comes.
    writeTile(1, 0, 1024);
    // One run with one worker and one with four; outputs are removed first so each run's writes
    // can be seen.
    for (const int workers : {1, 4}) {
        const std::string run = std::to_string(workers) + " workers";
        for (int ty = 0; ty < 2; ++ty) {
            for (int tx = 0; tx < 2; ++tx)
                fs::remove(tilePath("terrain_", tx, ty));
        }
        fs::remove(engine + "lightmap.jpg");
        start(0, 3, workers, true, true);
        // Polls every millisecond until tile 1 is being lit or the run ends.
        while (currentTile != 1 && generator.isRunning())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // After tile 0 the progress is 1.5 + 98.5 / 4 = 26.125, so at least 26 once tile 1 is
        // current.
        EXPECT_GE(progress, 26) << run;
        EXPECT_TRUE(generator.cancel());
        ASSERT_TRUE(generator.wait(60000));
        EXPECT_GE(progress, 26) << run;
        // Unfinished: with one worker the second tile, with four any of the last three.
        EXPECT_LT(progress, workers == 1 ? 51 : 100) << run;
        EXPECT_EQ(currentTile, 1) << run;
        EXPECT_TRUE(fs::exists(tilePath("terrain_", 0, 0))) << run;
        EXPECT_FALSE(fs::exists(tilePath("terrain_", 1, 0))) << run;
        EXPECT_FALSE(fs::exists(tilePath("terrain_", 0, 1))) << run;
        EXPECT_FALSE(fs::exists(tilePath("terrain_", 1, 1))) << run;
        // The cancelled run still saved lightmap.jpg with tile 0 lit, together with the water
        // light and the minimap.
        expectColour(loaded(engine + "lightmap.jpg").pixelColor(10, 10), sun, 2, run);
        EXPECT_TRUE(fs::exists(engine + "waterlightmap.jpg")) << run;
        EXPECT_TRUE(fs::exists(engine + "minimap.jpg")) << run;
    }
    // The frames were shaded: a noon sun through 40 units of cloud leaves the ambient colour.
    expectColour(loaded(engine + "cloudlayer/frame_5.png").pixelColor(3, 3), ambient, 1, "frame");
}

// The progress moves with the rows of a tile, before the tile is written.
TEST_F(LightmapGeneratorGLTest, ProgressMovesWithinATile)
{
    // Tile (0, 0) is enlarged to 1024 texels so its rows take long enough to be sampled; its
    // output is removed so the loop can see it is not yet written.
    writeTile(0, 0, 1024);
    fs::remove(tilePath("terrain_", 0, 0));
    start(0, 0, 1, true, true);
    bool movedWithinTheTile = false;
    // Stops at the first sample between 0 and 100 taken while the output tile is absent, or when
    // the run ends.
    while (generator.isRunning() && !movedWithinTheTile) {
        const int seen = progress;
        movedWithinTheTile = seen > 0 && seen < 100 && !fs::exists(tilePath("terrain_", 0, 0));
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(generator.wait(120000));
    EXPECT_TRUE(movedWithinTheTile);
    EXPECT_EQ(progress, 100);
}

TEST_F(LightmapGeneratorGLTest, FailureWhileMakingTheEngineObjectsWritesNothing)
{
    struct Case
    {
        const char* what;
        std::function<void()> arrange;
    } cases[] = {
        {"device", [] { d3d9test::faults().createDeviceFailures = 1; }},
        {"sun", [] { fs::remove("enginefiles/sunvertices.x"); }},
    };
    for (const Case& c : cases) {
        c.arrange();
        // Objects are not ignored here, so the object set is built as well.
        generate(0, 3, 0, false);
        // Progress stays 0 and no file appears; every global the run set is null again, while
        // gTerrain still points at the fixture's terrain.
        EXPECT_EQ(progress, 0) << c.what;
        EXPECT_FALSE(fs::exists(engine + "lightmap.jpg")) << c.what;
        EXPECT_FALSE(fs::exists(tilePath("terrain_", 0, 0))) << c.what;
        EXPECT_EQ(gConfig, nullptr) << c.what;
        EXPECT_EQ(gSky, nullptr) << c.what;
        EXPECT_EQ(gHeightBasedFog, nullptr) << c.what;
        EXPECT_EQ(gObjects, nullptr) << c.what;
        EXPECT_EQ(gTerrain, &terrain) << c.what;
    }
    // The sun case logs that the sky could not be made.
    EXPECT_TRUE(log.has({"Creating sky for lightmap failed", 32}));
}

TEST_F(LightmapGeneratorGLTest, TheFirstFileThatCannotBeWrittenEndsTheRunAndKeepsTheOldFiles)
{
    // With cirrus frames the first file written is the first frame, without them the first tile.
    struct Case
    {
        DiskFault disk;
        int cirrusFrames;
        std::string firstFile;
    };
    const Case cases[] = {
        {diskFaults[0], 1, engine + "cloudlayer/frame_0.png"},
        {diskFaults[1], 0, textures + "terrain_0_0.jpg"},
    };
    // The old files are written as PNG under their own names, .jpg included; only their bytes are
    // compared afterwards.
    const std::vector<std::string> oldFiles = {
        textures + "terrain_0_0.jpg", engine + "lightmap.jpg", engine + "minimap.jpg",
        engine + "waterlightmap.jpg", engine + "cloudlayer/frame_0.png"};
    for (const std::string& path : oldFiles)
        writePicture(path, 8, ImageColor{10, 20, 30, 255}, Image::Format::Png, 200);
    std::vector<std::string> oldBytes;
    for (const std::string& path : oldFiles)
        oldBytes.push_back(readFileBytes(path));
    for (const Case& c : cases) {
        writeSettings(engine + "clouds.txt", {{"cirrusFrames", c.cirrusFrames}});
        {
            // Writes fail while the scope lives, over a run with two workers.
            const WriteFaultScope scope(c.disk.fault);
            generate(0, 3, 2);
        }
        EXPECT_LT(progress, 100) << c.disk.what;
        // The run ends at its first write, with progress below 100 and currentTile at 0.
        EXPECT_EQ(currentTile, 0) << c.disk.what;
        const std::optional<GeneratorThread::FailedWrite> failure = generator.failedWrite();
        ASSERT_TRUE(failure) << c.disk.what;
        // Both paths are normalised, so differently joined forms of the same path compare equal.
        EXPECT_EQ(fs::path(failure->path).lexically_normal(), fs::path(c.firstFile)) << c.disk.what;
        EXPECT_EQ(failure->reason, c.disk.reason) << c.disk.what;
        // Every old file keeps its bytes, and neither the temporary water light nor tile (1, 0)
        // appears.
        for (size_t i = 0; i < oldFiles.size(); ++i)
            EXPECT_EQ(readFileBytes(oldFiles[i]), oldBytes[i])
                << c.disk.what << ": " << oldFiles[i];
        EXPECT_FALSE(fs::exists(engine + "waterlightmap_tmp.jpg")) << c.disk.what;
        EXPECT_FALSE(fs::exists(tilePath("terrain_", 1, 0))) << c.disk.what;
        // The log line joins the failed path and the reason.
        EXPECT_TRUE(log.has({"Saving " + failure->path + " failed: " + c.disk.reason, 32}))
            << c.disk.what;
    }
}

// The light pictures are written after the last tile, when the progress may already show 100.
TEST_F(LightmapGeneratorGLTest, ALightPictureThatCannotBeWrittenLeavesTheRunUnfinished)
{
    // A directory named lightmap.jpg makes saving that picture fail with "Is a directory".
    fs::create_directories(engine + "lightmap.jpg");
    generate(0, 3);
    // All four tiles were written, yet progress stops at 99, failedWrite names lightmap.jpg and
    // minimap.jpg is absent afterwards.
    EXPECT_TRUE(fs::exists(tilePath("terrain_", 1, 1)));
    EXPECT_EQ(progress, 99);
    const std::optional<GeneratorThread::FailedWrite> failure = generator.failedWrite();
    ASSERT_TRUE(failure);
    EXPECT_EQ(fs::path(failure->path).lexically_normal(), fs::path(engine + "lightmap.jpg"));
    EXPECT_EQ(failure->reason, "Is a directory");
    EXPECT_FALSE(fs::exists(engine + "minimap.jpg"));
}

TEST_F(LightmapGeneratorGLTest, AllCoresWriteTheSameFilesAsOneThread)
{
    // Hills with static rocks, a sea in the valleys and a low sun cast shadows of every kind.
    loadMap([](int x, int y) {
        // Heights run from 20 to 220; for x 8 and y 0, sin(1.6) is about 0.9996, giving 219.
        return int(120 + 100 * std::sin(float(x) * 0.2f) * std::cos(float(y) * 0.15f));
    });
    // A sky at 8 o'clock with the sun at direction 120, and a sea height of 60 within the range of
    // the hills.
    writeSky(8, ambient, sun, 120);
    writeSettings(engine + "sea.txt", {{"height", 60}});
    placeRocks();
    const std::vector<std::string> files = {
        engine + "lightmap.jpg",    engine + "waterlightmap_tmp.jpg", engine + "waterlightmap.jpg",
        engine + "minimap.jpg",     tilePath("terrain_", 0, 0),       tilePath("terrain_", 1, 0),
        tilePath("terrain_", 0, 1), tilePath("terrain_", 1, 1)};
    std::vector<std::string> oneThread;
    // Outputs are removed before each run; the one-worker bytes are the reference, and the
    // four-worker files must be non-empty and match them byte for byte.
    for (const int workers : {1, 4}) {
        for (const std::string& file : files)
            fs::remove(file);
        generate(0, 3, workers, false);
        ASSERT_EQ(progress, 100);
        std::vector<std::string> written;
        for (const std::string& file : files)
            written.push_back(readFileBytes(file));
        if (workers == 1) {
            oneThread = written;
            continue;
        }
        for (size_t i = 0; i < files.size(); ++i) {
            EXPECT_FALSE(written[i].empty()) << files[i];
            EXPECT_EQ(written[i], oneThread[i]) << files[i];
        }
    }
    // Not one colour everywhere: there are shadows.
    const Image lightmap = loaded(engine + "lightmap.jpg");
    // Counts texels with red under 150: there must be more than 50 and fewer than 4046 of the
    // 4096.
    int shaded = 0;
    for (int y = 0; y < mapSize; ++y) {
        for (int x = 0; x < mapSize; ++x)
            shaded += lightmap.pixelColor(x, y).r < 150 ? 1 : 0;
    }
    EXPECT_GT(shaded, 50);
    EXPECT_LT(shaded, mapSize * mapSize - 50);
}

TEST_F(LightmapGeneratorGLTest, PreviewPaintsTheOverlayWithTheSunIcon)
{
    // The sun and moon icons are copied from the run directory into "guifiles" before the
    // generator that previews is made.
    fs::create_directories("guifiles");
    for (const char* icon : {"sun.png", "moon.png"})
        fs::copy_file(fs::path(QUORVANT_RUN_DIRECTORY) / "guifiles" / icon,
                      fs::path("guifiles") / icon);
    LightmapGenerator withIcons;
    Image overlay;
    ASSERT_TRUE(overlay.create(mapSize, mapSize, 24));
    ASSERT_TRUE(overlay.alphaCreate());
    // Sun at (32, 10000, 32), straight above the centre of the 64-sample map.
    withIcons.startPreview(&terrain, &overlay, 32, 10000, 32);
    ASSERT_TRUE(withIcons.wait(60000));
    // Flat ground under a noon sun: clear red; the 8 x 8 icon in the middle is opaque yellow.
    EXPECT_EQ(overlay.alpha(5, 5), 0);
    EXPECT_EQ(overlay.pixelColor(5, 5).r, 255);
    const ImageColor middle = overlay.pixelColor(32, 32);
    EXPECT_EQ(overlay.alpha(32, 32), 255);
    EXPECT_GT(middle.g, 150);
    EXPECT_LT(middle.b, 100);
    // The overlay is saved as preview.png in the working directory.
    ASSERT_TRUE(overlay.save("preview.png", Image::Format::Png));
}
