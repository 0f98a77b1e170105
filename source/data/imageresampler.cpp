/*
 * Resizes an interleaved 8-bit plane in two separable passes. makeTaps turns each target column
 * and each target row into up to four clamped source indices with weights; resample applies the
 * column taps to every source row into a float buffer, then the row taps to that buffer. All
 * channels of a pixel share its taps, and samples beyond the border repeat the edge pixel.
 */
#include "data/imageresampler.h"

#include <algorithm>
#include <cmath>

namespace {

// The source samples one target coordinate reads and their weights.
struct Taps
{
    int first[4] = {0, 0, 0, 0};
    float weight[4] = {0, 0, 0, 0};
    int count = 0;
};

// The Catmull-Rom kernel is 1 at distance 0 and 0 at distances 1 and 2 and beyond. Between 1 and 2
// it is slightly negative (about -0.06 at 1.5), so bicubic sums can leave 0 to 255 and toByte
// clamps them.
float catmullRom(float distance)
{
    const float d = std::fabs(distance);
    if (d < 1.0f)
        return (1.5f * d - 2.5f) * d * d + 1.0f;
    if (d < 2.0f)
        return ((-0.5f * d + 2.5f) * d - 4.0f) * d + 2.0f;
    return 0.0f;
}

std::vector<Taps> makeTaps(int sourceSize, int targetSize, Image::ResampleMode mode)
{
    std::vector<Taps> taps(static_cast<size_t>(targetSize));
    const double scale = double(sourceSize) / double(targetSize);
    for (int i = 0; i < targetSize; ++i) {
        Taps& tap = taps[size_t(i)];
        if (mode == Image::ResampleMode::Nearest) {
            // Picks the source pixel under the target pixel's centre in integers: for 4 source and
            // 2 target pixels, i = 0 gives 1 * 4 / 4 = 1 and i = 1 gives 3 * 4 / 4 = 3.
            const int64_t index = (2 * int64_t(i) + 1) * sourceSize / (2 * int64_t(targetSize));
            tap.first[0] = int(std::min<int64_t>(index, sourceSize - 1));
            tap.weight[0] = 1.0f;
            tap.count = 1;
            continue;
        }
        // Maps the target centre onto source centres. Going from 2 to 4 pixels, i = 0 lands at
        // -0.25 and clamps to 0, and i = 3 lands at 1.25 and clamps to 1, so the border pixels
        // copy the edge.
        const double position = std::clamp((i + 0.5) * scale - 0.5, 0.0, double(sourceSize - 1));
        const int base = int(position);
        const float fraction = float(position - base);
        if (mode == Image::ResampleMode::Bilinear) {
            tap.first[0] = base;
            tap.first[1] = std::min(base + 1, sourceSize - 1);
            tap.weight[0] = 1.0f - fraction;
            tap.weight[1] = fraction;
            tap.count = 2;
            continue;
        }
        for (int k = 0; k < 4; ++k) {
            tap.first[k] = std::clamp(base - 1 + k, 0, sourceSize - 1);
            // The four taps sit at distances -1 - fraction, -fraction, 1 - fraction and 2 -
            // fraction; at fraction 0 their weights are 0, 1, 0, 0, which copies the pixel
            // unchanged.
            tap.weight[k] = catmullRom(float(k - 1) - fraction);
        }
        tap.count = 4;
    }
    return taps;
}

uint8_t toByte(float value)
{
    // Adding 0.5 before the truncating conversion rounds to nearest: 127.6 becomes 128.
    return uint8_t(std::clamp(value, 0.0f, 255.0f) + 0.5f);
}

} // namespace

std::vector<uint8_t> ImageResampler::resample(const std::vector<uint8_t>& source, int sourceWidth,
                                              int sourceHeight, int channels, int targetWidth,
                                              int targetHeight, Image::ResampleMode mode)
{
    const std::vector<Taps> columns = makeTaps(sourceWidth, targetWidth, mode);
    const std::vector<Taps> rows = makeTaps(sourceHeight, targetHeight, mode);
    const size_t sourceRow = size_t(sourceWidth) * size_t(channels);
    const size_t targetRow = size_t(targetWidth) * size_t(channels);

    // Horizontal pass into floats, one row per source row.
    std::vector<float> between(targetRow * size_t(sourceHeight));
    for (int y = 0; y < sourceHeight; ++y) {
        const uint8_t* in = source.data() + size_t(y) * sourceRow;
        float* out = between.data() + size_t(y) * targetRow;
        for (int x = 0; x < targetWidth; ++x) {
            const Taps& tap = columns[size_t(x)];
            for (int c = 0; c < channels; ++c) {
                float sum = 0.0f;
                for (int k = 0; k < tap.count; ++k)
                    sum += tap.weight[k] * float(in[size_t(tap.first[k]) * channels + c]);
                out[size_t(x) * channels + c] = sum;
            }
        }
    }

    std::vector<uint8_t> target(targetRow * size_t(targetHeight));
    for (int y = 0; y < targetHeight; ++y) {
        const Taps& tap = rows[size_t(y)];
        uint8_t* out = target.data() + size_t(y) * targetRow;
        // One index covers every channel of the row, since the vertical taps are the same for all
        // of them; rounding happens only after this pass.
        for (size_t i = 0; i < targetRow; ++i) {
            float sum = 0.0f;
            for (int k = 0; k < tap.count; ++k)
                sum += tap.weight[k] * between[size_t(tap.first[k]) * targetRow + i];
            out[i] = toByte(sum);
        }
    }
    return target;
}
