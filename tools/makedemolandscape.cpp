// Makes the demo landscape in the folder named on the command line, as the editor pages would
// leave it, with the program's own generators and fixed seeds: a 256 heightmap with its ground
// textures, three rivers, a sea over the lowest third, trees and grass from the object
// library, a frame of cirrus clouds and the light of the sun on ground and water. Runs in the
// program's run directory, where the object library and the sun's icons are.
#include "data/cornerweighttable.h"
#include "data/image.h"
#include "data/log.h"
#include "engine/lightmap/lightmapgenerator.h"
#include "engine/terrain/terrain.h"
#include "generators/cloudlayergenerator.h"
#include "support/landscapemaker.h"

#include <QString>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

constexpr int mapSize = 256;

bool makeClouds(const fs::path& engine)
{
    fs::create_directories(engine / "cloudlayer");
    createCornerWeightTable(1000);
    CloudLayerGenerator generator;
    generator.setFixedSeed(7);
    std::atomic<int> progress = 0;
    Image view;
    // As the clouds page starts it: one frame of 256 pixels, coverage 50, size 4, smoothness 50.
    generator.startGenerate(&progress, &view, QString::fromStdString(engine.string() + "/"), 256,
                            50, 4, 50, 1);
    generator.wait();
    destroyCornerWeightTable();
    return generator.failedWrites() == 0 && fs::exists(engine / "cloudlayer" / "frame_0.png");
}

bool lightLandscape(const fs::path& engine)
{
    const std::string folder = engine.string() + "/";
    Terrain terrain;
    terrain.loadHeightmap(folder);
    Image map;
    if (!map.load(folder + "heightmap.png"))
        return false;
    map.increaseBpp(24);
    LightmapGenerator generator;
    std::atomic<int> progress = 0;
    std::atomic<int> currentTile = 0;
    const int tiles = mapSize / 32;
    generator.startGenerate(nullptr, &terrain, &progress, &currentTile, &map, folder,
                            folder + "textures/", false, true, 0, tiles * tiles - 1);
    generator.wait();
    return fs::exists(engine / "waterlightmap.jpg");
}

bool failed(const char* step)
{
    std::fprintf(stderr, "makedemolandscape: %s failed\n", step);
    return false;
}

bool makeDemo(const fs::path& landscape)
{
    LandscapeRecipe recipe;
    recipe.size = mapSize;
    recipe.seed = 3;
    recipe.tileResolution = 128;
    const fs::path engine = landscape / "engine";
    if (!makeLandscape(landscape, recipe))
        return failed("the heightmap and textures");
    if (!addRivers(landscape, 3, 400))
        return failed("the rivers");
    placeSea(landscape);
    if (placeStaticObject(landscape, "objects/tree", 4, 11) <= 0 ||
        !placeDynamicObject(landscape, "objects/grass", 200))
        return failed("the objects");
    if (!makeClouds(engine))
        return failed("the clouds");
    if (!lightLandscape(engine))
        return failed("the light");
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: makedemolandscape <landscape folder>\n");
        return 2;
    }
    Log log((fs::temp_directory_path() / "makedemolandscape.log").string());
    gLog = &log;
    const bool made = makeDemo(argv[1]);
    gLog = nullptr;
    return made ? 0 : 1;
}
