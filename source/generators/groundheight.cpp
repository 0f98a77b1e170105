#include "generators/groundheight.h"

#include "data/heightmap.h"

#include <algorithm>
#include <cmath>

namespace {

// Heights in metres come from floats: a few millionths of a level are rounding, not erosion.
constexpr double levelTolerance = 0.001;

} // namespace

void setGroundHeight(Heightmap& heightmap, int x, int y, double metres)
{
    const double metresPerLevel = heightmap.getMetresPerLevel();
    if (!(metresPerLevel > 0.00001) || std::isnan(metres))
        return;
    double level = (metres - double(heightmap.getLowestHeight())) / metresPerLevel;
    const double nearest = std::round(level);
    if (std::abs(level - nearest) < levelTolerance)
        level = nearest;
    const int grey = int(std::clamp(std::floor(level), 0.0, 255.0));
    if (grey == heightmap.grey(x, y))
        return;
    // The middle of the level survives the heightmap's own truncation.
    const double middle = double(heightmap.getLowestHeight()) + (grey + 0.5) * metresPerLevel;
    heightmap.setHeight(x, y, float(middle));
}
