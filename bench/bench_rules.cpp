// The rule-based generators' costs. Texture: painting tiles without encoding (texels per second
// for 1, 4 and 8 ground textures on maps of 256, 512 and 1024 cells at resolutions 64, 256 and
// 1024, on one worker and on every core), the JPEG encoding of one tile apart, and whole
// generations with writing. Objects: a whole distribution on a 1024-cell map at density 100.
#include "benchheightmap.h"
#include "data/cornerweighttable.h"
#include "data/heightmap.h"
#include "data/image.h"
#include "data/jpegcodec.h"
#include "generators/objectentry.h"
#include "generators/objectgenerator.h"
#include "generators/orderedworkqueue.h"
#include "generators/terraintilepainter.h"
#include "generators/texturegenerator.h"
#include "generators/texturerecord.h"

#include <benchmark/benchmark.h>

#include <QString>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Hills over the whole map, written as the pages write a landscape.
std::unique_ptr<Heightmap> hills(int size)
{
    // Every benchmark below starts by calling hills, so the corner weight table is filled here
    // before any painter or generator uses the heightmap.
    createCornerWeightTable(1000);
    // All calls share this folder and rewrite the same files, so each benchmark loads the map that
    // its own call just wrote; textureGenerate keeps its tiles in a subfolder and removes only
    // that subfolder.
    const fs::path folder = fs::temp_directory_path() / "quorvant-bench-rules";
    // The bracket lies in -2..2, so heights stay in 8..248; at x = y = 0 both sines are 0 and the
    // height is 128.
    const auto wave = [](int x, int y) {
        return int(128 +
                   60 * (std::sin(x * 0.031) * std::cos(y * 0.023) + std::sin((x + y) * 0.11)));
    };
    writeHeightmapFiles(folder, size, wave, 3000);
    return std::make_unique<Heightmap>(folder.string() + "/", "heightmap.png");
}

// Overlapping bands, a patterned 256 x 256 texture and a grey mask per record.
std::vector<TextureRecord> groundTextures(int count)
{
    std::vector<TextureRecord> records(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        TextureRecord& r = records[size_t(i)];
        r.texture.create(256, 256, 24);
        r.mask.create(512, 512, 8);
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x)
                r.texture.setPixelColor(
                    x, y, ImageColor{uint8_t(x ^ y), uint8_t(x * i), uint8_t(y + 40 * i), 255});
        for (int y = 0; y < 512; ++y)
            for (int x = 0; x < 512; ++x)
                r.mask.setPixelColor(x, y, ImageColor{uint8_t((x + y * i) / 4), 0, 0, 255});
        // Bands are 1200 high and start 300 apart, so neighbours overlap by 900: record 0 covers
        // 0..1200 and record 1 covers 300..1500.
        r.lowestHeight = 300 * i;
        r.highestHeight = 300 * i + 1200;
        r.flattestSlope = 0;
        r.steepestSlope = 40 + 5 * i;
        r.smoothness = 30;
        r.heightFade = 149;
        r.slopeFade = 8;
    }
    return records;
}

// Painting only: a part of the map's tiles, at least 16 and about eight million texels.
void texturePaint(benchmark::State& state)
{
    const int size = int(state.range(0));
    const int resolution = int(state.range(1));
    const int recordCount = int(state.range(2));
    // A last argument of 0 uses every available worker, and 1 uses a single worker.
    const int workers = state.range(3) == 0 ? OrderedWorkQueue::availableWorkers() : 1;
    const std::unique_ptr<Heightmap> heightmap = hills(size);
    std::vector<TextureRecord> records = groundTextures(recordCount);
    const int tilesPerSide = size / TerrainTilePainter::cellsPerTile;
    for (TextureRecord& r : records) {
        // The mask is stretched over the whole map's texels, so the scale is mask pixels per
        // texel: 8 tiles of 64 texels across give 512 / 512 = 1.
        r.maskScaleX = float(r.mask.width()) / float(tilesPerSide * resolution);
        r.maskScaleY = float(r.mask.height()) / float(tilesPerSide * resolution);
    }
    // About eight million texels per iteration, capped at the map's tile count: resolution 64
    // gives 8388608 / 4096 = 2048 tiles, 256 gives 128, and 1024 gives 8, which is raised to 16.
    const int tiles =
        std::min(tilesPerSide * tilesPerSide, std::max(16, (8 << 20) / (resolution * resolution)));
    const TerrainTilePainter painter(*heightmap, records.data(), recordCount, resolution);
    const int window = 2 * workers;
    std::vector<Image> canvases(static_cast<size_t>(window));
    for (Image& canvas : canvases)
        canvas.create(resolution, resolution, 24);
    const auto never = [] { return false; };
    for (auto _ : state) {
        OrderedWorkQueue::run(
            tiles, workers, window,
            [&](int i) {
                // Tiles go row by row: with 8 tiles per side, tile 10 is column 2 of row 1.
                return painter.paint(i % tilesPerSide, i / tilesPerSide,
                                     canvases[size_t(i % window)], never);
            },
            [](int) { return true; });
    }
    // An iteration-invariant rate multiplies one iteration's texels by the number of iterations
    // and divides by the time, which gives texels per second.
    state.counters["texels"] = benchmark::Counter(double(tiles) * resolution * resolution,
                                                  benchmark::Counter::kIsIterationInvariantRate);
}

