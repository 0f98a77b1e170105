// The look of a landscape's water from "water.txt" of its engine folder, which the water page
// writes: the strength of the mirror image, how fast the water turns opaque with depth, and its
// colour. A plain value that the water module hands to the sea and the rivers.
#pragma once

#include "d3dx9math.h"

#include <string>

struct WaterSettings
{
    // Takes the keys the file holds, each limited to its range below; a missing file or key
    // keeps the default.
    void load(const std::string& path);

    // The ranges of the keys:
    // reflection 0 to 100 percent, the water page's range;
    // transparency 0 to 100 percent, over which the factor runs from 5 to 0 (the page uses 5 to
    // 95); rColor, gColor and bColor 0 to 255.
    static constexpr int highestReflection = 100;
    static constexpr int highestTransparency = 100;

    float reflection = 0.5f;
    // Scales the depth the eye sees into: 5 for transparency 0, 0 for 100.
    float transparencyFactor = 0.5f;
    // The alpha has no key.
    D3DXCOLOR colour{32 / 255.0f, 32 / 255.0f, 1.0f, 32 / 255.0f};
};
