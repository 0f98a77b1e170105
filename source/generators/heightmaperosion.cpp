#include "generators/heightmaperosion.h"

#include <algorithm>
#include <array>

namespace {

// Directions of a line search after a dead end, chosen by a random number mod 8.
constexpr std::array<std::array<int, 2>, 8> lineDirections = {
    {{-1, -1}, {0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}}};

// Neighbours are numbered 0 to 8 in the order x - 1 to x + 1 (outer), y - 1 to y + 1 (inner);
// number 4 is the cell itself.
constexpr int self = 4;

} // namespace

HeightmapErosion::HeightmapErosion(int size, const Layers& layers, RandomGenerator& random)
    : gridSize(size), layers(layers), random(random), heights(size_t(size) * size, 0.0f),
      visits(size_t(size) * size, 0), changedFlags(size_t(size) * size, 0)
{
}

float HeightmapErosion::layerValue(float height) const
{
    if (height < layers.bottomBorder)
        return layers.bottom;
    if (height < layers.middleBorder)
        return layers.middle;
    return layers.top;
}

int HeightmapErosion::drop()
{
    resetPath();
    int x = random.next() % gridSize;
    int y = random.next() % gridSize;
    bool touchedBorder = false;
    for (;;) {
        const int cell = x + y * gridSize;
        path.push_back(cell);
        visits[cell] = int(path.size());
        if (path.size() == maximumPathCells || !nextStep(x, y, touchedBorder))
            break;
    }
    walkBack();
    return int(path.size());
}

void HeightmapErosion::resetPath()
{
    // Only the last drop's path holds visit numbers, so clearing it costs its length, not the
    // grid's area.
    for (int cell : path)
        visits[cell] = 0;
    path.clear();
}

bool HeightmapErosion::nextStep(int& x, int& y, bool& touchedBorder)
{
    if (x == 0 || y == 0 || x == gridSize - 1 || y == gridSize - 1)
        touchedBorder = true;
    std::array<int, 8> candidates{};
    int candidateCount = 0;
    float lowest = 2.0f;
    for (int n = 0; n < 9; ++n) {
        if (n == self)
            continue;
        const int cell = neighbour(x, y, n);
        if (visits[cell] != 0)
            continue;
        if (heights[cell] < lowest) {
            lowest = heights[cell];
            candidateCount = 0;
        }
        if (heights[cell] == lowest)
            candidates[candidateCount++] = cell;
    }
    if (candidateCount == 0)
        return !touchedBorder && stepAlongLine(x, y);

    int chosen = candidates[0];
    if (candidateCount > 1) {
        for (;;) {
            const int a = random.next(), b = random.next();
            chosen = neighbour(x, y, a % 3 * 3 + b % 3);
            const auto end = candidates.begin() + candidateCount;
            if (std::find(candidates.begin(), end, chosen) != end)
                break;
        }
    }
    x = chosen % gridSize;
    y = chosen / gridSize;
    return true;
}

bool HeightmapErosion::stepAlongLine(int& x, int& y)
{
    // A wrapped line returns to its start after size steps; when every cell on it was visited,
    // the walk ends.
    const auto [dx, dy] = lineDirections[random.next() % 8];
    for (int step = 1; step < gridSize; ++step) {
        const int cell = index(x + step * dx, y + step * dy);
        if (visits[cell] == 0) {
            x = cell % gridSize;
            y = cell / gridSize;
            return true;
        }
    }
    return false;
}

void HeightmapErosion::walkBack()
{
    // Every cell numbered above 1 has a neighbour with a lower number: the cell it was entered
    // from, or after a line search the visited cell before it on the line.
    int cell = path.back();
    while (visits[cell] > 1) {
        const int x = cell % gridSize, y = cell / gridSize;
        lower(cell);
        limitSlope(x, y);
        int nextNumber = visits[cell];
        for (int n = 0; n < 9; ++n) {
            const int next = neighbour(x, y, n);
            if (visits[next] != 0 && visits[next] < nextNumber) {
                nextNumber = visits[next];
                cell = next;
            }
        }
    }
}

void HeightmapErosion::lower(int cell)
{
    heights[cell] -= heights[cell] / (layerValue(heights[cell]) * 1000.0f);
    markChanged(cell);
}

float HeightmapErosion::allowedRise(float height)
{
    const float layer = layerValue(height);
    return float(random.next() % 1000) * 0.001f * layer * layers.roughness +
           layer * (1.0f - layers.roughness);
}

void HeightmapErosion::limitSlope(int x, int y)
{
    // Depth first with the neighbours in a fixed order, as a recursion would go, but on an
    // explicit stack: on steep ground of a large grid the chain can run hundreds of thousands
    // of cells deep.
    slopeStack.clear();
    slopeStack.push_back({x, y, allowedRise(heights[x + y * gridSize]), 0});
    while (!slopeStack.empty()) {
        SlopeFrame& frame = slopeStack.back();
        if (frame.nextNeighbour == 9) {
            slopeStack.pop_back();
            continue;
        }
        const int n = frame.nextNeighbour++;
        if (n == self)
            continue;
        const int neighbourX = wrapNear(frame.x + n / 3 - 1);
        const int neighbourY = wrapNear(frame.y + n % 3 - 1);
        const int cell = neighbourX + neighbourY * gridSize;
        const float limit = heights[frame.x + frame.y * gridSize] + frame.allowedRise;
        if (visits[cell] != 0 || heights[cell] <= limit)
            continue;
        heights[cell] = limit;
        markChanged(cell);
        slopeStack.push_back({neighbourX, neighbourY, allowedRise(limit), 0});
    }
}

void HeightmapErosion::markChanged(int cell)
{
    if (changedFlags[cell])
        return;
    changedFlags[cell] = 1;
    changed.push_back(cell);
}

void HeightmapErosion::clearChangedCells()
{
    for (int cell : changed)
        changedFlags[cell] = 0;
    changed.clear();
}

void HeightmapErosion::smooth()
{
    // In place: cells already replaced in this pass enter with their new values.
    for (int x = 0; x < gridSize; ++x) {
        const int left = wrapNear(x - 1), right = wrapNear(x + 1);
        for (int y = 0; y < gridSize; ++y) {
            const int below = wrapNear(y - 1) * gridSize, row = y * gridSize,
                      above = wrapNear(y + 1) * gridSize;
            const float sum =
                heights[left + below] + 2.0f * heights[left + row] + heights[left + above] +
                2.0f * heights[x + below] + 4.0f * heights[x + row] + 2.0f * heights[x + above] +
                heights[right + below] + 2.0f * heights[right + row] + heights[right + above];
            heights[x + row] = sum / 16.0f;
        }
    }
}
