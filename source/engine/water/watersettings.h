// The look of a landscape's water from "water.txt" of its engine folder, which the water page
// writes: the strength of the mirror image, how fast the water turns opaque with depth, and its
// colour. A plain value that the water module hands to the sea and the rivers.
#pragma once

#include "d3dx9math.h"

#include <string>

struct WaterSettings
{
    // Takes the keys the file holds, the colour channels limited to 0 to 255; a missing file or
    // key keeps the default.
    void load(const std::string& path);

    float reflection = 0.5f;
    // Scales the depth the eye sees into: 5 for transparency 0, 0 for 100.
    float transparencyFactor = 0.5f;
    // The alpha has no key.
    D3DXCOLOR colour{32 / 255.0f, 32 / 255.0f, 1.0f, 32 / 255.0f};
};
