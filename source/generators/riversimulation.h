// One river simulation on a heightmap: the sources pour water, every step sweeps the grid once
// in place, moving each wet cell's water to lower neighbours, carving the ground under moving
// water and painting the water into the view picture. Owned by the river generator's run; the
// heightmap, the grid, the view and the sources belong to the caller.
#pragma once

#include "generators/sourcerecord.h"

#include <span>
#include <vector>

class Heightmap;
class Image;
class RiverCellGrid;
struct RiverCell;

class RiverSimulation
{
public:
    // The grid and the heightmap have the view's width and height. Sources outside the grid
    // are skipped.
    RiverSimulation(Heightmap& heightmap, RiverCellGrid& cells, Image& view,
                    std::span<SourceRecord> sources);

    // Sets every source's strength to 1, clears the grid with the current heights as start
    // heights and makes the view transparent.
    void begin();
    // Pours the sources, then sweeps the grid once.
    void step();

private:
    // The cells of one row that may hold water or show it, as a column range.
    struct ColumnRange
    {
        int first = 0;
        int last = -1;
        void add(int x);
    };

    void pour();
    void sweep();
    void flowFrom(int x, int y, RiverCell& cell);
    void receive(int x, int y, int nx, int ny, double amount);
    void erode(int x, int y, RiverCell& cell, double fx, double fy);
    void paintWet(int x, int y, double water);
    void paintDry(int x, int y);

    Heightmap& heightmap;
    RiverCellGrid& cells;
    Image& view;
    std::span<SourceRecord> sources;
    // Cells outside these ranges are dry, have amount 0 and show nothing, so the sweep passes
    // over them without looking. The ranges of this sweep grow when water moves ahead of it; the
    // next sweep's ranges collect every cell that holds or shows water after this one.
    std::vector<ColumnRange> sweepRows;
    std::vector<ColumnRange> nextRows;
};
