/*
 * Checks the river post-processing steps that run on the grid a stopped simulation leaves:
 * averaging source cells, lowering ground beside dry corners, keeping only deep water joined to a
 * source, ringing rivers with edge cells, giving them texture coordinates and writing the rivers
 * file. StoppedRun writes a heightmap into the temporary folder, builds the cell grid and a view
 * picture with alpha, marks the in-grid sources and then creates the processor over all of them.
 * Tests seed water with setWater, call single steps or process() for the whole chain, and check
 * either the grid or the file that writeAndRead parses back into RiverElements.
 */
#include "generators/riverpostprocessor.h"

#include "data/image.h"
#include "data/riverelements.h"
#include "generators/rivercellgrid.h"
#include "support/temporarydirectory.h"
#include "support/testheightmap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// Builds a source at a cell with the given stream speed, 50 unless given; every other field keeps
// its default.
SourceRecord source(int x, int y, int streamSpeed = 50)
{
    SourceRecord record;
    record.positionX = x;
    record.positionY = y;
    record.streamSpeed = streamSpeed;
    return record;
}

// A stopped simulation's grid laid out by the test on flat ground of 100 metres unless the test
// gives a terrain.
class StoppedRun
{
public:
    // Members are built in declaration order, so the heightmap file exists and the grid has its
    // size before the body runs; the processor is created last, after the source flags are set.
    StoppedRun(
        const std::filesystem::path& folder, int size, std::vector<SourceRecord> list,
        const GreyAt& greyAt = [](int, int) { return 100; })
        : folder(folder), heightmap(writeHeightmap(folder, size, greyAt)), cells(size),
          sources(std::move(list))
    {
        // A 24-bit picture with an alpha plane, so tests can see whether a cell's painted water is
        // later cleared.
        view.create(size, size, 24);
        view.alphaCreate();
        for (const SourceRecord& record : sources) {
            // Sources off the grid, such as (7, 1) or (-1, 3) on a 6-cell grid, stay in the list
            // but mark no cell.
            if (cells.contains(record.positionX, record.positionY))
                cells.at(record.positionX, record.positionY).isSource = true;
        }
        processor = std::make_unique<RiverPostProcessor>(heightmap, cells, view, sources);
    }

    // Water that stood and flowed there when the simulation stopped.
    void setWater(int x, int y, double amount, float flowX = 0, float flowY = 0)
    {
        RiverCell& cell = cells.at(x, y);
        // Both fields get the same depth, so a step that reads either one sees the water.
        cell.water = cell.amount = amount;
        cell.flowX = flowX;
        cell.flowY = flowY;
        // Painted opaque blue; removing the water is expected to zero this alpha.
        view.setPixelColor(x, y, ImageColor{0, 0, 255, 255}, true);
    }
    const RiverCell& at(int x, int y) const { return cells.at(x, y); }
    // Strictly above wetLevel, so a cell holding exactly wetLevel counts as dry.
    bool wet(int x, int y) const { return cells.at(x, y).amount > RiverCellGrid::wetLevel; }

    // Uses EXPECT rather than ASSERT, so a failed write or read is reported but the test still
    // gets the parsed elements.
    RiverElements writeAndRead()
    {
        const std::string path = (folder / "rivers.txt").string();
        EXPECT_TRUE(processor->writeRivers(path));
        RiverElements elements(cells.getSize());
        EXPECT_TRUE(elements.read(path, 1.0f));
        return elements;
    }

    std::filesystem::path folder;
    Heightmap heightmap;
    RiverCellGrid cells;
    Image view;
    std::vector<SourceRecord> sources;
    std::unique_ptr<RiverPostProcessor> processor;
};

int presentCount(const RiverElements& elements)
{
    int count = 0;
    for (int y = 0; y < elements.getSize(); ++y) {
        for (int x = 0; x < elements.getSize(); ++x)
            count += elements.present(x, y) ? 1 : 0;
    }
    return count;
}

} // namespace

class RiverPostProcessorTest : public ::testing::Test
{
protected:
    TemporaryDirectory directory;
};

