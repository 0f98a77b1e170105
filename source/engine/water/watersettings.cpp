/*
 * Reads the water settings file, changing only the fields whose keys are present and within their
 * ranges.
 */
#include "engine/water/watersettings.h"

#include "data/settingsfile.h"

namespace {

constexpr float perLevel = 0.003921569f;

} // namespace

void WaterSettings::load(const std::string& path)
{
    SettingsFile file;
    // A file that cannot be opened leaves every default.
    if (!file.open(path, SettingsFile::ModeRead))
        return;
    int value = 0;
    // Reflection 75 gives 0.75; transparency 0 gives a factor of 5, 50 gives 2.5 and 100 gives 0.
    if (file.readLimitedInt("reflection", &value, 0, highestReflection))
        reflection = float(value) * 0.01f;
    // An imported file's INT_MIN once overflowed 100 - value.
    if (file.readLimitedInt("transparency", &value, 0, highestTransparency))
        transparencyFactor = float(100 - value) * 5 * 0.01f;
    if (file.readLimitedInt("rColor", &value, 0, 255))
        colour.r = float(value) * perLevel;
    if (file.readLimitedInt("gColor", &value, 0, 255))
        colour.g = float(value) * perLevel;
    if (file.readLimitedInt("bColor", &value, 0, 255))
        colour.b = float(value) * perLevel;
    file.close();
}
