// The terrain's queries on small heightmaps drawn cell by cell, without a device: heights,
// normals, units, the lightmap's absence, and the line-of-sight walk in both modes.
#include "engine/terrain/terrain.h"

#include "support/temporarydirectory.h"
#include "support/testheightmap.h"

#include "d3d9types.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr int mapSize = 32;

class TerrainTest : public ::testing::Test
{
protected:
    // Writes the map into "engine/" and loads it into the terrain.
    void load(const GreyAt& greyAt, int lowestHeight = 0, int highestHeight = 255,
              bool tileable = false)
    {
        writeHeightmap("engine", mapSize, greyAt, lowestHeight, highestHeight, tileable);
        ASSERT_EQ(terrain.loadHeightmap("engine/"), 0);
    }

    TemporaryDirectory directory;
    Terrain terrain;
};

// Grey 200 (4 units) between x = 14 and x = 17, 0 elsewhere.
int wall(int x, int)
{
    return x >= 14 && x <= 17 ? 200 : 0;
}

// Grey 200 where x + z is even: every cell with an even x + z has its splitting diagonal at
// height 0, while the smooth surface at its centre lies at half the height.
int checkerboard(int x, int z)
{
    return (x + z) % 2 == 0 ? 200 : 0;
}

} // namespace

TEST_F(TerrainTest, LoadsAndUnloadsTheHeightmapAndSetsTheGlobalPointer)
{
    EXPECT_EQ(gTerrain, &terrain);
    EXPECT_EQ(terrain.loadHeightmap("missing/"), E_FAIL);
    EXPECT_EQ(terrain.size, 0);

    load([](int x, int) { return x; });
    EXPECT_EQ(terrain.size, mapSize);
    EXPECT_FLOAT_EQ(terrain.getGridHeight(10, 3), 0.2f);
    EXPECT_EQ(terrain.unloadHeightmap(), 0);
    // Without a map the ground is flat at 0 and lit white.
    EXPECT_EQ(terrain.getGridHeight(10, 3), 0);
    EXPECT_EQ(terrain.getHeight(10.5f, 3), 0);
    EXPECT_EQ(terrain.getNormal(4, 4).y, 1);
    EXPECT_TRUE(terrain.isLineFree({0, -5, 0}, {20, -5, 20}, nullptr, false));
}

TEST_F(TerrainTest, HeightsFollowTheTrianglesTheSmoothSurfaceAndTheFoldedSamples)
{
    // Grey 10 x + 3 z: one level is 0.02 units with the default range of 255 metres.
    load([](int x, int z) { return 10 * x + 3 * z; });
    struct Case
    {
        float x, z, height, smooth;
    };
    const Case cases[] = {
        {2, 5, 0.02f * 35, 0.02f * 35},
        {2.5f, 5, 0.02f * 40, 0.02f * 40},
        {2.25f, 5.5f, 0.02f * 39, -1},
        {7.75f, 1.75f, 0.02f * 82.75f, -1},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(terrain.getHeight(c.x, c.z), c.height, 1e-4f) << c.x << ", " << c.z;
        if (c.smooth >= 0) {
            EXPECT_NEAR(terrain.getSmoothHeight(c.x, c.z), c.smooth, 1e-4f) << c.x << ", " << c.z;
        }
    }
    // Not tileable: indices outside the map are mirrored back.
    EXPECT_FLOAT_EQ(terrain.getGridHeight(-1, 0), terrain.getGridHeight(0, 0));
    EXPECT_FLOAT_EQ(terrain.getGridHeight(mapSize, 2), terrain.getGridHeight(mapSize - 1, 2));
    EXPECT_FLOAT_EQ(terrain.getGridHeight(4, -2), terrain.getGridHeight(4, 1));
}

TEST_F(TerrainTest, NormalsLeanAwayFromRisingGround)
{
    load([](int x, int) { return x < 16 ? 50 : 50 + 8 * (x - 16); });
    const Vec3 flat = terrain.getNormal(5.5f, 7.25f);
    EXPECT_FLOAT_EQ(flat.x, 0);
    EXPECT_FLOAT_EQ(flat.y, 1);
    EXPECT_FLOAT_EQ(flat.z, 0);
    const Vec3 slope = terrain.getNormal(24, 10);
    EXPECT_LT(slope.x, 0);
    EXPECT_NEAR(slope.z, 0, 1e-6f);
    EXPECT_NEAR(slope.x * slope.x + slope.y * slope.y, 1, 1e-5f);
}

TEST_F(TerrainTest, UnitsAndMaximumHeightFollowTheHeightRange)
{
    struct Case
    {
        int lowest, highest;
        float metres;
        bool relative;
        float units, maximum;
    };
    const Case cases[] = {
        {0, 1000, 1000, true, 20, 20},   {0, 1000, 250, false, 5, 20},
        {500, 1500, 1000, true, 10, 20}, {500, 1500, 1000, false, 20, 20},
        {300, 300, 1000, true, 0, 0},    {-200, 2300, 50, false, 1, 50},
    };
    for (const Case& c : cases) {
        load([](int, int) { return 0; }, c.lowest, c.highest);
        EXPECT_NEAR(terrain.metersToUnits(c.metres, c.relative), c.units, 1e-4f)
            << c.lowest << " to " << c.highest;
        EXPECT_NEAR(terrain.getMaxHeight(), c.maximum, 1e-4f);
    }
}