TEST_F(RiverPostProcessorTest, SourceCellsTakeTheMeanOfTheWetCellsAroundThem)
{
    StoppedRun run(directory.path(), 6,
                   {source(2, 2), source(4, 4), source(0, 0), source(7, 1), source(-1, 3)});
    // (1, 2) and (3, 3) both neighbour (2, 2), so its depth becomes (0.3 + 0.6) / 2 = 0.45; (0, 1)
    // is two columns away and left out.
    run.setWater(1, 2, 0.3);
    run.setWater(3, 3, 0.6);
    run.setWater(0, 1, 0.9);
    // With (3, 3) beside it the wet source (4, 4) gets (2.0 + 0.6) / 2 = 1.3.
    run.setWater(4, 4, 2.0);
    run.processor->fixSources();
    EXPECT_DOUBLE_EQ(run.at(2, 2).amount, 0.45);
    EXPECT_DOUBLE_EQ(run.at(2, 2).water, 0.45);
    // Itself included; (3, 3) is wet.
    EXPECT_DOUBLE_EQ(run.at(4, 4).amount, 1.3);
    // The corner source (0, 0) has only (0, 1) wet around it, giving 0.9.
    EXPECT_DOUBLE_EQ(run.at(0, 0).amount, 0.9);

    // The only water, at (5, 5), is not next to the source, so with no wet neighbour the source
    // stays dry.
    StoppedRun dry(directory.path(), 6, {source(2, 2)});
    dry.setWater(5, 5, 1.0);
    dry.processor->fixSources();
    EXPECT_FALSE(dry.wet(2, 2));
}

TEST_F(RiverPostProcessorTest, CornersLowerTheGroundAndKeepTheWaterSurface)
{
    struct Case
    {
        int cornerGrey;
        int ground;
    };
    // A higher dry corner cuts the cell's ground by its excess; a lower one changes nothing.
    const Case cases[] = {{104, 96}, {100, 100}, {90, 100}};
    for (const Case& c : cases) {
        StoppedRun run(directory.path(), 4, {},
                       [&c](int x, int y) { return x == 2 && y == 0 ? c.cornerGrey : 100; });
        // Wet (1, 1) with wet (1, 0) below and (2, 1) beside: the corner (2, 0) is dry.
        run.setWater(1, 1, 0.5);
        run.setWater(1, 0, 0.5);
        run.setWater(2, 1, 0.5);
        run.processor->fixCorners();
        // With a corner grey of 104 the ground of (1, 1) drops from 100 to 96 and its depth grows
        // from 0.5 to 4.5, so ground plus water stays at 100.5.
        EXPECT_EQ(run.heightmap.grey(1, 1), c.ground) << c.cornerGrey;
        EXPECT_NEAR(run.at(1, 1).amount, 0.5 + 100 - c.ground, 1e-6);
        EXPECT_EQ(run.at(1, 1).water, run.at(1, 1).amount);
        // The wet neighbour (1, 0) keeps its ground.
        EXPECT_EQ(run.heightmap.grey(1, 0), 100);
    }
}

TEST_F(RiverPostProcessorTest, OnlyDeepWaterConnectedToASourceRemains)
{
    StoppedRun run(directory.path(), 10, {source(1, 1)});
    for (int x = 1; x <= 5; ++x)
        run.setWater(x, 1, 1.0);
    // A pool of its own, shallow water beside the river and a shallow cell between them.
    run.setWater(8, 8, 2.0);
    run.setWater(8, 7, 2.0);
    run.setWater(3, 2, 0.1);
    run.setWater(6, 1, 0.05);
    // Depths of 0.1 and 0.05 count as too shallow while 1.0 stays, and the deep pool has no path
    // to the source.
    run.processor->buildRegions();
    for (int x = 1; x <= 5; ++x)
        EXPECT_TRUE(run.wet(x, 1)) << x;
    for (const auto& [x, y] : {std::pair{8, 8}, {8, 7}, {3, 2}, {6, 1}}) {
        EXPECT_FALSE(run.wet(x, y)) << x << " " << y;
        EXPECT_EQ(run.at(x, y).water, 0);
        EXPECT_EQ(run.view.alpha(x, y), 0);
    }
    // A kept river cell keeps its painted alpha.
    EXPECT_EQ(run.view.alpha(3, 1), 255);

    // Without a source everything vanishes and the file's group stays empty.
    StoppedRun unsourced(directory.path(), 10, {});
    unsourced.setWater(4, 4, 3.0);
    unsourced.processor->process();
    EXPECT_EQ(presentCount(unsourced.writeAndRead()), 0);
}

