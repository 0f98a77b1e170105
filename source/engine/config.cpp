#include "engine/config.h"

#include "data/settingsfile.h"

Config* gConfig = nullptr;

namespace {

// The last "/"-separated component after trailing "/" are removed; a folder of nothing but "/"
// (or an empty one) is its own name.
std::string lastComponent(const std::string& folder)
{
    const size_t end = folder.find_last_not_of('/');
    if (end == std::string::npos)
        return folder;
    const std::string trimmed = folder.substr(0, end + 1);
    const size_t slash = trimmed.rfind('/');
    return slash == std::string::npos ? trimmed : trimmed.substr(slash + 1);
}

} // namespace

Config::Config()
{
    gConfig = this;
}

Config::~Config()
{
    gConfig = nullptr;
}

int Config::load(const char* landscapeFolder)
{
    const std::string folder = landscapeFolder;
    engineFolderPath = folder + "/engine/";
    name = lastComponent(folder);
    readSwitches();
    if (waterReflection)
        applySeaRule();
    else
        clearReflections();
    return 0;
}

void Config::readSwitches()
{
    SettingsFile file;
    if (!file.open("./enginefiles/config.txt", SettingsFile::ModeRead))
        return;
    file.readInt("terrainLOD", &terrainLOD);
    file.readBool("detailTexture", &detailTexture);
    file.readBool("heightBasedFog", &heightBasedFog);
    file.readBool("cloudShading", &cloudShading);
    file.readBool("waterReflection", &waterReflection);
    if (waterReflection) {
        file.readBool("skyReflection", &skyReflection);
        file.readBool("terrainReflection", &terrainReflection);
        file.readBool("subMeshesReflection", &subMeshesReflection);
    }
    file.close();
}

// Without a sea there is nothing to mirror: a sea height of 0 turns the reflections off.
void Config::applySeaRule()
{
    SettingsFile file;
    if (!file.open(engineFolderPath + "/sea.txt", SettingsFile::ModeRead))
        return;
    int height = -1;
    if (file.readInt("height", &height) && height == 0)
        clearReflections();
    file.close();
}

void Config::clearReflections()
{
    skyReflection = false;
    terrainReflection = false;
    subMeshesReflection = false;
}
