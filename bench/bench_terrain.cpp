// The terrain alone on generated 256, 512 and 1024 landscapes: one frame at 1024 x 768 from the
// same eye height and direction, with the configured levels of detail and at full detail, and
// the line-of-sight query towards the sun from points on the ground, exact and inexact. On the 512
// landscape also the frame with the object library's trees (about 10,000, placed by the object
// generator) and dense grass, drawn by the sub-mesh pool, against the terrain alone.
#include "benchframescene.h"
#include "benchscene.h"
#include "engine/common/submeshes.h"
#include "engine/objects/objects.h"
#include "engine/sky/sky.h"
#include "engine/terrain/terrain.h"
#include "engine/terrain/terrainindexlayout.h"
#include "engine/terrain/terraintile.h"
#include "support/landscapemaker.h"

#include "d3d9.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Above the highest ground (30 units), looking ahead and a little down.
constexpr float eyeHeight = 40;

// The engine's pieces the terrain needs, around a headless 1024 x 768 device.
class TerrainScene : public BenchFrameScene
{
public:
    TerrainScene(int size, int terrainLOD) : BenchFrameScene("bench_terrain")
    {
        config.load(benchLandscape(size).c_str());
        config.terrainLOD = terrainLOD;
        config.detailTexture = true;
        setEngineTextureStages(device);
        createCamera();
        const float middle = float(size) / 2;
        aimCamera(middle, eyeHeight, middle, middle, eyeHeight - 12, middle + 40);
        created = terrain.createGeometry(device) == 0;
    }

    ~TerrainScene() { terrain.destroyGeometry(); }

    void frame()
    {
        terrain.update();
        beginBenchFrame(device);
        terrain.render(framePass);
        endBenchFrame(device);
    }

    Terrain terrain;
};

