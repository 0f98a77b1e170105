// Turns the water grid of a stopped river simulation into rivers: settles the source cells,
// smooths the corners where water crosses a diagonal, keeps only water that belongs to a
// source's river, rings every river with edge cells, gives the cells texture coordinates along
// and across the stream and writes them as a river file. Owned by the river generator's run;
// the heightmap, the grid, the view and the sources belong to the caller.
#pragma once

#include "generators/riverregions.h"
#include "generators/sourcerecord.h"

#include <span>
#include <string>

class Heightmap;
class Image;
class RiverCellGrid;

class RiverPostProcessor
{
public:
    RiverPostProcessor(Heightmap& heightmap, RiverCellGrid& cells, Image& view,
                       std::span<const SourceRecord> sources);

    // The steps before the file, in their order.
    void process();

    // Each source cell takes the mean amount of the wet cells around it.
    void fixSources();
    // Lowers the ground of wet cells beside a dry diagonal corner, keeping the water surface.
    void fixCorners();
    // Finds the regions; water outside regions with a source vanishes from the grid and view.
    void buildRegions();
    // Makes the dry cells beside a river edge cells of its region.
    void addBorders();
    // Spreads texture coordinates from the source cells down and across the streams.
    void computeTextureCoordinates();
    // Writes every wet cell of a region with a source; false, the reason in errorText when
    // given, when the file could not be written completely.
    bool writeRivers(const std::string& path, std::string* errorText = nullptr) const;

    const RiverRegions& regions() const { return riverRegions; }

private:
    void fixCorner(int x, int y);
    void makeEdgeCell(int x, int y, int riverIndex);
    bool assignCoordinates(int x, int y);

    Heightmap& heightmap;
    RiverCellGrid& cells;
    Image& view;
    std::span<const SourceRecord> sources;
    RiverRegions riverRegions;
};
