// The river generator's costs. Simulation: steps per second on a falling, rippled terrain with
// 1 or 8 sources, measured after 0, 1000 and 5000 steps, since the wet area grows as the rivers
// form. Post-processing: the steps from the sources to the written file on a 1024 x 1024 grid
// with one 2000-cell river, and with a lake covering 20 % of the cells.
#include "benchheightmap.h"
#include "data/heightmap.h"
#include "data/image.h"
#include "generators/rivercellgrid.h"
#include "generators/riverpostprocessor.h"
#include "generators/riversimulation.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <numbers>
#include <random>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A folder of its own below the system's temporary folder, removed with the object.
class ScratchFolder
{
public:
    ScratchFolder()
        : path(fs::temp_directory_path() /
               ("quorvant_bench_rivers_" + std::to_string(std::random_device()())))
    {
        fs::create_directories(path);
    }
    ~ScratchFolder() { fs::remove_all(path); }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const fs::path path;
};

Heightmap makeHeightmap(const fs::path& folder, int size,
                        const std::function<int(int x, int y)>& greyAt)
{
    writeHeightmapFiles(folder, size, greyAt, 1000);
    return Heightmap(folder.string() + "/", "heightmap.png");
}

Image transparentView(int size)
{
    Image view;
    view.create(size, size, 24);
    view.alphaCreate();
    return view;
}

SourceRecord source(int x, int y)
{
    SourceRecord record;
    record.positionX = x;
    record.positionY = y;
    record.waterAmountBegin = 40;
    record.waterAmountEnd = 20;
    record.streamSpeed = 50;
    return record;
}

// Simulation ---------------------------------------------------------------------------------

void riverSimulationSteps(benchmark::State& state)
{
    const int size = int(state.range(0));
    const int sourceCount = int(state.range(1));
    const int earlierSteps = int(state.range(2));
    ScratchFolder folder;
    // Falling towards higher x with ridges and valleys across.
    Heightmap heightmap = makeHeightmap(folder.path, size, [size](int x, int y) {
        const double u = double(x) / size;
        const double v = double(y) / size;
        return int(230 - 180 * u +
                   20 * std::sin(v * 6 * std::numbers::pi) * std::cos(u * 4 * std::numbers::pi));
    });
    Image view = transparentView(size);
    std::vector<SourceRecord> sources;
    for (int i = 0; i < sourceCount; ++i)
        sources.push_back(source(size / 16, (2 * i + 1) * size / (2 * sourceCount)));
    RiverCellGrid cells(size);
    RiverSimulation simulation(heightmap, cells, view, sources);
    simulation.begin();
    for (int i = 0; i < earlierSteps; ++i)
        simulation.step();

    for (auto _ : state)
        simulation.step();

    int wet = 0;
    for (int i = 0; i < size * size; ++i)
        wet += cells.at(i).water > RiverCellGrid::wetLevel ? 1 : 0;
    state.counters["wet_cells"] = wet;
    state.SetItemsProcessed(state.iterations());
}

// Post-processing ----------------------------------------------------------------------------

constexpr int postSize = 1024;

void setWater(RiverCellGrid& cells, int x, int y)
{
    RiverCell& cell = cells.at(x, y);
    cell.water = cell.amount = 1.0;
    cell.flowX = 0.8f;
    cell.flowY = 0.3f;
}

// A winding river two cells wide along x, 2000 cells in all.
void windingRiver(RiverCellGrid& cells, std::vector<SourceRecord>& sources)
{
    int count = 0;
    int previousY = postSize / 2;
    for (int x = 10; count < 2000; ++x) {
        const int y = postSize / 2 + int(60 * std::sin(x / 40.0));
        for (int fillY = std::min(previousY, y); fillY <= std::max(previousY, y) && count < 2000;
             ++fillY) {
            setWater(cells, x, fillY);
            setWater(cells, x, fillY + 1);
            count += 2;
        }
        previousY = y;
    }
    sources.push_back(source(10, postSize / 2));
    cells.at(10, postSize / 2).isSource = true;
}

// A round lake of a fifth of the map's area with its source in the middle.
void lake(RiverCellGrid& cells, std::vector<SourceRecord>& sources)
{
    const double radius = std::sqrt(0.2 * postSize * postSize / std::numbers::pi);
    const int centre = postSize / 2;
    for (int y = 0; y < postSize; ++y) {
        for (int x = 0; x < postSize; ++x) {
            if (std::hypot(x - centre, y - centre) < radius)
                setWater(cells, x, y);
        }
    }
    sources.push_back(source(centre, centre));
    cells.at(centre, centre).isSource = true;
}

void riverPostProcessing(benchmark::State& state)
{
    ScratchFolder folder;
    Heightmap heightmap = makeHeightmap(folder.path, postSize, [](int, int) { return 100; });
    Image view = transparentView(postSize);
    std::vector<SourceRecord> sources;
    RiverCellGrid stopped(postSize);
    if (state.range(0) == 0)
        windingRiver(stopped, sources);
    else
        lake(stopped, sources);
    const std::string path = (folder.path / "rivers.txt").string();

    int64_t written = 0;
    for (auto _ : state) {
        state.PauseTiming();
        RiverCellGrid cells = stopped;
        state.ResumeTiming();
        RiverPostProcessor processor(heightmap, cells, view, sources);
        processor.process();
        processor.writeRivers(path);
        state.PauseTiming();
        written = 0;
        for (int i = 0; i < postSize * postSize; ++i)
            written += cells.isWet(i) ? 1 : 0;
        state.ResumeTiming();
    }
    state.counters["written_cells"] = double(written);
}

} // namespace

BENCHMARK(riverSimulationSteps)
    ->ArgNames({"size", "sources", "after"})
    ->ArgsProduct({{256, 512, 1024}, {1, 8}, {0, 1000, 5000}})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(riverPostProcessing)
    ->ArgNames({"lake"})
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
