/*
 * process() edits the shared grid in place in a fixed order, and writeRivers then reads what it
 * left. The order matters: buildRegions zeroes every cell that is not deep in a sourced region, so
 * addBorders rings only kept rivers and can put each edge cell into its neighbour's region, and
 * computeTextureCoordinates seeds only from source cells that the region lookup confirms. Only the
 * corner step lowers the heightmap, and only buildRegions touches the view.
 */
#include "generators/riverpostprocessor.h"

#include "data/heightmap.h"
#include "data/image.h"
#include "data/settingsfile.h"
#include "generators/groundheight.h"
#include "generators/rivercellgrid.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Every edge cell gets 10 metres, above both the wet and the deep level, so it counts as wet
// afterwards.
constexpr double edgeAmount = 10.0;
// Texture coordinate change per cell along and across the stream.
constexpr float coordinateStep = 0.2f;
// Stream strength is flow length x the source's streamSpeed x 0.02: a flow of 0.5 with speed 10
// gives 0.1.
constexpr float streamStrengthScale = 0.02f;

} // namespace

RiverPostProcessor::RiverPostProcessor(Heightmap& heightmap, RiverCellGrid& cells, Image& view,
                                       std::span<const SourceRecord> sources)
    : heightmap(heightmap), cells(cells), view(view), sources(sources)
{
}

void RiverPostProcessor::process()
{
    fixSources();
    fixCorners();
    buildRegions();
    addBorders();
    computeTextureCoordinates();
}

void RiverPostProcessor::fixSources()
{
    for (const SourceRecord& source : sources) {
        const int x = source.positionX;
        const int y = source.positionY;
        if (!cells.contains(x, y))
            continue;
        // The mean covers the wet cells of the 3 x 3 block, the source cell included when it is
        // wet: amounts 1, 2 and 3 give 2. With no wet cell the source keeps its amount.
        double sum = 0;
        int wetCount = 0;
        for (int ny = y - 1; ny <= y + 1; ++ny) {
            for (int nx = x - 1; nx <= x + 1; ++nx) {
                if (cells.isWet(nx, ny)) {
                    sum += cells.at(nx, ny).amount;
                    ++wetCount;
                }
            }
        }
        if (wetCount == 0)
            continue;
        RiverCell& cell = cells.at(x, y);
        cell.amount = sum / wetCount;
        cell.water = cell.amount;
    }
}

void RiverPostProcessor::fixCorners()
{
    const int size = cells.getSize();
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            if (cells.isWet(x, y))
                fixCorner(x, y);
        }
    }
}

void RiverPostProcessor::fixCorner(int x, int y)
{
    // Only the corners (x + 1, y - 1) and (x - 1, y + 1) are tested; each counts when the corner
    // cell is dry and both cells beside it are wet. The heights read here include lowering already
    // done to earlier cells of the same sweep.
    const double h = heightmap.height(x, y);
    const auto height = [this](int hx, int hy) { return double(heightmap.height(hx, hy)); };
    double sum = 0;
    int corners = 0;
    if (cells.contains(x + 1, y - 1) && !cells.isWet(x + 1, y - 1) && cells.isWet(x, y - 1) &&
        cells.isWet(x + 1, y)) {
        // Each corner proposes h plus the mean of the two side heights minus the corner's height:
        // h 10, sides 12 and 14 and corner 15 give 8.
        sum += (height(x + 1, y) + height(x, y - 1)) / 2 - height(x + 1, y - 1) + h;
        ++corners;
    }
    if (cells.contains(x - 1, y + 1) && !cells.isWet(x - 1, y + 1) && cells.isWet(x - 1, y) &&
        cells.isWet(x, y + 1)) {
        sum += h + (height(x, y + 1) + height(x - 1, y)) / 2 - height(x - 1, y + 1);
        ++corners;
    }
    if (corners == 0)
        return;
    // The min keeps the ground from rising, and a ground at or below the heightmap's lowest height
    // is not written.
    const double ground = std::min(sum / corners, h);
    if (ground > heightmap.getLowestHeight())
        setGroundHeight(heightmap, x, y, ground);
    // The water surface stays where it was.
    RiverCell& cell = cells.at(x, y);
    // The amount grows by the drop in the height actually read back, so with h 10 lowered to 8 an
    // amount of 1 becomes 3; an unwritten ground leaves it unchanged.
    cell.amount = cell.amount + h - heightmap.height(x, y);
    cell.water = cell.amount;
}

void RiverPostProcessor::buildRegions()
{
    riverRegions.build(cells, sources);
    const int size = cells.getSize();
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const int index = cells.index(x, y);
            RiverCell& cell = cells.at(index);
            // A cell is kept only when it is above the deep level and in a region with a source;
            // shallow wet cells between the wet and deep levels are dropped too, and their view
            // pixel becomes transparent.
            if (cell.amount > RiverRegions::deepLevel && riverRegions.sourceOf(index) != nullptr)
                continue;
            cell.water = 0;
            cell.amount = 0;
            view.setPixelColor(x, y, ImageColor{0, 0, 0, 0}, true);
        }
    }
}

void RiverPostProcessor::addBorders()
{
    const int size = cells.getSize();
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Edge cells made earlier in this sweep are wet by then; the border check stops them
            // from ringing themselves with further edges.
            if (!cells.isWet(x, y) || cells.at(x, y).border)
                continue;
            for (int ny = y - 1; ny <= y + 1; ++ny) {
                for (int nx = x - 1; nx <= x + 1; ++nx) {
                    // The dry diagonals (x + 1, y + 1) and (x - 1, y - 1) are never made edges
                    // from this cell.
                    const bool closedDiagonal = nx - x == ny - y && nx != x;
                    if (!closedDiagonal && cells.contains(nx, ny) && !cells.isWet(nx, ny))
                        makeEdgeCell(nx, ny, cells.index(x, y));
                }
            }
        }
    }
}

