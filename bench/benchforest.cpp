/*
 * Builds a 512-cell landscape from a fixed seed and fills it with trees, rocks and grass as the
 * objects page would. Positions come from the object generator's default rules on a white mask,
 * and the grass gets a probability picture taken from the generator's preview.
 * writeForestLandscape splits the wanted placements between trees and rocks. It returns nothing if
 * the landscape, its heightmap or any object cannot be made or written.
 */
#include "benchforest.h"

#include "data/heightmap.h"
#include "data/image.h"
#include "data/settingsfile.h"
#include "generators/objectentry.h"
#include "generators/objectgenerator.h"
#include "support/landscapemaker.h"

#include <cstdint>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int mapSize = 512;
// Trees take seeds 45, 46 and up, while rocks start at forestSeed + 1000, so the two share a seed
// only after a thousand tree passes.
constexpr uint32_t forestSeed = 45;

// A new entry of the objects page: its default rules and its white 256 x 256 mask.
ObjectEntry pageDefaultEntry()
{
    ObjectEntry entry;
    entry.mask.create(256, 256, 24);
    entry.mask.clear(255);
    entry.setDefaultRules();
    return entry;
}

// Passes with successive seeds until there are wanted positions (one pass for 0), cut to wanted.
std::vector<ObjectPosition> forestPositions(Heightmap& heightmap, uint32_t seed, int wanted)
{
    std::vector<ObjectPosition> positions = generatePositions(heightmap, pageDefaultEntry(), seed);
    // With wanted 0 or less, or with an empty first pass, the first pass is returned whole; the
    // empty check keeps the loop from running when passes may add nothing.
    if (wanted <= 0 || positions.empty())
        return positions;
    // For example, passes of 3000 positions reach a wanted 5000 after two passes, giving 6000, and
    // the surplus is then cut.
    while (positions.size() < size_t(wanted)) {
        const std::vector<ObjectPosition> more =
            generatePositions(heightmap, pageDefaultEntry(), ++seed);
        positions.insert(positions.end(), more.begin(), more.end());
    }
    // The cut keeps the positions from the earliest passes.
    positions.resize(size_t(wanted));
    return positions;
}

// -1 when the object could not be written.
int placeForestObject(const fs::path& landscape, Heightmap& heightmap, const char* libraryObject,
                      uint32_t seed, int wanted)
{
    const fs::path folder = copyLibraryObject(landscape, libraryObject);
    if (folder.empty())
        return -1;
    const std::vector<ObjectPosition> positions = forestPositions(heightmap, seed, wanted);
    return writeStaticPositions(folder, positions) ? int(positions.size()) : -1;
}

// The grass's chance picture as the page stores it after its preview: the preview's alpha as grey.
bool placeForestGrass(const fs::path& landscape, Heightmap& heightmap)
{
    const fs::path folder = copyLibraryObject(landscape, "objects/grass");
    if (folder.empty())
        return false;
    ObjectEntry entry = pageDefaultEntry();
    Image overlay;
    overlay.create(heightmap.getSize(), heightmap.getSize(), 24);
    overlay.alphaCreate();
    // Alpha starts at 0, so cells that the preview leaves alone get a black probability.
    overlay.clearAlpha(0);
    ObjectGenerator generator;
    generator.startPreview(&heightmap, &overlay, &entry);
    generator.wait();
    Image probability;
    probability.create(overlay.width(), overlay.height(), 24);
    for (int y = 0; y < overlay.height(); ++y)
        for (int x = 0; x < overlay.width(); ++x) {
            const uint8_t grey = overlay.alpha(x, y);
            probability.setPixelColor(x, y, ImageColor{grey, grey, grey});
        }
    probability.setJpegQuality(100);
    SettingsFile file;
    // Each step runs only if the one before it succeeded, and the first failure returns false.
    return probability.save((folder / "positions.jpg").string(), Image::Format::Jpeg) &&
           file.open((folder / "positions.txt").string(), SettingsFile::ModeWrite) &&
           file.writeFloat("minimalScale", 0.8f) && file.writeFloat("maximalScale", 1.2f) &&
           file.close();
}

} // namespace

std::optional<ForestPlacements> writeForestLandscape(const fs::path& folder, int placements)
{
    LandscapeRecipe recipe;
    recipe.size = mapSize;
    recipe.seed = forestSeed;
    if (!makeLandscape(folder, recipe))
        return std::nullopt;
    Heightmap heightmap((folder / "engine").string() + "/", "heightmap.png");
    // A heightmap of another size means the landscape was not written as asked.
    if (heightmap.getSize() != mapSize)
        return std::nullopt;
    // Trees get the odd extra placement: 7 gives 4 trees and 3 rocks, and 0 gives one uncut pass
    // for each.
    const int wantedTrees = placements > 0 ? placements - placements / 2 : 0;
    const int wantedRocks = placements > 0 ? placements / 2 : 0;
    ForestPlacements placed;
    placed.trees = placeForestObject(folder, heightmap, "objects/tree", forestSeed, wantedTrees);
    placed.rocks =
        placeForestObject(folder, heightmap, "objects/rock", forestSeed + 1000, wantedRocks);
    if (placed.trees < 0 || placed.rocks < 0 || !placeForestGrass(folder, heightmap))
        return std::nullopt;
    return placed;
}
