// The sea's grid points: whether each carries sea, where its vertex lies and how opaque the
// surface is there. The sea owns the grid; its tiles read it and note their vertex numbers in it.
#pragma once

#include "data/vec3.h"

#include <cstdint>
#include <vector>

struct SeaCell
{
    bool sea = false;
    Vec3 position;
    float alpha = 1;
    // The point's vertex in the tile that last built its vertices.
    uint16_t vertexIndex = 0;
};

// size x size cells, cell (x, z) at x size + z.
class SeaCellGrid
{
public:
    SeaCellGrid() = default;
    explicit SeaCellGrid(int size) : side(size), cells(size_t(size) * size_t(size)) {}

    int size() const { return side; }
    bool empty() const { return cells.empty(); }
    SeaCell& at(int x, int z) { return cells[size_t(x) * size_t(side) + size_t(z)]; }
    const SeaCell& at(int x, int z) const { return cells[size_t(x) * size_t(side) + size_t(z)]; }

private:
    int side = 0;
    std::vector<SeaCell> cells;
};
