// Benchmark helper: writes a landscape's "heightmap.png" (8-bit grey) and "heightmap.txt" into a
// folder, as the pages write them, for benchmarks that load a Heightmap from there.
#pragma once

#include <filesystem>
#include <functional>

// greyAt(x, y) gives the grey of sample (x, y), limited to 0 to 255; the heights run from 0 to
// highestHeight metres.
void writeHeightmapFiles(const std::filesystem::path& folder, int size,
                         const std::function<int(int x, int y)>& greyAt, int highestHeight,
                         bool tileable = false);