// 3 sizes x 3 resolutions x 3 record counts x 2 worker settings give 54 cases; real time is used
// because the painting can run on other threads.
void paintCases(benchmark::internal::Benchmark* benchmark)
{
    for (int size : {256, 512, 1024})
        for (int resolution : {64, 256, 1024})
            for (int records : {1, 4, 8})
                for (int single : {1, 0})
                    benchmark->Args({size, resolution, records, single});
    benchmark->ArgNames({"size", "resolution", "records", "single"})
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
}

// One tile encoded at quality 100 on one thread.
void textureEncode(benchmark::State& state)
{
    const int resolution = int(state.range(0));
    const std::unique_ptr<Heightmap> heightmap = hills(256);
    std::vector<TextureRecord> records = groundTextures(4);
    for (TextureRecord& r : records)
        r.maskScaleX = r.maskScaleY = float(r.mask.width()) / float(8 * resolution);
    Image tile;
    tile.create(resolution, resolution, 24);
    // The tile is painted once before the loop, with a predicate that never cancels, so the loop
    // times only the encoding of tile (3, 3).
    TerrainTilePainter(*heightmap, records.data(), 4, resolution).paint(3, 3, tile, [] {
        return false;
    });
    std::vector<uint8_t> encoded;
    std::string error;
    for (auto _ : state) {
        if (!JpegCodec::encode(tile, 100, encoded, error))
            state.SkipWithError("not encoded");
    }
    // encoded is overwritten on each iteration, so this is the size from the last one.
    state.counters["bytes"] = double(encoded.size());
}

// A whole generation with encoding and both files of every tile.
void textureGenerate(benchmark::State& state)
{
    const int size = int(state.range(0));
    const int resolution = int(state.range(1));
    const std::unique_ptr<Heightmap> heightmap = hills(size);
    std::vector<TextureRecord> records = groundTextures(4);
    const fs::path folder = fs::temp_directory_path() / "quorvant-bench-rules" / "textures";
    fs::create_directories(folder);
    Image overview;
    overview.create(size, size, 24);
    TextureGenerator generator;
    generator.setWorkerCount(state.range(2) == 0 ? 0 : 1);
    std::atomic<int> progress = 0;
    for (auto _ : state) {
        generator.startGenerate(heightmap.get(), &progress, &overview,
                                QString::fromStdString(folder.string()), resolution, records.data(),
                                4);
        // wait must return before failedWrite is read and before the next startGenerate reuses
        // progress and overview.
        generator.wait();
        if (generator.failedWrite())
            state.SkipWithError("tiles not written");
    }
    fs::remove_all(folder);
    // There is one tile per 32 cells each way: a 1024 map has 32 x 32 = 1024 tiles, which is
    // 4194304 texels at resolution 64.
    const double tiles = double(size / 32) * (size / 32);
    state.counters["texels"] = benchmark::Counter(tiles * resolution * resolution,
                                                  benchmark::Counter::kIsIterationInvariantRate);
}

void objectDistribute(benchmark::State& state)
{
    const std::unique_ptr<Heightmap> heightmap = hills(1024);
    ObjectEntry entry;
    entry.mask.create(256, 256, 8);
    entry.mask.clear(200);
    entry.highestHeight = 2000;
    entry.steepestSlope = 60;
    entry.smoothness = 50;
    entry.density = 100;
    entry.minimalScale = 80;
    entry.maximalScale = 120;
    Image view;
    view.create(1024, 1024, 24);
    ObjectGenerator generator;
    generator.setFixedSeed(1);
    std::atomic<int> progress = 0;
    for (auto _ : state) {
        generator.startGenerate(heightmap.get(), &progress, &view, &entry);
        generator.wait();
    }
    // entry.count is read after the last iteration's wait, so it is what that distribution kept.
    state.counters["kept"] = double(entry.count);
}

} // namespace

BENCHMARK(texturePaint)->Apply(paintCases);
BENCHMARK(textureEncode)
    ->ArgName("resolution")
    ->Arg(64)
    ->Arg(256)
    ->Arg(1024)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(textureGenerate)
    ->ArgNames({"size", "resolution", "single"})
    ->Args({256, 64, 1})
    ->Args({256, 64, 0})
    ->Args({512, 256, 1})
    ->Args({512, 256, 0})
    ->Args({1024, 64, 1})
    ->Args({1024, 64, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);
BENCHMARK(objectDistribute)->Unit(benchmark::kMillisecond)->UseRealTime();
