#include "engine/terrain/lineofsight.h"

#include "engine/common/enginehelpers.h"

#include <algorithm>
#include <cmath>

namespace {

// How far each triangle of a cell reaches past the cell's outer sides.
constexpr float cellWidening = 0.00001f;
// The walk offsets of the further cells tested around a candidate in exact mode.
constexpr int walkOffsets[] = {1, -1, 2, -2, 3};

} // namespace

// The line and the walk along it: one unit per step along the longer horizontal axis.
struct LineOfSight::Walk
{
    Vec3 start;
    Vec3 direction;
    float stepX = 0;
    float stepZ = 0;
    bool xMajor = false;
};

bool LineOfSight::isLineFree(Vec3 start, Vec3 end, int* blockedCell, bool exact) const
{
    const float size = float(heightmap.getSize());
    const float top = 256 * heightmap.getRelativeScale();
    // No sample lies higher (also for a height range given upside down).
    const float aboveEverySample = std::max(top, 0.0f);
    Walk walk;
    walk.start = start;
    walk.direction = end - start;

    // Where the walk begins: where the line enters the height range. A horizontal line outside
    // the range has no such point and is walked from its start.
    float entryX = start.x, entryZ = start.z;
    if (start.y > top)
        intersectHorizontalPlane(start, walk.direction, &entryX, top, &entryZ);
    else if (start.y < 0)
        intersectHorizontalPlane(start, walk.direction, &entryX, 0, &entryZ);

    const float dx = end.x - entryX, dz = end.z - entryZ;
    float count;
    walk.xMajor = std::fabs(dx) > std::fabs(dz);
    if (walk.xMajor) {
        walk.stepX = dx >= 0 ? 1.0f : -1.0f;
        walk.stepZ = dz / std::fabs(dx);
        count = std::trunc(std::fabs(dx));
    } else {
        walk.stepZ = dz >= 0 ? 1.0f : -1.0f;
        walk.stepX = dz == 0 ? 0.0f : dx / std::fabs(dz);
        count = std::trunc(std::fabs(dz));
    }

    // Skip to the extent of the 3 x 3 copies, -size to 2 size on both axes.
    float t = 0;
    bool entersExtent = true;
    const auto skipAlong = [&](float from, float step) {
        if (from >= -size && from < 2 * size)
            return;
        if (step == 0) {
            entersExtent = false;
            return;
        }
        const float skip = from < -size ? (-size - from) / step : (from - 2 * size) / -step;
        if (skip > t)
            t = skip;
    };
    skipAlong(entryX, walk.stepX);
    skipAlong(entryZ, walk.stepZ);
    const int samples = entersExtent ? int(std::trunc(count - t)) : 0;
    bool entering = t != 0 && samples > 0;

    float x = entryX + t * walk.stepX, z = entryZ + t * walk.stepZ;
    bool seekingEntry = true;
    bool blocked = false;
    int cell[2] = {-1, -1};
    for (int i = 0; i < samples && !blocked; ++i) {
        const float ground = heightmap.smoothRelativeHeight(x, z);
        const float line = rayHeightAt(walk.start, walk.direction, x, z);
        if (entering && line > ground)
            entering = false;
        // Above every sample and still rising, the line can never again dip under the ground:
        // the rest of the walk, often thousands of samples towards the sun, would change nothing.
        if (seekingEntry && line > aboveEverySample && walk.direction.y >= 0)
            break;
        const bool candidate = seekingEntry ? ground > line : ground < line;
        if (candidate) {
            cell[0] = int(x);
            cell[1] = int(z);
            if (!exact || isBlockedAround(walk, x, z, cell))
                blocked = true;
            else
                seekingEntry = !seekingEntry;
        }
        x += walk.stepX;
        z += walk.stepZ;
    }
    if (!blocked && !entering)
        return true;
    if (!blocked)
        cell[0] = cell[1] = -1;
    if (blockedCell) {
        blockedCell[0] = cell[0];
        blockedCell[1] = cell[1];
    }
    return false;
}

// The cell at the sample, then the cells at the walk offsets, each with its two side cells; the
// first group with a hit names the blocking cell.
bool LineOfSight::isBlockedAround(const Walk& walk, float x, float z, int* cell) const
{
    if (hitsCellOrSides(walk, int(x), int(z))) {
        cell[0] = int(x);
        cell[1] = int(z);
        return true;
    }
    for (int offset : walkOffsets) {
        const int cellX = int(x + float(offset) * walk.stepX);
        const int cellZ = int(z + float(offset) * walk.stepZ);
        if (hitsCellOrSides(walk, cellX, cellZ)) {
            cell[0] = cellX;
            cell[1] = cellZ;
            return true;
        }
    }
    return false;
}

// The cell, then its two neighbours across the walk's minor axis.
bool LineOfSight::hitsCellOrSides(const Walk& walk, int x, int z) const
{
    if (intersectCell(walk.start, walk.direction, x, z))
        return true;
    if (walk.xMajor)
        return intersectCell(walk.start, walk.direction, x, z + 1) ||
               intersectCell(walk.start, walk.direction, x, z - 1);
    return intersectCell(walk.start, walk.direction, x + 1, z) ||
           intersectCell(walk.start, walk.direction, x - 1, z);
}

bool LineOfSight::intersectCell(const Vec3& start, const Vec3& direction, int x, int z) const
{
    const int size = heightmap.getSize();
    if (x < 0 || x >= size || z < 0 || z >= size)
        return false;
    // Split along the diagonal from (x + 1, z) to (x, z + 1), as the tiles draw the cell.
    const float e = cellWidening;
    const float left = float(x) - e, right = float(x + 1) + e;
    const float near = float(z) - e, far = float(z + 1) + e;
    const Vec3 lowerLeft(left, heightmap.relativeHeight(x, z), near);
    const Vec3 lowerRight(right, heightmap.relativeHeight(x + 1, z), near);
    const Vec3 upperLeft(left, heightmap.relativeHeight(x, z + 1), far);
    const Vec3 upperRight(right, heightmap.relativeHeight(x + 1, z + 1), far);
    Vec3 hit;
    return intersectRayTriangle(start, direction, lowerLeft, lowerRight, upperLeft, false, &hit) ||
           intersectRayTriangle(start, direction, upperRight, lowerRight, upperLeft, false, &hit);
}
