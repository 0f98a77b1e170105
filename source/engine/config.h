// The engine configuration record: the landscape's engine folder and name and the performance
// switches of "./enginefiles/config.txt". Owned by the engine (or the lightmap generator's run)
// and reached through gConfig, which designates the record constructed last.
#pragma once

#include <string>

class Config
{
public:
    Config();
    ~Config();
    Config(const Config&) = delete;
    Config& operator=(const Config&) = delete;

    // Reads the switches for the landscape in landscapeFolder; keys that are missing or unreadable
    // keep their values. Always returns 0.
    int load(const char* landscapeFolder);

    // landscape folder + "/engine/"; callers append "/" + a file name.
    std::string engineFolder() const { return engineFolderPath; }
    // The last component of the landscape folder.
    std::string landscapeName() const { return name; }

    int terrainLOD = 1;
    bool detailTexture = false;
    bool cloudShading = true;
    bool heightBasedFog = false;
    bool waterReflection = false;
    bool skyReflection = false;
    bool terrainReflection = false;
    bool subMeshesReflection = false;

private:
    void readSwitches();
    void applySeaRule();
    void clearReflections();

    std::string engineFolderPath;
    std::string name;
};

extern Config* gConfig;
