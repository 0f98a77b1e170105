// Makes the demo landscape in the folder named on the command line, as the editor pages would
// leave it, with the program's own generators and fixed seeds: a 256 heightmap with its ground
// textures, three rivers, a sea over the lowest third, trees and grass from the object
// library, a frame of cirrus clouds and the light of the sun on ground and water. Every page's
// settings file, and the engine files it derives, hold the values the landscape was made with, so
// a look at the pages changes nothing. Runs in the program's run directory, where the object
// library, the sky colours and the sun's icons are.
#include "data/cornerweighttable.h"
#include "data/image.h"
#include "data/log.h"
#include "data/settingsfile.h"
#include "engine/lightmap/lightmapgenerator.h"
#include "engine/terrain/terrain.h"
#include "generators/cloudlayergenerator.h"
#include "gui/pages/skycolortable.h"
#include "support/landscapemaker.h"

#include <QString>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int mapSize = 256;

// Generates one cirrus frame into the engine folder's "cloudlayer" directory with seed 7, so every
// run yields the same frame.
bool makeClouds(const fs::path& engine)
{
    fs::create_directories(engine / "cloudlayer");
    // The corner weight table is built before generation starts and destroyed only after wait(),
    // so it exists for the whole generation.
    createCornerWeightTable(1000);
    CloudLayerGenerator generator;
    generator.setFixedSeed(7);
    std::atomic<int> progress = 0;
    Image view;
    // As the clouds page starts it: one frame of 256 pixels, coverage 50, size 4, smoothness 50.
    generator.startGenerate(&progress, &view, QString::fromStdString(engine.string() + "/"), 256,
                            50, 4, 50, 1);
    // wait() comes before the checks, so failedWrite() and the frame file are looked at only after
    // generation has ended.
    generator.wait();
    destroyCornerWeightTable();
    // Success needs both: no reported write failure and the first frame "frame_0.png" on disk.
    return !generator.failedWrite() && fs::exists(engine / "cloudlayer" / "frame_0.png");
}

using Keys = std::initializer_list<std::pair<const char*, int>>;

// Writes the pairs in list order and stops at the first failed write; an empty list writes nothing
// and succeeds.
bool writeKeys(SettingsFile& file, Keys keys)
{
    for (const auto& [key, value] : keys)
        if (!file.writeInt(key, value))
            return false;
    return true;
}

// The && chain skips the writes and the close when open fails, and skips the close when a write
// fails.
bool writeSettings(const fs::path& path, Keys keys)
{
    SettingsFile file;
    return file.open(path.string(), SettingsFile::ModeWrite) && writeKeys(file, keys) &&
           file.close();
}

// The topography page's values the heightmap was eroded with, 1500 m high and not tileable.
bool writeTopographySettings(const fs::path& landscape)
{
    // The page file and the engine's heightmap.txt repeat the same height range, 0 to 1500, and
    // tileable 0. Both must change together or the page will disagree with the engine.
    return writeSettings(landscape / "topografie.txt", {{"size", 0},
                                                        {"improveTerrain", 0},
                                                        {"drops", 3000},
                                                        {"bottom", 5},
                                                        {"middle", 6},
                                                        {"top", 5},
                                                        {"bottomBorder", 33},
                                                        {"middleBorder", 66},
                                                        {"roughness", 5},
                                                        {"smoothness", 2},
                                                        {"lowestHeight", 0},
                                                        {"highestHeight", 1500},
                                                        {"tileable", 0}}) &&
           writeSettings(landscape / "engine" / "heightmap.txt",
                         {{"lowestHeight", 0}, {"highestHeight", 1500}, {"tileable", 0}});
}

// The water page's defaults with the sea's height and the river sources.
bool writeWaterSettings(const fs::path& landscape, int seaHeight,
                        const std::vector<SourceRecord>& sources)
{
    // These lists go into both the page's and the engine's water.txt, so both files hold the same
    // reflection, transparency and colour.
    const Keys water = {{"reflection", 50}, {"transparency", 50}};
    const Keys colour = {{"rColor", 100}, {"gColor", 100}, {"bColor", 100}};
    SettingsFile file;
    // The page file holds, in order: the water keys, the wave texture name, the colour, the sea
    // height and speed 20, then the sources group.
    if (!file.open((landscape / "water.txt").string(), SettingsFile::ModeWrite) ||
        !writeKeys(file, water) || !file.writeString("wavesTexture", "-default-") ||
        !writeKeys(file, colour) ||
        !writeKeys(file, {{"seaHeight", seaHeight}, {"seaSpeed", 20}}) ||
        !file.writeGroupBegin("sources"))
        return false;
    // Sources are numbered from 0 in the order addRivers reported them.
    for (int i = 0; i < int(sources.size()); ++i) {
        const SourceRecord& source = sources[size_t(i)];
        if (!file.writeElementBegin(i) || !file.writeString("name", "Source") ||
            !writeKeys(file, {{"positionX", source.positionX},
                              {"positionY", source.positionY},
                              {"waterAmountBegin", source.waterAmountBegin},
                              {"waterAmountEnd", source.waterAmountEnd},
                              {"streamSpeed", source.streamSpeed}}) ||
            !file.writeElementEnd())
            return false;
    }
    // The group and the file are closed before the same SettingsFile object is reopened for the
    // engine's file.
    if (!file.writeGroupEnd() || !file.close())
        return false;
    const fs::path engine = landscape / "engine";
    // The engine's water.txt gets only the shared keys, not the wave texture or the sources. The
    // sea's height and speed 20 go to sea.txt under the engine's own key names.
    return file.open((engine / "water.txt").string(), SettingsFile::ModeWrite) &&
           writeKeys(file, water) && writeKeys(file, colour) && file.close() &&
           writeSettings(engine / "sea.txt", {{"height", seaHeight}, {"speed", 20}});
}

