/*
 * Tests RiverGenerator: its preview of sources, a simulation on its own thread that runs until
 * stopped and writes rivers.txt, the reporting of failed writes, a preview that waits for a
 * running simulation, and a run driven step by step through RiverSimulation and RiverPostProcessor
 * whose file is read back with RiverElements. Each test gets a temporary engine folder for the
 * heightmap and the river file. While a simulation runs, the view is read only under lockPicture,
 * the lock the generator draws under.
 */
#include "generators/rivergenerator.h"

#include "data/image.h"
#include "data/riverelements.h"
#include "generators/rivercellgrid.h"
#include "generators/riverpostprocessor.h"
#include "generators/riversimulation.h"
#include "support/temporarydirectory.h"
#include "support/testheightmap.h"
#include "support/writefaultscope.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <optional>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The begin and end water amounts are set equal, so the source gives the same amount throughout.
SourceRecord source(int x, int y, int begin = 10, int streamSpeed = 50)
{
    SourceRecord record;
    record.positionX = x;
    record.positionY = y;
    record.waterAmountBegin = begin;
    record.waterAmountEnd = begin;
    record.streamSpeed = streamSpeed;
    return record;
}

// A valley falling towards higher x, lowest along the row y = 8.
int valley(int x, int y)
{
    // Grey falls 8 per column and rises 6 per row away from row 8: (2, 8) gives 184, (14, 8) gives
    // 88, and (2, 9) gives 178.
    return 200 - 8 * x + 6 * std::abs(y - 8);
}

// A transparent picture, as the page hands it over.
Image viewPicture(int size)
{
    // Every pixel starts with alpha 0, so an opaque pixel means something was drawn there.
    Image view;
    view.create(size, size, 24);
    view.alphaCreate();
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x)
            view.setAlpha(x, y, 0);
    }
    return view;
}

// Waits until the view shows water at (x, y); the page reads the view under the picture lock.
bool waitForWater(const RiverGenerator& generator, const Image& view, int x, int y)
{
    // Polls up to 1000 times, 5 ms apart.
    for (int i = 0; i < 1000; ++i) {
        {
            // The lock is dropped before sleeping so the simulation can keep drawing.
            const auto lock = generator.lockPicture();
            if (view.alpha(x, y) == 255)
                return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

} // namespace

class RiverGeneratorTest : public ::testing::Test
{
protected:
    TemporaryDirectory directory;
    const fs::path engine = directory.path() / "engine";
    const QString folder = QString::fromStdString(engine.string()) + "/";
};

TEST_F(RiverGeneratorTest, PreviewDrawsACrossAtEverySourceInsideThePicture)
{
    Image view = viewPicture(8);
    view.clear(200);
    // (9, 2) and (-1, -1) lie outside the 8 by 8 picture and draw nothing; crosses at the edges
    // are clipped.
    std::vector<SourceRecord> sources = {source(3, 3), source(0, 7), source(7, 0), source(9, 2),
                                         source(-1, -1)};
    RiverGenerator generator;
    // The expected colours show the source at index 1 in red and the others in blue.
    generator.startPreview(nullptr, &view, sources.data(), int(sources.size()), 1);
    generator.wait();

    const ImageColor blue{0, 0, 255, 255};
    const ImageColor red{255, 0, 0, 255};
    // A cross is the centre and its four neighbours; (0, 7) and (7, 0) keep only the three pixels
    // inside the picture.
    std::vector<std::pair<std::pair<int, int>, ImageColor>> expected = {
        {{3, 3}, blue}, {{2, 3}, blue}, {{4, 3}, blue}, {{3, 2}, blue},
        {{3, 4}, blue}, {{0, 7}, red},  {{1, 7}, red},  {{0, 6}, red},
        {{7, 0}, blue}, {{6, 0}, blue}, {{7, 1}, blue}};
    int opaque = 0;
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x)
            opaque += view.alpha(x, y) == 255 ? 1 : 0;
    }
    // Exactly 11 opaque pixels means nothing was drawn besides the crosses.
    EXPECT_EQ(opaque, int(expected.size()));
    for (const auto& [point, color] : expected) {
        const ImageColor pixel = view.pixelColor(point.first, point.second);
        EXPECT_EQ(view.alpha(point.first, point.second), 255);
        EXPECT_EQ(pixel.r, color.r);
        EXPECT_EQ(pixel.b, color.b);
    }
    const ImageColor cleared = view.pixelColor(5, 5);
    // The earlier clear(200) is wiped: elsewhere colour and alpha are all zero.
    EXPECT_EQ(cleared.r + cleared.g + cleared.b + view.alpha(5, 5), 0);
}