// The edge cell's flow is the mean flow of the river cells of its block.
void RiverPostProcessor::makeEdgeCell(int x, int y, int riverIndex)
{
    float flowX = 0;
    float flowY = 0;
    int count = 0;
    for (int ny = y - 1; ny <= y + 1; ++ny) {
        for (int nx = x - 1; nx <= x + 1; ++nx) {
            if (!cells.isWet(nx, ny) || cells.at(nx, ny).border)
                continue;
            flowX += cells.at(nx, ny).flowX;
            flowY += cells.at(nx, ny).flowY;
            ++count;
        }
    }
    RiverCell& cell = cells.at(x, y);
    cell.amount = edgeAmount;
    cell.water = edgeAmount;
    cell.border = true;
    // The river cell at riverIndex is wet, is not a border and lies inside this block, so count is
    // at least 1.
    cell.flowX = flowX / float(count);
    cell.flowY = flowY / float(count);
    // After buildRegions every wet non-border cell lies in a sourced region, so the edge joins
    // that river and is written with it.
    riverRegions.addToRegionOf(cells.index(x, y), riverIndex);
}

void RiverPostProcessor::computeTextureCoordinates()
{
    const int size = cells.getSize();
    std::vector<int> waiting;
    for (int index = 0; index < size * size; ++index) {
        RiverCell& cell = cells.at(index);
        // Only the source cells of a sourced region seed at (0, 0); every other wet cell, edge
        // cells included, waits.
        if (cell.isSource && riverRegions.sourceOf(index) != nullptr) {
            cell.tu = 0;
            cell.tv = 0;
            cell.coordinateDone = true;
        } else if (cells.isWet(index) && !cell.coordinateDone) {
            waiting.push_back(index);
        }
    }
    // Sweeps in grid order over the cells still waiting; a cell set in a sweep serves the
    // cells after it in the same sweep.
    bool anySet = true;
    // Ends when a sweep sets nothing; cells with no finished neighbour then stay waiting with tu
    // and tv unchanged.
    while (anySet && !waiting.empty()) {
        anySet = false;
        std::erase_if(waiting, [&](int index) {
            const bool set = assignCoordinates(index % size, index / size);
            anySet = anySet || set;
            return set;
        });
    }
}

bool RiverPostProcessor::assignCoordinates(int x, int y)
{
    float tuSum = 0;
    float tvSum = 0;
    int count = 0;
    for (int ny = y - 1; ny <= y + 1; ++ny) {
        for (int nx = x - 1; nx <= x + 1; ++nx) {
            if ((nx == x && ny == y) || !cells.contains(nx, ny) ||
                !cells.neighbourAllowed(x, y, nx, ny))
                continue;
            const RiverCell& neighbour = cells.at(nx, ny);
            // Edge cells take coordinates but never pass them on.
            if (!neighbour.coordinateDone || neighbour.border)
                continue;
            float f = 1;
            float g = 0;
            const float length = std::hypot(neighbour.flowX, neighbour.flowY);
            if (length > 0) {
                f = neighbour.flowX / length;
                g = neighbour.flowY / length;
            }
            const auto ox = float(x - nx);
            const auto oy = float(y - ny);
            // With flow (1, 0), a cell one step along +x gets across 0 and along -1, so tv drops
            // by 0.2; a cell one step along +y gets across -1, so tu drops by 0.2. A neighbour
            // without flow counts as flowing along +x.
            const float across = g * ox - f * oy;
            const float along = -(f * ox + g * oy);
            tuSum += neighbour.tu + coordinateStep * across;
            tvSum += neighbour.tv + coordinateStep * along;
            ++count;
        }
    }
    if (count == 0)
        return false;
    RiverCell& cell = cells.at(x, y);
    cell.tu = tuSum / float(count);
    cell.tv = tvSum / float(count);
    cell.coordinateDone = true;
    return true;
}

bool RiverPostProcessor::writeRivers(const std::string& path, std::string* errorText) const
{
    SettingsFile file;
    if (!file.open(path, SettingsFile::ModeWrite)) {
        if (errorText)
            *errorText = file.errorText();
        return false;
    }
    // The && chain stops at the first failed write, and the loop conditions then end both loops.
    bool written = file.writeGroupBegin("rivers");
    const int size = cells.getSize();
    int element = 0;
    for (int y = 0; y < size && written; ++y) {
        for (int x = 0; x < size && written; ++x) {
            const int index = cells.index(x, y);
            const RiverCell& cell = cells.at(index);
            const SourceRecord* source = riverRegions.sourceOf(index);
            if (!cells.isWet(index) || source == nullptr)
                continue;
            const float streamStrength = std::hypot(cell.flowX, cell.flowY) *
                                         float(source->streamSpeed) * streamStrengthScale;
            written = file.writeElementBegin(element++) && file.writeInt("x", x) &&
                      file.writeInt("y", y) && file.writeFloat("amount", float(cell.amount)) &&
                      file.writeFloat("streamStrength", streamStrength) &&
                      file.writeFloat("tu", cell.tu) && file.writeFloat("tv", cell.tv) &&
                      file.writeBool("border", cell.border) && file.writeElementEnd();
        }
    }
    written = written && file.writeGroupEnd();
    // close() runs even after a failed write; the reason then comes from the file's error text.
    if (file.close() && written)
        return true;
    if (errorText)
        *errorText = file.errorText();
    return false;
}