TEST_F(RiverPostProcessorTest, TwoRiversThatMeetShareOneSourceAndItsStreamSpeed)
{
    // A diagonal branch from (1, 8) and a straight one from (8, 5) join at (4, 5) and run down
    // to (4, 1).
    StoppedRun run(directory.path(), 10, {source(1, 8, 10), source(8, 5, 90)});
    for (int i = 0; i < 3; ++i)
        run.setWater(1 + i, 8 - i, 1.0, 0.5f, -0.5f);
    for (int x = 5; x <= 8; ++x)
        run.setWater(x, 5, 1.0, -1.0f, 0);
    for (int y = 1; y <= 5; ++y)
        run.setWater(4, y, 1.0, 0, -1.0f);
    run.processor->process();

    // regionOf takes the flat cell index; the river's last cell must lie in a region that reaches
    // a source.
    const RiverRegion* region = run.processor->regions().regionOf(run.cells.index(4, 1));
    ASSERT_NE(region, nullptr);
    ASSERT_TRUE(region->hasSource);
    // Both branch heads, the junction and a diagonal cell share that region, so meeting merged the
    // two branches.
    for (const auto& [x, y] : {std::pair{1, 8}, {8, 5}, {4, 5}, {3, 2}})
        EXPECT_EQ(run.processor->regions().regionOf(run.cells.index(x, y)), region);
    // sourceIndex is a position in the source list; the test does not fix which of the two sources
    // the merged region keeps.
    const int speed = run.sources[size_t(region->sourceIndex)].streamSpeed;

    RiverElements readBack = run.writeAndRead();
    EXPECT_NEAR(readBack.amount(4, 3), 1.0, 1e-6);
    RiverElement* cell = nullptr;
    ASSERT_TRUE(readBack.element(4, 3, &cell));
    // Stream strength is flow length times speed times 0.02: the flow (0, -1) has length 1, so
    // speed 10 gives 0.2 and speed 90 gives 1.8.
    EXPECT_NEAR(cell->streamStrength, 1.0f * float(speed) * 0.02f, 1e-5);
    ASSERT_TRUE(readBack.element(1, 8, &cell));
    // The flow (0.5, -0.5) has length √0.5 ≈ 0.707, so the same speeds give about 0.141 or 1.273.
    EXPECT_NEAR(cell->streamStrength, std::sqrt(0.5f) * float(speed) * 0.02f, 1e-5);
}

TEST_F(RiverPostProcessorTest, RiversAreRingedByEdgeCellsExceptAtTheClosedDiagonals)
{
    StoppedRun run(directory.path(), 7, {source(3, 3)});
    run.setWater(3, 3, 1.0, 2.0f, 0);
    run.processor->buildRegions();
    run.processor->addBorders();
    const RiverRegion* region = run.processor->regions().regionOf(run.cells.index(3, 3));
    for (int y = 2; y <= 4; ++y) {
        for (int x = 2; x <= 4; ++x) {
            if (x == 3 && y == 3)
                continue;
            const bool closed = (x == 4 && y == 4) || (x == 2 && y == 2);
            EXPECT_EQ(run.at(x, y).border, !closed) << x << " " << y;
            EXPECT_EQ(run.at(x, y).amount, closed ? 0 : 10.0) << x << " " << y;
            if (!closed) {
                EXPECT_EQ(run.processor->regions().regionOf(run.cells.index(x, y)), region);
                // The only river cell beside each edge cell is (3, 3).
                EXPECT_EQ(run.at(x, y).flowX, 2.0f);
            }
        }
    }
    // One river cell plus six edge cells.
    EXPECT_EQ(region->cellCount, 7);
    // Edge cells do not make edges of their own.
    EXPECT_FALSE(run.wet(3, 5));
    EXPECT_FALSE(run.wet(1, 3));
}

