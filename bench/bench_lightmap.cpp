// The lightmap generator's costs on generated landscapes: whole generations at 256 x 256 with
// tiles of 64 and 256 texels, one and 19 sun samples, objects off and on, on one core and on all
// (texels per second); the shadows of the forest a new user makes (512, default density) and of
// forests of 1,000 to 50,000 placements, at tiles of 256 and 1024 texels; the loading of the
// static objects with their light, for 25,000 and 200,000 placements; the terrain's line test
// from the sun at three hours; the shading of one cirrus frame; the shadow preview at 1024; and
// how long a cancel takes to end a generation.
#include "benchforest.h"
#include "benchscene.h"

#include "data/image.h"
#include "data/log.h"
#include "data/settingsfile.h"
#include "engine/lightmap/cloudframeshader.h"
#include "engine/lightmap/lightmapengineobjects.h"
#include "engine/lightmap/lightmapgenerator.h"
#include "engine/objects/objects.h"
#include "engine/sky/sunpath.h"
#include "engine/terrain/terrain.h"
#include "generators/orderedworkqueue.h"
#include "support/landscapemaker.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int generationSize = 256;

// A 256 x 256 landscape with tiles of the resolution and trees from the library, made once.
std::string generationLandscape(int tileResolution)
{
    static std::map<int, std::string> made;
    if (!made.contains(tileResolution)) {
        const std::string base = benchLandscape(generationSize);
        const fs::path folder =
            fs::path(base).parent_path() / ("tiles" + std::to_string(tileResolution));
        LandscapeRecipe recipe;
        recipe.size = generationSize;
        recipe.tileResolution = tileResolution;
        const bool ok =
            makeLandscape(folder, recipe) && placeStaticObject(folder, "objects/tree", 1, 3) > 0;
        made[tileResolution] = ok ? folder.string() : std::string();
    }
    return made[tileResolution];
}

// The terrain and the map picture of a generation, with a log that its engine objects write to.
struct GenerationSetup
{
    explicit GenerationSetup(const std::string& folder)
    {
        gLog = &log;
        terrain.loadHeightmap(folder + "/engine/");
        Image heightmap;
        heightmap.load(folder + "/engine/heightmap.png");
        map = heightmap;
        map.increaseBpp(24);
    }
    ~GenerationSetup() { gLog = nullptr; }
    GenerationSetup(const GenerationSetup&) = delete;
    GenerationSetup& operator=(const GenerationSetup&) = delete;

    Log log{"/dev/null"};
    Terrain terrain;
    Image map;
};

// What a generation run of the page lights.
struct LightingRun
{
    bool objects = true;
    bool fastShadow = false;
    int firstTile = 0;
    int lastTile = 0;
    int tileResolution = 0;
    // 0 for every core.
    int workers = 0;
};

