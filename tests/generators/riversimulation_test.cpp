#include "generators/riversimulation.h"

#include "data/image.h"
#include "generators/rivercellgrid.h"
#include "support/temporarydirectory.h"
#include "support/testheightmap.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

SourceRecord source(int x, int y, int begin, int end = -1)
{
    SourceRecord record;
    record.positionX = x;
    record.positionY = y;
    record.waterAmountBegin = begin;
    record.waterAmountEnd = end < 0 ? begin : end;
    record.streamSpeed = 50;
    return record;
}

// A simulation over a terrain built by the test, with its own grid and view picture.
class RiverRun
{
public:
    RiverRun(const std::filesystem::path& folder, int size, const GreyAt& greyAt,
             std::vector<SourceRecord> sourceList, int lowestHeight = 0, int highestHeight = 255)
        : heightmap(writeHeightmap(folder, size, greyAt, lowestHeight, highestHeight)), cells(size),
          sources(std::move(sourceList))
    {
        view.create(size, size, 24);
        view.alphaCreate();
        simulation = std::make_unique<RiverSimulation>(heightmap, cells, view, sources);
        simulation->begin();
    }

    void steps(int count)
    {
        for (int i = 0; i < count; ++i)
            simulation->step();
    }
    double water(int x, int y) const { return cells.at(x, y).water; }
    bool wet(int x, int y) const { return cells.at(x, y).water > RiverCellGrid::wetLevel; }
    double totalWater() const
    {
        double sum = 0;
        for (int y = 0; y < cells.getSize(); ++y) {
            for (int x = 0; x < cells.getSize(); ++x)
                sum += water(x, y);
        }
        return sum;
    }

    Heightmap heightmap;
    RiverCellGrid cells;
    Image view;
    std::vector<SourceRecord> sources;
    std::unique_ptr<RiverSimulation> simulation;
};

} // namespace

TEST(RiverCellGridTest, TheRisingDiagonalsNeedWaterBesideTheCorner)
{
    RiverCellGrid cells(4);
    // Falling diagonals and straight neighbours are always allowed, outside the grid too.
    EXPECT_TRUE(cells.neighbourAllowed(1, 1, 2, 0));
    EXPECT_TRUE(cells.neighbourAllowed(1, 1, 0, 2));
    EXPECT_TRUE(cells.neighbourAllowed(0, 0, -1, 0));
    EXPECT_TRUE(cells.neighbourAllowed(0, 3, -1, 4));
    EXPECT_TRUE(cells.neighbourAllowed(1, 1, 1, 1));
    EXPECT_FALSE(cells.neighbourAllowed(1, 1, 2, 2));
    EXPECT_FALSE(cells.neighbourAllowed(1, 1, 0, 0));

    cells.at(1, 2).water = 0.5;
    EXPECT_TRUE(cells.neighbourAllowed(1, 1, 2, 2));
    EXPECT_TRUE(cells.neighbourAllowed(2, 2, 1, 1));
    cells.at(1, 2).water = RiverCellGrid::wetLevel;
    EXPECT_FALSE(cells.neighbourAllowed(1, 1, 2, 2));
    cells.at(2, 1).water = 1;
    EXPECT_TRUE(cells.neighbourAllowed(1, 1, 2, 2));

    // Never across the grid's edge, however wet the cells beside it are.
    cells.at(3, 0).water = 1;
    cells.at(0, 3).water = 1;
    EXPECT_FALSE(cells.neighbourAllowed(3, 3, 4, 4));
    EXPECT_FALSE(cells.neighbourAllowed(0, 0, -1, -1));
}

class RiverSimulationTest : public ::testing::Test
{
protected:
    TemporaryDirectory directory;
};

TEST_F(RiverSimulationTest, WaterOnFlatGroundSpreadsToEveryEdgeAndDrains)
{
    // A flat height range: the ground cannot be carved, so it stays flat.
    RiverRun run(
        directory.path(), 9, [](int, int) { return 100; }, {source(4, 4, 5)}, 100, 100);
    run.steps(400);
    for (int i = 0; i < 9; ++i) {
        EXPECT_TRUE(run.wet(0, i) && run.wet(8, i) && run.wet(i, 0) && run.wet(i, 8)) << i;
    }
    // Water leaves over the edges as fast as the source pours: the total no longer grows.
    const double total = run.totalWater();
    run.steps(400);
    EXPECT_NEAR(run.totalWater(), total, 0.01 * total);
    EXPECT_LT(total, 400 * 5 * 0.5);
}

TEST_F(RiverSimulationTest, WaterOnASlopeRunsDownhillAndOffTheMap)
{
    // Falling towards higher x by 10 metres per cell.
    RiverRun run(directory.path(), 16, [](int x, int) { return 200 - 10 * x; }, {source(2, 8, 10)});
    run.steps(300);
    bool reachedEdge = false;
    for (int y = 0; y < 16; ++y) {
        reachedEdge = reachedEdge || run.wet(15, y);
        EXPECT_FALSE(run.wet(0, y) || run.wet(1, y)) << y;
    }
    EXPECT_TRUE(reachedEdge);
    EXPECT_LT(run.totalWater(), 300 * 10 * 0.1);
    EXPECT_GT(run.cells.at(2, 8).flowX, 0);
    // The view shows the water where it stands and nothing elsewhere.
    EXPECT_EQ(run.view.alpha(0, 8), 0);
    const ImageColor wet = run.view.pixelColor(2, 8);
    EXPECT_EQ(run.view.alpha(2, 8), 255);
    EXPECT_EQ(wet.b, 255);
    EXPECT_EQ(wet.r, wet.g);
}

