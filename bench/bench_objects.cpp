// Ray tests against one instance of a terrain object: a 500-face tree crown of alpha-textured
// leaves, tested with the sun-ray arguments of the static objects' colours (segment, alpha,
// 10 hits, threshold 0.00001), through the crown (hit) and through a corner of its box where no
// leaf lies (miss), on one thread and on all cores at once. Then the objects module's ray test
// with the lightmap generator's arguments (100 hits) from points on a flat 512 map towards the
// sun, against 0, 100, 1,000 and 10,000 instances of the crown spread over the map.
#include "benchdevice.h"
#include "data/image.h"
#include "data/log.h"
#include "data/settingsfile.h"
#include "engine/config.h"
#include "engine/objects/object.h"
#include "engine/objects/objects.h"
#include "engine/sky/sky.h"
#include "engine/terrain/terrain.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int leafCount = 250; // two faces each

// A log that writes nothing, so the loading traces cost no file work.
class SilentLog : public Log
{
public:
    SilentLog() : Log("/dev/null") { gLog = this; }
    ~SilentLog() { gLog = nullptr; }
    void writeMessage(const char*, int, std::string_view, int) override {}
    void enter(const char*, int, std::string_view, int) override {}
    void leave(std::string_view, int) override {}
};

// Leaves of 0.6 x 0.6 on a sphere of radius 3 around (0, 5, 0), each turned its own way, from a
// small generator of our own.
std::string crownMesh()
{
    std::ostringstream vertices, faces, coords;
    uint32_t seed = 2024;
    const auto next = [&] {
        seed = seed * 1103515245u + 12345u;
        return float((seed >> 8) & 0xffff) / 65535.0f;
    };
    for (int leaf = 0; leaf < leafCount; ++leaf) {
        const float a = next() * 6.2831853f, b = std::acos(2 * next() - 1), r = 3 * next();
        const float cx = r * std::sin(b) * std::cos(a), cy = 5 + r * std::cos(b),
                    cz = r * std::sin(b) * std::sin(a);
        const float turn = next() * 6.2831853f, tilt = next() * 1.5f;
        const float ux = 0.6f * std::cos(turn), uz = 0.6f * std::sin(turn);
        const float vx = -0.6f * std::sin(turn) * std::sin(tilt), vy = 0.6f * std::cos(tilt),
                    vz = 0.6f * std::cos(turn) * std::sin(tilt);
        for (int corner = 0; corner < 4; ++corner) {
            const float s = float(corner & 1) - 0.5f, t = float(corner >> 1) - 0.5f;
            vertices << cx + s * ux + t * vx << ";" << cy + t * vy << ";" << cz + s * uz + t * vz
                     << ";" << (leaf == leafCount - 1 && corner == 3 ? ";" : ",") << "\n";
            coords << float(corner & 1) << ";" << float(corner >> 1) << ";"
                   << (leaf == leafCount - 1 && corner == 3 ? ";" : ",") << "\n";
        }
        const int v = leaf * 4;
        faces << "3;" << v << "," << v + 2 << "," << v + 1 << ";,\n3;" << v + 1 << "," << v + 2
              << "," << v + 3 << (leaf == leafCount - 1 ? ";;" : ";,") << "\n";
    }
    std::ostringstream mesh;
    mesh << "xof 0303txt 0032\nMesh crown {\n"
         << leafCount * 4 << ";\n"
         << vertices.str() << leafCount * 2 << ";\n"
         << faces.str() << "MeshTextureCoords {\n"
         << leafCount * 4 << ";\n"
         << coords.str() << "}\nMeshMaterialList {\n1;\n"
         << leafCount * 2 << ";\n";
    for (int face = 0; face < leafCount * 2; ++face)
        mesh << "0" << (face == leafCount * 2 - 1 ? ";;" : ",") << "\n";
    mesh << "Material {\n1.0;1.0;1.0;1.0;;\n0.0;\n0.0;0.0;0.0;;\n0.0;0.0;0.0;;\n"
            "TextureFilename {\n\"leaf.png\";\n}\n}\n}\n}\n";
    return mesh.str();
}

// A 64 x 64 leaf: opaque inside an ellipse, transparent around it, with a soft rim.
void writeLeafTexture(const std::filesystem::path& file)
{
    Image picture;
    picture.create(64, 64, 24);
    picture.clear(120);
    picture.alphaCreate();
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            const float dx = (float(x) - 31.5f) / 20, dy = (float(y) - 31.5f) / 30;
            const float d = dx * dx + dy * dy;
            picture.setAlpha(x, y, d < 0.8f ? 255 : d < 1.0f ? 128 : 0);
        }
    }
    picture.save(file.string(), Image::Format::Png);
}

// The device and the loaded tree, made once by the first benchmark and shared by every thread:
// ray tests only read the object.
class TreeScene
{
public:
    TreeScene()
    {
        const auto folder = std::filesystem::temp_directory_path() / "quorvant_bench_objects";
        std::filesystem::create_directories(folder);
        std::ofstream(folder / "crown.x") << crownMesh();
        writeLeafTexture(folder / "leaf.png");

        if (!bench.device)
            return;
        object.createGeometry(bench.device, folder.string(), true);
        int level = -1;
        if (object.loadMesh("crown.x", &level) == 0 && level == 0)
            instance = object.createInstance(100, 20, 100, 1, 0, 0.5f, 0, false, true);
    }
    ~TreeScene() { object.destroyGeometry(); }

    SilentLog log;
    BenchDevice bench;
    Object object;
    int instance = -1;
};

TreeScene& scene()
{
    static TreeScene tree;
    return tree;
}

