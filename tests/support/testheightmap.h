// Test helper: writes a grey "heightmap.png" and its "heightmap.txt" into a folder and loads them
// as a Heightmap, so generator and engine tests can build small terrains cell by cell.
#pragma once

#include "data/heightmap.h"

#include <filesystem>
#include <functional>

using GreyAt = std::function<int(int x, int y)>;

// The default range of 0 to 255 metres makes one grey level exactly one metre.
Heightmap writeHeightmap(const std::filesystem::path& folder, int size, const GreyAt& greyAt,
                         int lowestHeight = 0, int highestHeight = 255, bool tileable = false);
