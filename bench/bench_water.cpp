// The sea's cost on the generated 512 landscape: one 1024 x 768 frame of terrain and water from
// above the deepest water, looking over the sea towards the middle of the map, with the water
// switched off, with the sea drawn from the water picture, and with the sea and its mirror pass
// reflecting the terrain.
#include "benchdevice.h"
#include "benchscene.h"
#include "data/log.h"
#include "engine/camera/camera.h"
#include "engine/config.h"
#include "engine/terrain/terrain.h"
#include "engine/water/water.h"
#include "support/landscapemaker.h"

#include "d3d9.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr UINT width = 1024;
constexpr UINT height = 768;
constexpr int mapSize = 512;

enum WaterMode
{
    waterOff = 0,
    seaWithoutMirror = 1,
    seaWithMirror = 2,
};

class WaterScene
{
public:
    explicit WaterScene(WaterMode mode)
        : log((fs::temp_directory_path() / "bench_water.log").string()), benchDevice(width, height),
          device(benchDevice.device)
    {
        gLog = &log;
        const std::string folder = benchLandscape(mapSize);
        const SeaPlacement sea = placeSea(folder);
        config.load(folder.c_str());
        config.waterReflection = mode == seaWithMirror;
        config.terrainReflection = mode == seaWithMirror;
        setEngineTextureStages(device);
        camera.setAspectRatio(float(width) / float(height));
        camera.createGeometry(device);
        created = terrain.createGeometry(device) == 0 && water.createGeometry(device) == 0 &&
                  water.sea.present;
        if (mode == waterOff)
            water.disable();
        const float level = water.sea.level;
        camera.setPosition(float(sea.deepestX), level + 6, float(sea.deepestY));
        camera.setLookAt(float(mapSize) / 2, level + 2, float(mapSize) / 2);
        camera.rebuildView();
    }

    ~WaterScene()
    {
        water.destroyGeometry();
        terrain.destroyGeometry();
        gLog = nullptr;
    }

    void frame()
    {
        terrain.update();
        water.update();
        beginBenchFrame(device);
        terrain.render(framePass);
        water.render(framePass);
        endBenchFrame(device);
    }

    Log log;
    Config config;
    BenchDevice benchDevice;
    IDirect3DDevice9* device;
    Camera camera;
    Terrain terrain;
    Water water;
    bool created = false;
};

// args: the water mode.
void waterFrame(benchmark::State& state)
{
    WaterScene scene(WaterMode(state.range(0)));
    if (!scene.created) {
        state.SkipWithError("terrain or sea not created");
        return;
    }
    for (auto _ : state)
        scene.frame();
    state.counters["terrainTiles"] = scene.terrain.renderedTileCount;
}
BENCHMARK(waterFrame)
    ->DenseRange(waterOff, seaWithMirror)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(3)
    ->ComputeStatistics("min", fastestRun);

} // namespace
