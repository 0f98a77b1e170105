/*
 * Tests ObjectGenerator: the number of tries per map size and density, which tries survive the
 * mask and the height and slope bands, seeding, cancelling, and the preview that shows each
 * pixel's chance as red alpha. The fixture creates the corner weight table once per suite and
 * keeps a temporary directory with a flat 256 map of grey 100. generate() resizes the view to the
 * map, presets progress, sets a seed, starts the thread and waits, so each test reads a finished
 * entry, progress and view.
 */
#include "generators/objectgenerator.h"

#include "data/cornerweighttable.h"
#include "data/image.h"
#include "generators/objectentry.h"
#include "support/temporarydirectory.h"
#include "support/testheightmap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <numbers>
#include <thread>

namespace {

// 64 by 32 in one grey; on the 256 map its size gives maskScaleX 64 / 256 = 0.25 and maskScaleY 32
// / 256 = 0.125.
Image greyMask(uint8_t grey)
{
    Image mask;
    mask.create(64, 32, 8);
    mask.clear(grey);
    return mask;
}

// An entry whose bands admit every height and slope of the flat test map.
ObjectEntry everywhere(uint8_t maskGrey)
{
    ObjectEntry entry;
    entry.mask = greyMask(maskGrey);
    entry.lowestHeight = 0;
    entry.highestHeight = 3000;
    entry.flattestSlope = 0;
    entry.steepestSlope = 90;
    entry.density = 100;
    // Scales are given in percent: 80 to 120 lead to the 0.8 to 1.2 range the white mask test
    // checks.
    entry.minimalScale = 80;
    entry.maximalScale = 120;
    return entry;
}

// Kept positions are marked in the view in pure red.
bool isRed(ImageColor c)
{
    return c.r == 255 && c.g == 0 && c.b == 0;
}

} // namespace

class ObjectGeneratorTest : public ::testing::Test
{
protected:
    // The table is built before the first test of the suite and destroyed after the last.
    static void SetUpTestSuite() { createCornerWeightTable(1000); }
    static void TearDownTestSuite() { destroyCornerWeightTable(); }

    void generate(Heightmap& heightmap, ObjectEntry& entry, uint32_t seed)
    {
        // Sized like the map so every kept position can be looked up in it.
        view.create(heightmap.getSize(), heightmap.getSize(), 24);
        // -1 lets a test see that the run itself set the final progress.
        progress = -1;
        generator.setFixedSeed(seed);
        generator.startGenerate(&heightmap, &progress, &view, &entry);
        generator.wait();
    }

    TemporaryDirectory directory;
    Heightmap flat = writeHeightmap(
        ".", 256, [](int, int) { return 100; }, 0, 2550);
    Image view;
    std::atomic<int> progress = 0;
    ObjectGenerator generator;
};

TEST_F(ObjectGeneratorTest, TriesGrowWithTheMapsAreaAndDensity)
{
    struct Case
    {
        int size, density, tries;
    };
    // Density 29 gives 7249: 0.29 x 25000 is just below 7250 in double precision.
    const Case cases[] = {{256, 100, 25000}, {512, 100, 100000}, {1024, 100, 400000},
                          {256, 0, 0},       {256, 1, 250},      {256, 29, 7249},
                          {512, 7, 7000},    {128, 100, 25000},  {2048, 100, 1600000}};
    for (const Case& c : cases)
        EXPECT_EQ(ObjectGenerator::triesFor(c.size, c.density), c.tries)
            << c.size << " " << c.density;
}

TEST_F(ObjectGeneratorTest, WhiteMaskKeepsAlmostEveryTryInsideTheMap)
{
    ObjectEntry entry = everywhere(255);
    entry.smoothness = 50;
    generate(flat, entry, 11);
    EXPECT_EQ(progress, 100);
    // Smoothness 50 sets the fades to 249 and 14, the values PlacementRule gives for it.
    EXPECT_EQ(entry.heightFade, 249);
    EXPECT_EQ(entry.slopeFade, 14);
    EXPECT_EQ(entry.maskScaleX, 0.25f);
    EXPECT_EQ(entry.maskScaleY, 0.125f);
    ASSERT_EQ(entry.count, int(entry.positions.size()));
    // A try is kept with the chance 32639 / 32768: about 24902 of 25000.
    EXPECT_GT(entry.count, 24840);
    EXPECT_LT(entry.count, 24960);

    float smallest = 2, largest = 0;
    for (const ObjectPosition& p : entry.positions) {
        // Positions stay one cell inside each edge of the 256 map.
        ASSERT_TRUE(p.x >= 1 && p.x <= 254 && p.y >= 1 && p.y <= 254) << p.x << ", " << p.y;
        // The small slack allows for float rounding at the upper end of a full turn.
        ASSERT_TRUE(p.rotationY >= 0 && p.rotationY <= 2 * std::numbers::pi_v<float> + 1e-5f);
        ASSERT_TRUE(p.scale >= 0.8f && p.scale <= 1.2f) << p.scale;
        smallest = std::min(smallest, p.scale);
        largest = std::max(largest, p.scale);
        // The view is marked at the truncated coordinates of every kept position.
        ASSERT_TRUE(isRed(view.pixelColor(int(p.x), int(p.y))));
    }
    // Over some 24900 tries, the scales must reach close to both ends of 0.8 to 1.2.
    EXPECT_LT(smallest, 0.81f);
    EXPECT_GT(largest, 1.19f);
}

