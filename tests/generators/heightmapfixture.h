// Test helper: writes a heightmap picture and its "heightmap.txt" into the working directory
// and loads them as the pages do.
#pragma once

#include "data/heightmap.h"

#include <functional>

// Grey value 0 to 255 of sample (x, y), row 0 at the bottom.
using GreyAt = std::function<int(int x, int y)>;

Heightmap makeHeightmap(int size, const GreyAt& greyAt, int lowestHeight, int highestHeight);
