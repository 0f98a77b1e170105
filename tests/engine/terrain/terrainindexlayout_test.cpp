// The shared index layouts of the terrain tiles: counts, winding, which vertices each seam edge
// uses, and that the grid's interior with any pair of seam strips covers the tile exactly once.
#include "engine/terrain/terrainindexlayout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

using namespace TerrainIndexLayout;

namespace {

// A vertex position in grid units, with x the column and z the row, as triangles() derives it from
// an index.
struct Point
{
    float x, z;
};

// Keeps the corners for geometry checks and the raw indices for comparing triangles by vertex
// identity in canonical().
struct Triangle
{
    std::array<Point, 3> corners;
    std::array<int, 3> indices;
};

// Splits an index list into consecutive triples, starting at index first and taking at most count
// triangles, and maps each index to column index % verticesPerSide and row index /
// verticesPerSide; a trailing partial triple is dropped by the i + 2 < size() test, and the
// default count takes every whole triangle.
std::vector<Triangle> triangles(const std::vector<uint16_t>& indices, size_t first = 0,
                                size_t count = SIZE_MAX)
{
    std::vector<Triangle> list;
    for (size_t i = first; i / 3 < first / 3 + count && i + 2 < indices.size(); i += 3) {
        Triangle triangle;
        for (int k = 0; k < 3; ++k) {
            const int index = indices[i + size_t(k)];
            triangle.indices[size_t(k)] = index;
            triangle.corners[size_t(k)] = {float(index % verticesPerSide),
                                           float(index / verticesPerSide)};
        }
        list.push_back(triangle);
    }
    return list;
}

// Twice the signed area in the x-z plane; negative for a triangle listed clockwise seen from above.
float signedArea(const Triangle& t)
{
    // The cross product of b − a and c − a; corners (0,0), (0,1), (1,0) give 0·0 − 1·1 = −1.
    const auto& [a, b, c] = t.corners;
    return (b.x - a.x) * (c.z - a.z) - (b.z - a.z) * (c.x - a.x);
}

// Strict point-in-triangle test by the sign of p against each edge, accepting either winding; a
// point exactly on an edge gives a zero and counts as outside, which is why the coverage test
// needs points off every edge.
bool contains(const Triangle& t, Point p)
{
    const auto side = [&](Point a, Point b) {
        return (b.x - a.x) * (p.z - a.z) - (b.z - a.z) * (p.x - a.x);
    };
    const auto& [a, b, c] = t.corners;
    const float ab = side(a, b), bc = side(b, c), ca = side(c, a);
    return (ab < 0 && bc < 0 && ca < 0) || (ab > 0 && bc > 0 && ca > 0);
}

// Points spread over the tile by a fixed sequence, so none lies on an edge.
std::vector<Point> scatteredPoints(int count)
{
    std::vector<Point> points;
    // A fixed seed makes every run test the same points, so a failure reports a reproducible
    // position.
    uint32_t state = 7;
    const auto next = [&] {
        // A linear congruential step; unsigned arithmetic wraps modulo 2^32.
        state = state * 1664525u + 1013904223u;
        // The top 24 bits divided by 2^24 give a value in [0, 1), scaled to the tile's extent [0,
        // cellsPerSide).
        return float(state >> 8) / float(1 << 24) * cellsPerSide;
    };
    for (int i = 0; i < count; ++i) {
        const float x = next();
        points.push_back({x, next()});
    }
    return points;
}

// The interior of the grid of lod, the row seam towards rowLod and the column seam towards
// columnLod, as the terrain draws a tile that needs seams.
std::vector<Triangle> seamedTile(int lod, int rowLod, int columnLod)
{
    const int step = lodStep(lod);
    // The grid at this level has cellsPerSide / step cells per side; its interior drops the outer
    // row and column, leaving (n − 1)² cells of two triangles each, so with the 32 cells the
    // counts test expects, level 0 keeps 2·31·31 = 1922 of its 2048 triangles, and the 126 left
    // over match two seams of 63.
    const size_t interior = size_t(2 * (cellsPerSide / step - 1) * (cellsPerSide / step - 1));
    // Takes the first interior triangles of the grid, so this relies on the grid listing its
    // interior cells before its outer ones.
    std::vector<Triangle> tile = triangles(gridIndices(lod), 0, interior);
    for (const Triangle& t : triangles(rowSeamIndices(lod, rowLod)))
        tile.push_back(t);
    for (const Triangle& t : triangles(columnSeamIndices(lod, columnLod)))
        tile.push_back(t);
    return tile;
}

// The indices rotated to start at the smallest, which keeps the winding.
std::array<int, 3> canonical(const Triangle& t)
{
    // Rotating rather than sorting keeps the cyclic order, so two listings of one triangle compare
    // equal while a reversed winding does not.
    std::array<int, 3> i = t.indices;
    std::rotate(i.begin(), std::min_element(i.begin(), i.end()), i.end());
    return i;
}

} // namespace

