/*
 * Checks the texture generator, which paints square terrain tiles from a heightmap and a list of
 * texture records, writes each tile as a JPEG under a temporary and a final name, draws every tile
 * into an overview picture and reports progress from 0 to 100 through an atomic. Records apply by
 * height and slope range, weighted by their masks, with the first record on top. Each test calls
 * startGenerate or startPreview and then wait before checking files or pictures, and the corner
 * weight table is built once before the suite runs. Tests cover tile contents, blending,
 * independence from the worker count, maps without tiles, empty images, write failures, cancelling
 * and the single-record preview.
 */
#include "generators/texturegenerator.h"

#include "data/cornerweighttable.h"
#include "data/image.h"
#include "generators/texturerecord.h"
#include "support/temporarydirectory.h"
#include "support/testheightmap.h"
#include "support/writefaultscope.h"

#include <gtest/gtest.h>

#include <QString>

#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A 24-bit picture of the given size filled with one colour.
Image solid(int width, int height, ImageColor colour)
{
    Image picture;
    picture.create(width, height, 24);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.setPixelColor(x, y, colour);
    return picture;
}

// A record that applies over the given height range on any slope from 0 to 90, with a 16 x 16
// texture and an 8 x 8 white mask.
TextureRecord record(ImageColor colour, int lowestHeight, int highestHeight)
{
    TextureRecord r;
    r.texture = solid(16, 16, colour);
    r.mask = solid(8, 8, ImageColor{255, 255, 255, 255});
    r.lowestHeight = lowestHeight;
    r.highestHeight = highestHeight;
    r.flattestSlope = 0;
    r.steepestSlope = 90;
    return r;
}

// Each channel scaled by a white mask's 255 / 256 and truncated.
ImageColor underWhiteMask(ImageColor c)
{
    // Integer maths after promotion to int, so 200 * 255 / 256 = 199 and 255 gives 254; the result
    // always fits a byte.
    const auto scale = [](uint8_t v) { return uint8_t(v * 255 / 256); };
    return ImageColor{scale(c.r), scale(c.g), scale(c.b), 255};
}

// For example ("terrain_", 3, 5) gives "terrain_3_5.jpg".
std::string tileName(const char* prefix, int tx, int ty)
{
    return std::string(prefix) + std::to_string(tx) + "_" + std::to_string(ty) + ".jpg";
}

// Compares red, green and blue only; the bytes promote to int, so differences can go negative
// before abs.
bool sameColour(ImageColor a, ImageColor b, int tolerance)
{
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

// The folder as a QString with a trailing slash, the form every test passes to startGenerate.
QString folderText(const fs::path& folder)
{
    return QString::fromStdString(folder.string()) + "/";
}

} // namespace

class TextureGeneratorTest : public ::testing::Test
{
protected:
    // Built before the suite's first test and freed after its last, so every test finds the table
    // ready.
    static void SetUpTestSuite() { createCornerWeightTable(1000); }
    static void TearDownTestSuite() { destroyCornerWeightTable(); }

    // Low ground (grey 20, 200 metres) left of x = 128, high ground (grey 200, 2000 metres)
    // right of it.
    static Heightmap twoPlains(int size)
    {
        // Written into the current folder with a 0 to 2550 metre range, ten metres per grey step.
        return writeHeightmap(
            ".", size, [](int x, int) { return x < 128 ? 20 : 200; }, 0, 2550);
    }

    // A blank 24-bit picture without alpha for the generator to paint into.
    Image overview(int size)
    {
        Image picture;
        picture.create(size, size, 24);
        return picture;
    }

    TemporaryDirectory directory;
    // Not created by the fixture; tests create it when they need it, and one case leaves it
    // missing on purpose.
    const fs::path tiles = directory.path() / "textures";
};