// Times the generation on the landscape and counts its texels per second.
void timeGeneration(benchmark::State& state, const std::string& folder, const LightingRun& run)
{
    if (folder.empty()) {
        state.SkipWithError("no landscape");
        return;
    }
    const int workers = run.workers > 0 ? run.workers : OrderedWorkQueue::availableWorkers();
    GenerationSetup setup(folder);
    LightmapGenerator generator;
    generator.setWorkerCount(workers);
    std::atomic<int> progress = 0;
    std::atomic<int> currentTile = 0;
    const std::clock_t cpuStart = std::clock();
    for (auto _ : state) {
        generator.startGenerate(nullptr, &setup.terrain, &progress, &currentTile, &setup.map,
                                folder + "/engine/", folder + "/engine/textures/", !run.objects,
                                run.fastShadow, run.firstTile, run.lastTile);
        generator.wait();
    }
    const double texels =
        double(run.lastTile - run.firstTile + 1) * run.tileResolution * run.tileResolution;
    state.counters["texels/s"] =
        benchmark::Counter(texels, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["workers"] = workers;
    // The processor time of every thread, which a loaded machine changes less than the real time.
    state.counters["cpu_s"] = double(std::clock() - cpuStart) / CLOCKS_PER_SEC;
}

// Arguments: tile resolution, samples (1 or 19), objects (0 or 1), workers (0 for all cores).
void generation(benchmark::State& state)
{
    const int tiles = generationSize / 32;
    LightingRun run;
    run.tileResolution = int(state.range(0));
    run.fastShadow = state.range(1) == 1;
    run.objects = state.range(2) != 0;
    run.workers = int(state.range(3));
    run.lastTile = tiles * tiles - 1;
    timeGeneration(state, generationLandscape(run.tileResolution), run);
}
BENCHMARK(generation)
    ->ArgNames({"tile", "samples", "objects", "workers"})
    ->ArgsProduct({{64}, {1, 19}, {0, 1}, {1, 0}})
    ->ArgsProduct({{256}, {1}, {0, 1}, {1, 0}})
    ->Args({256, 19, 0, 0})
    ->Args({256, 19, 1, 0})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();

// The forest landscape with the placements (0: the page's default density) and tile pictures of
// the resolution, made once.
std::string forestLandscape(int placements, int tileResolution)
{
    const std::string name =
        "forest" + std::to_string(placements) + "_" + std::to_string(tileResolution);
    return benchLandscape(name, [&](const fs::path& folder) {
        if (!writeForestLandscape(folder, placements))
            return false;
        // The lighting does the same work on any picture: one grey tile of the resolution for all.
        const fs::path textures = folder / "engine" / "textures";
        Image tile;
        tile.create(tileResolution, tileResolution, 24);
        tile.clear(160);
        const fs::path first = textures / "terrain_tmp_0_0.jpg";
        if (!tile.save(first.string(), Image::Format::Jpeg))
            return false;
        std::error_code error;
        for (int ty = 0; ty < 16; ++ty) {
            for (int tx = 0; tx < 16; ++tx) {
                const std::string name = std::to_string(tx) + "_" + std::to_string(ty) + ".jpg";
                if (tx + ty > 0)
                    fs::copy_file(first, textures / ("terrain_tmp_" + name),
                                  fs::copy_options::overwrite_existing, error);
            }
        }
        return !error;
    });
}

// Arguments: placements (0: the page's default density), tile resolution, workers (0 for all
// cores), tiles lit from the second on (0 for all but the first). Texels per second.
void forestShadows(benchmark::State& state)
{
    LightingRun run;
    run.tileResolution = int(state.range(1));
    run.workers = int(state.range(2));
    // Past the cirrus frames, which the forest's first tile would shade again each time.
    run.firstTile = 1;
    run.lastTile = state.range(3) > 0 ? int(state.range(3)) : 255;
    timeGeneration(state, forestLandscape(int(state.range(0)), run.tileResolution), run);
}
BENCHMARK(forestShadows)
    ->ArgNames({"placements", "tile", "workers", "tiles"})
    ->Args({0, 256, 0, 0})
    ->Args({0, 256, 0, 32})
    ->Args({0, 256, 1, 2})
    ->Args({0, 1024, 0, 4})
    ->Args({0, 1024, 1, 1})
    ->Args({1000, 256, 0, 16})
    ->Args({10000, 256, 0, 16})
    ->Args({50000, 256, 0, 16})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();

// Argument: placements. The static objects as the lightmap generator loads them: levels,
// instances, instance tree, index and each instance's light traced towards the sun.
void objectLoading(benchmark::State& state)
{
    const std::string folder = forestLandscape(int(state.range(0)), 64);
    if (folder.empty()) {
        state.SkipWithError("no forest");
        return;
    }
    GenerationSetup setup(folder);
    // Released after the timing: one iteration only.
    std::unique_ptr<LightmapEngineObjects> objects;
    const std::clock_t cpuStart = std::clock();
    for (auto _ : state) {
        objects = std::make_unique<LightmapEngineObjects>(&setup.terrain);
        if (objects->create(nullptr, folder + "/engine/", false) < 0) {
            state.SkipWithError("the objects did not load");
            return;
        }
    }
    state.counters["cpu_s"] = double(std::clock() - cpuStart) / CLOCKS_PER_SEC;
    int instances = 0;
    for (const auto& object : objects->objects()->objects)
        instances += object->instanceCount;
    state.counters["instances"] = instances;
}
BENCHMARK(objectLoading)
    ->Arg(25000)
    ->Arg(200000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();

// Arguments: map size, hour of the sun.
void lineTest(benchmark::State& state)
{
    const int size = int(state.range(0));
    Terrain terrain;
    terrain.loadHeightmap(benchLandscape(size) + "/engine/");
    const SunPath path(int(state.range(1)), 45, 10000);
    const float centre = float((size + 1) / 2);
    const Vec3 sun(path.sun.x + centre, path.sun.y, path.sun.z + centre);
    std::mt19937 random(5);
    std::uniform_real_distribution<float> place(0, float(size));
    std::vector<Vec3> points(4096);
    for (Vec3& point : points) {
        point.x = place(random);
        point.z = place(random);
        point.y = terrain.getSmoothHeight(point.x, point.z) + 0.00001f;
    }
    size_t next = 0;
    int free = 0;
    for (auto _ : state) {
        free += terrain.isLineFree(sun, points[next], nullptr, true) ? 1 : 0;
        next = (next + 1) % points.size();
    }
    benchmark::DoNotOptimize(free);
    state.counters["free"] = double(free) / double(state.iterations());
}
BENCHMARK(lineTest)->ArgNames({"size", "hour"})->ArgsProduct({{256, 512, 1024}, {7, 9, 12}});

void cirrusFrame(benchmark::State& state)
{
    const int side = int(state.range(0));
    Image frame;
    frame.create(side, side, 24);
    frame.alphaCreate();
    std::mt19937 random(9);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x)
            frame.setAlpha(x, y, uint8_t(random() % 256));
    }
    const SunPath path(9, 45, 10000);
    const CloudFrameShader shader(Vec3(path.sun.x + 128, path.sun.y, path.sun.z + 128), 256,
                                  D3DXCOLOR(0.3f, 0.3f, 0.4f, 1), D3DXCOLOR(1, 0.9f, 0.8f, 1));
    for (auto _ : state)
        shader.shade(frame);
}
BENCHMARK(cirrusFrame)->Arg(256)->Arg(512)->Arg(1024)->Unit(benchmark::kMillisecond);