TEST_F(ObjectGeneratorTest, BlackMaskKeepsNothingAndReplacesOldPositions)
{
    ObjectEntry entry = everywhere(0);
    // Stale positions and count are planted so the test shows that a run replaces them instead of
    // appending.
    entry.positions.resize(3);
    entry.count = 3;
    generate(flat, entry, 5);
    EXPECT_EQ(progress, 100);
    EXPECT_EQ(entry.count, 0);
    EXPECT_TRUE(entry.positions.empty());
    // Every fifth pixel in each direction is sampled for red.
    for (int y = 0; y < 256; y += 5)
        for (int x = 0; x < 256; x += 5)
            ASSERT_FALSE(isRed(view.pixelColor(x, y)));
}

TEST_F(ObjectGeneratorTest, RulesOutsideTheMapsHeightsKeepNothing)
{
    ObjectEntry entry = everywhere(255);
    // The flat map's single height lies below 2000, so no try fits the band.
    entry.lowestHeight = 2000;
    generate(flat, entry, 5);
    EXPECT_EQ(entry.count, 0);

    ObjectEntry noDensity = everywhere(255);
    // Density 0 gives 0 tries, yet the run still ends with progress 100.
    noDensity.density = 0;
    generate(flat, noDensity, 5);
    EXPECT_EQ(progress, 100);
    EXPECT_EQ(noDensity.count, 0);
}

TEST_F(ObjectGeneratorTest, SameSeedSamePositions)
{
    ObjectEntry first = everywhere(128);
    ObjectEntry second = everywhere(128);
    ObjectEntry other = everywhere(128);
    generate(flat, first, 42);
    generate(flat, second, 42);
    generate(flat, other, 43);
    ASSERT_GT(first.count, 0);
    ASSERT_EQ(first.count, second.count);
    for (int i = 0; i < first.count; ++i) {
        const ObjectPosition& a = first.positions[size_t(i)];
        const ObjectPosition& b = second.positions[size_t(i)];
        ASSERT_TRUE(a.x == b.x && a.y == b.y && a.rotationY == b.rotationY && a.scale == b.scale)
            << i;
    }
    // The other seed must differ in count or, failing that, in the first position.
    EXPECT_FALSE(other.count == first.count && other.positions[0].x == first.positions[0].x);
}

TEST_F(ObjectGeneratorTest, MapsTooSmallForPositionsGiveNone)
{
    // No picture exists under this name, so the map has size 0; the run resets count and mask
    // scale and still reports 100.
    Heightmap missing("./", "missing.png");
    ObjectEntry entry = everywhere(255);
    entry.count = 1;
    entry.positions.resize(1);
    generate(missing, entry, 1);
    EXPECT_EQ(progress, 100);
    EXPECT_EQ(entry.count, 0);
    EXPECT_EQ(entry.maskScaleX, 0.0f);
}

TEST_F(ObjectGeneratorTest, CancelKeepsThePositionsSoFarAndTheProgress)
{
    // A 1024 map gives 400000 tries, enough for the run to still be going when it is cancelled.
    Heightmap large = writeHeightmap(
        ".", 1024, [](int, int) { return 100; }, 0, 2550);
    ObjectEntry entry = everywhere(255);
    view.create(1024, 1024, 24);
    generator.startGenerate(&large, &progress, &view, &entry);
    // Waits until the first progress step or the end of the run, whichever comes first.
    while (progress < 1 && generator.isRunning())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // cancel returns true because the run is still going.
    EXPECT_TRUE(generator.cancel());
    generator.wait();
    EXPECT_GE(progress, 1);
    EXPECT_LT(progress, 100);
    EXPECT_GT(entry.count, 0);
    // The run ended before all 400000 tries, and count stays in step with the positions kept.
    EXPECT_LT(entry.count, 400000);
    EXPECT_EQ(entry.count, int(entry.positions.size()));
}

TEST_F(ObjectGeneratorTest, PreviewShowsTheChanceAsRedAlpha)
{
    // The left half has grey 20 and the right half grey 200, so the two halves lie far apart in
    // height.
    Heightmap slope = writeHeightmap(
        ".", 64, [](int x, int) { return x < 32 ? 20 : 200; }, 0, 2550);
    ObjectEntry entry = everywhere(255);
    entry.lowestHeight = 1500;
    entry.density = 50;
    entry.smoothness = 10;
    Image preview;
    preview.create(64, 64, 24);
    preview.alphaCreate();
    generator.startPreview(&slope, &preview, &entry);
    generator.wait();
    // Smoothness 10 sets the fades to 49 and 2.
    EXPECT_EQ(entry.heightFade, 49);
    EXPECT_EQ(entry.slopeFade, 2);
    EXPECT_TRUE(isRed(preview.pixelColor(5, 5)));
    // The left half lies far below lowestHeight and its fade, so its pixel is red with alpha 0.
    EXPECT_EQ(preview.alpha(5, 5), 0);
    EXPECT_TRUE(isRed(preview.pixelColor(60, 5)));
    // 255 / 256 x 50 % x 255
    EXPECT_NEAR(preview.alpha(60, 5), 127, 1);
    // A third argument this small gives exactly 0 even at the lower end of the band.
    EXPECT_EQ(generator.rate(1500, 0.0f, 0.000005f), 0.0f);
    // 1476 is 24 below lowestHeight 1500 within a fade of 49, so the third argument is scaled by 1
    // − 24 / 49.
    EXPECT_NEAR(generator.rate(1476, 0.0f, 0.5f), 0.5f * (1.0f - 24.0f / 49.0f), 1e-6);
    // The white mask samples to 255 / 256, just below 1.
    EXPECT_NEAR(generator.maskAt(10.0f, 3.0f), 255.0f / 256.0f, 1e-6);
}