TEST_F(TextureGeneratorTest, WritesEveryTileTwiceWithTheColoursOfTheOnlyRecordThatApplies)
{
    fs::create_directories(tiles);
    // 256 cells at 64 pixels per tile give 8 x 8 tiles, each covering 32 cells and 32 overview
    // pixels.
    Heightmap heightmap = twoPlains(256);
    const ImageColor high{200, 40, 90, 255};
    const ImageColor low{30, 180, 60, 255};
    // The first record lies on top; each applies on one plain only.
    std::vector<TextureRecord> records = {record(high, 1500, 3000), record(low, 0, 500)};
    records[1].mask = solid(128, 64, ImageColor{255, 255, 255, 255});
    Image picture = overview(256);
    // Starts at -1, so reading 100 afterwards shows the generator set it.
    std::atomic<int> progress = -1;
    TextureGenerator generator;
    generator.startGenerate(&heightmap, &progress, &picture, folderText(tiles), 64, records.data(),
                            int(records.size()));
    generator.wait();
    EXPECT_EQ(progress, 100);
    EXPECT_FALSE(generator.failedWrite());
    // Mask pixels per texel of the 512 x 512 texel texture.
    EXPECT_EQ(records[0].maskScaleX, 8.0f / 512.0f);
    EXPECT_EQ(records[1].maskScaleX, 0.25f);
    EXPECT_EQ(records[1].maskScaleY, 0.125f);

    int files = 0;
    for (const auto& entry : fs::directory_iterator(tiles)) {
        (void)entry;
        ++files;
    }
    // 64 tiles, each kept under both names, make 128 files.
    EXPECT_EQ(files, 128);
    for (int ty = 0; ty < 8; ++ty) {
        for (int tx = 0; tx < 8; ++tx) {
            const fs::path temporary = tiles / tileName("terrain_tmp_", tx, ty);
            const fs::path final = tiles / tileName("terrain_", tx, ty);
            const std::string bytes = readFileBytes(temporary);
            ASSERT_FALSE(bytes.empty()) << temporary;
            // The temporary file stays behind and holds the same bytes as the final one.
            EXPECT_EQ(bytes, readFileBytes(final)) << final;
            // The engine refuses a tile its decoder warns about.
            Image tile;
            ASSERT_TRUE(tile.loadFromMemory(reinterpret_cast<const uint8_t*>(bytes.data()),
                                            bytes.size(), Image::Format::Jpeg,
                                            Image::DecoderWarnings::Refused))
                << final << ": " << tile.lastError();
            // Tiles 3 and 4 of each row hold the border between the plains.
            if (tx == 3 || tx == 4)
                continue;
            // Tile columns 0 to 2 cover cells 0 to 95 of the low plain and columns 5 to 7 cover
            // cells 160 to 255 of the high plain.
            const ImageColor expected = underWhiteMask(tx < 3 ? low : high);
            ASSERT_EQ(tile.width(), 64);
            ASSERT_EQ(tile.height(), 64);
            // JPEG loss allows 2 per channel in the tile; the overview below is compared exactly.
            for (int y : {0, 31, 63})
                for (int x : {0, 40, 63})
                    EXPECT_TRUE(sameColour(tile.pixelColor(x, y), expected, 2))
                        << tx << ", " << ty << ": " << x << ", " << y;
            // The overview shows the tile before encoding.
            for (int j : {0, 31})
                for (int i : {0, 17, 31})
                    EXPECT_TRUE(
                        sameColour(picture.pixelColor(32 * tx + i, 32 * ty + j), expected, 0))
                        << tx << ", " << ty << ": " << i << ", " << j;
        }
    }
}

TEST_F(TextureGeneratorTest, LaterRecordsShowWhereTheFirstFadesOut)
{
    fs::create_directories(tiles);
    // Flat ground at 1000 metres lies in both records' ranges.
    Heightmap heightmap = writeHeightmap(
        ".", 64, [](int, int) { return 100; }, 0, 2550);
    const ImageColor top{250, 10, 10, 255};
    const ImageColor below{10, 10, 250, 255};
    std::vector<TextureRecord> records = {record(top, 0, 3000), record(below, 0, 3000)};
    // The top record's mask is black on its left half.
    records[0].mask = solid(2, 1, ImageColor{255, 255, 255, 255});
    records[0].mask.setPixelColor(0, 0, ImageColor{0, 0, 0, 255});
    Image picture = overview(64);
    std::atomic<int> progress = 0;
    TextureGenerator generator;
    generator.startGenerate(&heightmap, &progress, &picture, folderText(tiles), 64, records.data(),
                            2);
    generator.wait();
    ASSERT_EQ(progress, 100);
    // Left: only the lower record; right: the top record over the lower one.
    EXPECT_TRUE(sameColour(picture.pixelColor(2, 20), underWhiteMask(below), 0));
    const ImageColor blended = picture.pixelColor(61, 20);
    // Under the top record's white half its colour hides the lower one, giving {249, 9, 9} within
    // 1.
    EXPECT_TRUE(sameColour(blended, ImageColor{249, 9, 9, 255}, 1))
        << int(blended.r) << " " << int(blended.g) << " " << int(blended.b);
}