TEST_F(RiverGeneratorTest, StoppingAtOnceStillWritesTheRiverFile)
{
    Heightmap heightmap = writeHeightmap(engine, 16, valley);
    Image view = viewPicture(16);
    std::vector<SourceRecord> sources = {source(2, 8)};
    RiverGenerator generator;
    generator.startSimulation(&heightmap, &view, folder, sources.data(), int(sources.size()));
    // Stopping right after the start still produces a rivers.txt that RiverElements can read.
    generator.stop();
    generator.wait();
    EXPECT_TRUE(generator.riversWritten());
    // Once the run has ended, stop returns false.
    EXPECT_FALSE(generator.stop());
    RiverElements elements(16);
    EXPECT_TRUE(elements.read((engine / "rivers.txt").string()));
}

TEST_F(RiverGeneratorTest, AHeightmapThatDoesNotFitTheViewEndsTheRunWithoutWriting)
{
    Heightmap heightmap = writeHeightmap(engine, 16, valley);
    Heightmap empty(engine.string() + "/", "missing.png");
    ASSERT_EQ(empty.getSize(), 0);
    Image small = viewPicture(8);
    Image matching = viewPicture(16);
    std::vector<SourceRecord> sources = {source(2, 8)};
    struct Case
    {
        Heightmap* heightmap;
        Image* view;
    };
    // A 16 map against an 8 view, and an empty map against a 16 view: both runs end by themselves
    // without writing.
    for (const Case& c : {Case{&heightmap, &small}, Case{&empty, &matching}}) {
        RiverGenerator generator;
        generator.startSimulation(c.heightmap, c.view, folder, sources.data(), 1);
        // The run ends by itself.
        generator.wait();
        EXPECT_FALSE(generator.riversWritten());
        EXPECT_FALSE(fs::exists(engine / "rivers.txt"));
    }
}

TEST_F(RiverGeneratorTest, ARiverFileThatCannotBeWrittenIsReportedAndTheOldOneKept)
{
    Heightmap heightmap = writeHeightmap(engine, 16, valley);
    Image view = viewPicture(16);
    std::vector<SourceRecord> sources = {source(2, 8)};
    // This content must survive every failed write below.
    std::ofstream(engine / "rivers.txt", std::ios::binary) << "old rivers";
    for (const DiskFault& c : {diskFaults[0], diskFaults[1], missingFolder}) {
        // A case without a fault to inject targets a folder that does not exist.
        const QString target = c.fault ? folder : folder + "missing/";
        RiverGenerator generator;
        {
            // The fault holds for the whole run, including the write made when it stops.
            const WriteFaultScope scope(c.fault);
            generator.startSimulation(&heightmap, &view, target, sources.data(), 1);
            generator.stop();
            generator.wait();
        }
        EXPECT_FALSE(generator.riversWritten()) << c.what;
        const std::optional<GeneratorThread::FailedWrite> failure = generator.failedWrite();
        ASSERT_TRUE(failure) << c.what;
        // Paths are compared after normalising, since the reported path may be spelt differently.
        EXPECT_EQ(fs::path(failure->path).lexically_normal(),
                  fs::path((target + "rivers.txt").toStdString()).lexically_normal())
            << c.what;
        EXPECT_EQ(failure->reason, c.reason) << c.what;
        EXPECT_EQ(readFileBytes(engine / "rivers.txt"), "old rivers") << c.what;
    }
}

TEST_F(RiverGeneratorTest, APreviewStartedDuringASimulationWaitsForItsFileFirst)
{
    Heightmap heightmap = writeHeightmap(engine, 16, valley);
    Image view = viewPicture(16);
    std::vector<SourceRecord> sources = {source(2, 8, 20)};
    RiverGenerator generator;
    generator.startSimulation(&heightmap, &view, folder, sources.data(), 1);
    // Water at (6, 8) shows that the simulation is under way.
    ASSERT_TRUE(waitForWater(generator, view, 6, 8));
    generator.startPreview(&heightmap, &view, sources.data(), 1, 0);
    // The simulation ended and wrote its file before the preview took the view.
    EXPECT_TRUE(fs::exists(engine / "rivers.txt"));
    generator.wait();
    EXPECT_TRUE(generator.riversWritten());
    // The preview cleared the simulated water and drew the source at index 0 in red.
    EXPECT_EQ(view.alpha(6, 8), 0);
    EXPECT_EQ(view.pixelColor(2, 8).r, 255);

    RiverElements elements(16);
    ASSERT_TRUE(elements.read((engine / "rivers.txt").string()));
    // The file written by the simulation holds the source cell.
    EXPECT_TRUE(elements.present(2, 8));
}

