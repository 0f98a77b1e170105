// The generator threads' costs, one section per generator. Heightmap: whole runs on a white
// map with a fixed seed; the time per drop must not grow with the map's area beyond what the
// longer walks of a larger map cost (see the path length per drop). Cirrus: the frame
// computation and the PNG writing of ten frames, measured apart.
#include "data/cornerweighttable.h"
#include "data/image.h"
#include "generators/cirrusnoise.h"
#include "generators/heightmaperosion.h"
#include "generators/heightmapgenerator.h"

#include <benchmark/benchmark.h>

#include <QImage>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

benchmark::Counter perItem(double items)
{
    return benchmark::Counter(items, benchmark::Counter::kIsIterationInvariantRate |
                                         benchmark::Counter::kInvert);
}

// Heightmap generator ------------------------------------------------------------------------

void heightmapRun(benchmark::State& state)
{
    const int size = int(state.range(0));
    const int drops = int(state.range(1));
    for (auto _ : state) {
        state.PauseTiming();
        Image picture;
        picture.create(size, size, 24);
        picture.clear(255);
        std::atomic<int> progress = 0;
        HeightmapGenerator generator;
        generator.setFixedSeed(1);
        state.ResumeTiming();
        generator.startGenerate(&progress, &picture, drops, 5, 6, 5, 33, 66, 2, 5);
        generator.wait();
    }
    state.counters["per_drop"] = perItem(drops);
}

// The erosion alone: how long the walks are, how many cells a drop changes and what one
// touched cell costs.
void heightmapDrops(benchmark::State& state)
{
    const int size = int(state.range(0));
    const int drops = int(state.range(1));
    int64_t cells = 0, changed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        RandomGenerator random(1);
        HeightmapErosion erosion(size, {}, random);
        for (int x = 0; x < size; ++x)
            for (int y = 0; y < size; ++y)
                erosion.setHeight(x, y, 1.0f);
        state.ResumeTiming();
        for (int i = 0; i < drops; ++i) {
            cells += erosion.drop();
            changed += int64_t(erosion.changedCells().size());
            erosion.clearChangedCells();
        }
    }
    state.counters["per_drop"] = perItem(drops);
    state.counters["cells_per_drop"] = double(cells) / double(drops * state.iterations());
    state.counters["changed_per_drop"] = double(changed) / double(drops * state.iterations());
    // Walked plus changed cells: the work a drop does, whatever the map's area.
    state.counters["per_touched_cell"] = benchmark::Counter(
        double(cells + changed), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void heightmapSizes(benchmark::internal::Benchmark* benchmark)
{
    for (int size : {256, 512, 1024})
        for (int drops : {1000, 3000, 10000})
            benchmark->Args({size, drops});
    benchmark->ArgNames({"size", "drops"})->Unit(benchmark::kMillisecond)->Iterations(1);
}

BENCHMARK(heightmapRun)->Apply(heightmapSizes)->UseRealTime();
BENCHMARK(heightmapDrops)->Apply(heightmapSizes);

// Cirrus cloud layer generator ---------------------------------------------------------------

constexpr int cirrusFrames = 10;

struct CornerWeights
{
    CornerWeights() { createCornerWeightTable(1000); }
    ~CornerWeights() { destroyCornerWeightTable(); }
};

// Octaves and ten frames at the page's defaults of size 5, coverage 50, smoothness 50.
void cirrusCompute(benchmark::State& state)
{
    const CornerWeights table;
    const int resolution = int(state.range(0));
    for (auto _ : state) {
        RandomGenerator random(1);
        const CirrusNoise noise(resolution, 5, random);
        for (int j = 0; j < cirrusFrames; ++j)
            benchmark::DoNotOptimize(noise.buildFrame(j, cirrusFrames, 50, 50));
    }
    state.counters["per_frame"] = perItem(cirrusFrames);
}

// Ten frames written as white PNG pictures with the density in alpha.
void cirrusPng(benchmark::State& state)
{
    const CornerWeights table;
    const int resolution = int(state.range(0));
    RandomGenerator random(1);
    const QImage frame = CirrusNoise(resolution, 5, random).buildFrame(0, 1, 50, 50);
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / "quorvant-bench-cloudlayer";
    std::filesystem::create_directories(folder);
    for (auto _ : state) {
        Image picture;
        picture.create(resolution, resolution, 24);
        picture.alphaCreate();
        picture.clear(255);
        for (int j = 0; j < cirrusFrames; ++j) {
            for (int y = 0; y < resolution; ++y)
                std::memcpy(picture.alphaRow(y), frame.constScanLine(y), size_t(resolution));
            const std::string path = (folder / ("frame_" + std::to_string(j) + ".png")).string();
            if (!picture.save(path, Image::Format::Png))
                state.SkipWithError("frame not saved");
        }
    }
    std::filesystem::remove_all(folder);
    state.counters["per_frame"] = perItem(cirrusFrames);
}

BENCHMARK(cirrusCompute)
    ->ArgName("resolution")
    ->Arg(256)
    ->Arg(512)
    ->Arg(1024)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(cirrusPng)
    ->ArgName("resolution")
    ->Arg(256)
    ->Arg(512)
    ->Arg(1024)
    ->Unit(benchmark::kMillisecond);

} // namespace