TEST_F(TextureGeneratorTest, AnyNumberOfWorkersGivesTheSameTilesAndOverview)
{
    Heightmap heightmap = writeHeightmap(
        ".", 128, [](int x, int y) { return (x * 7 + y * 3) % 256; }, 0, 3000);
    std::vector<TextureRecord> records = {record({200, 90, 30, 255}, 500, 2000),
                                          record({20, 160, 90, 255}, 1200, 3000),
                                          record({120, 120, 240, 255}, 0, 900)};
    // Smoothness, a black texel and a grey mask with one white pixel give fractional weights, so
    // any difference in how the workers split the tiles would show in the bytes.
    for (TextureRecord& r : records) {
        r.smoothness = 40;
        r.texture.setPixelColor(3, 5, ImageColor{0, 0, 0, 255});
    }
    records[1].mask = solid(3, 5, ImageColor{90, 90, 90, 255});
    records[1].mask.setPixelColor(1, 2, ImageColor{255, 255, 255, 255});

    std::vector<Image> overviews;
    // Each worker count writes into its own folder and its own overview.
    for (int workers : {1, 8}) {
        const fs::path folder = directory.path() / std::to_string(workers);
        fs::create_directories(folder);
        overviews.push_back(overview(128));
        std::atomic<int> progress = 0;
        TextureGenerator generator;
        generator.setWorkerCount(workers);
        generator.startGenerate(&heightmap, &progress, &overviews.back(), folderText(folder), 48,
                                records.data(), int(records.size()));
        generator.wait();
        ASSERT_EQ(progress, 100);
    }
    // 128 cells at 32 per tile give 4 x 4 tiles, compared byte for byte.
    for (int ty = 0; ty < 4; ++ty) {
        for (int tx = 0; tx < 4; ++tx) {
            const std::string name = tileName("terrain_", tx, ty);
            const std::string single = readFileBytes(directory.path() / "1" / name);
            ASSERT_FALSE(single.empty()) << name;
            EXPECT_EQ(single, readFileBytes(directory.path() / "8" / name)) << name;
        }
    }
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x)
            ASSERT_TRUE(sameColour(overviews[0].pixelColor(x, y), overviews[1].pixelColor(x, y), 0))
                << x << ", " << y;
}

TEST_F(TextureGeneratorTest, MapsWithoutWholeTilesWriteNothingAndEndAtHundred)
{
    fs::create_directories(tiles);
    std::vector<TextureRecord> records = {record({1, 2, 3, 255}, 0, 3000)};
    struct Case
    {
        int size;
        int resolution;
    };
    // A 48-cell map, a heightmap whose file does not exist, and tile resolutions of 0 and -5.
    for (const Case c : {Case{48, 64}, Case{0, 64}, Case{64, 0}, Case{64, -5}}) {
        Heightmap heightmap = c.size > 0 ? writeHeightmap(
                                               ".", c.size, [](int, int) { return 50; }, 0, 1000)
                                         : Heightmap("./", "missing.png");
        Image picture = overview(64);
        std::atomic<int> progress = -1;
        TextureGenerator generator;
        generator.startGenerate(&heightmap, &progress, &picture, folderText(tiles), c.resolution,
                                records.data(), 1);
        generator.wait();
        EXPECT_EQ(progress, 100) << c.size << " " << c.resolution;
        // Progress still reaches 100 while the tile folder stays empty.
        EXPECT_TRUE(fs::is_empty(tiles)) << c.size << " " << c.resolution;
    }
}

