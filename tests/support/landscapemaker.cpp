/*
 * Writes a test landscape folder with the project's generators. makeLandscape erodes a white
 * heightmap and reloads it from disk, then derives the lightmap, the texture tiles with the
 * minimap, and the cirrus frames from it, stopping at the first failure. Each generator is given a
 * progress counter and a picture, then waited on, so its output is complete before the next step
 * reads it. addRivers, widestRiverPlace, the object helpers and placeSea each reread a folder that
 * makeLandscape has already written.
 */
#include "support/landscapemaker.h"

#include "data/heightmap.h"
#include "data/image.h"
#include "data/riverelements.h"
#include "data/settingsfile.h"
#include "generators/cloudlayergenerator.h"
#include "generators/heightmapgenerator.h"
#include "generators/objectentry.h"
#include "generators/objectgenerator.h"
#include "generators/rivercellgrid.h"
#include "generators/riverpostprocessor.h"
#include "generators/riversimulation.h"
#include "generators/sourcerecord.h"
#include "generators/texturegenerator.h"
#include "generators/texturerecord.h"

#include <QString>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The topography page's defaults.
constexpr int drops = 3000;
// These layer counts, borders, smoothness and roughness go to the heightmap generator in this
// order, after the drop count.
constexpr int bottomLayer = 5, middleLayer = 6, topLayer = 5;
constexpr int bottomBorder = 33, middleBorder = 66;
constexpr int smoothness = 2, roughness = 5;

// A 16 x 16 ground texture: the colour with a fixed pattern of mild brightness changes.
Image groundTexture(ImageColor colour, uint32_t seed)
{
    Image texture;
    texture.create(16, 16, 24);
    uint32_t state = seed;
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            // A linear congruential step. The top four bits give 0 to 15, and subtracting 8 gives
            // a change of -8 to +7.
            state = state * 1664525u + 1013904223u;
            const int change = int(state >> 28) - 8;
            const auto channel = [&](uint8_t value) {
                // The clamp keeps bright and dark colours in range. For example, a channel of 250
                // with a change of +7 becomes 255, not a wrapped value.
                return uint8_t(std::clamp(value + change, 0, 255));
            };
            texture.setPixelColor(x, y,
                                  {channel(colour.r), channel(colour.g), channel(colour.b), 255});
        }
    }
    return texture;
}

TextureRecord groundRecord(const char* name, ImageColor colour, int lowest, int highest,
                           int flattest, int steepest, uint32_t seed)
{
    TextureRecord record;
    record.name = name;
    record.texture = groundTexture(colour, seed);
    // A uniformly white mask, so the records differ only in their height and slope ranges.
    record.mask.create(8, 8, 24);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            record.mask.setPixelColor(x, y, {255, 255, 255, 255});
    record.lowestHeight = lowest;
    record.highestHeight = highest;
    record.flattestSlope = flattest;
    record.steepestSlope = steepest;
    record.smoothness = 30;
    return record;
}

bool writeErodedHeightmap(const fs::path& engine, const LandscapeRecipe& recipe)
{
    Image picture;
    if (!picture.create(recipe.size, recipe.size, 24))
        return false;
    for (int y = 0; y < recipe.size; ++y)
        for (int x = 0; x < recipe.size; ++x)
            picture.setPixelColor(x, y, {255, 255, 255, 255});
    std::atomic<int> progress = 0;
    HeightmapGenerator generator;
    // The fixed seed makes the same recipe erode to the same heights on every run.
    generator.setFixedSeed(recipe.seed);
    generator.startGenerate(&progress, &picture, drops, bottomLayer, middleLayer, topLayer,
                            bottomBorder, middleBorder, smoothness, roughness);
    // The generator writes into picture through the pointer, so the picture must not be saved
    // before this wait returns.
    generator.wait();
    SettingsFile file;
    // The same picture is saved twice, and the lowest height is always 0. The && chain stops at
    // the first failed save or write, and close runs only if every write succeeded.
    return picture.save((engine / "heightmap.png").string(), Image::Format::Png) &&
           picture.save((engine / "heightmap_tmp.png").string(), Image::Format::Png) &&
           file.open((engine / "heightmap.txt").string(), SettingsFile::ModeWrite) &&
           file.writeInt("lowestHeight", 0) &&
           file.writeInt("highestHeight", recipe.highestHeight) &&
           file.writeBool("tileable", recipe.tileable) && file.close();
}

