/*
 * Tests HeightmapGenerator: the progress reported per drop, a full erosion run on a white picture,
 * seed reproducibility, cancelling, and input the generator refuses. Each run goes through
 * startGenerate on the generator's own thread with a shared atomic progress, and the test waits on
 * it before reading the picture. PageValues holds the page defaults and turns them into
 * HeightmapErosion layers, so one test can replay the generator's work drop by drop and compare
 * pictures.
 */
#include "generators/heightmapgenerator.h"

#include "data/image.h"
#include "generators/heightmaperosion.h"

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

namespace {

// Cleared to 255, the highest grey, so any carved valley shows as a pixel below 255.
Image whitePicture(int size)
{
    Image picture;
    picture.create(size, size, 24);
    picture.clear(255);
    return picture;
}

// Reads row by row with y outermost; the replay in the cancel test builds its expected bytes in
// the same order.
std::vector<uint8_t> greyValues(const Image& picture)
{
    std::vector<uint8_t> values;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            values.push_back(picture.pixelGray(x, y));
    return values;
}

// The page's default values.
struct PageValues
{
    int drops = 300, bottom = 5, middle = 6, top = 5, bottomBorder = 33, middleBorder = 66,
        smoothness = 2, roughness = 5;

    void start(HeightmapGenerator& generator, std::atomic<int>& progress, Image& picture) const
    {
        generator.startGenerate(&progress, &picture, drops, bottom, middle, top, bottomBorder,
                                middleBorder, smoothness, roughness);
    }

    // Percentages become fractions and roughness becomes tenths: bottom 5 gives 0.05, border 33
    // gives 0.33, roughness 5 gives 0.5. The order must match the fields of
    // HeightmapErosion::Layers.
    HeightmapErosion::Layers layers() const
    {
        return {float(bottom) * 0.01f,       float(middle) * 0.01f,       float(top) * 0.01f,
                float(bottomBorder) * 0.01f, float(middleBorder) * 0.01f, float(roughness) * 0.1f};
    }
};

} // namespace

TEST(HeightmapGeneratorTest, ProgressRisesWithTheDropsAndStaysWithinOneHundred)
{
    const struct
    {
        int drop, drops, progress;
    } cases[] = {{0, 3000, 1},   {29, 3000, 1},     {30, 3000, 2},   {2999, 3000, 100},
                 {0, 150, 1},    {2, 150, 2},       {149, 150, 100}, {0, 100, 1},
                 {99, 100, 100}, {9999, 10000, 100}};
    for (const auto& c : cases)
        EXPECT_EQ(HeightmapGenerator::progressAfterDrop(c.drop, c.drops), c.progress)
            << c.drop << " of " << c.drops;
}

TEST(HeightmapGeneratorTest, ErodesAWhitePictureWithMonotoneProgressEndingAtOneHundred)
{
    Image picture = whitePicture(64);
    // Written by the generator's thread while this thread polls it.
    std::atomic<int> progress = 0;
    HeightmapGenerator generator;
    // A fixed seed keeps the carved picture the same from run to run.
    generator.setFixedSeed(3);
    PageValues{}.start(generator, progress, picture);
    int last = 0;
    // Each poll must read at least the value before it; the short sleep lets the worker advance
    // between reads.
    while (generator.isRunning()) {
        const int now = progress;
        EXPECT_GE(now, last);
        last = now;
        QThread::usleep(200);
    }
    // Joins the thread so the final progress and picture are complete before they are checked.
    generator.wait();
    EXPECT_EQ(progress, 100);

    int below = 0;
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            const ImageColor colour = picture.pixelColor(x, y);
            // Every pixel stays grey, with equal red, green and blue.
            EXPECT_TRUE(colour.r == colour.g && colour.g == colour.b) << x << ", " << y;
            below += colour.r < 255;
        }
    }
    // More than half of the 4096 pixels, so over 2048, must have dropped below white.
    EXPECT_GT(below, 64 * 64 / 2) << "valleys were carved";
}

