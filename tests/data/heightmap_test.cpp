/*
 * Checks Heightmap against square grey PNG pictures the tests write, each test in its own
 * temporary directory and with the corner weight table built at 1000 steps. writeFixture draws the
 * picture from a grey function and may add the text file with the height range and the tileable
 * flag; load writes both and reads the map back. The cases cover index and coordinate folding,
 * which wraps on a tileable map and mirrors otherwise. They also cover grey to metres and world
 * units, setHeight, normals and slopes, triangle interpolation, saving, defaults and maps without
 * a usable picture.
 */
#include "data/heightmap.h"

#include "data/cornerweighttable.h"
#include "data/image.h"
#include "data/settingsfile.h"
#include "support/temporarydirectory.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <fstream>
#include <functional>
#include <limits>
#include <numbers>
#include <optional>

namespace {

using GreyFunction = std::function<int(int x, int y)>;

struct HeightRange
{
    int lowest;
    int highest;
    bool tileable;
};

// Writes "heightmap.png" (8-bit grey, width x height) and, when given, "heightmap.txt" into the
// working directory.
void writeFixture(int width, int height, const GreyFunction& greyAt,
                  std::optional<HeightRange> range)
{
    Image image;
    ASSERT_TRUE(image.create(width, height, 8));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // The cast cuts the grey function's value to 8 bits, and the same value goes to all
            // three channels.
            const auto g = uint8_t(greyAt(x, y));
            image.setPixelColor(x, y, ImageColor{g, g, g, 255});
        }
    }
    ASSERT_TRUE(image.save("heightmap.png", Image::Format::Png));
    // Without a range only the picture is written, which the default-range test relies on.
    if (!range)
        return;
    SettingsFile file;
    ASSERT_TRUE(file.open("heightmap.txt", SettingsFile::ModeWrite));
    file.writeInt("lowestHeight", range->lowest);
    file.writeInt("highestHeight", range->highest);
    file.writeBool("tileable", range->tileable);
    ASSERT_TRUE(file.close());
}

class HeightmapTest : public ::testing::Test
{
protected:
    HeightmapTest() { createCornerWeightTable(1000); }
    ~HeightmapTest() override { destroyCornerWeightTable(); }

    Heightmap load(int size, const GreyFunction& greyAt, HeightRange range)
    {
        writeFixture(size, size, greyAt, range);
        return Heightmap("./", "heightmap.png");
    }

    TemporaryDirectory directory;
};

TEST_F(HeightmapTest, ReadsGreyValuesWithRowZeroAtTheBottom)
{
    // With grey 10 x + 50 y, grey(1, 3) is 10 + 150 = 160 and grey(3, 0) is 30.
    const Heightmap map = load(4, [](int x, int y) { return 10 * x + 50 * y; }, {0, 1000, false});
    ASSERT_EQ(map.getSize(), 4);
    EXPECT_EQ(map.grey(0, 0), 0);
    EXPECT_EQ(map.grey(3, 0), 30);
    EXPECT_EQ(map.grey(1, 3), 160);
    EXPECT_FALSE(map.isTileable());
}

TEST_F(HeightmapTest, FoldsIndices)
{
    struct Case
    {
        bool tileable;
        int index;
        int folded;
    };
    // The map is 256 wide with grey equal to x, so grey gives back the folded index. Tileable
    // indices wrap modulo 256: -257 gives 255 and 600 gives 88. Mirrored ones repeat the edge
    // sample and have a period of 512: -1 gives 0, -2 gives 1, 257 gives 254 and 511 gives 0.
    // INT_MIN and INT_MAX must still fold into the map.
    const Case cases[] = {
        {true, 0, 0},        {true, 255, 255},    {true, -1, 255},    {true, 256, 0},
        {true, -257, 255},   {true, 600, 88},     {true, INT_MIN, 0}, {true, INT_MAX, 255},
        {false, -1, 0},      {false, 256, 255},   {false, -2, 1},     {false, 511, 0},
        {false, 512, 0},     {false, 257, 254},   {false, -513, 0},   {false, -256, 255},
        {false, INT_MIN, 0}, {false, INT_MAX, 0},
    };
    const Heightmap tiled = load(256, [](int x, int) { return x; }, {0, 1000, true});
    const Heightmap mirrored = load(256, [](int x, int) { return x; }, {0, 1000, false});
    for (const Case& c : cases) {
        const Heightmap& map = c.tileable ? tiled : mirrored;
        EXPECT_EQ(map.wrapIndex(c.index), c.folded) << c.tileable << " " << c.index;
        EXPECT_EQ(map.grey(c.index, 0), c.folded) << c.tileable << " " << c.index;
        // Column 0 is grey 0 on every row, so any folded row reads 0 there.
        EXPECT_EQ(map.grey(0, c.index), 0) << c.tileable << " " << c.index;
    }
}