// Lambert light of a low sun from the south-west, never darker than the ambient share.
bool writeLightmap(const fs::path& engine, const Heightmap& heightmap)
{
    const int size = heightmap.getSize();
    Image picture;
    if (!picture.create(size, size, 24))
        return false;
    // The light is the dot product of the normal with the sun, divided by the sun's length;
    // negative values become 0.
    const Vec3 sun(-0.5f, 0.7f, -0.5f);
    const float sunLength = vec3Length(sun);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const Vec3 n = heightmap.interpolatedNormal(float(x), float(y));
            const float light =
                std::max(0.0f, (n.x * sun.x + n.y * sun.y + n.z * sun.z) / sunLength);
            // The 35 percent ambient floor means full shade gives uint8_t(255 * 0.35) = 89, and
            // light 1 gives 255.
            const auto value = uint8_t(255 * std::min(1.0f, 0.35f + 0.65f * light));
            picture.setPixelColor(x, y, {value, value, value, 255});
        }
    }
    return picture.save((engine / "lightmap.jpg").string(), Image::Format::Jpeg);
}

} // namespace

// Three records with offset seeds, so their patterns differ. With the default top of 1500, snow
// covers heights 1050 to 1500 on slopes up to 40. Rock covers slopes 35 to 90 at any height, and
// grass covers every height and slope.
std::vector<TextureRecord> groundTextures(const LandscapeRecipe& recipe)
{
    const int top = recipe.highestHeight;
    return {
        groundRecord("snow", {235, 235, 240, 255}, top * 7 / 10, top, 0, 40, recipe.seed + 1),
        groundRecord("rock", {120, 110, 100, 255}, 0, top, 35, 90, recipe.seed + 2),
        groundRecord("grass", {70, 130, 50, 255}, 0, top, 0, 90, recipe.seed + 3),
    };
}

namespace {

bool writeTiles(const fs::path& engine, Heightmap& heightmap, const LandscapeRecipe& recipe)
{
    const fs::path tiles = engine / "textures";
    // The tiles folder must exist before the generator writes into it. The generator gets the
    // folder as a prefix ending in "/".
    fs::create_directories(tiles);
    std::vector<TextureRecord> records = groundTextures(recipe);
    Image overview;
    if (!overview.create(recipe.size, recipe.size, 24))
        return false;
    std::atomic<int> progress = 0;
    TextureGenerator generator;
    generator.startGenerate(&heightmap, &progress, &overview,
                            QString::fromStdString(tiles.string()) + "/", recipe.tileResolution,
                            records.data(), int(records.size()));
    generator.wait();
    // The generator's own write failures are checked first; minimap.jpg is saved only when there
    // were none.
    return !generator.failedWrite() &&
           overview.save((engine / "minimap.jpg").string(), Image::Format::Jpeg);
}

// The highest cells of the middle of the map, each at least a quarter of the map away from those
// found before it.
std::vector<SourceRecord> highestSources(const Heightmap& heightmap, int count)
{
    const int size = heightmap.getSize();
    // Distances are Manhattan distances, and the search covers only the middle half of the map.
    // For a size of 256, sources lie in x and y from 64 to 191 and at least 64 cells apart.
    const int spacing = size / 4;
    std::vector<SourceRecord> sources;
    while (int(sources.size()) < count) {
        SourceRecord best;
        int bestGrey = -1;
        for (int y = size / 4; y < size * 3 / 4; ++y) {
            for (int x = size / 4; x < size * 3 / 4; ++x) {
                const bool apart = std::all_of(sources.begin(), sources.end(), [&](const auto& s) {
                    return std::abs(s.positionX - x) + std::abs(s.positionY - y) >= spacing;
                });
                // The strict > keeps the first cell of the highest grey in row-major order, so
                // ties go to the smallest y, then the smallest x.
                if (apart && heightmap.grey(x, y) > bestGrey) {
                    bestGrey = heightmap.grey(x, y);
                    best.positionX = x;
                    best.positionY = y;
                }
            }
        }
        // bestGrey stays -1 when no cell of the middle half is far enough from every earlier
        // source, so fewer than count sources can come back. A count of 0 or less returns none.
        if (bestGrey < 0)
            break;
        // Every source gets the same water amount and stream speed.
        best.waterAmountBegin = best.waterAmountEnd = 40;
        best.streamSpeed = 50;
        sources.push_back(best);
    }
    return sources;
}

} // namespace

