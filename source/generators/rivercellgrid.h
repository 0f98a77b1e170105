// The river generator's square grid of water cells, cell (x, y) at index x + size x y, with the
// rule for which neighbours water may reach. Owned by the generator's run.
#pragma once

#include "generators/rivercell.h"

#include <cstddef>
#include <vector>

class RiverCellGrid
{
public:
    // Water above this many metres makes a cell wet.
    static constexpr double wetLevel = 0.00001;

    explicit RiverCellGrid(int size);

    int getSize() const { return size; }
    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < size && y < size; }
    int index(int x, int y) const { return x + size * y; }

    RiverCell& at(int x, int y) { return cells[size_t(index(x, y))]; }
    const RiverCell& at(int x, int y) const { return cells[size_t(index(x, y))]; }
    RiverCell& at(int cellIndex) { return cells[size_t(cellIndex)]; }
    const RiverCell& at(int cellIndex) const { return cells[size_t(cellIndex)]; }

    // The cell lies inside the grid and holds water above the wet level.
    bool holdsWater(int x, int y) const { return contains(x, y) && at(x, y).water > wetLevel; }
    // The smoothed amount of the cell is above the wet level; outside the grid nothing is wet.
    bool isWet(int cellIndex) const { return at(cellIndex).amount > wetLevel; }
    bool isWet(int x, int y) const { return contains(x, y) && isWet(index(x, y)); }

    // Every neighbour of the 3 x 3 block around (x, y) may take water, except the diagonals
    // (x + 1, y + 1) and (x - 1, y - 1): those only inside the grid and when one of the two
    // cells beside that corner holds water.
    bool neighbourAllowed(int x, int y, int nx, int ny) const;

private:
    int size = 0;
    std::vector<RiverCell> cells;
};
