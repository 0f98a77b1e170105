/*
 * Runs CloudLayerGenerator's background work and checks the result. startGenerate saves
 * frame_0.png, frame_1.png and so on into the cloudlayer folder under the engine folder, advances
 * an atomic progress value and draws the last frame into a view image. startPreview draws grey
 * noise into an image. Each test calls wait() before reading the progress, the files,
 * failedWrite() or the images. With a fixed seed, the frames and the preview must match a
 * CirrusNoise built from a RandomGenerator with the same seed, so the tests rebuild the expected
 * pixels themselves.
 */
#include "generators/cloudlayergenerator.h"

#include "data/cornerweighttable.h"
#include "data/image.h"
#include "generators/cirrusnoise.h"
#include "support/temporarydirectory.h"
#include "support/writefaultscope.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

namespace fs = std::filesystem;

namespace {

struct Generation
{
    // Each default lies inside the ranges that UnusableValuesEndAtOnceWithoutFrames rejects
    // beyond, so a plain Generation always produces frames.
    int resolution = 256, coverage = 80, size = 5, smoothness = 50, frames = 3;

    void start(CloudLayerGenerator& generator, std::atomic<int>& progress, Image& view,
               const QString& folder) const
    {
        // progress and view are passed as pointers, so both must stay alive until wait() returns.
        generator.startGenerate(&progress, &view, folder, resolution, coverage, size, smoothness,
                                frames);
    }
};

// Counts unbroken from frame_0. If frame_0 is missing, the count is 0 even when later frames
// exist.
int framesWritten(const fs::path& folder)
{
    int count = 0;
    while (fs::exists(folder / ("frame_" + std::to_string(count) + ".png")))
        ++count;
    return count;
}

} // namespace

class CloudLayerGeneratorTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { createCornerWeightTable(1000); }
    static void TearDownTestSuite() { destroyCornerWeightTable(); }

    // Declared before engine and cloudLayer, because those members are built from its path in
    // declaration order.
    TemporaryDirectory directory;
    // The engine folder as the pages pass it, ending in "/".
    const QString engine = QString::fromStdString((directory.path() / "engine").string()) + "/";
    // Nothing in the generator creates this folder, so each test that expects frames creates it
    // first.
    const fs::path cloudLayer = directory.path() / "engine" / "cloudlayer";
};

TEST_F(CloudLayerGeneratorTest, WritesWhiteFramesWithTheDensityInAlpha)
{
    fs::create_directories(cloudLayer);
    const Generation generation;
    Image view;
    // Starting at -1 shows that the final 100 was written by the run.
    std::atomic<int> progress = -1;
    CloudLayerGenerator generator;
    // Seed 17 matches the RandomGenerator(17) used to rebuild the expected frames.
    generator.setFixedSeed(17);
    generation.start(generator, progress, view, engine);
    generator.wait();
    EXPECT_EQ(progress, 100);
    EXPECT_FALSE(generator.failedWrite());
    EXPECT_EQ(framesWritten(cloudLayer), generation.frames);

    // The same seed gives the same octaves; pixel (x, y) of a frame is pixel (x, y) of its file.
    RandomGenerator random(17);
    const CirrusNoise noise(generation.resolution, generation.size, random);
    const int last = generation.frames - 1;
    for (int j : {0, last}) {
        Image frame;
        ASSERT_TRUE(frame.load((cloudLayer / ("frame_" + std::to_string(j) + ".png")).string()));
        ASSERT_EQ(frame.width(), generation.resolution);
        ASSERT_TRUE(frame.hasAlpha());
        const QImage expected =
            noise.buildFrame(j, generation.frames, generation.coverage, generation.smoothness);
        int clouds = 0;
        for (int y = 0; y < generation.resolution; ++y) {
            for (int x = 0; x < generation.resolution; ++x) {
                const ImageColor colour = frame.pixelColor(x, y);
                ASSERT_TRUE(colour.r == 255 && colour.g == 255 && colour.b == 255);
                const int density = expected.constScanLine(y)[x];
                // The frame's alpha must carry the density of the rebuilt frame exactly, while its
                // colour stays white.
                ASSERT_EQ(frame.alpha(x, y), density) << j << ": " << x << ", " << y;
                clouds += density > 0;
                if (j == last) {
                    // The view shows the last frame as a bluish sky with white clouds.
                    const ImageColor shown = view.pixelColor(x, y);
                    ASSERT_TRUE(shown.r == density && shown.g == density &&
                                shown.b == std::max(density, 200));
                }
            }
        }
        // At least one cloud pixel keeps the per-pixel checks from passing on an empty frame.
        EXPECT_GT(clouds, 0);
    }
}