// The cumulus the engine shows without settings, and the cirrus frame the demo generates.
bool writeCloudSettings(const fs::path& landscape)
{
    // The cumulus and cirrus motion keys go to both files, while the resolution and look keys go
    // only to the page file. The look values and resolution 256 repeat the arguments makeClouds
    // passes to startGenerate, so changing one means changing the other.
    const Keys cumulus = {{"cumulusDensity", 20},
                          {"cumulusSpeed", 20},
                          {"cumulusHeight", 8},
                          {"cumulusLength", 30},
                          {"cumulusWidth", 10}};
    const Keys cirrusLook = {{"cirrusCoverage", 50}, {"cirrusSize", 4}, {"cirrusSmoothness", 50}};
    const Keys cirrusMotion = {{"cirrusFrames", 1},
                               {"cirrusMutationSpeed", 0},
                               {"cirrusMovingSpeed", 0},
                               {"cirrusRepetition", 1},
                               {"cirrusHeight", 5000}};
    SettingsFile file;
    return file.open((landscape / "clouds.txt").string(), SettingsFile::ModeWrite) &&
           writeKeys(file, cumulus) && writeKeys(file, {{"cirrusResolution", 256}}) &&
           writeKeys(file, cirrusLook) && writeKeys(file, cirrusMotion) && file.close() &&
           file.open((landscape / "engine" / "clouds.txt").string(), SettingsFile::ModeWrite) &&
           writeKeys(file, cumulus) && writeKeys(file, cirrusMotion) && file.close();
}

// The ground textures the tiles were painted with, their pictures as the texture page keeps them.
bool writeTextureSettings(const fs::path& landscape, const LandscapeRecipe& recipe)
{
    // The texture folder must exist before the pictures are saved into it.
    const fs::path textures = landscape / "textures";
    fs::create_directories(textures);
    SettingsFile file;
    if (!file.open((landscape / "texture.txt").string(), SettingsFile::ModeWrite) ||
        !writeKeys(file, {{"resolution", recipe.tileResolution}}) ||
        !file.writeGroupBegin("textures"))
        return false;
    int index = 0;
    // Taken by non-const reference because setJpegQuality changes the record. Each texture writes
    // "<name>.jpg" at quality 100 and "<name>_mask.png", then an element numbered from 0.
    for (TextureRecord& record : groundTextures(recipe)) {
        const std::string name = record.name.toStdString();
        record.texture.setJpegQuality(100);
        if (!record.texture.save((textures / (name + ".jpg")).string(), Image::Format::Jpeg) ||
            !record.mask.save((textures / (name + "_mask.png")).string(), Image::Format::Png) ||
            !file.writeElementBegin(index++) || !file.writeString("name", name) ||
            !writeKeys(file, {{"lowestHeight", record.lowestHeight},
                              {"highestHeight", record.highestHeight},
                              {"flattestSlope", record.flattestSlope},
                              {"steepestSlope", record.steepestSlope},
                              {"smoothness", record.smoothness}}) ||
            !file.writeElementEnd())
            return false;
    }
    return file.writeGroupEnd() && file.close();
}

// The tree placed at random over every height and slope, and the grass, which the engine places
// near the camera; both with the page's white mask.
bool writeObjectSettings(const fs::path& landscape, int treeCount)
{
    // One placed object as the objects page stores it: its name, density and how many copies were
    // placed.
    struct Placed
    {
        const char* name;
        int density, count;
    };
    SettingsFile file;
    if (!file.open((landscape / "objects.txt").string(), SettingsFile::ModeWrite) ||
        !file.writeGroupBegin("objects"))
        return false;
    int index = 0;
    // The tree keeps the count actually placed, while grass has count 0. Heights 0 to 3000 and
    // slopes 0 to 90 cover the whole 1500 m landscape.
    for (const Placed& object : {Placed{"tree", 4, treeCount}, Placed{"grass", 50, 0}}) {
        if (!file.writeElementBegin(index++) || !file.writeString("name", object.name) ||
            !file.writeString("orgName", object.name) ||
            !writeKeys(file, {{"lowestHeight", 0},
                              {"highestHeight", 3000},
                              {"flattestSlope", 0},
                              {"steepestSlope", 90},
                              {"smoothness", 0},
                              {"density", object.density},
                              {"minimalScale", 80},
                              {"maximalScale", 120},
                              {"count", object.count},
                              {"distributionType", 1}}) ||
            !file.writeElementEnd())
            return false;
    }
    return file.writeGroupEnd() && file.close();
}

