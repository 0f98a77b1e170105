// The sea's cost on the generated 512 landscape: one 1024 x 768 frame of terrain and water from
// above the deepest water, looking over the sea towards the middle of the map, with the water
// switched off, with the sea drawn from the water picture, and with the sea and its mirror pass
// reflecting the terrain.
#include "benchframescene.h"
#include "benchscene.h"
#include "engine/terrain/terrain.h"
#include "engine/water/water.h"
#include "support/landscapemaker.h"

namespace {

constexpr int mapSize = 512;

enum WaterMode
{
    waterOff = 0,
    seaWithoutMirror = 1,
    seaWithMirror = 2,
};

class WaterScene : public BenchFrameScene
{
public:
    explicit WaterScene(WaterMode mode) : BenchFrameScene("bench_water")
    {
        const std::string folder = benchLandscape(mapSize);
        const SeaPlacement sea = placeSea(folder);
        config.load(folder.c_str());
        config.waterReflection = mode == seaWithMirror;
        config.terrainReflection = mode == seaWithMirror;
        setEngineTextureStages(device);
        createCamera();
        created = terrain.createGeometry(device) == 0 && water.createGeometry(device) == 0 &&
                  water.sea.present;
        if (mode == waterOff)
            water.disable();
        const float level = water.sea.level;
        aimCamera(float(sea.deepestX), level + 6, float(sea.deepestY), float(mapSize) / 2,
                  level + 2, float(mapSize) / 2);
    }

    ~WaterScene()
    {
        water.destroyGeometry();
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

    Terrain terrain;
    Water water;
};

// args: the water mode.
void waterFrame(benchmark::State& state)
{
    WaterScene scene(WaterMode(state.range(0)));
    if (timeFrames(state, scene, "terrain or sea not created"))
        state.counters["terrainTiles"] = scene.terrain.renderedTileCount;
}
BENCHMARK(waterFrame)->DenseRange(waterOff, seaWithMirror)->Apply(repeatedFrames);

} // namespace