TEST_F(CloudLayerGeneratorTest, TheFirstFrameThatCannotBeSavedEndsTheRunAndKeepsTheOldFrames)
{
    const fs::path firstFrame = cloudLayer / "frame_0.png";
    // The generators create no folders.
    for (const DiskFault& c : {diskFaults[0], diskFaults[1], missingFolder}) {
        fs::remove_all(directory.path() / "engine");
        // A case without a fault creates only the engine folder, so the first save fails on the
        // missing cloudlayer folder.
        fs::create_directories(c.fault ? cloudLayer : directory.path() / "engine");
        if (c.fault)
            std::ofstream(firstFrame, std::ios::binary) << "old frame";
        Image view;
        std::atomic<int> progress = -1;
        CloudLayerGenerator generator;
        {
            // The scope lasts until after wait(), so every write of the worker falls inside it.
            const WriteFaultScope scope(c.fault);
            Generation{}.start(generator, progress, view, engine);
            generator.wait();
        }
        // Failing on the first frame leaves progress at 0 and never reaches 100.
        EXPECT_EQ(progress, 0) << c.what;
        const std::optional<GeneratorThread::FailedWrite> failure = generator.failedWrite();
        ASSERT_TRUE(failure) << c.what;
        // The reported path is joined onto an engine folder that ends in "/", so it is normalised
        // before the comparison.
        EXPECT_EQ(fs::path(failure->path).lexically_normal(), firstFrame) << c.what;
        EXPECT_EQ(failure->reason, c.reason) << c.what;
        EXPECT_EQ(framesWritten(cloudLayer), c.fault ? 1 : 0) << c.what;
        if (c.fault) {
            EXPECT_EQ(readFileBytes(firstFrame), "old frame") << c.what;
        }
    }
}

TEST_F(CloudLayerGeneratorTest, CancelStopsBeforeTheNextFrameWithoutTheFinalHundred)
{
    fs::create_directories(cloudLayer);
    Generation generation;
    generation.resolution = 512;
    generation.frames = 50;
    Image view;
    std::atomic<int> progress = 0;
    CloudLayerGenerator generator;
    generation.start(generator, progress, view, engine);
    // cancel() is true only while a run is in progress; the larger resolution and 50 frames give
    // it a run to stop.
    EXPECT_TRUE(generator.cancel());
    generator.wait();
    EXPECT_LT(progress, 100);
    // Each saved frame adds 2, so 50 frames would make 100. Progress therefore stays at exactly
    // twice the number of files.
    EXPECT_EQ(progress, 2 * framesWritten(cloudLayer));
    EXPECT_LT(framesWritten(cloudLayer), 50);
}

TEST_F(CloudLayerGeneratorTest, UnusableValuesEndAtOnceWithoutFrames)
{
    fs::create_directories(cloudLayer);
    const struct
    {
        const char* name;
        int resolution, coverage, size, smoothness, frames;
    } cases[] = {{"no frames", 256, 50, 4, 50, 0},
                 {"resolution 0", 0, 50, 4, 50, 2},
                 {"resolution too large for a picture", 1 << 20, 50, 4, 50, 2},
                 {"size 0", 256, 50, 0, 50, 2},
                 {"size 9", 256, 50, 9, 50, 2},
                 {"coverage above 100", 256, 101, 4, 50, 2},
                 {"smoothness above 100", 256, 50, 4, 101, 2}};
    for (const auto& c : cases) {
        Image view;
        std::atomic<int> progress = 0;
        CloudLayerGenerator generator;
        generator.startGenerate(&progress, &view, engine, c.resolution, c.coverage, c.size,
                                c.smoothness, c.frames);
        generator.wait();
        // A rejected value still ends the run at 100, but writes no frame.
        EXPECT_EQ(progress, 100) << c.name;
        EXPECT_EQ(framesWritten(cloudLayer), 0) << c.name;
    }
}

TEST_F(CloudLayerGeneratorTest, PreviewShowsTheNoiseOfTheValuesInGrey)
{
    Image preview;
    CloudLayerGenerator generator;
    generator.setFixedSeed(5);
    // The expected image below is 32-pixel noise scaled to 256, with coverage 70 and smoothness 20
    // applied.
    generator.startPreview(&preview, 70, 4, 20);
    generator.wait();
    ASSERT_EQ(preview.width(), 256);
    ASSERT_EQ(preview.height(), 256);

    RandomGenerator random(5);
    QImage expected = CirrusNoise::scaleLayer(CirrusNoise::randomNoise(32, random), 256);
    CirrusNoise::applyCoverage(expected, 70, 20);
    int clouds = 0;
    for (int y = 0; y < 256; ++y) {
        for (int x = 0; x < 256; ++x) {
            const int density = expected.constScanLine(y)[x];
            const ImageColor colour = preview.pixelColor(x, y);
            ASSERT_TRUE(colour.r == density && colour.g == density && colour.b == density);
            clouds += density > 0;
        }
    }
    EXPECT_GT(clouds, 0);

    // Values outside the ranges leave the preview as it was.
    generator.startPreview(&preview, 70, 9, 20);
    generator.wait();
    EXPECT_EQ(preview.pixelColor(7, 9).r, expected.constScanLine(9)[7]);
}
