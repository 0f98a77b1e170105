// The rivers' cost on the generated 256 landscape with rivers poured by the river simulation: one
// 1024 x 768 frame of terrain and water from above the river's widest place, with the water
// switched off, with the rivers drawn from the water picture, and with the rivers reflecting the
// sky through the water shaders.
#include "benchframescene.h"
#include "benchscene.h"
#include "engine/particles/particles.h"
#include "engine/sky/sky.h"
#include "engine/terrain/terrain.h"
#include "engine/water/water.h"
#include "support/landscapemaker.h"

namespace {

constexpr int mapSize = 256;

enum RiverMode
{
    waterOff = 0,
    riversWithoutReflection = 1,
    riversWithReflection = 2,
};

// The landscape with its rivers, poured once per run.
std::string riverLandscape()
{
    static const std::string folder = [] {
        const std::string made = benchLandscape(mapSize);
        return !made.empty() && addRivers(made, 3, 400) ? made : std::string();
    }();
    return folder;
}

class RiverScene : public BenchFrameScene
{
public:
    explicit RiverScene(RiverMode mode) : BenchFrameScene("bench_riversframe")
    {
        const std::string folder = riverLandscape();
        const RiverPlace widest = widestRiverPlace(folder, mapSize);
        config.load(folder.c_str());
        config.waterReflection = mode == riversWithReflection;
        device->SetRenderState(D3DRS_LIGHTING, FALSE);
        device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
        device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
        createCamera();
        created = !folder.empty() && particles.createGeometry(device) == 0 &&
                  terrain.createGeometry(device) == 0 && sky.createGeometry(device) == 0 &&
                  water.createGeometry(device) == 0 && water.rivers.present;
        if (mode == waterOff)
            water.disable();
        const float surface = water.rivers.waterHeightAt(float(widest.x), float(widest.y));
        aimCamera(float(widest.x) - 16, surface + 14, float(widest.y) - 16, float(widest.x),
                  surface, float(widest.y));
    }

    ~RiverScene()
    {
        water.destroyGeometry();
        sky.destroyGeometry();
        terrain.destroyGeometry();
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

    Particles particles;
    Terrain terrain;
    Sky sky;
    Water water;
};

// args: the river mode.
void riverFrame(benchmark::State& state)
{
    RiverScene scene(RiverMode(state.range(0)));
    if (timeFrames(state, scene, "terrain, sky or rivers not created"))
        state.counters["riverTiles"] = double(scene.water.rivers.getTiles().size());
}
BENCHMARK(riverFrame)->DenseRange(waterOff, riversWithReflection)->Apply(repeatedFrames);

} // namespace
