/*
 * Runs a water simulation on a heightmap. begin resets the grid and the view. Each step then has
 * the sources pour water into their cells and sweeps the grid row by row, from row 0 up. A wet
 * cell spreads its water like a small basin over itself and its lower neighbours, smooths its flow
 * vector and lowers the heightmap under it by erosion. Dry cells within the swept ranges are
 * cleared in the view. Per-row column ranges limit the sweep to cells that may be wet, and water
 * moved ahead of the sweep moves on within the same step.
 */
#include "generators/riversimulation.h"

#include "data/heightmap.h"
#include "data/image.h"
#include "generators/groundheight.h"
#include "generators/rivercellgrid.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// Ground sinks at most this many metres under a cell.
constexpr double maximalErosion = 10.0;
// Metres of erosion per unit of flow length: a flow vector of (3, 4) has length 5 and adds 0.05.
constexpr double erosionPerFlow = 0.01;

// A cell of the 3 x 3 block around a wet cell. level is its ground plus its water, or the wet
// cell's own ground when the cell lies off the map (inside false).
struct Neighbour
{
    int x;
    int y;
    double level;
    bool inside;
};

// Fills the levels, sorted upwards, with water like a basin and gives the water's surface.
double basinLevel(std::span<double> levels, double water)
{
    // Fills from the lowest level up: while the water covers the step to the next level over all
    // filled columns, it raises them to that level. Example: levels {3, 1, 6} and water 5 sort to
    // {1, 3, 6}. Raising one column from 1 to 3 uses 2 and leaves 3, which is less than the 6
    // needed to raise two columns to 6, so the surface is 3 + 3 / 2 = 4.5. Needs at least one
    // level.
    std::sort(levels.begin(), levels.end());
    double current = levels[0];
    size_t filled = 1;
    while (filled < levels.size() && water > (levels[filled] - current) * double(filled)) {
        water -= (levels[filled] - current) * double(filled);
        current = levels[filled];
        ++filled;
    }
    return current + water / double(filled);
}

} // namespace

void RiverSimulation::ColumnRange::add(int x)
{
    // An empty range (last below first, as by default) takes x as both ends.
    if (last < first) {
        first = last = x;
        return;
    }
    first = std::min(first, x);
    last = std::max(last, x);
}

// Both sets get one empty column range per grid row, so the first sweep only visits the cells the
// sources add.
RiverSimulation::RiverSimulation(Heightmap& heightmap, RiverCellGrid& cells, Image& view,
                                 std::span<SourceRecord> sources)
    : heightmap(heightmap), cells(cells), view(view), sources(sources),
      sweepRows(size_t(cells.getSize())), nextRows(size_t(cells.getSize()))
{
}

void RiverSimulation::begin()
{
    for (SourceRecord& source : sources)
        source.strength = 1.0;
    const int size = cells.getSize();
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            RiverCell cleared;
            // Erosion is measured from this start height, so ground never sinks more than
            // maximalErosion below its height at begin.
            cleared.startHeight = heightmap.height(x, y);
            cells.at(x, y) = cleared;
        }
    }
    view.clear(0);
    view.clearAlpha(0);
}

void RiverSimulation::step()
{
    pour();
    sweep();
}

void RiverSimulation::pour()
{
    for (SourceRecord& source : sources) {
        if (!cells.contains(source.positionX, source.positionY))
            continue;
        RiverCell& cell = cells.at(source.positionX, source.positionY);
        cell.water += source.waterAmountBegin * source.strength;
        // amount follows the water as a 0.9 / 0.1 running average.
        cell.amount = 0.9 * cell.amount + 0.1 * cell.water;
        cell.isSource = true;
        // While the poured amount is above waterAmountEnd, strength falls by 0.1 % per step. Going
        // from 50 toward 25 takes about 693 steps to halve.
        if (source.waterAmountEnd < source.waterAmountBegin * source.strength)
            source.strength *= 0.999;
        // The source's cell is visited by the sweep that follows in the same step.
        sweepRows[size_t(source.positionY)].add(source.positionX);
    }
}

void RiverSimulation::sweep()
{
    const int size = cells.getSize();
    for (int y = 0; y < size; ++y) {
        // The range may grow while the row is swept.
        for (int x = sweepRows[size_t(y)].first; x <= sweepRows[size_t(y)].last; ++x) {
            RiverCell& cell = cells.at(x, y);
            // Cells at or below wetLevel count as dry: they are left out of the next ranges, lose
            // their amount and are cleared in the view.
            if (cell.water > RiverCellGrid::wetLevel) {
                nextRows[size_t(y)].add(x);
                flowFrom(x, y, cell);
            } else {
                cell.amount = 0;
                paintDry(x, y);
            }
        }
    }
    // The next ranges become the current ones, and the old current set is emptied to collect the
    // following sweep.
    sweepRows.swap(nextRows);
    std::fill(nextRows.begin(), nextRows.end(), ColumnRange{});
}

