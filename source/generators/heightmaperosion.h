// The erosion of one heightmap run: the height grid, the visit numbers of the current drop's
// path, the drops with their slope limit, and the smoothing passes. A HeightmapGenerator run owns
// one for its duration; the random generator it draws from belongs to the caller.
#pragma once

#include "data/randomgenerator.h"

#include <vector>

class HeightmapErosion
{
public:
    // Layer values (firmness of low, middle and high ground) and the two band borders, all as
    // heights of 0 to 1, and the share of randomness in the slope limit (0 to 1).
    struct Layers
    {
        float bottom = 0.05f;
        float middle = 0.06f;
        float top = 0.05f;
        float bottomBorder = 0.33f;
        float middleBorder = 0.66f;
        float roughness = 0.5f;
    };

    static constexpr int maximumPathCells = 10000;

    // A flat grid of height 0. The size must be at least 1 and the layer values positive.
    HeightmapErosion(int size, const Layers& layers, RandomGenerator& random);

    int size() const { return gridSize; }
    // Indices outside the grid wrap around, everywhere in the erosion.
    float height(int x, int y) const { return heights[index(x, y)]; }
    void setHeight(int x, int y, float value) { heights[index(x, y)] = value; }
    // The step number of the last drop's path at the cell; 0 where that drop did not pass.
    int visit(int x, int y) const { return visits[index(x, y)]; }
    float layerValue(float height) const;

    // Runs one drop: the walk from a random cell, then the walk back that lowers the path and
    // limits the slopes around it. Returns the number of cells the walk numbered.
    int drop();
    // One in-place 1 2 1 / 2 4 2 / 1 2 1 pass over the grid.
    void smooth();

    // Cells (x + y * size) whose height a drop changed since the last clearChangedCells; each
    // listed once. Smoothing changes every cell and is not tracked.
    const std::vector<int>& changedCells() const { return changed; }
    void clearChangedCells();

private:
    int wrap(int i) const
    {
        i %= gridSize;
        return i < 0 ? i + gridSize : i;
    }
    int index(int x, int y) const { return wrap(x) + wrap(y) * gridSize; }
    // The hot paths work with coordinates inside the grid and step at most one cell out of it,
    // so they wrap without a division.
    int wrapNear(int i) const { return i < 0 ? i + gridSize : (i >= gridSize ? i - gridSize : i); }
    // Neighbour n (0 to 8, 4 being the cell itself) of a cell inside the grid, in the order
    // x - 1 to x + 1 (outer), y - 1 to y + 1 (inner).
    int neighbour(int x, int y, int n) const
    {
        return wrapNear(x + n / 3 - 1) + wrapNear(y + n % 3 - 1) * gridSize;
    }

    bool nextStep(int& x, int& y, bool& touchedBorder);
    bool stepAlongLine(int& x, int& y);
    void walkBack();
    void lower(int cell);
    void limitSlope(int x, int y);
    float allowedRise(float height);
    void markChanged(int cell);
    void resetPath();

    struct SlopeFrame
    {
        int x, y;
        float allowedRise;
        int nextNeighbour;
    };

    int gridSize;
    Layers layers;
    RandomGenerator& random;
    std::vector<float> heights;
    std::vector<int> visits;
    std::vector<int> path;
    std::vector<unsigned char> changedFlags;
    std::vector<int> changed;
    std::vector<SlopeFrame> slopeStack;
};
