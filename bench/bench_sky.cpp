// What the sky adds to a 640 x 480 frame on the layer: the clear alone, the day sky (the dome and
// the sun) and the night sky (the dome, the shipped star list in two chunks with 40 twinkling
// highlights, and the moon). Runs in a temporary folder holding the sky data the build draws.
#include "benchdevice.h"
#include "data/log.h"
#include "engine/config.h"
#include "engine/sky/sky.h"
#include "engine/timer.h"

#include "d3d9.h"
#include "glapi.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

constexpr UINT width = 640;
constexpr UINT height = 480;

class SkyScene
{
public:
    explicit SkyScene(int hour)
    {
        namespace fs = std::filesystem;
        folder = fs::temp_directory_path() / ("quorvant_bench_sky_" + std::to_string(hour));
        fs::create_directories(folder / "enginefiles");
        fs::create_directories(folder / "landscape/engine");
        for (const char* name : {"sun.png", "moon.png", "star.png", "star_highlight.png",
                                 "sunvertices.x", "stars.txt"})
            fs::copy_file(fs::path(QUORVANT_RUN_DIRECTORY) / "enginefiles" / name,
                          folder / "enginefiles" / name, fs::copy_options::overwrite_existing);
        std::ofstream(folder / "landscape/engine/sky.txt")
            << "<time>" << hour << "</time>\n<sunDirection>45</sunDirection>\n";
        previous = fs::current_path();
        fs::current_path(folder);
        log = std::make_unique<Log>("bench.log");
        gLog = log.get();
        config.load("landscape");

        if (!device)
            return;
        device->SetRenderState(D3DRS_LIGHTING, FALSE);
        device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        created = sky.createGeometry(device) == 0;

        // Looking up from the centre towards the sunrise, a quarter of the way up the sky.
        D3DXMATRIX view;
        D3DXMATRIX projection;
        const D3DXVECTOR3 eye(0.5f, 0, 0.5f);
        const D3DXVECTOR3 at(1.5f, 0.7f, 1.5f);
        const D3DXVECTOR3 up(0, 1, 0);
        D3DXMatrixLookAtLH(&view, &eye, &at, &up);
        D3DXMatrixPerspectiveFovLH(&projection, 0.8f, float(width) / height, 0.1f, 15000);
        device->SetTransform(D3DTS_VIEW, &view);
        device->SetTransform(D3DTS_PROJECTION, &projection);
        // Enough frames of game time for the highlights to reach their full number.
        timer.gameFrameTime = 0;
        for (int i = 0; i < Stars::maximumHighlights; ++i)
            sky.update();
        timer.gameFrameTime = 0.001f;
    }

    ~SkyScene()
    {
        sky.destroyGeometry();
        gLog = nullptr;
        std::filesystem::current_path(previous);
        std::filesystem::remove_all(folder);
    }

    void frame(bool withSky)
    {
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        device->BeginScene();
        if (withSky) {
            sky.update();
            sky.render(framePass);
        }
        device->EndScene();
        glFinish();
    }

    bool created = false;

private:
    std::filesystem::path folder;
    std::filesystem::path previous;
    std::unique_ptr<Log> log;
    Config config;
    Timer timer;
    BenchDevice bench{width, height};
    IDirect3DDevice9* device = bench.device;
    Sky sky;
};

void runFrames(benchmark::State& state, int hour, bool withSky)
{
    SkyScene scene(hour);
    if (!scene.created) {
        state.SkipWithError("the sky could not be created");
        return;
    }
    for (auto _ : state)
        scene.frame(withSky);
}

void BM_ClearOnly(benchmark::State& state)
{
    runFrames(state, 7, false);
}

void BM_DaySky(benchmark::State& state)
{
    runFrames(state, 7, true);
}

void BM_NightSky(benchmark::State& state)
{
    runFrames(state, 0, true);
}

} // namespace

BENCHMARK(BM_ClearOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DaySky)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NightSky)->Unit(benchmark::kMillisecond);
