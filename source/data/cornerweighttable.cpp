#include "data/cornerweighttable.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace {

struct CornerWeights
{
    float w00, w10, w01, w11;
};

// Entry (i, j) at index i + j x steps.
std::vector<CornerWeights> cornerWeightTable;
int cornerWeightSteps = 0;

// Each corner weighs max(0, 1 - its distance to the position); the four are scaled to sum 1.
// Inside a unit cell the nearest corner is at most 0.71 away, so the sum is never 0.
CornerWeights computeCornerWeights(float fx, float fy)
{
    const float gx = 1 - fx;
    const float gy = 1 - fy;
    const float w00 = std::max(0.0f, 1 - std::sqrt(fx * fx + fy * fy));
    const float w10 = std::max(0.0f, 1 - std::sqrt(gx * gx + fy * fy));
    const float w01 = std::max(0.0f, 1 - std::sqrt(fx * fx + gy * gy));
    const float w11 = std::max(0.0f, 1 - std::sqrt(gx * gx + gy * gy));
    const float sum = w00 + w10 + w01 + w11;
    return {w00 / sum, w10 / sum, w01 / sum, w11 / sum};
}

// The fractional part in [0, 1); x - floor(x) may round up to 1 for tiny negative x.
float fractionalPart(float v)
{
    if (!std::isfinite(v))
        return 0;
    const float fraction = v - std::floor(v);
    return fraction < 1 ? fraction : 0;
}

int tableIndex(float fraction)
{
    return std::min(int(float(cornerWeightSteps) * fraction), cornerWeightSteps - 1);
}

} // namespace

void createCornerWeightTable(int steps)
{
    destroyCornerWeightTable();
    if (steps < 1)
        return;
    cornerWeightTable.resize(size_t(steps) * size_t(steps));
    for (int j = 0; j < steps; ++j) {
        for (int i = 0; i < steps; ++i) {
            cornerWeightTable[size_t(i) + size_t(j) * size_t(steps)] =
                computeCornerWeights(float(i) / float(steps), float(j) / float(steps));
        }
    }
    cornerWeightSteps = steps;
}

void destroyCornerWeightTable()
{
    cornerWeightTable = {};
    cornerWeightSteps = 0;
}

void getCornerWeights(float x, float y, float* w00, float* w10, float* w01, float* w11)
{
    const float fx = fractionalPart(x);
    const float fy = fractionalPart(y);
    const CornerWeights weights =
        cornerWeightSteps > 0
            ? cornerWeightTable[size_t(tableIndex(fx)) +
                                size_t(tableIndex(fy)) * size_t(cornerWeightSteps)]
            : computeCornerWeights(fx, fy);
    *w00 = weights.w00;
    *w10 = weights.w10;
    *w01 = weights.w01;
    *w11 = weights.w11;
}