TEST_F(TerrainTest, LightmapAnswersWhiteWithoutCreatedGeometry)
{
    load([](int, int) { return 0; });
    const LightmapColor colour = terrain.getLightmapColor(3, 3);
    EXPECT_EQ(colour.r, 1);
    EXPECT_EQ(colour.g, 1);
    EXPECT_EQ(colour.b, 1);
    EXPECT_EQ(colour.a, 1);
}

TEST_F(TerrainTest, LinesOverTheGroundAreFreeInBothModes)
{
    load([](int, int) { return 100; });
    const float ground = terrain.getSmoothHeight(20, 25);
    struct Case
    {
        const char* name;
        Vec3 start, end;
    };
    const Case cases[] = {
        {"vertical", {10, 50, 10}, {10, -5, 10}},
        {"from high above to just over the ground", {5, 100, 5}, {20, ground + 0.00001f, 25}},
        {"level above the ground", {-10, 3, 4}, {40, 3, 9}},
        {"outside the copies", {-100, 50, -100}, {-90, 50, -95}},
        {"towards a far sun", {20, 2.1f, 16.5f}, {5000, 1000, 16.5f}},
    };
    for (const Case& c : cases) {
        for (bool exact : {false, true}) {
            int cell[2] = {7, 7};
            EXPECT_TRUE(terrain.isLineFree(c.start, c.end, cell, exact)) << c.name << exact;
            EXPECT_EQ(cell[0], 7) << c.name;
            EXPECT_EQ(cell[1], 7) << c.name;
        }
    }
}

TEST_F(TerrainTest, LinesThroughTheGroundAreBlockedAtTheirCell)
{
    load(wall);
    struct Case
    {
        Vec3 start, end;
        bool exact;
        int x, z;
    };
    const Case cases[] = {
        // The smooth surface reaches above the line at the first sample on the wall...
        {{5, 1, 16.3f}, {28, 1, 16.7f}, false, 14, 16},
        // ...while the triangles rise through it in the cell before.
        {{5, 1, 16.3f}, {28, 1, 16.7f}, true, 13, 16},
        // A long line towards a far sun, rising slowly enough to meet the wall.
        {{5, 1, 16.3f}, {5000, 1000, 16.3f}, false, 14, 16},
        {{5, 1, 16.3f}, {5000, 1000, 16.3f}, true, 13, 16},
        // The same wall crossed the other way and along z.
        {{28, 1, 16.5f}, {5, 1, 16.5f}, false, 17, 16},
        {{30, 1, 2.5f}, {3, 1, 9.5f}, true, 17, 5},
    };
    for (const Case& c : cases) {
        int cell[2] = {-7, -7};
        EXPECT_FALSE(terrain.isLineFree(c.start, c.end, cell, c.exact)) << c.exact;
        EXPECT_EQ(cell[0], c.x) << c.exact;
        EXPECT_EQ(cell[1], c.z) << c.exact;
        EXPECT_FALSE(terrain.isLineFree(c.start, c.end, nullptr, c.exact));
    }
}

TEST_F(TerrainTest, OnlyTheInexactModeTrustsTheSmoothSurface)
{
    load(checkerboard);
    // Along the diagonals of the cells with even x + z, at a fifth of the checkerboard's height:
    // under the smooth surface at every sample, above every triangle.
    const Vec3 start(20.5f, 0.8f, 10.5f), end(10.5f, 0.8f, 20.5f);
    int cell[2] = {0, 0};
    EXPECT_FALSE(terrain.isLineFree(start, end, cell, false));
    EXPECT_EQ(cell[0], 20);
    EXPECT_EQ(cell[1], 10);
    EXPECT_TRUE(terrain.isLineFree(start, end, cell, true));
}

TEST_F(TerrainTest, ALineComingFromOutsideThatIsNeverAboveTheGroundIsBlockedWithoutACell)
{
    load([](int, int) { return 0; });
    for (bool exact : {false, true}) {
        int cell[2] = {5, 5};
        EXPECT_FALSE(terrain.isLineFree({-100, 0, 16.5f}, {20, 0, 16.5f}, cell, exact));
        EXPECT_EQ(cell[0], -1);
        EXPECT_EQ(cell[1], -1);
    }
    // Starting inside the copies the same line is free: nothing lies above it.
    EXPECT_TRUE(terrain.isLineFree({-20, 0, 16.5f}, {20, 0, 16.5f}, nullptr, true));
}

TEST_F(TerrainTest, IntersectCellTestsTheTwoTrianglesOfCellsInsideTheMap)
{
    load(wall);
    const Vec3 down(0, -1, 0);
    EXPECT_TRUE(terrain.intersectCell({3.5f, 10, 3.5f}, down, 3, 3));
    EXPECT_TRUE(terrain.intersectCell({3.9f, 10, 3.9f}, down, 3, 3));
    EXPECT_FALSE(terrain.intersectCell({4.5f, 10, 3.5f}, down, 3, 3));
    // The widening closes the gap along the cell's outer side.
    EXPECT_TRUE(terrain.intersectCell({3.000005f, 10, 3.5f}, down, 3, 3));
    // A level line below the flat wall meets no triangle of the wall's cells.
    EXPECT_FALSE(terrain.intersectCell({14.5f, 1, 0}, {0, 0, 1}, 14, 16));
    EXPECT_TRUE(terrain.intersectCell({13, 1, 16.5f}, {1, 0, 0}, 13, 16));
    for (int outside : {-1, mapSize})
        EXPECT_FALSE(terrain.intersectCell({0.5f, 10, 0.5f}, down, outside, 0));
    EXPECT_FALSE(terrain.intersectCell({0.5f, 10, 0.5f}, down, 0, mapSize));
}
