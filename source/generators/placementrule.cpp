/*
 * Weights a sample by where its height and slope fall relative to a rule's bands, each band edge
 * fading linearly over its fade width, and derives those widths from a smoothness.
 */
#include "generators/placementrule.h"

#include <algorithm>
#include <cstdint>

namespace {

constexpr double singlePercent = double(0.01f);
constexpr double degreesPerRadian = 57.295776;

} // namespace

int PlacementRule::heightFadeFor(int smoothness)
{
    return int(smoothness * singlePercent * 500);
}

int PlacementRule::slopeFadeFor(int smoothness)
{
    return int(smoothness * singlePercent * 30);
}

float PlacementRule::bandWeight(int height, float slope) const
{
    const float heightFactor = bandFactor(height, lowestHeight, highestHeight, heightFade);
    // Radians become whole degrees by truncation toward zero: 0.5 radians is 28.6 degrees, so 28.
    const int degrees = int(double(slope) * degreesPerRadian);
    const float slopeFactor = bandFactor(degrees, flattestSlope, steepestSlope, slopeFade);
    return std::min(heightFactor, slopeFactor);
}

float PlacementRule::bandFactor(int value, int lowest, int highest, int fade)
{
    // The distance is taken in 64 bits: bands and heights may be any ints.
    int64_t distance = 0;
    if (value < lowest)
        distance = int64_t(lowest) - value;
    else if (value > highest)
        distance = int64_t(value) - highest;
    else
        return 1;
    // Outside the band the distance is at least 1, so a fade of 0 returns 0 here and the division
    // never sees zero; fade 100 at distance 25 gives 0.75.
    if (distance > fade)
        return 0;
    return 1 - float(distance) / float(fade);
}
