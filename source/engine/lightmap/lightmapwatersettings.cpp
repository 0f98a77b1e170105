/*
 * Reads the two engine settings files into the generation's water values. A file that does not
 * open leaves its values as they were.
 */
#include "engine/lightmap/lightmapwatersettings.h"

#include "data/settingsfile.h"
#include "engine/terrain/terrain.h"
#include "engine/water/sea.h"
#include "engine/water/watersettings.h"

#include <algorithm>

void LightmapWaterSettings::load(const std::string& engineFolder, const Terrain& terrain)
{
    SettingsFile file;
    if (file.open(engineFolder + "/water.txt", SettingsFile::ModeRead)) {
        file.readLimitedInt("transparency", &transparency, 0, WaterSettings::highestTransparency);
        // These local defaults mean a colour key missing from an opened water.txt gives 0, 0 or
        // 255 rather than the previous colour.
        int red = 0;
        int green = 0;
        int blue = 255;
        file.readInt("rColor", &red);
        file.readInt("gColor", &green);
        file.readInt("bColor", &blue);
        // Out-of-range channels are clamped: 300 becomes 255, and -5 becomes 0.
        const auto channel = [](int value) { return uint8_t(std::clamp(value, 0, 255)); };
        colour = ImageColor{channel(red), channel(green), channel(blue), 255};
        file.close();
    }
    if (file.open(engineFolder + "/sea.txt", SettingsFile::ModeRead)) {
        int height = 0;
        // Only a successful read changes seaLevel.
        if (file.readLimitedInt("height", &height, 0, Sea::highestHeight))
            seaLevel = int(terrain.metersToUnits(float(height), true));
        file.close();
    }
}
