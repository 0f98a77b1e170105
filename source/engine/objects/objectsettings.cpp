/*
 * Reads an object folder's settings.txt into ObjectSettings, opening the file afresh for each
 * read; a key the file lacks leaves the value it had before the read.
 */
#include "engine/objects/objectsettings.h"

#include "data/settingsfile.h"

namespace {

// Texts of the file are read up to 511 characters.
constexpr int textSize = 512;

std::string readText(SettingsFile& file, const char* key)
{
    // Starts empty, so a key that readString does not fill yields an empty string, which for a
    // level's file adds no level.
    char text[textSize] = "";
    file.readString(key, text, textSize);
    return text;
}

ObjectSettings::Level readLevel(SettingsFile& file)
{
    ObjectSettings::Level level;
    level.file = readText(file, "file");
    file.readBool("billBoard", &level.billboard);
    file.readFloat("maxDistance", &level.maxDistance);
    return level;
}

std::string settingsPath(const std::string& folder)
{
    return folder + "/settings.txt";
}

} // namespace

int ObjectSettings::readType(const std::string& folder)
{
    int type = -1;
    SettingsFile file;
    if (file.open(settingsPath(folder), SettingsFile::ModeRead))
        file.readInt("type", &type);
    return type;
}

bool ObjectSettings::readStatic(const std::string& folder)
{
    SettingsFile file;
    if (!file.open(settingsPath(folder), SettingsFile::ModeRead))
        return false;
    collisionFile = readText(file, "collisionFile");
    if (file.readGroupBegin("lods")) {
        // Elements are read from index 0 until readElementBegin fails, so a gap in the numbering
        // ends the list.
        for (int element = 0; file.readElementBegin(element); ++element) {
            levels.push_back(readLevel(file));
            file.readElementEnd();
        }
        file.readGroupEnd();
    }
    return true;
}

bool ObjectSettings::readDynamic(const std::string& folder)
{
    SettingsFile file;
    if (!file.open(settingsPath(folder), SettingsFile::ModeRead))
        return false;
    // A dynamic object's level keys sit at the top of the file, outside any group.
    levels.push_back(readLevel(file));
    return true;
}