bool addRivers(const fs::path& landscapeFolder, int sourceCount, int steps,
               std::vector<SourceRecord>* placedSources)
{
    const fs::path engine = landscapeFolder / "engine";
    Heightmap heightmap(engine.string() + "/", "heightmap.png");
    const int size = heightmap.getSize();
    Image view;
    // A heightmap with no samples, as loaded from heightmap.png, ends the call before anything is
    // simulated.
    if (size == 0 || !view.create(size, size, 24))
        return false;
    view.alphaCreate();
    std::vector<SourceRecord> sources = highestSources(heightmap, sourceCount);
    // placedSources is optional and receives the sources before the simulation runs.
    if (placedSources)
        *placedSources = sources;
    RiverCellGrid cells(size);
    // The simulation and then the post-processor share the heightmap, cell grid, view and sources.
    // begin runs once before the steps, and process runs before writing. The heightmap is saved
    // last, so it keeps what both of them changed.
    RiverSimulation simulation(heightmap, cells, view, sources);
    simulation.begin();
    for (int i = 0; i < steps; ++i)
        simulation.step();
    RiverPostProcessor processor(heightmap, cells, view, sources);
    processor.process();
    return processor.writeRivers((engine / "rivers.txt").string()) &&
           heightmap.save((engine / "heightmap.png").string());
}

RiverPlace widestRiverPlace(const fs::path& landscapeFolder, int size)
{
    // The strict > keeps the first cell in row-major order that has the highest count, at most 49.
    // Without wet cells, the result stays at 0, 0 with a count of 0.
    RiverElements elements(size + 1);
    elements.read((landscapeFolder / "engine" / "rivers.txt").string());
    RiverPlace widest;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            int wet = 0;
            for (int dy = -3; dy <= 3; ++dy)
                for (int dx = -3; dx <= 3; ++dx)
                    wet += elements.present(x + dx, y + dy) && !elements.border(x + dx, y + dy);
            if (wet > widest.wetCells)
                widest = {x, y, wet};
        }
    }
    return widest;
}

namespace {

// The clouds page's cirrus frames with its default coverage, size and smoothness.
bool writeCirrusFrames(const fs::path& engine, const LandscapeRecipe& recipe)
{
    fs::create_directories(engine / "cloudlayer");
    Image view;
    std::atomic<int> progress = 0;
    CloudLayerGenerator generator;
    generator.setFixedSeed(recipe.seed);
    generator.startGenerate(&progress, &view, QString::fromStdString(engine.string() + "/"),
                            recipe.cirrusResolution, 50, 4, 50, recipe.cirrusFrames);
    generator.wait();
    // Success also needs the first frame on disk, not just the absence of a reported write
    // failure.
    return !generator.failedWrite() && fs::exists(engine / "cloudlayer" / "frame_0.png");
}

} // namespace

bool makeLandscape(const fs::path& landscapeFolder, const LandscapeRecipe& recipe)
{
    const fs::path engine = landscapeFolder / "engine";
    fs::create_directories(engine);
    if (!writeErodedHeightmap(engine, recipe))
        return false;
    Heightmap heightmap(engine.string() + "/", "heightmap.png");
    // The reloaded heightmap must have exactly the recipe's size before any file derived from it
    // is written.
    return heightmap.getSize() == recipe.size && writeLightmap(engine, heightmap) &&
           writeTiles(engine, heightmap, recipe) && writeCirrusFrames(engine, recipe);
}

namespace {

// The object's folder copied into the landscape; its path there, or empty when the copy failed.
} // namespace

// Each call given error_code clears it on success, so after the copy it holds only the copy's
// result, which decides between the target and an empty path.
fs::path copyLibraryObject(const fs::path& landscapeFolder, const fs::path& libraryObject)
{
    const fs::path target = landscapeFolder / "engine" / "objects" / libraryObject.filename();
    std::error_code error;
    fs::create_directories(target, error);
    fs::copy(libraryObject, target,
             fs::copy_options::recursive | fs::copy_options::overwrite_existing, error);
    return error ? fs::path() : target;
}