TEST_F(HeightmapTest, FoldsCoordinates)
{
    struct Case
    {
        bool tileable;
        float coordinate;
        float folded;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();
    // Tileable coordinates wrap modulo 256: -0.25 gives 255.75 and 300.25 gives 44.25. For -1e-6
    // the wrap would give 255.999999, which float rounds to 256, and 0 is expected instead.
    // Mirrored ones reflect about 255.5 and -0.5: 256.25 gives 254.75 and -1.5 gives 0.5, and
    // 512.25 giving 0.25 shows a period of 512. Huge, infinite and NaN coordinates fold to 0.
    const Case cases[] = {
        {true, 12.5f, 12.5f},    {true, -0.25f, 255.75f},
        {true, 256.5f, 0.5f},    {true, 300.25f, 44.25f},
        {true, -1e-6f, 0},       {true, -1e30f, 0},
        {true, nan, 0},          {true, -infinity, 0},
        {false, 255.5f, 255.5f}, {false, 256.25f, 254.75f},
        {false, -1.5f, 0.5f},    {false, -0.25f, 0},
        {false, 511.5f, 0},      {false, 512.25f, 0.25f},
        {false, 1e30f, 0},       {false, infinity, 0},
    };
    const Heightmap tiled = load(256, [](int, int) { return 0; }, {0, 1000, true});
    const Heightmap mirrored = load(256, [](int, int) { return 0; }, {0, 1000, false});
    for (const Case& c : cases) {
        const Heightmap& map = c.tileable ? tiled : mirrored;
        EXPECT_FLOAT_EQ(map.wrapCoordinate(c.coordinate), c.folded)
            << c.tileable << " " << c.coordinate;
    }
}

TEST_F(HeightmapTest, ConvertsGreyToMetresAndWorldUnits)
{
    // The expected values put 50 metres in a world unit, counted from the lowest height. Grey 255
    // on a 0 to 1000 m range is 1000 m and 20 units. Grey 100 on a 200 to 455 m range is 300 m and
    // (300 - 200) / 50 = 2 units.
    const Heightmap map = load(2, [](int x, int) { return x == 0 ? 255 : 100; }, {0, 1000, false});
    EXPECT_FLOAT_EQ(map.height(0, 0), 1000);
    EXPECT_FLOAT_EQ(map.relativeHeight(0, 0), 20);
    const Heightmap raised =
        load(2, [](int x, int) { return x == 0 ? 255 : 100; }, {200, 455, false});
    EXPECT_FLOAT_EQ(raised.height(1, 0), 300);
    EXPECT_FLOAT_EQ(raised.relativeHeight(1, 0), 2);
    EXPECT_FLOAT_EQ(raised.smoothHeight(1, 0), 300);
    EXPECT_FLOAT_EQ(raised.smoothRelativeHeight(1, 0), 2);
    EXPECT_EQ(raised.getLowestHeight(), 200);
    EXPECT_EQ(raised.getHighestHeight(), 455);
}

TEST_F(HeightmapTest, SetHeightStoresTheLevelWithinTheGreyRange)
{
    Heightmap map = load(4, [](int, int) { return 50; }, {0, 1000, false});
    // 500 m of 1000 is 127.5 grey and stores 127, and 250 m is 63.75 and stores 63, so the level
    // is rounded down. Heights outside the range clamp to 0 or 255, and NaN leaves the sample
    // unchanged.
    map.setHeight(1, 1, 500);
    EXPECT_EQ(map.grey(1, 1), 127);
    map.setHeight(-1, 0, 250); // folds to (0, 0)
    EXPECT_EQ(map.grey(0, 0), 63);
    map.setHeight(2, 2, -300);
    EXPECT_EQ(map.grey(2, 2), 0);
    map.setHeight(3, 3, 5000);
    EXPECT_EQ(map.grey(3, 3), 255);
    map.setHeight(1, 2, std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(map.grey(1, 2), 50);
    // The normals are not recomputed.
    EXPECT_FLOAT_EQ(map.slope(1, 1), 0);

    // With lowest and highest equal there is no grey range, and setHeight leaves the sample as it
    // was.
    Heightmap flat = load(4, [](int, int) { return 50; }, {300, 300, false});
    flat.setHeight(1, 1, 900);
    EXPECT_EQ(flat.grey(1, 1), 50);
}

TEST_F(HeightmapTest, FlatGroundHasUpNormalsAndNoSlope)
{
    const Heightmap map = load(8, [](int, int) { return 77; }, {0, 1000, false});
    // The values -1, 2, 5 and 8 include a row and a column outside the map on each side, so the
    // folded border is checked too.
    for (int y = -1; y <= 8; y += 3) {
        for (int x = -1; x <= 8; x += 3) {
            EXPECT_FLOAT_EQ(map.slope(x, y), 0);
            const Vec3 normal = map.interpolatedNormal(float(x) + 0.3f, float(y) + 0.6f);
            EXPECT_FLOAT_EQ(normal.y, 1);
            EXPECT_FLOAT_EQ(map.interpolatedSlope(float(x) + 0.3f, float(y) + 0.6f), 0);
        }
    }
}

TEST_F(HeightmapTest, NormalsLeanAwayFromRisingGround)
{
    // Heights 0.1 units per grey level: the ground rises one unit per cell towards +x.
    const HeightRange range{0, 1275, false};
    const Heightmap map = load(
        16, [](int x, int) { return 10 * x; }, range);
    // One unit up per unit along x is a 45° slope, so the normal is (-√2/2, √2/2, 0) and the slope
    // is π/4.
    const Vec3 inside = map.interpolatedNormal(7, 4);
    EXPECT_NEAR(inside.x, -std::numbers::sqrt2_v<float> / 2, 1e-6f);
    EXPECT_NEAR(inside.y, std::numbers::sqrt2_v<float> / 2, 1e-6f);
    EXPECT_NEAR(inside.z, 0, 1e-6f);
    EXPECT_NEAR(map.slope(7, 4), std::numbers::pi_v<float> / 4, 1e-6f);
    EXPECT_NEAR(map.interpolatedSlope(7.4f, 4.8f), std::numbers::pi_v<float> / 4, 1e-5f);
    // The mirrored border repeats the edge sample: half the rise.
    EXPECT_NEAR(map.slope(0, 4), std::atan(0.5f), 1e-6f);
    // Halfway between two samples on a row both normals weigh the same.
    const Vec3 between = map.interpolatedNormal(0.5f, 4);
    Vec3 expected = map.interpolatedNormal(0, 4) + map.interpolatedNormal(1, 4);
    vec3Normalize(&expected, &expected);
    EXPECT_NEAR(between.x, expected.x, 1e-5f);
    EXPECT_NEAR(between.y, expected.y, 1e-5f);
    EXPECT_NEAR(vec3Length(between), 1, 1e-6f);
    EXPECT_NEAR(map.interpolatedSlope(0.5f, 4), std::acos(expected.y), 1e-5f);

    // Rising towards +y leans the normal towards -z.
    const Heightmap northward = load(
        16, [](int, int y) { return 10 * y; }, range);
    EXPECT_LT(northward.interpolatedNormal(5, 5).z, -0.7f);

    // A tileable map wraps: at x = 0 the left neighbour is the top of the ramp.
    const Heightmap tiled = load(16, [](int x, int) { return 10 * x; }, {0, 1275, true});
    // At x = 0 the left neighbour is x = 15, grey 150, so the ground falls steeply towards +x and
    // the normal leans to +x.
    EXPECT_GT(tiled.interpolatedNormal(0, 3).x, 0.9f);
}

TEST_F(HeightmapTest, TriangleInterpolation)
{
    // Grey 20 + 20 x + 40 y except 200 at (2, 2): in the cell (1, 1) to (2, 2) the corners are
    // g00 = 80, g10 = 100, g01 = 120, g11 = 200.
    const auto greyAt = [](int x, int y) { return x == 2 && y == 2 ? 200 : 20 + 20 * x + 40 * y; };
    const Heightmap map = load(4, greyAt, {0, 1275, false});
    struct Case
    {
        float x, y, grey;
    };
    // The cell is split along the diagonal from (2, 1) to (1, 2). Below it, (1.25, 1.25) gives 80
    // + 20·0.25 + 40·0.25 = 95 and (1.8, 1.1) gives 80 + 16 + 4 = 100. Above it, (1.75, 1.75)
    // gives 200 - 80·0.25 - 100·0.25 = 155 and (1.2, 1.9) gives 200 - 64 - 10 = 126. On it, (1.5,
    // 1.5) is the mean of 100 and 120. The 2 by 2 cell works the same way: 200 - 100·0.25 -
    // 140·0.25 = 140 grey, which is 14 units.
    const Case cases[] = {
        {1, 1, 80},        {2, 1, 100},         {1, 2, 120},
        {2, 2, 200},       {1.5f, 1.5f, 110},   {1.25f, 1.25f, 95},
        {1.8f, 1.1f, 100}, {1.75f, 1.75f, 155}, {1.2f, 1.9f, 126},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(map.interpolateTriangle(1, 1, 2, 2, c.x, c.y), c.grey, 1e-4f)
            << c.x << ", " << c.y;
        // World units: 0.1 per grey level.
        EXPECT_NEAR(map.interpolatedRelativeHeight(c.x, c.y), c.grey * 0.1f, 1e-4f)
            << c.x << ", " << c.y;
    }
    // A larger cell uses only its own corners: (2, 0) = 60, (0, 2) = 100 and (2, 2) = 200.
    EXPECT_NEAR(map.interpolatedRelativeHeightInCell(0, 0, 2, 2, 1.5f, 1.5f), 14, 1e-4f);
}

TEST_F(HeightmapTest, InterpolationAcrossTheBorderFoldsTheCorners)
{
    const auto greyAt = [](int x, int) { return x == 0 ? 100 : x == 3 ? 20 : 60; };
    // Tiled, corner x = 4 folds to column 0 (grey 100), so halfway from 20 gives 60; mirrored, it
    // folds to column 3 and the value stays 20.
    const Heightmap tiled = load(4, greyAt, {0, 1275, true});
    EXPECT_NEAR(tiled.interpolateTriangle(3, 0, 4, 1, 3.5f, 0), 60, 1e-4f);
    EXPECT_NEAR(tiled.smoothGrey(3.5f, 0), 60, 1e-4f);
    // -0.5 lies between column 3, folded from -1, and column 0.
    EXPECT_NEAR(tiled.smoothGrey(-0.5f, 0), 60, 1e-4f);
    const Heightmap mirrored = load(4, greyAt, {0, 1275, false});
    EXPECT_NEAR(mirrored.interpolateTriangle(3, 0, 4, 1, 3.5f, 0), 20, 1e-4f);
    EXPECT_NEAR(mirrored.smoothGrey(3.5f, 0), 20, 1e-4f);
}

TEST_F(HeightmapTest, SmoothGreyAtSamplesAndCellCentres)
{
    const Heightmap map = load(8, [](int x, int y) { return 3 * x + 17 * y; }, {0, 1000, false});
    for (int y = 0; y < 8; y += 3) {
        for (int x = 0; x < 8; x += 2)
            EXPECT_FLOAT_EQ(map.smoothGrey(float(x), float(y)), float(map.grey(x, y)));
    }
    // At a cell centre all four samples weigh the same; halfway along a row, the two samples of
    // that row do.
    const float centre =
        0.25f * float(map.grey(2, 5) + map.grey(3, 5) + map.grey(2, 6) + map.grey(3, 6));
    EXPECT_NEAR(map.smoothGrey(2.5f, 5.5f), centre, 1e-4f);
    EXPECT_NEAR(map.smoothGrey(2.5f, 5), 0.5f * float(map.grey(2, 5) + map.grey(3, 5)), 1e-4f);
}

TEST_F(HeightmapTest, SavedMapLoadsWithTheSameGreyValues)
{
    Heightmap map = load(8, [](int x, int y) { return (37 * x + 11 * y) % 256; }, {0, 1000, true});
    // 2000 m is above the range's 1000, so the sample is stored as 255, which the reloaded map
    // must show.
    map.setHeight(5, 6, 2000);
    ASSERT_TRUE(map.save("carved.png"));

    Image saved;
    ASSERT_TRUE(saved.load("carved.png"));
    EXPECT_EQ(saved.width(), 8);
    const ImageColor pixel = saved.pixelColor(3, 0);
    EXPECT_EQ(pixel.r, map.grey(3, 0));
    EXPECT_EQ(pixel.g, map.grey(3, 0));
    EXPECT_EQ(pixel.b, map.grey(3, 0));

    const Heightmap reloaded("./", "carved.png");
    ASSERT_EQ(reloaded.getSize(), 8);
    EXPECT_TRUE(reloaded.isTileable());
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(reloaded.grey(x, y), map.grey(x, y)) << x << ", " << y;
    }
    EXPECT_EQ(reloaded.grey(5, 6), 255);
}

TEST_F(HeightmapTest, MissingHeightRangeDefaultsToZeroToThousandMetres)
{
    writeFixture(
        4, 4, [](int, int) { return 255; }, std::nullopt);
    const Heightmap map("./", "heightmap.png");
    EXPECT_EQ(map.getLowestHeight(), 0);
    EXPECT_EQ(map.getHighestHeight(), 1000);
    EXPECT_FALSE(map.isTileable());
    // The defaults of 0 and 1000 m turn grey 255 into 1000 m.
    EXPECT_FLOAT_EQ(map.height(0, 0), 1000);

    // Keys that are present still count.
    std::ofstream("heightmap.txt", std::ios::binary) << "<lowestHeight>-200</lowestHeight>\r\n";
    const Heightmap partial("./", "heightmap.png");
    // The written file holds only lowestHeight, so highestHeight keeps its default.
    EXPECT_EQ(partial.getLowestHeight(), -200);
    EXPECT_EQ(partial.getHighestHeight(), 1000);
}

// Every query on a map without a usable picture answers flat ground at the lowest height.
void expectEmptyMapIsSafe(Heightmap& map)
{
    EXPECT_EQ(map.getSize(), 0);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (const int i : {0, -1, 5, INT_MIN}) {
        EXPECT_EQ(map.wrapIndex(i), 0);
        EXPECT_EQ(map.grey(i, 3), 0);
        // 100 is the lowest height of the 100 to 600 range the test below writes; an empty map
        // answers that height everywhere.
        EXPECT_FLOAT_EQ(map.height(i, 0), 100);
        EXPECT_FLOAT_EQ(map.relativeHeight(0, i), 0);
        EXPECT_FLOAT_EQ(map.slope(i, i), 0);
    }
    for (const float v : {0.0f, 2.5f, -7.25f, nan}) {
        EXPECT_FLOAT_EQ(map.wrapCoordinate(v), 0);
        EXPECT_FLOAT_EQ(map.smoothGrey(v, 1.5f), 0);
        EXPECT_FLOAT_EQ(map.smoothHeight(1.5f, v), 100);
        EXPECT_FLOAT_EQ(map.smoothRelativeHeight(v, v), 0);
        EXPECT_FLOAT_EQ(map.interpolatedNormal(v, 0.5f).y, 1);
        EXPECT_FLOAT_EQ(map.interpolatedSlope(0.5f, v), 0);
    }
    EXPECT_FLOAT_EQ(map.interpolatedRelativeHeight(2.5f, 3.5f), 0);
    EXPECT_FLOAT_EQ(map.interpolatedRelativeHeightInCell(0, 0, 4, 4, 1, 2), 0);
    // setHeight on an empty map changes nothing, and save writes no file.
    map.setHeight(1, 1, 400);
    EXPECT_EQ(map.grey(1, 1), 0);
    EXPECT_FALSE(map.save("empty.png"));
    EXPECT_FALSE(std::ifstream("empty.png").good());
}

TEST_F(HeightmapTest, MapWithoutUsablePictureIsEmptyAndSafe)
{
    writeFixture(
        8, 4, [](int, int) { return 200; }, HeightRange{100, 600, false});
    // The picture is 8 by 4, and a picture that is not square gives an empty map.
    Heightmap notSquare("./", "heightmap.png");
    expectEmptyMapIsSafe(notSquare);

    Heightmap missing("./", "nothing.png");
    expectEmptyMapIsSafe(missing);

    // A PNG signature followed by text that is not picture data.
    std::ofstream("broken.png", std::ios::binary) << "\x89PNG\r\n\x1a\n-- not a picture --";
    Heightmap unreadable("./", "broken.png");
    expectEmptyMapIsSafe(unreadable);
}

} // namespace
