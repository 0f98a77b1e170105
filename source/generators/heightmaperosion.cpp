#include "generators/heightmaperosion.h"

#include <algorithm>
#include <array>

namespace {

// Directions of a line search after a dead end, chosen by a random number mod 8.
constexpr std::array<std::array<int, 2>, 8> lineDirections = {
    {{-1, -1}, {0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}}};

// Neighbour n (0 to 8, 4 being the cell itself) in the order x - 1 to x + 1 (outer),
// y - 1 to y + 1 (inner).
constexpr int neighbourDx(int n)
{
    return n / 3 - 1;
}
constexpr int neighbourDy(int n)
{
    return n % 3 - 1;
}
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
        const int cell = index(x, y);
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
    std::array<int, 8> candidates{};
    int candidateCount = 0;
    float lowest = 2.0f;
    for (int n = 0; n < 9; ++n) {
        if (n == self)
            continue;
        const int rawX = x + neighbourDx(n), rawY = y + neighbourDy(n);
        if (rawX < 0 || rawX >= gridSize || rawY < 0 || rawY >= gridSize)
            touchedBorder = true;
        const int cell = index(rawX, rawY);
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
            chosen = index(x + a % 3 - 1, y + b % 3 - 1);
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
    int x = path.back() % gridSize;
    int y = path.back() / gridSize;
    while (visits[index(x, y)] > 1) {
        lower(x, y);
        limitSlope(x, y);
        int nextNumber = visits[index(x, y)];
        int nextX = x, nextY = y;
        for (int n = 0; n < 9; ++n) {
            const int number = visits[index(x + neighbourDx(n), y + neighbourDy(n))];
            if (number != 0 && number < nextNumber) {
                nextNumber = number;
                nextX = x + neighbourDx(n);
                nextY = y + neighbourDy(n);
            }
        }
        x = wrap(nextX);
        y = wrap(nextY);
    }
}

void HeightmapErosion::lower(int x, int y)
{
    const int cell = index(x, y);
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
    slopeStack.push_back({x, y, allowedRise(height(x, y)), 0});
    while (!slopeStack.empty()) {
        SlopeFrame& frame = slopeStack.back();
        if (frame.nextNeighbour == 9) {
            slopeStack.pop_back();
            continue;
        }
        const int n = frame.nextNeighbour++;
        if (n == self)
            continue;
        const int neighbourX = wrap(frame.x + neighbourDx(n));
        const int neighbourY = wrap(frame.y + neighbourDy(n));
        const int cell = index(neighbourX, neighbourY);
        const float limit = height(frame.x, frame.y) + frame.allowedRise;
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
        for (int y = 0; y < gridSize; ++y) {
            const float sum = height(x - 1, y - 1) + 2.0f * height(x - 1, y) +
                              height(x - 1, y + 1) + 2.0f * height(x, y - 1) + 4.0f * height(x, y) +
                              2.0f * height(x, y + 1) + height(x + 1, y - 1) +
                              2.0f * height(x + 1, y) + height(x + 1, y + 1);
            setHeight(x, y, sum / 16.0f);
        }
    }
}
