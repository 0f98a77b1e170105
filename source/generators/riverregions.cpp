/*
 * build gathers the deep cells once and repeats runPass over them in index order until a pass
 * grows no region. Each pass compares a cell's own region with the regions of its allowed deep
 * neighbours, then creates, joins or merges. regionIndex maps every cell to a slot in regions, and
 * sourceOf follows it into the caller's source span, which must outlive these lookups.
 */
#include "generators/riverregions.h"

#include "generators/rivercellgrid.h"

namespace {

constexpr int noRegion = -1;

} // namespace

void RiverRegions::build(const RiverCellGrid& cells, std::span<const SourceRecord> sources)
{
    this->sources = sources;
    regions.clear();
    const int size = cells.getSize();
    // Every cell starts in no region, so a fresh build forgets earlier regions.
    regionIndex.assign(size_t(size) * size_t(size), noRegion);

    std::vector<int> deepCells;
    for (int i = 0; i < size * size; ++i) {
        if (cells.at(i).amount > deepLevel)
            deepCells.push_back(i);
    }
    bool changed = true;
    // The first pass always runs; later passes run only while some region grew.
    while (changed) {
        for (RiverRegion& region : regions)
            region.changed = false;
        runPass(cells, deepCells);
        changed = false;
        for (const RiverRegion& region : regions)
            changed = changed || region.changed;
    }
}

void RiverRegions::runPass(const RiverCellGrid& cells, const std::vector<int>& deepCells)
{
    for (const int cellIndex : deepCells) {
        const int own = regionIndex[size_t(cellIndex)];
        // best starts at own, so best is noRegion only when the cell has no region and no
        // neighbour has one.
        const int best = bestNeighbourRegion(cells, cellIndex, own);
        // With no region anywhere a new one starts, a regionless cell joins best, and a cell whose
        // region lost to a neighbour's has its whole region merged into that one.
        if (best == noRegion)
            createRegion(cells, cellIndex);
        else if (own == noRegion)
            addCell(cells, best, cellIndex);
        else if (own != best)
            merge(own, best);
    }
}

int RiverRegions::bestNeighbourRegion(const RiverCellGrid& cells, int cellIndex, int own) const
{
    const int size = cells.getSize();
    const int x = cellIndex % size;
    const int y = cellIndex / size;
    int best = own;
    for (int ny = y - 1; ny <= y + 1; ++ny) {
        for (int nx = x - 1; nx <= x + 1; ++nx) {
            if ((nx == x && ny == y) || !cells.contains(nx, ny) ||
                !cells.neighbourAllowed(x, y, nx, ny) || !(cells.at(nx, ny).amount > deepLevel))
                continue;
            const int candidate = regionIndex[size_t(cells.index(nx, ny))];
            if (candidate == noRegion || candidate == best)
                continue;
            // For example, a 5-cell region with a source beats a 50-cell one without. Between two
            // with sources, or two without, the larger wins, and a tie keeps the current best.
            if (best == noRegion || replacesBest(regions[size_t(candidate)], regions[size_t(best)]))
                best = candidate;
        }
    }
    return best;
}

bool RiverRegions::replacesBest(const RiverRegion& candidate, const RiverRegion& best) const
{
    if (candidate.hasSource)
        return !best.hasSource || best.cellCount < candidate.cellCount;
    return !best.hasSource && best.cellCount < candidate.cellCount;
}

void RiverRegions::createRegion(const RiverCellGrid& cells, int cellIndex)
{
    RiverRegion region;
    region.cells.push_back(cellIndex);
    region.cellCount = 1;
    region.changed = true;
    takeSource(region, cells, cellIndex);
    regionIndex[size_t(cellIndex)] = int(regions.size());
    regions.push_back(std::move(region));
}

void RiverRegions::addCell(const RiverCellGrid& cells, int region, int cellIndex)
{
    RiverRegion& target = regions[size_t(region)];
    target.cells.push_back(cellIndex);
    ++target.cellCount;
    target.changed = true;
    // A region that has a source keeps it; otherwise a joining source cell gives it one.
    if (!target.hasSource)
        takeSource(target, cells, cellIndex);
    regionIndex[size_t(cellIndex)] = region;
}

void RiverRegions::merge(int from, int into)
{
    RiverRegion& absorbed = regions[size_t(from)];
    RiverRegion& target = regions[size_t(into)];
    for (const int cellIndex : absorbed.cells)
        regionIndex[size_t(cellIndex)] = into;
    target.cells.insert(target.cells.end(), absorbed.cells.begin(), absorbed.cells.end());
    target.cellCount += absorbed.cellCount;
    // When both have sources the target keeps its own.
    if (!target.hasSource && absorbed.hasSource) {
        target.hasSource = true;
        target.sourceIndex = absorbed.sourceIndex;
    }
    target.changed = true;
    // The emptied slot stays, so the region numbers held in regionIndex keep pointing at the right
    // regions.
    absorbed = RiverRegion{};
}

// The first source placed at the cell, when the cell is a source cell.
void RiverRegions::takeSource(RiverRegion& region, const RiverCellGrid& cells, int cellIndex) const
{
    // Where several sources share the cell, the first in the span wins.
    if (!cells.at(cellIndex).isSource)
        return;
    for (size_t i = 0; i < sources.size(); ++i) {
        if (cells.contains(sources[i].positionX, sources[i].positionY) &&
            cells.index(sources[i].positionX, sources[i].positionY) == cellIndex) {
            region.hasSource = true;
            region.sourceIndex = int(i);
            return;
        }
    }
}

const RiverRegion* RiverRegions::regionOf(int cellIndex) const
{
    // Before any build regionIndex is empty, so every lookup gives null.
    if (cellIndex < 0 || size_t(cellIndex) >= regionIndex.size())
        return nullptr;
    const int region = regionIndex[size_t(cellIndex)];
    return region == noRegion ? nullptr : &regions[size_t(region)];
}

const SourceRecord* RiverRegions::sourceOf(int cellIndex) const
{
    const RiverRegion* region = regionOf(cellIndex);
    if (region == nullptr || !region->hasSource)
        return nullptr;
    return &sources[size_t(region->sourceIndex)];
}

void RiverRegions::addToRegionOf(int cellIndex, int memberIndex)
{
    // A member cell that lies outside every region leaves the new cell regionless.
    const int region = regionIndex[size_t(memberIndex)];
    if (region == noRegion)
        return;
    RiverRegion& target = regions[size_t(region)];
    target.cells.push_back(cellIndex);
    ++target.cellCount;
    regionIndex[size_t(cellIndex)] = region;
}
