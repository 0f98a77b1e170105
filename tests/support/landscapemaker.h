// Test and benchmark helper: writes a complete landscape folder as the editor pages leave it after
// their generators ran, made by the project's own generators with a fixed seed, so the same call
// always writes the same files. Not part of the program.
#pragma once

#include "generators/objectposition.h"

#include <cstdint>
#include <filesystem>
#include <vector>

struct LandscapeRecipe
{
    // Samples per side of the heightmap: a power of two of at least 32.
    int size = 256;
    uint32_t seed = 1;
    // Texels per side of each terrain tile picture.
    int tileResolution = 64;
    int highestHeight = 1500;
    bool tileable = false;
    // The cirrus frames in "cloudlayer", resolution x resolution pixels each.
    int cirrusFrames = 1;
    int cirrusResolution = 128;
};

// Writes into landscapeFolder + "/engine/": "heightmap.png" (eroded by the heightmap generator
// from a white picture, as the topography page starts it), "heightmap_tmp.png", "heightmap.txt",
// "lightmap.jpg" (the sun's light on the heightmap's normals), "minimap.jpg" and the tiles
// "textures/terrain_x_y.jpg" (painted by the texture generator with grass low, rock on steep
// slopes and snow high up) and the cirrus frames "cloudlayer/frame_n.png" of the cloud layer
// generator. False when a file could not be written.
bool makeLandscape(const std::filesystem::path& landscapeFolder, const LandscapeRecipe& recipe);

// Copies the library's object folder into the landscape's "engine/objects"; the copy's folder,
// empty when it could not be made.
std::filesystem::path copyLibraryObject(const std::filesystem::path& landscapeFolder,
                                        const std::filesystem::path& libraryObject);
// Writes a static object's "positions.txt" as the objects page saves it. False when it could not.
bool writeStaticPositions(const std::filesystem::path& objectFolder,
                          const std::vector<ObjectPosition>& positions);

// Copies the library's folder of a static object into the landscape's "engine/objects" and places
// it as the objects page saves it after its generator ran: "positions.txt" with the object
// generator's positions at the density (percent, every height and slope allowed, a mask of one
// grey, sizes 80 to 120 percent). The number of positions, or -1 when a file could not be written.
int placeStaticObject(const std::filesystem::path& landscapeFolder,
                      const std::filesystem::path& libraryObject, int density, uint32_t seed,
                      uint8_t maskGrey = 255);
// The same for a dynamic object: a probability picture "positions.jpg" of one grey over the whole
// landscape and "positions.txt" with the sizes 80 to 120 percent. False when a file could not be
// written.
bool placeDynamicObject(const std::filesystem::path& landscapeFolder,
                        const std::filesystem::path& libraryObject, uint8_t grey);

// A sea over the lowest third of the landscape's samples, written as its "sea.txt", and the
// deepest sample.
struct SeaPlacement
{
    int height = 0;
    int deepestX = 0;
    int deepestY = 0;
};
SeaPlacement placeSea(const std::filesystem::path& landscapeFolder);
// Runs the river simulation on the landscape's "heightmap.png" for the given number of steps, as
// the water page runs it until stopped, with sources at the highest cells of the middle half of
// the map that lie at least a quarter of the map apart; then writes "rivers.txt" and the heightmap
// with the carved river beds. False when a file could not be written.
bool addRivers(const std::filesystem::path& landscapeFolder, int sourceCount, int steps);

// The cell of the landscape's "rivers.txt" with the most wet cells that are no border cells in the
// 7 x 7 cells around it, and that count; a count of 0 without rivers.
struct RiverPlace
{
    int x = 0;
    int y = 0;
    int wetCells = 0;
};
RiverPlace widestRiverPlace(const std::filesystem::path& landscapeFolder, int size);