TEST_F(RiverPostProcessorTest, EdgeCellsTakeTheMeanFlowOfTheRiverCellsBesideThem)
{
    StoppedRun run(directory.path(), 6, {source(1, 2)});
    run.setWater(1, 2, 1.0, 1.0f, 0);
    run.setWater(2, 2, 1.0, 3.0f, 1.0f);
    run.processor->buildRegions();
    run.processor->addBorders();
    // (2, 1) touches both river cells; (0, 3) only (1, 2).
    EXPECT_FLOAT_EQ(run.at(2, 1).flowX, 2.0f);
    EXPECT_FLOAT_EQ(run.at(2, 1).flowY, 0.5f);
    EXPECT_TRUE(run.at(0, 3).border);
    EXPECT_FLOAT_EQ(run.at(0, 3).flowX, 1.0f);
    EXPECT_FLOAT_EQ(run.at(0, 3).flowY, 0);
}

TEST_F(RiverPostProcessorTest, TextureCoordinatesRunDownAndAcrossTheStream)
{
    // A river two cells wide flowing towards higher x from its source at (1, 2).
    StoppedRun run(directory.path(), 10, {source(1, 2)});
    for (int x = 1; x <= 6; ++x) {
        run.setWater(x, 2, 1.0, 1.0f, 0);
        run.setWater(x, 3, 1.0, 1.0f, 0);
    }
    run.processor->process();
    // The source is the origin; coordinates fall by 0.2 per step, in tv downstream and in tu
    // across.
    EXPECT_EQ(run.at(1, 2).tu, 0);
    EXPECT_EQ(run.at(1, 2).tv, 0);
    // One step downstream of the source, which is its only neighbour with coordinates.
    EXPECT_FLOAT_EQ(run.at(2, 2).tu, 0);
    EXPECT_FLOAT_EQ(run.at(2, 2).tv, -0.2f);
    // One step across: tu changes, tv does not.
    EXPECT_FLOAT_EQ(run.at(1, 3).tu, -0.2f);
    EXPECT_FLOAT_EQ(run.at(1, 3).tv, 0);
    // Further down tv keeps falling.
    EXPECT_LT(run.at(6, 2).tv, run.at(4, 2).tv);
    EXPECT_LT(run.at(4, 2).tv, run.at(2, 2).tv);
    for (int x = 1; x <= 6; ++x)
        EXPECT_TRUE(run.at(x, 2).coordinateDone && run.at(x, 3).coordinateDone) << x;
    // Edge cells beside the river get coordinates too.
    EXPECT_TRUE(run.at(3, 1).border && run.at(3, 1).coordinateDone);
}

TEST_F(RiverPostProcessorTest, WaterWithoutARegionIsNotWritten)
{
    // Without buildRegions no cell has a region: nothing may be written for it.
    StoppedRun run(directory.path(), 5, {source(2, 2)});
    run.setWater(2, 2, 1.0);
    EXPECT_EQ(presentCount(run.writeAndRead()), 0);
}

TEST_F(RiverPostProcessorTest, AFileThatCannotBeWrittenIsReported)
{
    StoppedRun run(directory.path(), 5, {source(2, 2)});
    run.setWater(2, 2, 1.0);
    run.processor->process();
    // The folder "missing" does not exist, so writing fails and writeRivers returns false.
    EXPECT_FALSE(
        run.processor->writeRivers((directory.path() / "missing" / "rivers.txt").string()));
}

TEST_F(RiverPostProcessorTest, SourcesOutsideTheGridAreSkipped)
{
    // Of four sources on a 5-cell grid only (2, 2) lies inside, third in the list.
    StoppedRun run(directory.path(), 5, {source(-1, 2), source(5, 5), source(2, 2), source(0, 9)});
    run.setWater(2, 2, 1.0);
    run.setWater(4, 4, 1.0);
    run.processor->process();
    const RiverElements elements = run.writeAndRead();
    const RiverRegion* region = run.processor->regions().regionOf(run.cells.index(2, 2));
    ASSERT_NE(region, nullptr);
    // sourceIndex keeps the position in the full list, 2, not a count of in-grid sources only.
    EXPECT_EQ(region->sourceIndex, 2);
    EXPECT_TRUE(elements.present(2, 2));
    // (4, 4) is wet but not joined to (2, 2), so nothing is written there.
    EXPECT_FALSE(elements.present(4, 4));
}
