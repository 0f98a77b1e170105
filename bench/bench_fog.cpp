// The height-based fog's cost on the generated 512 landscape: one 1024 x 768 frame of the terrain
// with the fog switched off in the configuration (the depth pass and the fog make nothing) and
// with the fog on (the terrain's depth pass, the three layer scenes and the full-screen quad).
#include "benchframescene.h"
#include "benchscene.h"
#include "engine/postprocessing/depth.h"
#include "engine/postprocessing/heightbasedfog.h"
#include "engine/terrain/terrain.h"

#include <fstream>

namespace {

constexpr int mapSize = 512;
// Above the highest ground (30 units), looking ahead and a little down.
constexpr float eyeHeight = 40;

class FogScene : public BenchFrameScene
{
public:
    explicit FogScene(bool fogOn) : BenchFrameScene("bench_fog")
    {
        const std::string folder = benchLandscape(mapSize);
        // Fog in the valleys up to a third of the highest ground.
        std::ofstream(folder + "/engine/heightbasedfog.txt")
            << "<lowerLayer>0</lowerLayer>\n<higherLayer>500</higherLayer>\n"
               "<density>20</density>\n";
        config.load(folder.c_str());
        config.heightBasedFog = fogOn;
        setEngineTextureStages(device);
        createCamera();
        const float middle = float(mapSize) / 2;
        aimCamera(middle, eyeHeight, middle, middle, eyeHeight - 12, middle + 40);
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

    Depth depth;
    Terrain terrain;
    HeightBasedFog fog;
};

// args: 0 fog switched off, 1 fog on.
void fogFrame(benchmark::State& state)
{
    FogScene scene(state.range(0) == 1);
    if (timeFrames(state, scene, "terrain, depth pass or fog not created"))
        state.counters["terrainTiles"] = scene.terrain.renderedTileCount;
}
BENCHMARK(fogFrame)->DenseRange(0, 1)->Apply(repeatedFrames);

} // namespace
