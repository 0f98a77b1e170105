/*
 * Builds looping cirrus noise. The constructor lays out octaves from the resolution and the cloud
 * size, then fills each octave with a ring of random key images whose values shrink as the keys
 * grow. buildFrame blends two neighbouring keys per octave at the frame's place in the loop,
 * scales each blend to full resolution, and sums the blends with saturation. It then maps the sum
 * through the coverage curve. The static helpers also serve the still preview.
 */
#include "generators/cirrusnoise.h"

#include "data/cornerweighttable.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace {

QImage greyImage(int side)
{
    QImage image(side, side, QImage::Format_Grayscale8);
    image.fill(0);
    return image;
}

} // namespace

CirrusNoise::OctaveLayout CirrusNoise::octaveLayout(int resolution, int size)
{
    // Counts halvings until the side is 2 or less, then takes a share of them that grows with
    // size. At resolution 1024 there are 9 halvings: size 8 gives 9 octaves, smallest keys of 2
    // pixels and an amplitude of 1024*2*256/2046 = 256, while size 4 gives 3 octaves from keys of
    // 128.
    int halvings = 0;
    for (int side = resolution; side > 2; side /= 2)
        ++halvings;
    OctaveLayout layout;
    layout.count = halvings * (size - 1) / 7;
    layout.smallestKeySize = resolution >> layout.count;
    layout.amplitude = int(int64_t(resolution) * layout.smallestKeySize * 256 /
                           (2 * int64_t(resolution) - layout.smallestKeySize));
    return layout;
}

int CirrusNoise::keyRange(const OctaveLayout& layout, int keySize)
{
    // At 1024 pixels and size 8 the finest octave's share is -1, which would turn the largest
    // random draw into 255: a speck of full cloud.
    return std::max(0, layout.amplitude / keySize - 1);
}

CirrusNoise::CirrusNoise(int resolution, int size, RandomGenerator& random)
    : resolution(resolution), layout(octaveLayout(resolution, size))
{
    for (int i = 0; i < layout.count; ++i)
        createOctave(i, layout.smallestKeySize << i, random);
}

void CirrusNoise::createOctave(int index, int keySize, RandomGenerator& random)
{
    const int64_t range = keyRange(layout, keySize);
    std::vector<QImage>& keys = keyRings.emplace_back();
    // Octave index holds 2 << index keys, 2 for the first octave and 16 for the fourth; each pixel
    // runs from 0 to range, with the product taken in 64 bits.
    for (int k = 0; k < 2 << index; ++k) {
        QImage key = greyImage(keySize);
        for (int y = 0; y < keySize; ++y) {
            uchar* line = key.scanLine(y);
            for (int x = 0; x < keySize; ++x)
                line[x] = uchar(range * random.next() / RandomGenerator::maximum);
        }
        keys.push_back(std::move(key));
    }
}

QImage CirrusNoise::buildFrame(int frame, int frames, int coverage, int smoothness) const
{
    const float t = float(frame) / float(frames);
    QImage sum = greyImage(resolution);
    for (const std::vector<QImage>& keys : keyRings) {
        const int count = int(keys.size());
        // For 4 keys and 8 frames, frame 3 gives p = 1.5, blending keys 1 and 2 half and half;
        // frame 7 gives p = 3.5, blending key 3 with key 0, which closes the loop.
        const float p = float(count) * t;
        const int a = int(std::floor(p)) % count;
        const int b = (a + 1) % count;
        const float f = p - std::floor(p);
        const QImage& first = keys[a];
        const QImage& second = keys[b];
        const int keySize = first.width();
        QImage blended = greyImage(keySize);
        for (int y = 0; y < keySize; ++y) {
            const uchar* from = first.constScanLine(y);
            const uchar* to = second.constScanLine(y);
            uchar* line = blended.scanLine(y);
            for (int x = 0; x < keySize; ++x)
                line[x] = uchar(float(from[x]) * (1.0f - f) + float(to[x]) * f);
        }
        const QImage scaled = scaleLayer(blended, resolution);
        for (int y = 0; y < resolution; ++y) {
            const uchar* source = scaled.constScanLine(y);
            uchar* line = sum.scanLine(y);
            // The sum saturates at 255, so stacked octaves clip rather than wrap.
            for (int x = 0; x < resolution; ++x)
                line[x] = uchar(std::min(255, line[x] + source[x]));
        }
    }
    applyCoverage(sum, coverage, smoothness);
    return sum;
}

QImage CirrusNoise::scaleLayer(const QImage& input, int size)
{
    const int side = input.width();
    // Converted to 8-bit grey, so every path returns the same format.
    if (size < side)
        return input.scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
            .convertToFormat(QImage::Format_Grayscale8);
    if (size == side)
        return input.copy();

    QImage output = greyImage(size);
    const float step = float(side) / float(size);
    for (int y = 0; y < size; ++y) {
        const float inputY = float(y) * step;
        const int y0 = int(inputY);
        const uchar* line0 = input.constScanLine(y0);
        // Neighbours wrap with % side, so the last row and column blend towards the first and the
        // scaled layer tiles.
        const uchar* line1 = input.constScanLine((y0 + 1) % side);
        uchar* line = output.scanLine(y);
        for (int x = 0; x < size; ++x) {
            const float inputX = float(x) * step;
            const int x0 = int(inputX);
            const int x1 = (x0 + 1) % side;
            float w00, w10, w01, w11;
            getCornerWeights(inputX, inputY, &w00, &w10, &w01, &w11);
            line[x] = uchar(float(line0[x0]) * w00 + float(line0[x1]) * w10 +
                            float(line1[x0]) * w01 + float(line1[x1]) * w11);
        }
    }
    return output;
}

int CirrusNoise::coverageValue(int v, int coverage, int smoothness)
{
    // The threshold is (100 - coverage) * 250 / 100. Coverage 60 sets it at 100, so v = 110 gives
    // d = 10. Smoothness 0 then gives 255 - 0.5^10 * 255 = 254, and smoothness 100 gives 255 -
    // 0.99^10 * 255 = 24; d = 0 always gives 0.
    const int d = std::max(0, v - (100 - coverage) * 250 / 100);
    const float base = float(smoothness) * 0.0049f + 0.5f;
    return int(255.0f - std::pow(base, float(d)) * 255.0f);
}

void CirrusNoise::applyCoverage(QImage& image, int coverage, int smoothness)
{
    std::array<uchar, 256> curve;
    // The curve is computed once per image, all 256 values, and then applied by lookup.
    for (int v = 0; v < 256; ++v)
        curve[v] = uchar(coverageValue(v, coverage, smoothness));
    for (int y = 0; y < image.height(); ++y) {
        uchar* line = image.scanLine(y);
        for (int x = 0; x < image.width(); ++x)
            line[x] = curve[line[x]];
    }
}

QImage CirrusNoise::randomNoise(int side, RandomGenerator& random)
{
    QImage noise = greyImage(side);
    for (int y = 0; y < side; ++y) {
        uchar* line = noise.scanLine(y);
        for (int x = 0; x < side; ++x)
            line[x] = uchar(random.next() * 255 / RandomGenerator::maximum);
    }
    return noise;
}