TEST(TerrainIndexLayoutTest, StepsAndCountsOfEveryLevelAndPair)
{
    const int steps[] = {1, 2, 4, 8};
    const int gridCounts[] = {2048, 512, 128, 32};
    for (int lod = 0; lod < levelCount; ++lod) {
        EXPECT_EQ(lodStep(lod), steps[lod]);
        EXPECT_EQ(gridTriangles(lod), gridCounts[lod]);
        // Three indices per triangle: 3 · 2048 / step².
        EXPECT_EQ(gridIndices(lod).size(), size_t(6144 / (steps[lod] * steps[lod])));
        for (int neighbour = 0; neighbour < levelCount; ++neighbour) {
            // One triangle per vertex interval on each side of the seam, less one; level 1 towards
            // level 3 gives 16 + 4 − 1 = 19 triangles and 57 indices.
            const size_t expected = size_t(32 / steps[lod] + 32 / steps[neighbour] - 1);
            EXPECT_EQ(seamTriangles(lod, neighbour), int(expected));
            EXPECT_EQ(rowSeamIndices(lod, neighbour).size(), 3 * expected);
            EXPECT_EQ(columnSeamIndices(lod, neighbour).size(), 3 * expected);
        }
    }
    // Levels outside 0 to levelCount − 1 give step 0 and empty index lists.
    for (int invalid : {-1, 4})
        EXPECT_EQ(lodStep(invalid), 0);
    EXPECT_TRUE(gridIndices(4).empty());
    EXPECT_TRUE(rowSeamIndices(0, 4).empty());
}

TEST(TerrainIndexLayoutTest, EveryTriangleIsClockwiseSeenFromAboveAndInsideTheTile)
{
    for (int lod = 0; lod < levelCount; ++lod) {
        // The grid and both seams towards every neighbour level, all checked alike.
        std::vector<std::vector<uint16_t>> layouts = {gridIndices(lod)};
        for (int neighbour = 0; neighbour < levelCount; ++neighbour) {
            layouts.push_back(rowSeamIndices(lod, neighbour));
            layouts.push_back(columnSeamIndices(lod, neighbour));
        }
        for (const std::vector<uint16_t>& layout : layouts) {
            // Every index must address a vertex of this tile.
            for (uint16_t index : layout)
                ASSERT_LT(index, vertexCount);
            for (const Triangle& t : triangles(layout))
                ASSERT_LT(signedArea(t), 0) << "lod " << lod;
        }
    }
}

TEST(TerrainIndexLayoutTest, SeamEdgesUseTheNeighbourStepOutsideAndTheOwnStepInside)
{
    for (int lod = 0; lod < levelCount; ++lod) {
        const int a = lodStep(lod);
        for (int neighbour = 0; neighbour < levelCount; ++neighbour) {
            const int b = lodStep(neighbour);
            for (uint16_t index : rowSeamIndices(lod, neighbour)) {
                const int column = index % verticesPerSide, row = index / verticesPerSide;
                // Row seam vertices lie only on the outer row cellsPerSide or on the row one own
                // step inside it.
                ASSERT_TRUE(row == cellsPerSide || row == cellsPerSide - a);
                // Outer vertices follow the neighbour's spacing, inner ones the tile's own; level
                // 0 towards level 2 allows only outer columns divisible by 4.
                ASSERT_EQ(column % (row == cellsPerSide ? b : a), 0);
            }
            for (uint16_t index : columnSeamIndices(lod, neighbour)) {
                const int column = index % verticesPerSide, row = index / verticesPerSide;
                // The column seam mirrors this on column 0 and the column one own step inside.
                ASSERT_TRUE(column == 0 || column == a);
                ASSERT_EQ(row % (column == 0 ? b : a), 0);
            }
        }
    }
}

TEST(TerrainIndexLayoutTest, InteriorAndSeamsCoverTheTileExactlyOnceForEveryLevelCombination)
{
    // The same 300 points serve all 64 level combinations.
    const std::vector<Point> points = scatteredPoints(300);
    for (int lod = 0; lod < levelCount; ++lod) {
        const std::vector<Triangle> grid = triangles(gridIndices(lod));
        for (int rowLod = 0; rowLod < levelCount; ++rowLod) {
            for (int columnLod = 0; columnLod < levelCount; ++columnLod) {
                const std::vector<Triangle> tile = seamedTile(lod, rowLod, columnLod);
                float area = 0;
                for (const Triangle& t : tile)
                    area -= signedArea(t) / 2;
                ASSERT_FLOAT_EQ(area, 1024) << lod << rowLod << columnLod;
                for (const Point& p : points) {
                    const auto covering =
                        std::count_if(tile.begin(), tile.end(),
                                      [&](const Triangle& t) { return contains(t, p); });
                    // Exactly one covering triangle per point rules out gaps and overlaps that the
                    // area sum alone could cancel out.
                    ASSERT_EQ(covering, 1) << "lod " << lod << ", row " << rowLod << ", column "
                                           << columnLod << " at " << p.x << ", " << p.z;
                }
            }
        }
        // The unseamed grid on its own must cover each point once as well.
        for (const Point& p : points) {
            ASSERT_EQ(std::count_if(grid.begin(), grid.end(),
                                    [&](const Triangle& t) { return contains(t, p); }),
                      1);
        }
    }
}

// When both seams face the tile's own level, interior plus seams must be the same set of triangles
// as the plain grid; sorting the canonical triples ignores the order in which they are listed.
TEST(TerrainIndexLayoutTest, SeamsTowardsTheSameLevelAreTheGridsOwnOuterQuads)
{
    for (int lod = 0; lod < levelCount; ++lod) {
        std::vector<std::array<int, 3>> grid, seamed;
        for (const Triangle& t : triangles(gridIndices(lod)))
            grid.push_back(canonical(t));
        for (const Triangle& t : seamedTile(lod, lod, lod))
            seamed.push_back(canonical(t));
        std::sort(grid.begin(), grid.end());
        std::sort(seamed.begin(), seamed.end());
        EXPECT_EQ(grid, seamed) << "lod " << lod;
    }
}
