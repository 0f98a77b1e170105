// The level of detail of terrain tiles without a device: the settings by the configured quality,
// the level choice from distance and errors, the levels expected from the neighbours in
// translated and mirrored copies, the seams that follow, and the errors of a small heightmap.
#include "engine/terrain/terraintile.h"

#include "engine/config.h"
#include "support/temporarydirectory.h"
#include "support/testheightmap.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

// n x n tiles of one landscape with their neighbours linked.
std::vector<TerrainTile> tileGrid(int n, bool mirrored)
{
    std::vector<TerrainTile> tiles(size_t(n) * size_t(n));
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            TerrainTile& tile = tiles[size_t(x + n * y)];
            tile.tileX = x;
            tile.tileY = y;
            tile.mirrored = mirrored;
            tile.linkNeighbours(tiles.data(), n);
        }
    }
    return tiles;
}

// Errors that make a tile draw the given level at distance 600 with terrainLOD 2 (d = 5).
std::array<float, 4> errorsForLevel(int lod)
{
    std::array<float, 4> errors{0, 1, 1, 1};
    for (int level = lod + 1; level < 4; ++level)
        errors[size_t(level)] = 9;
    return errors;
}

class TerrainTileTest : public ::testing::Test
{
protected:
    void SetUp() override { config.terrainLOD = 2; }

    Config config;
};

} // namespace

TEST_F(TerrainTileTest, QualitySettingsFollowTheConfiguredLevelAndAreKeptWithinRange)
{
    struct Case
    {
        int configured, kept;
        float detailDistance, lodDivisor;
    };
    const Case cases[] = {{0, 0, 30, 30},  {1, 1, 40, 60},  {2, 2, 50, 120},
                          {3, 3, 50, 120}, {-4, 0, 30, 30}, {9, 3, 50, 120}};
    for (const Case& c : cases) {
        config.terrainLOD = c.configured;
        const TerrainTile tile;
        EXPECT_EQ(tile.terrainLOD, c.kept) << c.configured;
        EXPECT_EQ(tile.detailDistance, c.detailDistance) << c.configured;
        EXPECT_EQ(tile.lodDivisor, c.lodDivisor) << c.configured;
    }
}

TEST_F(TerrainTileTest, LevelComesFromTheDistanceAgainstTheErrors)
{
    struct Case
    {
        int terrainLOD;
        float distance;
        std::array<float, 4> errors;
        int middleCopyLod, otherCopyLod;
        bool nearer;
    };
    const Case cases[] = {
        {2, 600, {0, 1, 2, 4.9f}, 3, 3, false},
        {2, 600, {0, 1, 1, 5}, 2, 3, false},
        {2, 600, {0, 5, 6, 7}, 0, 3, false},
        {2, 600, {0, 4, 6, 7}, 1, 3, false},
        // Inside the box the distance is 0: the finest level, also on flat ground.
        {2, 0, {0, 0, 0, 0}, 0, 3, true},
        {0, 0.1f, {0, 0, 0, 0}, 3, 3, true},
        {3, 900, {0, 0, 0, 0}, 0, 3, false},
        {1, 39, {0, 0.5f, 0.7f, 0.9f}, 1, 3, true},
    };
    for (const Case& c : cases) {
        config.terrainLOD = c.terrainLOD;
        std::vector<TerrainTile> tiles = tileGrid(1, false);
        tiles[0].distance = c.distance;
        tiles[0].lodError = c.errors;
        EXPECT_EQ(tiles[0].getLod(4), c.middleCopyLod) << c.terrainLOD << " at " << c.distance;
        for (int copy : {0, 1, 2, 3, 5, 6, 7, 8})
            EXPECT_EQ(tiles[0].getLod(copy), c.otherCopyLod);
        EXPECT_EQ(tiles[0].isNearer(), c.nearer) << c.terrainLOD << " at " << c.distance;
    }
}