TEST_F(TextureGeneratorTest, EmptyTexturesAndMasksContributeNothing)
{
    fs::create_directories(tiles);
    Heightmap heightmap = writeHeightmap(
        ".", 32, [](int, int) { return 50; }, 0, 1000);
    std::vector<TextureRecord> records = {record({250, 250, 250, 255}, 0, 3000),
                                          record({250, 250, 250, 255}, 0, 3000)};
    // The first record has no texture and the second no mask.
    records[0].texture = Image();
    records[1].mask = Image();
    Image picture = overview(32);
    picture.clear(77);
    std::atomic<int> progress = 0;
    TextureGenerator generator;
    generator.startGenerate(&heightmap, &progress, &picture, folderText(tiles), 64, records.data(),
                            2);
    generator.wait();
    EXPECT_EQ(progress, 100);
    // Neither paints, so the overview cleared to 77 ends black.
    EXPECT_TRUE(sameColour(picture.pixelColor(10, 10), ImageColor{0, 0, 0, 255}, 0));
}

TEST_F(TextureGeneratorTest, TheFirstTileThatCannotBeWrittenEndsTheRunAndKeepsTheOldTiles)
{
    Heightmap heightmap = writeHeightmap(
        ".", 64, [](int, int) { return 50; }, 0, 1000);
    std::vector<TextureRecord> records = {record({1, 2, 3, 255}, 0, 3000)};
    // The generator creates no folders.
    for (const DiskFault& c : {diskFaults[0], diskFaults[1], missingFolder}) {
        fs::remove_all(tiles);
        // A disk-fault case gets the folder with old copies of both names of tile (0, 0); a case
        // with no fault gets no folder at all.
        if (c.fault) {
            fs::create_directories(tiles);
            for (const char* prefix : {"terrain_tmp_", "terrain_"})
                std::ofstream(tiles / tileName(prefix, 0, 0), std::ios::binary) << "old tile";
        }
        Image picture = overview(64);
        picture.clear(77);
        std::atomic<int> progress = -1;
        TextureGenerator generator;
        generator.setWorkerCount(2);
        {
            // The fault holds for every write while the scope lives, and wait returns inside it,
            // so it covers the whole run.
            const WriteFaultScope scope(c.fault);
            generator.startGenerate(&heightmap, &progress, &picture, folderText(tiles), 64,
                                    records.data(), 1);
            generator.wait();
        }
        // Stopped at the first tile: none is counted or shown.
        EXPECT_EQ(progress, 0) << c.what;
        EXPECT_EQ(picture.pixelColor(5, 5).r, 77) << c.what;
        const std::optional<GeneratorThread::FailedWrite> failure = generator.failedWrite();
        ASSERT_TRUE(failure) << c.what;
        // The temporary name is written first, so the failure names it.
        EXPECT_EQ(failure->path, (tiles / tileName("terrain_tmp_", 0, 0)).string()) << c.what;
        EXPECT_EQ(failure->reason, c.reason) << c.what;
        if (c.fault) {
            for (const char* prefix : {"terrain_tmp_", "terrain_"})
                EXPECT_EQ(readFileBytes(tiles / tileName(prefix, 0, 0)), "old tile") << c.what;
            // Only the two old files remain; the failed run left nothing else.
            EXPECT_EQ(std::distance(fs::directory_iterator(tiles), fs::directory_iterator()), 2)
                << c.what;
        }
    }
}

TEST_F(TextureGeneratorTest, CancelLeavesTheTilesWrittenSoFarInOrder)
{
    fs::create_directories(tiles);
    // 512 cells at 32 per tile give 16 x 16 tiles of 256 pixels, so the run is still going when
    // the first tile lands.
    Heightmap heightmap = writeHeightmap(
        ".", 512, [](int x, int y) { return (x + y) % 256; }, 0, 3000);
    std::vector<TextureRecord> records = {record({1, 2, 3, 255}, 0, 3000)};
    Image picture = overview(512);
    std::atomic<int> progress = 0;
    TextureGenerator generator;
    generator.startGenerate(&heightmap, &progress, &picture, folderText(tiles), 256, records.data(),
                            1);
    // Waits until the first final tile exists, or the run has already ended.
    while (!fs::exists(tiles / tileName("terrain_", 0, 0)) && generator.isRunning())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_TRUE(generator.cancel());
    generator.wait();

    const int tilesPerSide = 16;
    int written = 0;
    // Counts final tiles in row order up to the first gap.
    while (written < tilesPerSide * tilesPerSide &&
           fs::exists(tiles / tileName("terrain_", written % tilesPerSide, written / tilesPerSide)))
        ++written;
    ASSERT_GE(written, 1);
    ASSERT_LT(written, tilesPerSide * tilesPerSide);
    // Nothing after the first missing tile, and the progress of the tiles written.
    int files = 0;
    for (const auto& entry : fs::directory_iterator(tiles)) {
        (void)entry;
        ++files;
    }
    // Each written tile has both names, and no tile follows the gap.
    EXPECT_EQ(files, 2 * written);
    // Progress is written tiles times 100 / 256, truncated; ten tiles give 3.
    EXPECT_EQ(progress, int(float(written) * (100.0f / 256.0f)));
}

