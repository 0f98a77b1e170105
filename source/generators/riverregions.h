// The bodies of deep water of a river grid and, per cell, the region that holds it, so a cell's
// region is found without a search. Owned by the river post-processing.
#pragma once

#include "generators/riverregion.h"
#include "generators/sourcerecord.h"

#include <span>
#include <vector>

class RiverCellGrid;

class RiverRegions
{
public:
    // Cells above this many metres of water belong to regions.
    static constexpr double deepLevel = 0.1;

    // Joins the cells above the deep level that reach one another (by the grid's neighbour
    // rule) into regions, in passes until no region grows. A region keeps the source of one of
    // its source cells; where regions meet, the one with a source and more cells takes the
    // other in.
    void build(const RiverCellGrid& cells, std::span<const SourceRecord> sources);

    // The region holding the cell, or null.
    const RiverRegion* regionOf(int cellIndex) const;
    // The source record of the cell's region, or null when the region has none.
    const SourceRecord* sourceOf(int cellIndex) const;
    // Puts a cell that belongs to no region yet into the region of another cell.
    void addToRegionOf(int cellIndex, int memberIndex);

private:
    void runPass(const RiverCellGrid& cells, const std::vector<int>& deepCells);
    int bestNeighbourRegion(const RiverCellGrid& cells, int cellIndex, int own) const;
    bool replacesBest(const RiverRegion& candidate, const RiverRegion& best) const;
    void createRegion(const RiverCellGrid& cells, int cellIndex);
    void addCell(const RiverCellGrid& cells, int region, int cellIndex);
    void merge(int from, int into);
    void takeSource(RiverRegion& region, const RiverCellGrid& cells, int cellIndex) const;

    // Regions that were merged into others stay in the list empty; no cell refers to them.
    std::vector<RiverRegion> regions;
    std::vector<int> regionIndex;
    std::span<const SourceRecord> sources;
};