TEST_F(TerrainTileTest, TranslatedCopiesTakeTheMiddleCopysEdgeLevelsAcrossTheirBorders)
{
    std::vector<TerrainTile> tiles = tileGrid(4, false);
    for (TerrainTile& tile : tiles) {
        tile.distance = 600;
        tile.lodError = errorsForLevel(3);
    }
    // Column 2 of the first row draws level 1, its last-row tile level 2.
    tiles[2].lodError = errorsForLevel(1);
    tiles[2 + 4 * 3].lodError = errorsForLevel(2);
    // The last column's tile of row 1 draws level 0.
    tiles[3 + 4 * 1].lodError = errorsForLevel(0);

    const TerrainTile& lastRow = tiles[2 + 4 * 3];
    EXPECT_EQ(lastRow.getRowNeighbourLod(4), -1);
    EXPECT_TRUE(lastRow.needsSeam(2, 4));
    // Copy 1 lies below the middle one: its last row meets the middle copy's first row.
    EXPECT_EQ(lastRow.getRowNeighbourLod(1), 1);
    EXPECT_TRUE(lastRow.needsSeam(3, 1));
    EXPECT_EQ(tiles[3 + 4 * 3].getRowNeighbourLod(1), 3);
    EXPECT_FALSE(tiles[3 + 4 * 3].needsSeam(3, 1));
    // Copy 5 lies right of it: its first column meets the middle copy's last column.
    EXPECT_EQ(tiles[0 + 4 * 1].getColumnNeighbourLod(5), 0);
    EXPECT_TRUE(tiles[0 + 4 * 1].needsSeam(3, 5));
    EXPECT_EQ(tiles[0 + 4 * 1].getColumnNeighbourLod(4), -1);
    // Other copies have no neighbour beyond the border and are all at level 3.
    for (int copy : {0, 2, 3, 6, 7, 8}) {
        EXPECT_EQ(tiles[0 + 4 * 1].getColumnNeighbourLod(copy), -1);
        EXPECT_EQ(lastRow.getRowNeighbourLod(copy), -1);
        EXPECT_FALSE(lastRow.needsSeam(3, copy));
    }
    // Inside the landscape the neighbours answer for themselves.
    EXPECT_EQ(tiles[2 + 4 * 2].getRowNeighbourLod(4), 2);
    EXPECT_EQ(tiles[3 + 4 * 1].getColumnNeighbourLod(4), 3);
    EXPECT_FALSE(tiles[1 + 4 * 1].needsSeam(3, 4));
}

TEST_F(TerrainTileTest, MirroredCopiesRefineTheTilesThatTouchTheMiddleCopy)
{
    std::vector<TerrainTile> tiles = tileGrid(4, true);
    for (TerrainTile& tile : tiles) {
        tile.distance = 600;
        tile.lodError = errorsForLevel(1);
    }
    const TerrainTile& corner = tiles[3 + 4 * 0];
    for (int copy = 0; copy < 9; ++copy) {
        const bool refined = copy == 1 || copy == 2 || copy == 4 || copy == 5;
        EXPECT_EQ(corner.getLod(copy), refined ? 1 : 3) << copy;
    }
    // Tiles in the first row only refine copy 1, in the last column only copy 5.
    EXPECT_EQ(tiles[1].getLod(1), 1);
    EXPECT_EQ(tiles[1].getLod(5), 3);
    EXPECT_EQ(tiles[3 + 4 * 2].getLod(5), 1);
    EXPECT_EQ(tiles[3 + 4 * 2].getLod(1), 3);
    // Beyond a mirrored border there is no neighbour: level 3 is expected.
    EXPECT_EQ(tiles[1 + 4 * 3].getRowNeighbourLod(1), -1);
    EXPECT_EQ(tiles[0 + 4 * 2].getColumnNeighbourLod(5), -1);
    EXPECT_TRUE(tiles[1 + 4 * 3].needsSeam(1, 4));
    // The refined first-row tile of copy 1 meets its row neighbour of copy 1, which is at 3.
    EXPECT_EQ(tiles[1].getRowNeighbourLod(1), 3);
    EXPECT_TRUE(tiles[1].needsSeam(1, 1));
}

TEST_F(TerrainTileTest, ErrorsMeasureEachLevelsCoarserSurfaceAgainstTheSamples)
{
    TemporaryDirectory directory;
    struct Case
    {
        int spikeX, spikeZ;
        std::array<float, 4> errors;
    };
    // A spike of grey 100 (2 units) on flat ground.
    const Case cases[] = {
        {1, 1, {0, 2, 2, 2}},
        {4, 4, {0, 1, 1.5f, 2}},
        {8, 16, {0, 1, 1.5f, 1.75f}},
        {-1, -1, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        const Heightmap heightmap = writeHeightmap(
            "engine", 32, [&](int x, int z) { return x == c.spikeX && z == c.spikeZ ? 100 : 0; });
        TerrainTile tile;
        tile.heightmap = &heightmap;
        tile.computeLodErrors();
        for (size_t lod = 0; lod < 4; ++lod)
            EXPECT_NEAR(tile.lodError[lod], c.errors[lod], 1e-5f) << c.spikeX << ", " << lod;
    }
    // A plane is its own coarser surface, as long as the coarse cells stay inside the map.
    const Heightmap ramp = writeHeightmap("engine", 64, [](int x, int z) { return 2 * x + z; });
    TerrainTile tile;
    tile.heightmap = &ramp;
    tile.computeLodErrors();
    for (float error : tile.lodError)
        EXPECT_NEAR(error, 0, 1e-5f);
}
