// The sea's cost on the generated 512 landscape: one 1024 x 768 frame of terrain and water from
// above the deepest water, looking over the sea towards the middle of the map, with the water
// switched off, with the sea drawn from the water picture, and with the sea and its mirror pass
// reflecting the terrain.
#include "benchdevice.h"
#include "benchlandscapes.h"
#include "data/heightmap.h"
#include "data/log.h"
#include "engine/camera/camera.h"
#include "engine/config.h"
#include "engine/terrain/terrain.h"
#include "engine/water/water.h"

#include "d3d9.h"
#include "d3d9test.h"
#include "glapi.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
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

// A sea over the lowest third of the map's samples; the deepest point is where the eye goes.
struct SeaPlacement
{
    int height = 0;
    int deepestX = 0;
    int deepestY = 0;
};

SeaPlacement placeSea(const std::string& folder)
{
    const Heightmap heightmap(folder + "/engine/", "heightmap.png");
    SeaPlacement sea;
    std::vector<float> heights;
    for (int y = 0; y < heightmap.getSize(); ++y) {
        for (int x = 0; x < heightmap.getSize(); ++x) {
            heights.push_back(heightmap.height(x, y));
            if (heightmap.height(x, y) < heightmap.height(sea.deepestX, sea.deepestY)) {
                sea.deepestX = x;
                sea.deepestY = y;
            }
        }
    }
    std::nth_element(heights.begin(), heights.begin() + long(heights.size() / 3), heights.end());
    sea.height = int(heights[heights.size() / 3]);
    std::ofstream(folder + "/engine/sea.txt") << "<height>" << sea.height << "</height>\n";
    return sea;
}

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
        // The engine's own texture stage set-up.
        device->SetRenderState(D3DRS_LIGHTING, FALSE);
        device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
        device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
        for (DWORD sampler : {0u, 1u}) {
            device->SetSamplerState(sampler, D3DSAMP_MINFILTER, D3DTEXF_ANISOTROPIC);
            device->SetSamplerState(sampler, D3DSAMP_MAGFILTER, D3DTEXF_ANISOTROPIC);
            device->SetSamplerState(sampler, D3DSAMP_MIPFILTER, D3DTEXF_POINT);
        }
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
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        device->BeginScene();
        terrain.render(framePass);
        water.render(framePass);
        device->EndScene();
        d3d9test::makeCurrent(device);
        glFinish();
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

// On a shared machine the fastest of several runs shows the frame's own cost best.
double fastest(const std::vector<double>& times)
{
    return *std::min_element(times.begin(), times.end());
}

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
    ->ComputeStatistics("min", fastest);

} // namespace