void intersect(benchmark::State& state, const Vec3& origin, const Vec3& direction)
{
    TreeScene& tree = scene();
    if (tree.instance < 0) {
        state.SkipWithError("the tree did not load");
        return;
    }
    Vec3 hits[10];
    RayTest test;
    test.origin = origin;
    test.direction = direction;
    test.maxHits = 10;
    test.hits = hits;
    test.useAlpha = true;
    test.threshold = 0.00001f;
    test.segmentOnly = true;
    int hitCount = 0;
    for (auto _ : state) {
        test.hitCount = 0;
        test.transmission = 1;
        benchmark::DoNotOptimize(tree.object.intersectInstance(tree.instance, test));
        hitCount = test.hitCount;
    }
    state.counters["hits"] = benchmark::Counter(hitCount, benchmark::Counter::kAvgThreads);
}

// From the crown's far side through its centre up towards the sun.
void BM_IntersectInstanceHit(benchmark::State& state)
{
    intersect(state, Vec3(101.5f, 22, 99.5f), Vec3(-30, 60, 20));
}

// From just inside the box's lower corner along its edge: walks the tree, meets no leaf.
void BM_IntersectInstanceMiss(benchmark::State& state)
{
    intersect(state, Vec3(97.2f, 22.2f, 97.2f), Vec3(0, 0, 5.6f));
}

const int cores = int(std::max(1u, std::thread::hardware_concurrency()));

constexpr int mapSize = 512;

uint32_t nextRandom(uint32_t& seed)
{
    seed = seed * 1664525u + 1013904223u;
    return seed >> 8;
}

float randomCoordinate(uint32_t& seed)
{
    return float(nextRandom(seed)) / float(1 << 24) * float(mapSize);
}

// A landscape folder with a flat heightmap and the crown as static object at count random places.
std::string writeForest(int count)
{
    const auto landscape =
        std::filesystem::temp_directory_path() / ("quorvant_bench_forest_" + std::to_string(count));
    const auto tree = landscape / "engine" / "objects" / "tree";
    std::filesystem::create_directories(tree);
    Image heightmap;
    heightmap.create(mapSize, mapSize, 24);
    heightmap.clear(0);
    heightmap.save((landscape / "engine" / "heightmap.png").string(), Image::Format::Png);
    SettingsFile file;
    file.open((landscape / "engine" / "heightmap.txt").string(), SettingsFile::ModeWrite);
    file.writeInt("lowestHeight", 0);
    file.writeInt("highestHeight", 1500);
    file.close();
    std::ofstream(tree / "crown.x") << crownMesh();
    writeLeafTexture(tree / "leaf.png");
    std::ofstream(tree / "settings.txt")
        << "<type>0</type>\r\n<lods>\r\n<0>\r\n<file>crown.x</file>\r\n</0>\r\n</lods>\r\n";
    file.open((tree / "positions.txt").string(), SettingsFile::ModeWrite);
    file.writeGroupBegin("positions");
    uint32_t seed = 7;
    for (int i = 0; i < count; ++i) {
        file.writeElementBegin(i);
        file.writeFloat("positionX", randomCoordinate(seed));
        file.writeFloat("positionY", randomCoordinate(seed));
        file.writeFloat("rotationY", float(nextRandom(seed) % 628) * 0.01f);
        file.writeElementEnd();
    }
    file.writeGroupEnd();
    file.close();
    return landscape.string();
}

// The objects module of one forest, static objects only and drawing nothing, as the lightmap
// generator makes it.
class Forest
{
public:
    explicit Forest(int count) : landscape(writeForest(count))
    {
        config.load(landscape.c_str());
        created = bench.device && terrain.loadHeightmap(config.engineFolder()) == 0 &&
                  objects.createGeometry(bench.device, true) == 0;
    }
    ~Forest()
    {
        objects.destroyGeometry();
        std::filesystem::remove_all(landscape);
    }

    SilentLog log;
    BenchDevice bench;
    std::string landscape;
    Config config;
    Terrain terrain;
    Sky sky;
    Objects objects;
    bool created = false;
};

// From a point 1 above the ground towards a sun high in the south-west.
void BM_ObjectsIntersectRay(benchmark::State& state)
{
    Forest forest(int(state.range(0)));
    if (!forest.created) {
        state.SkipWithError("the forest did not load");
        return;
    }
    std::vector<Vec3> points;
    uint32_t seed = 31;
    for (int i = 0; i < 256; ++i) {
        const float x = randomCoordinate(seed), z = randomCoordinate(seed);
        points.emplace_back(x, 1.0f, z);
    }
    const Vec3 towardsSun(-60, 120, -40);
    Vec3 hits[100];
    size_t ray = 0;
    int hitRays = 0;
    for (auto _ : state) {
        const Vec3& point = points[ray++ % points.size()];
        RayTest test;
        test.origin = point + towardsSun;
        test.direction = Vec3(0, 0, 0) - towardsSun;
        test.maxHits = 100;
        test.hits = hits;
        test.useAlpha = true;
        test.threshold = 0.00001f;
        test.segmentOnly = true;
        hitRays += forest.objects.intersectRay(test);
    }
    state.counters["hitShare"] = double(hitRays) / double(std::max<size_t>(ray, 1));
}

} // namespace

BENCHMARK(BM_IntersectInstanceHit)->Unit(benchmark::kMicrosecond)->Threads(1);
BENCHMARK(BM_IntersectInstanceHit)->Unit(benchmark::kMicrosecond)->Threads(cores)->UseRealTime();
BENCHMARK(BM_IntersectInstanceMiss)->Unit(benchmark::kMicrosecond)->Threads(1);
BENCHMARK(BM_IntersectInstanceMiss)->Unit(benchmark::kMicrosecond)->Threads(cores)->UseRealTime();
BENCHMARK(BM_ObjectsIntersectRay)
    ->Arg(0)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMicrosecond);
