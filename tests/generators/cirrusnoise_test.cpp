/*
 * Checks CirrusNoise, the cloud noise built from octaves of square keys: how a resolution and size
 * split the 0..255 value range among octaves, the coverage curve that turns a noise value into a
 * density, the wrap-around scaling of a layer, and the frames built from the octaves, which must
 * tile seamlessly and loop. Every test runs after the corner weight table has been created once
 * for the suite, and it is destroyed after the last one. The helpers read single-byte grayscale
 * pixels and measure how far two images differ, or how far an image jumps across its wrapped
 * edges.
 */
#include "generators/cirrusnoise.h"

#include "data/cornerweighttable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace {

// Reads one byte per pixel, so it only works on 8-bit single-channel images such as
// Format_Grayscale8.
int pixel(const QImage& image, int x, int y)
{
    return image.constScanLine(y)[x];
}

// Loops over the size of a, so b must be at least that large. A result of 0 means the two images
// are identical.
int largestDifference(const QImage& a, const QImage& b)
{
    int largest = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            largest = std::max(largest, std::abs(pixel(a, x, y) - pixel(b, x, y)));
    return largest;
}

// The mean absolute difference per pixel. It is compared against the steps within a frame loop,
// where a single largest difference would be too coarse.
double meanDifference(const QImage& a, const QImage& b)
{
    double sum = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            sum += std::abs(pixel(a, x, y) - pixel(b, x, y));
    return sum / double(a.width() * a.height());
}

// The largest jump between neighbouring columns (or rows) inside the image, and the one across
// the wrapped edge from the last column (row) to the first.
struct Jumps
{
    int inside = 0, acrossEdge = 0;
};

// The width serves as the side for the rows as well, so the image must be square. For a row of 10,
// 12, 30 the inside jump is 18 and the edge jump is |10 - 30| = 20.
Jumps columnJumps(const QImage& image)
{
    Jumps jumps;
    const int side = image.width();
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x + 1 < side; ++x)
            jumps.inside =
                std::max(jumps.inside, std::abs(pixel(image, x + 1, y) - pixel(image, x, y)));
        jumps.acrossEdge =
            std::max(jumps.acrossEdge, std::abs(pixel(image, 0, y) - pixel(image, side - 1, y)));
    }
    return jumps;
}

Jumps rowJumps(const QImage& image)
{
    // Rotating by 90 degrees turns rows into columns, so the column measure gives the row jumps.
    return columnJumps(image.transformed(QTransform().rotate(90)));
}

} // namespace

class CirrusNoiseTest : public ::testing::Test
{
protected:
    // Created once before the first test of the suite and destroyed after the last one, so every
    // test shares the same table.
    static void SetUpTestSuite() { createCornerWeightTable(1000); }
    static void TearDownTestSuite() { destroyCornerWeightTable(); }
};

TEST_F(CirrusNoiseTest, SharesTheValueRangeOutAmongTheOctaves)
{
    // Size 1 gives no octaves and leaves the whole amplitude unused. With 256 and size 8 there are
    // 7 octaves whose keys run from 2 to 2 << 6 = 128 pixels.
    const struct
    {
        int resolution, size, count, smallestKeySize, amplitude;
    } cases[] = {{256, 1, 0, 256, 65536}, {256, 8, 7, 2, 257},      {512, 8, 8, 2, 256},
                 {1024, 8, 9, 2, 256},    {1024, 4, 3, 128, 17476}, {512, 5, 4, 32, 4228}};
    for (const auto& c : cases) {
        const auto layout = CirrusNoise::octaveLayout(c.resolution, c.size);
        EXPECT_EQ(layout.count, c.count) << c.resolution << " " << c.size;
        EXPECT_EQ(layout.smallestKeySize, c.smallestKeySize) << c.resolution << " " << c.size;
        EXPECT_EQ(layout.amplitude, c.amplitude) << c.resolution << " " << c.size;
    }

    // Every octave's share lies in 0 to 255 (a negative one would wrap a key value to 255), and
    // the shares sum to at most 255.
    for (int resolution : {256, 512, 1024}) {
        for (int size = 1; size <= 8; ++size) {
            const auto layout = CirrusNoise::octaveLayout(resolution, size);
            int sum = 0;
            for (int i = 0; i < layout.count; ++i) {
                // Octave i uses keys of smallestKeySize << i pixels, which doubles with each
                // octave. For 1024 and size 8 the sizes run from 2 to 512.
                const int range = CirrusNoise::keyRange(layout, layout.smallestKeySize << i);
                EXPECT_GE(range, 0) << resolution << " " << size << " octave " << i;
                sum += range;
            }
            EXPECT_LE(sum, 255) << resolution << " " << size;
        }
    }
    const auto finest = CirrusNoise::octaveLayout(1024, 8);
    // In this layout the coarsest key (512) gets no share of the range and the finest key (2) gets
    // 127.
    EXPECT_EQ(CirrusNoise::keyRange(finest, 512), 0);
    EXPECT_EQ(CirrusNoise::keyRange(finest, 2), 127);
}