TEST_F(TextureGeneratorTest, ACancelKeepsTheTilesAlreadyPainted)
{
    // The first tile's first file is a pipe: writing it waits until the test reads, while the
    // second worker paints the next three tiles of the window to the end.
    fs::create_directories(tiles);
    const fs::path pipe = tiles / tileName("terrain_tmp_", 0, 0);
    // A named pipe the owner may read and write; opening or writing it blocks until a reader
    // comes.
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    Heightmap heightmap = writeHeightmap(
        ".", 128, [](int, int) { return 50; }, 0, 1000);
    std::vector<TextureRecord> records = {record({1, 2, 3, 255}, 0, 3000)};
    Image picture = overview(128);
    std::atomic<int> progress = 0;
    TextureGenerator generator;
    generator.setWorkerCount(2);
    generator.startGenerate(&heightmap, &progress, &picture, folderText(tiles), 8, records.data(),
                            1);
    // Time for the second worker to finish the rest of the first row while the first is stuck on
    // the pipe.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_TRUE(generator.cancel());
    {
        // Reading the pipe lets the blocked write finish, and the bytes it brings show tile (0, 0)
        // was encoded.
        std::ifstream reader(pipe, std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(reader), {}};
        EXPECT_FALSE(bytes.empty());
    }
    generator.wait();

    // Every tile of the first row is written despite the cancel, and no tile of the second.
    for (int tx = 0; tx < 4; ++tx)
        EXPECT_TRUE(fs::exists(tiles / tileName("terrain_", tx, 0))) << tx;
    EXPECT_FALSE(fs::exists(tiles / tileName("terrain_", 0, 1)));
    // Four tiles of sixteen: int(4 * 6.25) = 25.
    EXPECT_EQ(progress, int(4 * (100.0f / 16.0f)));
}

TEST_F(TextureGeneratorTest, PreviewShowsTheWeightOfOneRecordAsRedAlpha)
{
    Heightmap heightmap = twoPlains(256);
    TextureRecord high = record({9, 9, 9, 255}, 1500, 3000);
    high.smoothness = 50;
    Image preview;
    preview.create(256, 256, 24);
    preview.alphaCreate();
    TextureGenerator generator;
    // Paints one record's weight into the preview: red everywhere, with the weight as alpha.
    generator.startPreview(&heightmap, &preview, &high);
    generator.wait();
    // Fade widths the preview run stores in the record for smoothness 50.
    EXPECT_EQ(high.heightFade, 249);
    EXPECT_EQ(high.slopeFade, 14);
    for (int y : {0, 100, 255}) {
        const ImageColor left = preview.pixelColor(10, y);
        const ImageColor right = preview.pixelColor(200, y);
        EXPECT_TRUE(left.r == 255 && left.g == 0 && left.b == 0);
        // The left plain at 200 metres lies far below the range and gets alpha 0; the right plain
        // at 2000 metres gets 254.
        EXPECT_EQ(preview.alpha(10, y), 0);
        EXPECT_TRUE(right.r == 255 && right.g == 0 && right.b == 0);
        EXPECT_EQ(preview.alpha(200, y), 254);
    }
    // 1400 metres lies 100 below the lowest height of 1500, giving 1 - 100 / 249 ≈ 0.598 with the
    // height fade of 249.
    EXPECT_NEAR(generator.ruleWeight(1400, 0.0f, 1.0f, 0), 1.0f - 100.0f / 249.0f, 1e-6);
    // A white mask gives 255 / 256.
    EXPECT_NEAR(generator.maskValue(3.5f, 2.0f, 0), 255.0f / 256.0f, 1e-6);
}