TEST(HeightmapGeneratorTest, ASeededRunIsReproducible)
{
    // One complete run on a 48 by 48 white picture, returning its grey values for comparison.
    auto runWithSeed = [](uint32_t seed) {
        Image picture = whitePicture(48);
        std::atomic<int> progress = 0;
        HeightmapGenerator generator;
        generator.setFixedSeed(seed);
        PageValues{}.start(generator, progress, picture);
        generator.wait();
        return greyValues(picture);
    };
    EXPECT_EQ(runWithSeed(9), runWithSeed(9));
    // A different seed must lead to a different picture.
    EXPECT_NE(runWithSeed(9), runWithSeed(10));
}

TEST(HeightmapGeneratorTest, CancelEndsTheDropsSoonAndStillWritesTheSmoothedMap)
{
    constexpr int size = 96;
    // Without smoothing passes the final picture shows the eroded grid as it is.
    for (int smoothness : {2, 0}) {
        PageValues run;
        run.drops = 1000;
        run.smoothness = smoothness;
        Image picture = whitePicture(size);
        std::atomic<int> progress = 0;
        HeightmapGenerator generator;
        generator.setFixedSeed(21);
        run.start(generator, progress, picture);
        // Cancelling right after the start still lets the run finish its smoothing and output and
        // report 100.
        generator.cancel();
        generator.wait();
        EXPECT_EQ(progress, 100);
        const std::vector<uint8_t> result = greyValues(picture);

        // The same seed, drop by drop, followed by the smoothing passes and the output: one of
        // the first few drop counts gives exactly the generator's picture.
        RandomGenerator random(21);
        HeightmapErosion erosion(size, run.layers(), random);
        for (int x = 0; x < size; ++x)
            for (int y = 0; y < size; ++y)
                erosion.setHeight(x, y, 1.0f);
        int matchingDrops = 0;
        // The cancel lands after an unknown number of drops, so each count up to 50 is tried and
        // the search stops at the first match.
        for (int drops = 1; drops <= 50 && matchingDrops == 0; ++drops) {
            erosion.drop();
            // Smoothing works on a copy so the next drop continues from the unsmoothed grid.
            HeightmapErosion smoothed = erosion;
            for (int pass = 0; pass < smoothness; ++pass)
                smoothed.smooth();
            std::vector<uint8_t> expected;
            for (int y = 0; y < size; ++y)
                for (int x = 0; x < size; ++x)
                    expected.push_back(uint8_t(smoothed.height(x, y) * 255.0f));
            if (expected == result)
                matchingDrops = drops;
        }
        EXPECT_GE(matchingDrops, 1) << "smoothness " << smoothness;
    }
}

TEST(HeightmapGeneratorTest, UnusableInputEndsAtOnceWithProgressOneHundred)
{
    // Each case breaks one input rule: no picture, a 32 by 16 picture, a layer of 0, or roughness
    // 11.
    const struct
    {
        const char* name;
        int width, height;
        int bottom, roughness;
    } cases[] = {{"empty picture", 0, 0, 5, 5},
                 {"not square", 32, 16, 5, 5},
                 {"layer value 0", 32, 32, 0, 5},
                 {"roughness above 10", 32, 32, 5, 11}};
    for (const auto& c : cases) {
        Image picture;
        // The empty case leaves the picture uncreated.
        if (c.width > 0)
            picture.create(c.width, c.height, 24);
        picture.clear(200);
        // The picture must come out unchanged, and progress must still reach 100 so the page stops
        // waiting.
        const std::vector<uint8_t> before = greyValues(picture);
        PageValues run;
        run.bottom = c.bottom;
        run.roughness = c.roughness;
        std::atomic<int> progress = 0;
        HeightmapGenerator generator;
        run.start(generator, progress, picture);
        generator.wait();
        EXPECT_EQ(progress, 100) << c.name;
        EXPECT_EQ(greyValues(picture), before) << c.name;
    }
}
