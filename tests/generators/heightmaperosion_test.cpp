/*
 * Checks HeightmapErosion on a square grid that wraps at its edges. drop() walks a path downhill,
 * numbering the cells it visits from 1, then lowers the path cells and limits the slopes beside
 * them. visit() reads those numbers, changedCells() lists every cell whose height changed, and
 * clearChangedCells() empties that list and resets the numbers for the next drop. layerValue()
 * picks a layer by height band, and smooth() blurs the grid in place with a 3 by 3 kernel whose
 * weights sum to 16.
 */
#include "generators/heightmaperosion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

namespace {

// The eight neighbours of a cell. Coordinates may go to -1 or one past the last cell, and the grid
// wraps them.
constexpr int neighbourOffsets[8][2] = {{-1, -1}, {-1, 0}, {-1, 1}, {0, -1},
                                        {0, 1},   {1, -1}, {1, 0},  {1, 1}};

// A grid of rough noise, far steeper than any slope limit allows.
void fillWithNoise(HeightmapErosion& erosion, uint32_t seed)
{
    RandomGenerator noise(seed);
    for (int x = 0; x < erosion.size(); ++x)
        for (int y = 0; y < erosion.size(); ++y)
            erosion.setHeight(x, y, float(noise.next()) / float(RandomGenerator::maximum));
}

// Row-major, cell x + y * size, matching the index used by before().
std::vector<float> snapshot(const HeightmapErosion& erosion)
{
    std::vector<float> heights;
    for (int y = 0; y < erosion.size(); ++y)
        for (int x = 0; x < erosion.size(); ++x)
            heights.push_back(erosion.height(x, y));
    return heights;
}

struct PathCell
{
    int x, y, number;
};

// Unvisited cells read 0. Sorting by number rebuilds the order of the walk.
std::vector<PathCell> pathOf(const HeightmapErosion& erosion)
{
    std::vector<PathCell> path;
    for (int y = 0; y < erosion.size(); ++y)
        for (int x = 0; x < erosion.size(); ++x)
            if (erosion.visit(x, y) != 0)
                path.push_back({x, y, erosion.visit(x, y)});
    std::sort(path.begin(), path.end(),
              [](const PathCell& a, const PathCell& b) { return a.number < b.number; });
    return path;
}

} // namespace

class HeightmapErosionTest : public ::testing::Test
{
protected:
    static constexpr int size = 48;
    RandomGenerator random{7};
    // random is declared first because the erosion is built from it.
    HeightmapErosion erosion{size, HeightmapErosion::Layers{}, random};

    float before(const std::vector<float>& heights, int x, int y) const
    {
        // Adding size before % lets -1 wrap to size - 1; it works for offsets down to -size.
        return heights[((x + size) % size) + ((y + size) % size) * size];
    }
};

TEST_F(HeightmapErosionTest, WalkNumbersItsCellsOnceAndGoesToTheLowestUnvisitedNeighbour)
{
    fillWithNoise(erosion, 3);
    for (int drop = 0; drop < 20; ++drop) {
        const std::vector<float> heights = snapshot(erosion);
        const int length = erosion.drop();
        const std::vector<PathCell> path = pathOf(erosion);
        ASSERT_EQ(int(path.size()), length);
        for (int k = 0; k < length; ++k)
            ASSERT_EQ(path[k].number, k + 1);
        for (int k = 0; k + 1 < length; ++k) {
            // Among the neighbours still unvisited when cell k was left, none is lower than the
            // one the walk took (a line search after a dead end is the only other move).
            const PathCell& from = path[k];
            const PathCell& to = path[k + 1];
            // 2 lies above any noise height, which is at most 1, so it marks "no unvisited
            // neighbour".
            float lowestUnvisited = 2.0f;
            for (const auto& offset : neighbourOffsets) {
                const int x = from.x + offset[0], y = from.y + offset[1];
                // A neighbour numbered after from was still unvisited when the walk left from.
                if (erosion.visit(x, y) == 0 || erosion.visit(x, y) > from.number)
                    lowestUnvisited = std::min(lowestUnvisited, before(heights, x, y));
            }
            if (lowestUnvisited < 2.0f) {
                EXPECT_EQ(before(heights, to.x, to.y), lowestUnvisited) << "step " << k;
            }
        }
        // Clears the numbers and the list, so the next drop walks a fresh grid.
        erosion.clearChangedCells();
    }
}

