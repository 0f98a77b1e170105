// The landscape's sky and dust settings as the sky reads them from "sky.txt" and "dust.txt" in the
// engine folder: the horizon, zenith, ambient and sun colours, the hour, the sun's compass
// direction and the linear fog distances. A plain value owned by the sky.
#pragma once

#include "d3dx9math.h"

#include <string>

struct SkySettings
{
    // The ranges "sky.txt" values are limited to, the environment page's:
    // colour channels 0 to 255;
    // time 0 to 23 hours;
    // sunDirection 0 to 360 degrees.
    static constexpr int highestSunDirection = 360;

    // Defaults for the values the files do not hold.
    D3DXCOLOR fromColour{160 / 255.0f, 160 / 255.0f, 1, 1};
    D3DXCOLOR toColour{0, 0, 1, 1};
    D3DXCOLOR ambientColour{178 / 255.0f, 178 / 255.0f, 178 / 255.0f, 178 / 255.0f};
    D3DXCOLOR diffuseColour{1, 1, 1, 1};
    int time = 7;
    int sunDirection = 45;
    float fogStart = 200;
    float fogEnd = 200;

    // Reads both files of the folder (which may end in "/"); missing files and keys keep the
    // defaults. The dust percentages are of the landscape's side, terrainSize + 1 units.
    void read(const std::string& engineFolder, int terrainSize);

private:
    void readSky(const std::string& path);
    void readDust(const std::string& path, int terrainSize);
};
