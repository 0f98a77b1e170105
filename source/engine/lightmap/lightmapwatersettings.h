// The water values the lightmap generator lights with: the sea level from "sea.txt" and the
// transparency and colour from "water.txt" of the engine folder. A plain value of one generation.
#pragma once

#include "data/image.h"

#include <string>

class Terrain;

struct LightmapWaterSettings
{
    // Takes the keys the files hold, limited as the water module limits them; missing files and
    // keys keep the defaults. The sea level in metres of altitude becomes world units of the
    // terrain, truncated.
    void load(const std::string& engineFolder, const Terrain& terrain);
    // How fast the water colour covers the ground with depth: (100 - transparency) x 0.05.
    float waterFactor() const { return float(100 - transparency) * 5 * 0.01f; }

    int seaLevel = 0;
    int transparency = 90;
    ImageColor colour{0, 0, 255, 255};
};