void RiverSimulation::flowFrom(int x, int y, RiverCell& cell)
{
    double water = cell.water;
    paintWet(x, y, water);
    const double ground = heightmap.height(x, y);
    const double surface = ground + water;
    // Zeroed before the neighbours are read, so the cell's own level is its bare ground and it
    // takes back its share through receive like any neighbour.
    cell.water = 0;

    // The cell itself always counts: its level is its ground.
    std::array<Neighbour, 9> neighbours;
    std::array<double, 9> lowerLevels;
    size_t neighbourCount = 0;
    size_t lowerCount = 0;
    for (int ny = y - 1; ny <= y + 1; ++ny) {
        for (int nx = x - 1; nx <= x + 1; ++nx) {
            if (!cells.neighbourAllowed(x, y, nx, ny))
                continue;
            const bool inside = cells.contains(nx, ny);
            // Beyond the map's edge the water drains away.
            const double level =
                inside ? heightmap.height(nx, ny) + cells.at(nx, ny).water : ground;
            neighbours[neighbourCount++] = Neighbour{nx, ny, level, inside};
            if (level < surface)
                lowerLevels[lowerCount++] = level;
        }
    }
    // With only one lower level, the cell's own ground, there is nowhere to spread: the water
    // stays and the flow is reset.
    if (lowerCount < 2) {
        cell.water = water;
        cell.flowX = 0;
        cell.flowY = 0;
        return;
    }

    const double waterLevel = basinLevel(std::span(lowerLevels.data(), lowerCount), water);
    double fx = 0;
    double fy = 0;
    for (size_t i = 0; i < neighbourCount; ++i) {
        const Neighbour& neighbour = neighbours[i];
        const double difference = waterLevel - neighbour.level;
        // Off-map shares are counted in the basin but handed to no cell, which is how that water
        // leaves the grid.
        if (!neighbour.inside || !(difference > RiverCellGrid::wetLevel))
            continue;
        receive(x, y, neighbour.x, neighbour.y, difference);
        const int dx = neighbour.x - x;
        const int dy = neighbour.y - y;
        // Diagonal moves count half on each axis: difference 2 toward (x+1, y+1) adds 1 to fx and
        // 1 to fy. The cell itself adds nothing.
        const double share = dx != 0 && dy != 0 ? 0.5 * difference : difference;
        fx += dx * share;
        fy += dy * share;
    }
    // The flow is a 9 : 1 running average of the new vector.
    cell.flowX = float((9.0 * cell.flowX + fx) / 10.0);
    cell.flowY = float((9.0 * cell.flowY + fy) / 10.0);
    erode(x, y, cell, fx, fy);
}

void RiverSimulation::receive(int x, int y, int nx, int ny, double amount)
{
    RiverCell& neighbour = cells.at(nx, ny);
    neighbour.water += amount;
    neighbour.amount = (9.0 * neighbour.amount + neighbour.water) / 10.0;
    // Every receiving cell is kept for the next sweep, including the flowing cell itself.
    nextRows[size_t(ny)].add(nx);
    // Water moved ahead of the sweep moves on in this sweep.
    if (ny > y || (ny == y && nx > x))
        sweepRows[size_t(ny)].add(nx);
}

void RiverSimulation::erode(int x, int y, RiverCell& cell, double fx, double fy)
{
    const double erosion = cell.erosion + erosionPerFlow * std::sqrt(fx * fx + fy * fy);
    // Once the total would reach maximalErosion, neither erosion nor the ground changes again. The
    // negated test also stops on NaN.
    if (!(erosion < maximalErosion))
        return;
    cell.erosion = erosion;
    const double ground = cell.startHeight - erosion;
    // The ground is only lowered while it stays above the map's lowest height.
    if (ground > heightmap.getLowestHeight())
        setGroundHeight(heightmap, x, y, ground);
}

void RiverSimulation::paintWet(int x, int y, double water)
{
    // The shade gets darker as the ground gets lighter or the water deeper: grey 100 with water
    // 5.7 gives 255 - 105.7 = 149.3, truncated to 149 for red and green.
    const double shade = std::trunc(255.0 - (heightmap.grey(x, y) + water));
    const auto o = uint8_t(std::clamp(shade, 0.0, 255.0));
    view.setPixelColor(x, y, ImageColor{o, o, 255, 255}, true);
}

void RiverSimulation::paintDry(int x, int y)
{
    view.setPixelColor(x, y, ImageColor{0, 0, 0, 0}, true);
}
