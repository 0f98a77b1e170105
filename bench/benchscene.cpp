/*
 * Generates landscapes by size or by name into one process-wide temporary folder, remembering each
 * outcome so each is made at most once. It also wraps a benchmark frame: clearing, drawing between
 * BeginScene and EndScene, then waiting for GL, so the timed loop covers the whole frame. Frame
 * benchmarks get three real-time repetitions reported by their fastest run.
 */
#include "benchscene.h"

#include "support/landscapemaker.h"

#include "d3d9test.h"
#include "glapi.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class Landscapes
{
public:
    Landscapes()
        : root(fs::temp_directory_path() / ("quorvant_bench_" + std::to_string(::getpid())))
    {
        // Runs once, when the first benchLandscape call of either kind constructs the shared
        // instance.
        fs::current_path(QUORVANT_RUN_DIRECTORY);
    }
    ~Landscapes() { fs::remove_all(root); }

    std::string folder(const std::string& name, const std::function<bool(const fs::path&)>& make)
    {
        const fs::path landscape = root / name;
        if (!made.contains(name))
            made[name] = make(landscape);
        // A failed make is stored as false, so the same name returns empty again without a second
        // try.
        return made[name] ? landscape.string() : std::string();
    }

private:
    fs::path root;
    std::map<std::string, bool> made;
};

Landscapes& landscapes()
{
    static Landscapes made;
    return made;
}

} // namespace

std::string benchLandscape(int size)
{
    // The size's decimal text is its name, so size 512 is made in the folder "512".
    return landscapes().folder(std::to_string(size), [size](const fs::path& folder) {
        LandscapeRecipe recipe;
        recipe.size = size;
        return makeLandscape(folder, recipe);
    });
}

std::string benchLandscape(const std::string& name,
                           const std::function<bool(const fs::path&)>& make)
{
    return landscapes().folder(name, make);
}

void setEngineTextureStages(IDirect3DDevice9* device)
{
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
    for (DWORD sampler : {0u, 1u}) {
        device->SetSamplerState(sampler, D3DSAMP_MINFILTER, D3DTEXF_ANISOTROPIC);
        device->SetSamplerState(sampler, D3DSAMP_MAGFILTER, D3DTEXF_ANISOTROPIC);
        device->SetSamplerState(sampler, D3DSAMP_MIPFILTER, D3DTEXF_POINT);
    }
}

void beginBenchFrame(IDirect3DDevice9* device)
{
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    device->BeginScene();
}

void endBenchFrame(IDirect3DDevice9* device)
{
    device->EndScene();
    // EndScene does not wait for drawing; making the device's context current and calling glFinish
    // blocks until GL has finished every queued command.
    d3d9test::makeCurrent(device);
    glFinish();
}

double fastestRun(const std::vector<double>& times)
{
    return *std::min_element(times.begin(), times.end());
}

void repeatedFrames(benchmark::internal::Benchmark* family)
{
    family->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Repetitions(3)
        ->ComputeStatistics("min", fastestRun);
}
