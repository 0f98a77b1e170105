// The height-based fog's cost on the generated 512 landscape: one 1024 x 768 frame of the terrain
// with the fog switched off in the configuration (the depth pass and the fog make nothing) and
// with the fog on (the terrain's depth pass, the three layer scenes and the full-screen quad).
#include "benchdevice.h"
#include "benchscene.h"
#include "data/log.h"
#include "engine/camera/camera.h"
#include "engine/config.h"
#include "engine/postprocessing/depth.h"
#include "engine/postprocessing/heightbasedfog.h"
#include "engine/terrain/terrain.h"

#include "d3d9.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr UINT width = 1024;
constexpr UINT height = 768;
constexpr int mapSize = 512;
// Above the highest ground (30 units), looking ahead and a little down.
constexpr float eyeHeight = 40;

class FogScene
{
public:
    explicit FogScene(bool fogOn)
        : log((fs::temp_directory_path() / "bench_fog.log").string()), benchDevice(width, height),
          device(benchDevice.device)
    {
        gLog = &log;
        const std::string folder = benchLandscape(mapSize);
        // Fog in the valleys up to a third of the highest ground.
        std::ofstream(folder + "/engine/heightbasedfog.txt")
            << "<lowerLayer>0</lowerLayer>\n<higherLayer>500</higherLayer>\n"
               "<density>20</density>\n";
        config.load(folder.c_str());
        config.heightBasedFog = fogOn;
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
        const float middle = float(mapSize) / 2;
        camera.setPosition(middle, eyeHeight, middle);
        camera.setLookAt(middle, eyeHeight - 12, middle + 40);
        camera.rebuildView();
        // In the engine's load order.
        created = camera.created == 1 && depth.createGeometry(device) == 0 &&
                  terrain.createGeometry(device) == 0 && fog.createGeometry(device) == 0 &&
                  fog.isEnabled() == fogOn;
    }

    ~FogScene()
    {
        terrain.destroyGeometry();
        fog.destroyGeometry();
        depth.destroyGeometry();
        gLog = nullptr;
    }

    void frame()
    {
        terrain.update();
        depth.update();
        fog.update();
        beginBenchFrame(device);
        terrain.render(framePass);
        fog.render(framePass);
        endBenchFrame(device);
    }

    Log log;
    Config config;
    BenchDevice benchDevice;
    IDirect3DDevice9* device;
    Camera camera;
    Depth depth;
    Terrain terrain;
    HeightBasedFog fog;
    bool created = false;
};

// args: 0 fog switched off, 1 fog on.
void fogFrame(benchmark::State& state)
{
    FogScene scene(state.range(0) == 1);
    if (!scene.created) {
        state.SkipWithError("terrain, depth pass or fog not created");
        return;
    }
    for (auto _ : state)
        scene.frame();
    state.counters["terrainTiles"] = scene.terrain.renderedTileCount;
}
BENCHMARK(fogFrame)
    ->DenseRange(0, 1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(3)
    ->ComputeStatistics("min", fastestRun);

} // namespace
