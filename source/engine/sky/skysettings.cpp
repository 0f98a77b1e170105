#include "engine/sky/skysettings.h"

#include "data/settingsfile.h"

#include <array>

void SkySettings::read(const std::string& engineFolder, int terrainSize)
{
    readSky(engineFolder + "/sky.txt");
    readDust(engineFolder + "/dust.txt", terrainSize);
}

// The four colours are read through three channel variables shared by all of them: a missing key
// keeps the channel of the colour read before it. Before the first colour they hold the horizon's
// default. Values beyond the environment page's ranges are limited to them: a larger hour would
// overflow the sun's path, a direction of millions of degrees lose its precision.
void SkySettings::readSky(const std::string& path)
{
    SettingsFile file;
    if (!file.open(path, SettingsFile::ModeRead))
        return;
    std::array<int, 3> channels = {160, 160, 255};
    auto readColour = [&](const char* red, const char* green, const char* blue, D3DXCOLOR* colour) {
        file.readLimitedInt(red, &channels[0], 0, 255);
        file.readLimitedInt(green, &channels[1], 0, 255);
        file.readLimitedInt(blue, &channels[2], 0, 255);
        *colour = D3DXCOLOR(float(channels[0]) / 255, float(channels[1]) / 255,
                            float(channels[2]) / 255, 1);
    };
    readColour("rFrom", "gFrom", "bFrom", &fromColour);
    readColour("rTo", "gTo", "bTo", &toColour);
    file.readLimitedInt("time", &time, 0, 23);
    file.readLimitedInt("sunDirection", &sunDirection, 0, highestSunDirection);
    readColour("rAmbient", "gAmbient", "bAmbient", &ambientColour);
    readColour("rDiffuse", "gDiffuse", "bDiffuse", &diffuseColour);
    file.close();
}

void SkySettings::readDust(const std::string& path, int terrainSize)
{
    SettingsFile file;
    if (!file.open(path, SettingsFile::ModeRead))
        return;
    const float side = float(terrainSize + 1);
    int percent = 0;
    if (file.readInt("start", &percent))
        fogStart = side * float(percent) * 0.01f;
    if (file.readInt("end", &percent))
        fogEnd = side * float(percent) * 0.01f;
    file.close();
}