void preview(benchmark::State& state)
{
    Terrain terrain;
    terrain.loadHeightmap(benchLandscape(1024) + "/engine/");
    Image overlay;
    overlay.create(1024, 1024, 24);
    overlay.alphaCreate();
    LightmapGenerator generator;
    for (auto _ : state) {
        generator.startPreview(&terrain, &overlay, 512 + 7071, 7071, 512);
        generator.wait();
    }
}
BENCHMARK(preview)->Unit(benchmark::kMillisecond)->UseRealTime();

// The time from the cancel to the end of the run, 200 ms into a generation on all cores.
void cancelLatency(benchmark::State& state)
{
    const std::string folder = generationLandscape(256);
    if (folder.empty()) {
        state.SkipWithError("no landscape");
        return;
    }
    GenerationSetup setup(folder);
    LightmapGenerator generator;
    std::atomic<int> progress = 0;
    std::atomic<int> currentTile = 0;
    for (auto _ : state) {
        state.PauseTiming();
        generator.startGenerate(nullptr, &setup.terrain, &progress, &currentTile, &setup.map,
                                folder + "/engine/", folder + "/engine/textures/", false, false, 0,
                                63);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        state.ResumeTiming();
        generator.cancel();
        generator.wait();
    }
}
BENCHMARK(cancelLatency)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

} // namespace