TEST_F(RiverGeneratorTest, ASimulationRunsUntilStoppedAndCarvesItsRiverBed)
{
    Heightmap heightmap = writeHeightmap(engine, 16, valley);
    Image view = viewPicture(16);
    std::vector<SourceRecord> sources = {source(2, 8, 20)};
    RiverGenerator generator;
    generator.startSimulation(&heightmap, &view, folder, sources.data(), 1);
    // Water reaching column 14, near the far edge, shows the river has run the length of the
    // valley.
    ASSERT_TRUE(waitForWater(generator, view, 14, 8));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // After 50 ms more the simulation is still running: it only ends when stopped.
    EXPECT_TRUE(generator.isRunning());
    EXPECT_TRUE(generator.stop());
    generator.wait();
    ASSERT_TRUE(generator.riversWritten());
    // Carving lowered (8, 8) below the valley's 152.
    EXPECT_LT(heightmap.grey(8, 8), valley(8, 8));

    RiverElements elements(16);
    ASSERT_TRUE(elements.read((engine / "rivers.txt").string()));
    // Each cell of row 8 from the source to the edge is river and not border, while (2, 9) beside
    // the source is border.
    for (int x = 2; x < 16; ++x)
        EXPECT_TRUE(elements.present(x, 8) && !elements.border(x, 8)) << x;
    EXPECT_TRUE(elements.border(2, 9));
}

// The pieces of a run driven step by step: a fixed number of steps, the post-processing and the
// file read back as the engine reads it.
TEST_F(RiverGeneratorTest, AStoppedRunReadsBackCellForCell)
{
    Heightmap heightmap = writeHeightmap(engine, 24, valley);
    Image view = viewPicture(24);
    std::vector<SourceRecord> sources = {source(2, 8, 20, 60), source(3, 14, 5, 30)};
    // One grid shared by the simulation and the post-processor.
    RiverCellGrid cells(24);
    RiverSimulation simulation(heightmap, cells, view, sources);
    simulation.begin();
    // A fixed 200 steps gives the same grid on every run, with no thread timing involved.
    for (int i = 0; i < 200; ++i)
        simulation.step();
    RiverPostProcessor processor(heightmap, cells, view, sources);
    // Post-processing runs after the last step and before the file is written.
    processor.process();
    const std::string path = (engine / "rivers.txt").string();
    ASSERT_TRUE(processor.writeRivers(path));

    RiverElements elements(24);
    ASSERT_TRUE(elements.read(path));
    int wetCells = 0;
    int borders = 0;
    for (int y = 0; y < 24; ++y) {
        for (int x = 0; x < 24; ++x) {
            const RiverCell& cell = cells.at(x, y);
            // Only cells above wetLevel count as wet, and exactly these must be present in the
            // file.
            const bool wet = cell.amount > RiverCellGrid::wetLevel;
            wetCells += wet ? 1 : 0;
            borders += cell.border ? 1 : 0;
            ASSERT_EQ(elements.present(x, y), wet) << x << " " << y;
            EXPECT_EQ(elements.border(x, y), cell.border) << x << " " << y;
            if (!wet)
                continue;
            RiverElement* element = nullptr;
            ASSERT_TRUE(elements.element(x, y, &element));
            // The file stores the amount scaled by 0.02, so 10 reads back as 0.2; the tolerance
            // grows with the amount.
            EXPECT_NEAR(element->amount, float(cell.amount) * 0.02f, 1e-5f * float(cell.amount));
            EXPECT_NEAR(element->tu, cell.tu, 1e-4f);
            EXPECT_NEAR(element->tv, cell.tv, 1e-4f);
        }
    }
    EXPECT_GT(wetCells, 20);
    EXPECT_GT(borders, 10);
    RiverElement* at = nullptr;
    ASSERT_TRUE(elements.element(2, 8, &at));
    // The source cell has texture coordinates 0, 0, while downstream at (10, 8) tv has fallen
    // below -0.5.
    EXPECT_EQ(at->tu, 0);
    EXPECT_EQ(at->tv, 0);
    ASSERT_TRUE(elements.element(10, 8, &at));
    EXPECT_LT(at->tv, -0.5f);
    EXPECT_GT(at->streamStrength, 0);
    // The border cell (2, 9) beside the source reads back as 10 × 0.02 = 0.2.
    EXPECT_FLOAT_EQ(elements.amount(2, 9), 10 * 0.02f);
}
