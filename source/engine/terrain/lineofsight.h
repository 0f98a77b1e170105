// Whether the ground of a heightmap blocks a straight line: the walk along the line that compares
// it with the smooth surface and, in exact mode, tests the triangles of the cells where it dips
// under that surface. Reads the heightmap only and allocates nothing, so any thread may walk while
// nobody changes the map. Borrows the heightmap from its owner (the terrain).
#pragma once

#include "data/heightmap.h"
#include "data/vec3.h"

class LineOfSight
{
public:
    explicit LineOfSight(const Heightmap& heightmap) : heightmap(heightmap) {}

    // True when the ground does not block the line from start to end. Otherwise blockedCell, when
    // given, receives the x and z of the blocking cell, or (-1, -1) when the line came in from
    // outside the 3 x 3 copies and was never seen above the ground.
    bool isLineFree(Vec3 start, Vec3 end, int* blockedCell, bool exact) const;
    // Whether the line through start along direction meets one of the two triangles of cell
    // (x, z), each widened a little on its outer sides; false for a cell outside the map.
    bool intersectCell(const Vec3& start, const Vec3& direction, int x, int z) const;

private:
    struct Walk;

    bool isBlockedAround(const Walk& walk, float x, float z, int* cell) const;
    bool hitsCellOrSides(const Walk& walk, int x, int z) const;

    const Heightmap& heightmap;
};
