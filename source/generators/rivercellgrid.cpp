/*
 * Sizes the water grid, clamping a negative size to an empty grid, and restricts the two
 * main-diagonal steps.
 */
#include "generators/rivercellgrid.h"

#include <algorithm>

RiverCellGrid::RiverCellGrid(int size) : size(std::max(size, 0))
{
    cells.resize(size_t(this->size) * size_t(this->size));
}

bool RiverCellGrid::neighbourAllowed(int x, int y, int nx, int ny) const
{
    const int dx = nx - x;
    const int dy = ny - y;
    if (dx != dy || dx == 0)
        return true;
    return contains(x, y) && contains(nx, ny) && (holdsWater(x, ny) || holdsWater(nx, y));
}