TEST_F(RiverSimulationTest, ABowlFillsToItsLowestRimAndOverflowsThere)
{
    // Floor 50 inside a rim of 120 along the map's edge, with a notch of 80 at (4, 0).
    const auto bowl = [](int x, int y) {
        if (x == 0 || y == 0 || x == 8 || y == 8)
            return x == 4 && y == 0 ? 80 : 120;
        return 50;
    };
    RiverRun run(directory.path(), 9, bowl, {source(4, 4, 2)});
    const auto rimWet = [&run](int x, int y) {
        return (x == 0 || y == 0 || x == 8 || y == 8) && run.wet(x, y);
    };
    run.steps(300);
    for (int i = 0; i < 81; ++i)
        EXPECT_FALSE(rimWet(i % 9, i / 9)) << i % 9 << " " << i / 9;
    // Only rounding crumbs are lost while nothing drains.
    EXPECT_NEAR(run.totalWater(), 300 * 2, 0.01);

    run.steps(1500);
    EXPECT_TRUE(run.wet(4, 0));
    for (int i = 0; i < 81; ++i) {
        if (i != 4) {
            EXPECT_FALSE(rimWet(i % 9, i / 9)) << i % 9 << " " << i / 9;
        }
    }
    // Filled up to about the notch, which the outflow may have carved down by up to 10 metres,
    // plus the head that drives the outflow; far below the rest of the rim.
    const double surface = run.heightmap.height(4, 4) + run.water(4, 4);
    EXPECT_GT(surface, 68);
    EXPECT_LT(surface, 90);
}

TEST_F(RiverSimulationTest, TheRisingDiagonalTakesWaterOnlyWithWaterBesideIt)
{
    // Cell (2, 2) lies in a pit whose only lower neighbour is the diagonal (3, 3).
    const auto pit = [](int x, int y) {
        if (x == 2 && y == 2)
            return 50;
        return x == 3 && y == 3 ? 10 : 100;
    };
    {
        RiverRun run(directory.path(), 5, pit, {source(2, 2, 1)});
        run.steps(1);
        EXPECT_DOUBLE_EQ(run.water(2, 2), 1);
        EXPECT_EQ(run.water(3, 3), 0);
        EXPECT_EQ(run.cells.at(2, 2).flowX, 0);
    }
    {
        // Water on (3, 2), poured before the sweep, opens the corner.
        RiverRun run(directory.path(), 5, pit, {source(2, 2, 1), source(3, 2, 1)});
        run.steps(1);
        EXPECT_GT(run.water(3, 3), 0.1);
        EXPECT_LT(run.water(2, 2), 1);
    }
}

TEST_F(RiverSimulationTest, StrengthSinksOnlyWhileTheEndAmountIsLower)
{
    struct Case
    {
        int begin, end, steps;
        double low, high;
    };
    const Case cases[] = {
        {10, 10, 50, 1.0, 1.0},      {10, 30, 50, 1.0, 1.0}, {40, 20, 1, 0.999, 0.999},
        {40, 20, 2000, 0.4995, 0.5}, {0, 0, 10, 1.0, 1.0},
    };
    for (const Case& c : cases) {
        RiverRun run(directory.path(), 3, [](int, int) { return 10; },
                     {source(1, 1, c.begin, c.end)});
        run.sources[0].strength = 0.2;
        run.simulation->begin();
        run.steps(c.steps);
        EXPECT_GE(run.sources[0].strength, c.low - 1e-12) << c.begin << " " << c.end;
        EXPECT_LE(run.sources[0].strength, c.high + 1e-12) << c.begin << " " << c.end;
    }
}

TEST_F(RiverSimulationTest, GroundSinksJustUnderTenMetresAndNoFurther)
{
    // A steep slope with a strong source: the flow under the stream is large every step.
    RiverRun run(directory.path(), 12, [](int x, int) { return 220 - 15 * x; },
                 {source(1, 6, 100)});
    run.steps(3000);
    double deepest = 0;
    for (int y = 0; y < 12; ++y) {
        for (int x = 0; x < 12; ++x) {
            const RiverCell& cell = run.cells.at(x, y);
            EXPECT_LT(cell.erosion, 10.0);
            deepest = std::max(deepest, cell.erosion);
            EXPECT_GE(run.heightmap.grey(x, y), 220 - 15 * x - 10) << x << " " << y;
        }
    }
    EXPECT_GT(deepest, 9.9);
}

TEST_F(RiverSimulationTest, StandingWaterKeepsTheGroundLevelOfEveryGrey)
{
    // On a single cell the water drains over all edges without flowing sideways: no erosion,
    // and the height set back must keep the level on a range that is not exact in binary.
    for (int grey = 0; grey < 256; ++grey) {
        RiverRun run(
            directory.path(), 1, [grey](int, int) { return grey; }, {source(0, 0, 5)}, 0, 1000);
        run.steps(3);
        ASSERT_EQ(run.cells.at(0, 0).erosion, 0);
        EXPECT_EQ(run.heightmap.grey(0, 0), grey);
    }
}

TEST_F(RiverSimulationTest, SourcesOutsideTheGridAreSkipped)
{
    RiverRun run(directory.path(), 4, [](int, int) { return 10; },
                 {source(-1, 0, 5), source(4, 2, 5), source(1, 9, 5), source(2, -3, 5)});
    run.steps(5);
    EXPECT_EQ(run.totalWater(), 0);
    for (const SourceRecord& record : run.sources)
        EXPECT_EQ(record.strength, 1.0);
}