// args: map size, terrainLOD (3 is full detail).
void terrainFrame(benchmark::State& state)
{
    TerrainScene scene(int(state.range(0)), int(state.range(1)));
    if (!timeFrames(state, scene, "terrain not created"))
        return;
    state.counters["tiles"] = scene.terrain.renderedTileCount;
    state.counters["triangles"] = scene.terrain.polygonCount;
}
BENCHMARK(terrainFrame)
    ->ArgsProduct({{256, 512, 1024}, {1, 3}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->ComputeStatistics("min", fastestRun);

// The terrain with the object library's trees at density 10 (1,000 tries per percent on a 512
// map) and grass at full probability, in the objects module with its pool and the sky for the
// instances' light and the visibility distance.
class ObjectsScene
{
public:
    explicit ObjectsScene(int size) : scene(size, 1)
    {
        const fs::path landscape = benchLandscape(size);
        trees = placeStaticObject(landscape, "objects/tree", 10, 21);
        placeDynamicObject(landscape, "objects/grass", 255);
        created = scene.created && trees > 0 && sky.createGeometry(scene.device) == 0 &&
                  pool.createGeometry(scene.device) == 0 &&
                  objects.createGeometry(scene.device) == 0;
        fs::remove_all(landscape / "engine" / "objects");
    }

    ~ObjectsScene()
    {
        objects.destroyGeometry();
        pool.destroyGeometry();
        sky.destroyGeometry();
    }

    void frame()
    {
        scene.terrain.update();
        objects.update();
        pool.update();
        beginBenchFrame(scene.device);
        scene.terrain.render(framePass);
        pool.render(framePass);
        endBenchFrame(scene.device);
    }

    TerrainScene scene;
    Sky sky;
    SubMeshes pool;
    Objects objects;
    int trees = 0;
    bool created = false;
};

// args: map size.
void terrainWithObjectsFrame(benchmark::State& state)
{
    ObjectsScene scene(int(state.range(0)));
    if (!scene.created) {
        state.SkipWithError("objects not created");
        return;
    }
    // The first frame fills the grass window around the eye.
    scene.frame();
    for (auto _ : state)
        scene.frame();
    int instances = 0;
    for (const auto& object : scene.objects.objects)
        instances += object->instanceCount;
    state.counters["trees"] = scene.trees;
    state.counters["instances"] = instances;
    const std::string pool = scene.pool.getStatusText();
    int transparent = 0, opaque = 0, hidden = 0;
    std::sscanf(pool.c_str(), "Submeshes vis-a: %d, vis-nona: %d, invis: %d", &transparent, &opaque,
                &hidden);
    state.counters["drawn"] = transparent + opaque;
    state.counters["records"] = transparent + opaque + hidden;
}
BENCHMARK(terrainWithObjectsFrame)
    ->Arg(512)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->ComputeStatistics("min", fastestRun);

// The same heightfield as the terrain's tiles would draw it without culling and levels of detail:
// every tile of the middle copy at full resolution, from the same eye.
class FullResolution
{
public:
    explicit FullResolution(TerrainScene& scene)
        : device(scene.device), heightmap(scene.config.engineFolder(), "heightmap.png"),
          tiles(size_t(heightmap.getSize() / 32) * size_t(heightmap.getSize() / 32))
    {
        const int n = heightmap.getSize() / 32;
        for (int y = 0; y < n; ++y) {
            for (int x = 0; x < n; ++x) {
                TerrainTile& tile = tiles[size_t(x + n * y)];
                tile.init(x, y, heightmap.getSize(), true, &heightmap, device);
                tile.loadTexture(scene.config.engineFolder() + "textures/terrain_" +
                                 std::to_string(x) + "_" + std::to_string(y) + ".jpg");
                tile.linkNeighbours(tiles.data(), n);
            }
        }
        const std::vector<uint16_t> grid = TerrainIndexLayout::gridIndices(0);
        device->CreateIndexBuffer(UINT(grid.size() * 2), D3DUSAGE_WRITEONLY, D3DFMT_INDEX16,
                                  D3DPOOL_MANAGED, &indices, nullptr);
        void* data = nullptr;
        indices->Lock(0, 0, &data, 0);
        std::memcpy(data, grid.data(), grid.size() * 2);
        indices->Unlock();
    }

    ~FullResolution()
    {
        for (TerrainTile& tile : tiles)
            tile.release();
        indices->Release();
    }

    void frame()
    {
        beginBenchFrame(device);
        device->SetFVF(TerrainTile::vertexFormat);
        device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
        device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
        device->SetIndices(indices);
        for (TerrainTile& tile : tiles) {
            tile.distance = 0;
            tile.draw(framePass, 0, QuadTree::middleCopy);
        }
        endBenchFrame(device);
    }

private:
    IDirect3DDevice9* device;
    Heightmap heightmap;
    std::vector<TerrainTile> tiles;
    IDirect3DIndexBuffer9* indices = nullptr;
};

// args: map size.
void fullResolutionFrame(benchmark::State& state)
{
    TerrainScene scene(int(state.range(0)), 3);
    FullResolution full(scene);
    for (auto _ : state)
        full.frame();
}
BENCHMARK(fullResolutionFrame)
    ->Arg(256)
    ->Arg(512)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->ComputeStatistics("min", fastestRun);

// Clearing and finishing a frame: what every frame costs before anything is drawn.
void emptyFrame(benchmark::State& state)
{
    TerrainScene scene(256, 1);
    for (auto _ : state) {
        beginBenchFrame(scene.device);
        endBenchFrame(scene.device);
    }
}
BENCHMARK(emptyFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// Lines from points on the ground towards a sun far away, as the lightmap generator asks them.
// args: map size, exact.
void lineOfSight(benchmark::State& state)
{
    const int size = int(state.range(0));
    const bool exact = state.range(1) != 0;
    Terrain terrain;
    terrain.loadHeightmap(benchLandscape(size) + "/engine/");
    std::vector<Vec3> points;
    uint32_t seed = 99;
    const auto next = [&] {
        seed = seed * 1664525u + 1013904223u;
        return float(seed >> 8) / float(1 << 24) * float(size);
    };
    for (int i = 0; i < 1024; ++i) {
        const float x = next(), z = next();
        points.emplace_back(x, terrain.getSmoothHeight(x, z) + 0.01f, z);
    }
    const Vec3 towardsSun(4000, 3000, 2500);
    size_t i = 0, free = 0;
    for (auto _ : state) {
        const Vec3& point = points[i++ % points.size()];
        free += terrain.isLineFree(point, point + towardsSun, nullptr, exact);
    }
    state.counters["free"] = benchmark::Counter(double(free) / double(i));
}
BENCHMARK(lineOfSight)->ArgsProduct({{256, 512, 1024}, {0, 1}})->Unit(benchmark::kNanosecond);

} // namespace