TEST_F(CirrusNoiseTest, CreatesRingsOfKeysFromCoarseToFine)
{
    RandomGenerator random(4);
    const CirrusNoise noise(256, 8, random);
    ASSERT_EQ(noise.octaves().size(), 7u);
    for (int i = 0; i < 7; ++i) {
        const auto& keys = noise.octaves()[i];
        // With a smallest key of 2, octave i holds 2 << i keys, each 2 << i pixels wide. That
        // gives 2 keys of 2 pixels up to 128 keys of 128 pixels.
        const int keySize = 2 << i;
        EXPECT_EQ(int(keys.size()), 2 << i);
        int largest = 0;
        for (const QImage& key : keys) {
            ASSERT_EQ(key.width(), keySize);
            ASSERT_EQ(key.height(), keySize);
            for (int y = 0; y < keySize; ++y)
                for (int x = 0; x < keySize; ++x)
                    largest = std::max(largest, pixel(key, x, y));
        }
        // No key pixel may exceed its octave's share, because the frame sums the octaves and must
        // not pass 255.
        EXPECT_LE(largest, CirrusNoise::keyRange(CirrusNoise::octaveLayout(256, 8), keySize))
            << "octave " << i;
    }
}

TEST_F(CirrusNoiseTest, CoverageCurve)
{
    const struct
    {
        // At coverage 100 and smoothness 0, any value above 0 jumps to 127. At coverage 0 the step
        // lies between 250 and 251.
        int coverage, smoothness, value, density;
    } cases[] = {{100, 0, 0, 0},    {100, 0, 1, 127},  {0, 0, 250, 0},       {0, 0, 251, 127},
                 {50, 100, 125, 0}, {50, 100, 126, 2}, {100, 100, 255, 235}, {100, 50, 10, 241}};
    for (const auto& c : cases)
        EXPECT_EQ(CirrusNoise::coverageValue(c.value, c.coverage, c.smoothness), c.density)
            << c.coverage << " " << c.smoothness << " " << c.value;

    QImage image(16, 1, QImage::Format_Grayscale8);
    for (int x = 0; x < 16; ++x)
        image.scanLine(0)[x] = uchar(x * 17);
    // The image is changed in place, and each pixel must equal coverageValue of its old value.
    CirrusNoise::applyCoverage(image, 60, 30);
    for (int x = 0; x < 16; ++x)
        EXPECT_EQ(pixel(image, x, 0), CirrusNoise::coverageValue(x * 17, 60, 30));
}

TEST_F(CirrusNoiseTest, ScaleLayerKeepsTheInputAtItsPixelsAndTilesSeamlessly)
{
    RandomGenerator random(8);
    const QImage input = CirrusNoise::randomNoise(4, random);
    // Scaling 4 pixels to 64 is a factor of 16, so input pixel (x, y) lands on (16x, 16y).
    const QImage scaled = CirrusNoise::scaleLayer(input, 64);
    ASSERT_EQ(scaled.width(), 64);
    ASSERT_EQ(scaled.format(), QImage::Format_Grayscale8);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(pixel(scaled, 16 * x, 16 * y), pixel(input, x, y));
    for (const Jumps& jumps : {columnJumps(scaled), rowJumps(scaled)})
        EXPECT_LE(jumps.acrossEdge, jumps.inside);

    // Scaling to the input's own size returns it pixel for pixel, and scaling down keeps the
    // grayscale format.
    EXPECT_EQ(largestDifference(CirrusNoise::scaleLayer(input, 4), input), 0);
    const QImage smaller = CirrusNoise::scaleLayer(scaled, 16);
    EXPECT_EQ(smaller.width(), 16);
    EXPECT_EQ(smaller.format(), QImage::Format_Grayscale8);
}

TEST_F(CirrusNoiseTest, FramesTileSeamlesslyAndTheirSequenceLoops)
{
    RandomGenerator random(12);
    const CirrusNoise noise(256, 3, random);
    constexpr int frames = 16;
    std::vector<QImage> loop;
    for (int j = 0; j < frames; ++j)
        loop.push_back(noise.buildFrame(j, frames, 100, 100));

    for (const QImage& frame : loop) {
        for (const Jumps& jumps : {columnJumps(frame), rowJumps(frame)}) {
            // A nonzero inside jump keeps the seam check from passing on a flat frame.
            EXPECT_GT(jumps.inside, 0);
            EXPECT_LE(jumps.acrossEdge, jumps.inside);
        }
    }
    // Going from the last frame back to the first changes the clouds no more than any step
    // within the loop.
    double largestStep = 0;
    for (int j = 0; j + 1 < frames; ++j)
        largestStep = std::max(largestStep, meanDifference(loop[j], loop[j + 1]));
    EXPECT_GT(largestStep, 0);
    // The closing step may be up to a quarter larger than the largest step within the loop.
    EXPECT_LE(meanDifference(loop[frames - 1], loop[0]), largestStep * 1.25);

    // A single frame, like the first frame of any loop, uses key 0 of every octave only.
    EXPECT_EQ(largestDifference(noise.buildFrame(0, 1, 100, 100), loop[0]), 0);
}

TEST_F(CirrusNoiseTest, SizeOneGivesNoOctaveAndClearFrames)
{
    RandomGenerator random(1);
    const CirrusNoise noise(256, 1, random);
    EXPECT_TRUE(noise.octaves().empty());
    // With no octave every summed value is 0, and coverageValue(0, 100, 0) is 0 (see the curve
    // cases), so the frame is empty.
    const QImage frame = noise.buildFrame(0, 1, 100, 0);
    EXPECT_EQ(frame.width(), 256);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
            ASSERT_EQ(pixel(frame, x, y), 0);
}