TEST_F(HeightmapErosionTest, WalkBackLowersThePathAndLimitsTheSlopesBesideIt)
{
    fillWithNoise(erosion, 11);
    int limitedCells = 0;
    for (int drop = 0; drop < 30; ++drop) {
        const std::vector<float> heights = snapshot(erosion);
        erosion.drop();
        const std::vector<PathCell> path = pathOf(erosion);
        EXPECT_EQ(erosion.height(path[0].x, path[0].y), before(heights, path[0].x, path[0].y))
            << "the start cell is not lowered";
        for (const PathCell& cell : path) {
            const float old = before(heights, cell.x, cell.y);
            const float now = erosion.height(cell.x, cell.y);
            if (now == old)
                continue;
            // A lowered cell drops by old / (layer * 1000). For example, old 0.5 with layer 0.01
            // gives 0.5 - 0.05 = 0.45.
            EXPECT_FLOAT_EQ(now, old - old / (erosion.layerValue(old) * 1000.0f));
            for (const auto& offset : neighbourOffsets) {
                const int x = cell.x + offset[0], y = cell.y + offset[1];
                if (erosion.visit(x, y) != 0)
                    continue;
                // An unvisited neighbour may stand at most one layer value above the lowered cell;
                // the factor 1.00001 allows for float rounding.
                EXPECT_LE(erosion.height(x, y) - now, erosion.layerValue(now) * 1.00001f)
                    << "beside (" << cell.x << ", " << cell.y << ")";
                // Counts the neighbours that were changed, so the limit is known to have acted.
                limitedCells += erosion.height(x, y) != before(heights, x, y);
            }
        }
    }
    EXPECT_GT(limitedCells, 0);
}

TEST_F(HeightmapErosionTest, ListsEveryChangedCellOnceAndResetsThePreviousPath)
{
    fillWithNoise(erosion, 5);
    for (int drop = 0; drop < 10; ++drop) {
        const std::vector<float> heights = snapshot(erosion);
        const int length = erosion.drop();
        const std::vector<int>& changed = erosion.changedCells();
        const std::set<int> unique(changed.begin(), changed.end());
        // A set of the same size as the list means no cell is listed twice.
        EXPECT_EQ(unique.size(), changed.size());
        int visited = 0;
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                visited += erosion.visit(x, y) != 0;
                if (erosion.height(x, y) != before(heights, x, y)) {
                    EXPECT_TRUE(unique.count(x + y * size)) << x << ", " << y;
                }
            }
        }
        // The visited cells are exactly the path, so the clear after each drop has reset the
        // previous path.
        EXPECT_EQ(visited, length);
        erosion.clearChangedCells();
        EXPECT_TRUE(erosion.changedCells().empty());
    }
}

TEST(HeightmapErosionWalkTest, EndsOnTinyAndFlatGrids)
{
    // Every neighbour of a one-cell grid is the cell itself; a flat grid gives ties everywhere.
    for (int size : {1, 2, 3, 64}) {
        RandomGenerator random(size);
        HeightmapErosion erosion(size, {}, random);
        for (int drop = 0; drop < 5; ++drop) {
            const int length = erosion.drop();
            EXPECT_GE(length, 1) << size;
            // A path never holds more cells than the grid or the maximumPathCells cap.
            EXPECT_LE(length, std::min(size * size, HeightmapErosion::maximumPathCells)) << size;
        }
    }
}

TEST(HeightmapErosionLayerTest, PicksTheLayerOfTheHeightsBand)
{
    RandomGenerator random;
    const HeightmapErosion erosion(4, {0.01f, 0.02f, 0.03f, 0.3f, 0.6f, 0.5f}, random);
    const struct
    {
        float height, layer;
    } cases[] = {{0.0f, 0.01f},    {0.2999f, 0.01f}, {0.3f, 0.02f},
                 {0.5999f, 0.02f}, {0.6f, 0.03f},    {1.0f, 0.03f}};
    for (const auto& c : cases)
        EXPECT_EQ(erosion.layerValue(c.height), c.layer) << c.height;
}

TEST(HeightmapErosionSmoothTest, WeighsCentreEdgesAndCornersAndWraps)
{
    RandomGenerator random;
    HeightmapErosion erosion(5, {}, random);
    for (int x = 0; x < 5; ++x)
        for (int y = 0; y < 5; ++y)
            erosion.setHeight(x, y, 0.75f);
    // Weights summing to 16 leave a flat grid unchanged.
    erosion.smooth();
    for (int x = 0; x < 5; ++x)
        for (int y = 0; y < 5; ++y)
            EXPECT_FLOAT_EQ(erosion.height(x, y), 0.75f) << "the weights sum to 16";

    // A spike in the first cell: it keeps 4/16 of itself, and its neighbour (0, 1), replaced
    // next, sees the new value with the edge weight 2.
    HeightmapErosion first(5, {}, random);
    first.setHeight(0, 0, 1.0f);
    first.smooth();
    EXPECT_FLOAT_EQ(first.height(0, 0), 0.25f);
    // Cell (0, 0) is replaced first, so (0, 1) already sees 0.25 and gets 2 * 0.25 / 16 = 0.03125.
    EXPECT_FLOAT_EQ(first.height(0, 1), 2.0f * 0.25f / 16.0f);

    // A spike in the last cell reaches the first cell across both wrapped edges with the
    // corner weight 1.
    HeightmapErosion last(5, {}, random);
    last.setHeight(4, 4, 1.0f);
    last.smooth();
    // (4, 4) is the diagonal neighbour of (0, 0) across both wrapped edges, so it gives 1 / 16 =
    // 0.0625.
    EXPECT_FLOAT_EQ(last.height(0, 0), 1.0f / 16.0f);
}
