#include "engine/water/watersettings.h"

#include "data/settingsfile.h"

namespace {

constexpr float perLevel = 0.003921569f;

} // namespace

void WaterSettings::load(const std::string& path)
{
    SettingsFile file;
    if (!file.open(path, SettingsFile::ModeRead))
        return;
    int value = 0;
    if (file.readInt("reflection", &value))
        reflection = float(value) * 0.01f;
    if (file.readInt("transparency", &value))
        transparencyFactor = float(100 - value) * 5 * 0.01f;
    if (file.readInt("rColor", &value))
        colour.r = float(value) * perLevel;
    if (file.readInt("gColor", &value))
        colour.g = float(value) * perLevel;
    if (file.readInt("bColor", &value))
        colour.b = float(value) * perLevel;
    file.close();
}