// The environment page's defaults with the fast shadows the light is made with; written before
// the light, which takes the sun from the engine's "sky.txt".
bool writeEnvironmentSettings(const fs::path& landscape)
{
    // The direction and hour go both to the page file and to the engine's sky.txt. The hour also
    // picks the colour row written after them.
    constexpr int sunDirection = 45, time = 16;
    // The path is relative, which is why the tool must run in the run directory.
    const auto colours = SkyColorTable::load("./guifiles/sky.txt");
    const Keys fogAndDust = {{"fogLowerLayer", 400},
                             {"fogHigherLayer", 1000},
                             {"fogDensity", 0},
                             {"dustStart", 50},
                             {"dustEnd", 100}};
    const fs::path engine = landscape / "engine";
    SettingsFile file;
    if (!file.open((landscape / "enviroment.txt").string(), SettingsFile::ModeWrite) ||
        !writeKeys(file, {{"sunDirection", sunDirection},
                          {"ignoreObjects", 0},
                          {"fastShadow", 1},
                          {"calcSegment", 0},
                          {"segmentBegin", 0},
                          {"segmentEnd", 10000},
                          {"time", time}}))
        return false;
    // The sky colours for hour 16 follow the page's keys in the same file.
    colours->at(time).write(file);
    if (!writeKeys(file, fogAndDust) || !file.close() ||
        !file.open((engine / "sky.txt").string(), SettingsFile::ModeWrite) ||
        !writeKeys(file, {{"sunDirection", sunDirection}, {"time", time}}))
        return false;
    colours->at(time).write(file);
    // The fog and dust files repeat the fogAndDust values under the engine's key names.
    return file.close() &&
           writeSettings(engine / "heightbasedfog.txt",
                         {{"lowerLayer", 400}, {"higherLayer", 1000}, {"density", 0}}) &&
           writeSettings(engine / "dust.txt", {{"start", 50}, {"end", 100}});
}

// Loads the engine's heightmap into a Terrain and as a picture raised to 24 bits per pixel, then
// lights every tile.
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
    // 256 / 32 = 8 tiles a side, so the range passed below runs from tile 0 to 63.
    const int tiles = mapSize / 32;
    generator.startGenerate(nullptr, &terrain, &progress, &currentTile, &map, folder,
                            folder + "textures/", false, true, 0, tiles * tiles - 1);
    generator.wait();
    // Success is judged only by the water lightmap appearing on disk.
    return fs::exists(engine / "waterlightmap.jpg");
}

// Returns false so that makeDemo can report a step and fail in one statement.
bool failed(const char* step)
{
    std::fprintf(stderr, "makedemolandscape: %s failed\n", step);
    return false;
}

// The steps run in order, and each later step works on what the earlier ones left in the landscape
// folder. The environment settings come before the light because the light reads the sun from
// sky.txt.
bool makeDemo(const fs::path& landscape)
{
    LandscapeRecipe recipe;
    recipe.size = mapSize;
    recipe.seed = 3;
    recipe.tileResolution = 128;
    const fs::path engine = landscape / "engine";
    if (!makeLandscape(landscape, recipe) || !writeTextureSettings(landscape, recipe))
        return failed("the heightmap and textures");
    if (!writeTopographySettings(landscape))
        return failed("the topography settings");
    std::vector<SourceRecord> sources;
    if (!addRivers(landscape, 3, 400, &sources))
        return failed("the rivers");
    // placeSea runs after the rivers, and its height is written straight into the water settings.
    if (!writeWaterSettings(landscape, placeSea(landscape).height, sources))
        return failed("the water settings");
    // The returned count of placed trees goes into objects.txt; zero or less counts as a failure.
    const int trees = placeStaticObject(landscape, "objects/tree", 4, 11);
    if (trees <= 0 || !placeDynamicObject(landscape, "objects/grass", 200) ||
        !writeObjectSettings(landscape, trees))
        return failed("the objects");
    if (!makeClouds(engine) || !writeCloudSettings(landscape))
        return failed("the clouds");
    if (!writeEnvironmentSettings(landscape) || !lightLandscape(engine))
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
    // The log lives in the temporary directory for the whole run. gLog is cleared before log is
    // destroyed, so it never points at a destroyed Log.
    Log log((fs::temp_directory_path() / "makedemolandscape.log").string());
    gLog = &log;
    const bool made = makeDemo(argv[1]);
    gLog = nullptr;
    // Exit code 0 means made, 1 means a step failed, and 2 (above) means wrong usage.
    return made ? 0 : 1;
}
