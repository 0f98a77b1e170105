// Benchmark helper: the forest a new user gets with the pages' default values, a 512 landscape
// whose tree and rock are scattered, and whose grass is given its chance picture, by the objects
// page's generator with the page's default rules and a fixed seed.
#pragma once

#include <filesystem>
#include <optional>

struct ForestPlacements
{
    int trees = 0;
    int rocks = 0;
};

// Placements as the page's default density gives them on the 512 landscape.
constexpr int pageDefaultPlacements = 0;

// Writes the landscape with every engine file the scene modules read (makeLandscape) into the
// folder, the library's "objects/tree", "objects/rock" (static) and "objects/grass" (dynamic) into
// its "engine/objects". placements > 0 asks for that many static placements in all, half of them
// trees: repeated generator passes with further seeds give more than one pass does, a shorter list
// keeps the first positions of the pass. The working directory must hold the object library.
// Nothing when a file could not be written.
std::optional<ForestPlacements> writeForestLandscape(const std::filesystem::path& folder,
                                                     int placements = pageDefaultPlacements);