// Writes one element per position, numbered from 0, inside a "positions" group. The first failed
// write returns false without closing the file.
bool writeStaticPositions(const fs::path& objectFolder,
                          const std::vector<ObjectPosition>& positions)
{
    SettingsFile file;
    if (!file.open((objectFolder / "positions.txt").string(), SettingsFile::ModeWrite) ||
        !file.writeGroupBegin("positions"))
        return false;
    for (size_t i = 0; i < positions.size(); ++i) {
        const ObjectPosition& position = positions[i];
        if (!file.writeElementBegin(int(i)) || !file.writeFloat("positionX", position.x) ||
            !file.writeFloat("positionY", position.y) ||
            !file.writeFloat("rotationY", position.rotationY) ||
            !file.writeFloat("scale", position.scale) || !file.writeElementEnd())
            return false;
    }
    return file.writeGroupEnd() && file.close();
}

// entry is taken by value, and the generator writes the positions into it. The vector is then
// resized to the count the generator reports, trimming or padding it, and moved out.
std::vector<ObjectPosition> generatePositions(Heightmap& heightmap, ObjectEntry entry,
                                              uint32_t seed)
{
    Image view;
    view.create(heightmap.getSize(), heightmap.getSize(), 24);
    std::atomic<int> progress = 0;
    ObjectGenerator generator;
    generator.setFixedSeed(seed);
    generator.startGenerate(&heightmap, &progress, &view, &entry);
    generator.wait();
    entry.positions.resize(size_t(entry.count));
    return std::move(entry.positions);
}

int placeStaticObject(const fs::path& landscapeFolder, const fs::path& libraryObject, int density,
                      uint32_t seed, uint8_t maskGrey)
{
    const fs::path folder = copyLibraryObject(landscapeFolder, libraryObject);
    Heightmap heightmap((landscapeFolder / "engine").string() + "/", "heightmap.png");
    if (folder.empty() || heightmap.getSize() == 0)
        return -1;
    ObjectEntry entry;
    // A mask of one grey, with a height limit of 100000 and slopes up to 90, so every place of the
    // landscape is allowed.
    entry.mask.create(8, 8, 8);
    entry.mask.clear(maskGrey);
    entry.highestHeight = 100000;
    entry.steepestSlope = 90;
    entry.density = density;
    entry.minimalScale = 80;
    entry.maximalScale = 120;
    const std::vector<ObjectPosition> positions = generatePositions(heightmap, entry, seed);
    return writeStaticPositions(folder, positions) ? int(positions.size()) : -1;
}

bool placeDynamicObject(const fs::path& landscapeFolder, const fs::path& libraryObject,
                        uint8_t grey)
{
    const fs::path folder = copyLibraryObject(landscapeFolder, libraryObject);
    Heightmap heightmap((landscapeFolder / "engine").string() + "/", "heightmap.png");
    if (folder.empty() || heightmap.getSize() == 0)
        return false;
    Image picture;
    // The picture is one pixel larger per side than the heightmap. Quality 100 keeps the lossy
    // JPEG's grey as close to the requested value as the codec allows.
    picture.create(heightmap.getSize() + 1, heightmap.getSize() + 1, 24);
    picture.clear(grey);
    picture.setJpegQuality(100);
    SettingsFile file;
    return picture.save((folder / "positions.jpg").string(), Image::Format::Jpeg) &&
           file.open((folder / "positions.txt").string(), SettingsFile::ModeWrite) &&
           file.writeFloat("minimalScale", 0.8f) && file.writeFloat("maximalScale", 1.2f) &&
           file.close();
}

SeaPlacement placeSea(const fs::path& landscapeFolder)
{
    const Heightmap heightmap((landscapeFolder / "engine/").string(), "heightmap.png");
    SeaPlacement sea;
    std::vector<float> heights;
    for (int y = 0; y < heightmap.getSize(); ++y) {
        for (int x = 0; x < heightmap.getSize(); ++x) {
            heights.push_back(heightmap.height(x, y));
            // The strict < keeps the first lowest sample in row-major order, starting the
            // comparison from 0, 0.
            if (heightmap.height(x, y) < heightmap.height(sea.deepestX, sea.deepestY)) {
                sea.deepestX = x;
                sea.deepestY = y;
            }
        }
    }
    // nth_element puts at index n / 3 the value that sorted order would put there. For 256 x 256 =
    // 65536 samples, that is index 21845, and the value is truncated to int.
    std::nth_element(heights.begin(), heights.begin() + long(heights.size() / 3), heights.end());
    sea.height = int(heights[heights.size() / 3]);
    std::ofstream(landscapeFolder / "engine" / "sea.txt")
        << "<height>" << sea.height << "</height>\n";
    return sea;
}
