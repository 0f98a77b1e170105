/*
 * Tests the engine configuration. Config::load reads its switches from ./enginefiles/config.txt
 * through SettingsFile. It derives the landscape name and engine folder from the folder string it
 * is given. It turns the reflection switches off for a landscape whose sea.txt has height 0. Each
 * test writes its files under relative paths inside a TemporaryDirectory, and constructing a
 * Config sets gConfig.
 */
#include "engine/config.h"

#include "data/settingsfile.h"
#include "support/temporarydirectory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

// One integer entry for a settings file.
struct Key
{
    const char* name;
    int value;
};

// Creates the parent folders first, so that a nested relative path such as the landscape's engine
// folder can be opened for writing.
void writeKeys(const std::string& path, const std::vector<Key>& keys)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    SettingsFile file;
    ASSERT_TRUE(file.open(path, SettingsFile::ModeWrite));
    for (const Key& key : keys)
        ASSERT_TRUE(file.writeInt(key.name, key.value));
    ASSERT_TRUE(file.close());
}

// config.txt sits in a fixed folder, whatever landscape is loaded. sea.txt belongs to the
// landscape's own engine folder.
void writeConfig(const std::vector<Key>& keys)
{
    writeKeys("./enginefiles/config.txt", keys);
}

} // namespace

// With no file, load still returns 0. Only terrainLOD 1 and cloudShading are on by default.
TEST(ConfigTest, DefaultsWithoutConfigurationFile)
{
    TemporaryDirectory directory;
    Config config;
    EXPECT_EQ(gConfig, &config);
    EXPECT_EQ(config.load("./landscapes/alps"), 0);
    EXPECT_EQ(config.terrainLOD, 1);
    EXPECT_TRUE(config.cloudShading);
    EXPECT_FALSE(config.detailTexture);
    EXPECT_FALSE(config.heightBasedFog);
    EXPECT_FALSE(config.waterReflection);
    EXPECT_FALSE(config.skyReflection);
    EXPECT_FALSE(config.terrainReflection);
    EXPECT_FALSE(config.subMeshesReflection);
    EXPECT_EQ(config.engineFolder(), "./landscapes/alps/engine/");
    EXPECT_EQ(config.landscapeName(), "alps");
}

// Destroying the newer Config nulls gConfig instead of restoring the older one, and destroying the
// older one leaves it null.
TEST(ConfigTest, GlobalPointerFollowsTheRecordMadeLast)
{
    auto engineConfig = std::make_unique<Config>();
    {
        Config generatorConfig;
        EXPECT_EQ(gConfig, &generatorConfig);
    }
    EXPECT_EQ(gConfig, nullptr);
    engineConfig.reset();
    EXPECT_EQ(gConfig, nullptr);
}

// The name drops trailing slashes, but the engine folder is the raw string with "/engine/"
// appended. A backslash does not split components, and a bare "/" names itself.
TEST(ConfigTest, LandscapeNameIsTheLastFolderComponent)
{
    struct Case
    {
        const char* folder;
        const char* name;
        const char* engineFolder;
    } cases[] = {
        {"./landscapes/alps", "alps", "./landscapes/alps/engine/"},
        {"./landscapes/alps/", "alps", "./landscapes/alps//engine/"},
        {"./landscapes/alps///", "alps", "./landscapes/alps////engine/"},
        {"alps", "alps", "alps/engine/"},
        {"/", "/", "//engine/"},
        {"", "", "/engine/"},
        {"./landscapes\\alps", "landscapes\\alps", "./landscapes\\alps/engine/"},
    };
    TemporaryDirectory directory;
    Config config;
    // One Config is loaded again and again, which shows that each load replaces the name and
    // folder of the one before.
    for (const Case& c : cases) {
        config.load(c.folder);
        EXPECT_EQ(config.landscapeName(), c.name) << c.folder;
        EXPECT_EQ(config.engineFolder(), c.engineFolder) << c.folder;
    }
}

TEST(ConfigTest, PerformanceSwitchesReadBackAndKeepValuesOfInvalidKeys)
{
    TemporaryDirectory directory;
    writeConfig({{"terrainLOD", 3},
                 {"detailTexture", 1},
                 {"heightBasedFog", 1},
                 {"cloudShading", 0},
                 {"waterReflection", 1},
                 {"skyReflection", 1},
                 {"terrainReflection", 0},
                 {"subMeshesReflection", 1}});
    Config config;
    config.load("./landscapes/alps");
    EXPECT_EQ(config.terrainLOD, 3);
    EXPECT_TRUE(config.detailTexture);
    EXPECT_TRUE(config.heightBasedFog);
    EXPECT_FALSE(config.cloudShading);
    EXPECT_TRUE(config.waterReflection);
    EXPECT_TRUE(config.skyReflection);
    EXPECT_FALSE(config.terrainReflection);
    EXPECT_TRUE(config.subMeshesReflection);

    // 2 is no bool, and a missing key is no value: both keep what the last load read.
    writeConfig({{"detailTexture", 2}, {"waterReflection", 1}});
    config.load("./landscapes/alps");
    // terrainLOD is missing from the second file, so it keeps the 3 read earlier.
    EXPECT_EQ(config.terrainLOD, 3);
    EXPECT_TRUE(config.detailTexture);
    EXPECT_TRUE(config.heightBasedFog);
    EXPECT_FALSE(config.cloudShading);
    EXPECT_TRUE(config.skyReflection);
}

TEST(ConfigTest, ReflectionsFollowTheWaterSwitchAndTheSea)
{
    struct Case
    {
        int waterReflection;
        int seaHeight; // -1: no sea.txt
        bool reflections;
    } cases[] = {
        {1, 0, false},  // no sea: nothing to mirror
        {1, -1, true},  // no sea file: the file's switches stand
        {1, 12, true},  // a sea
        {0, 12, false}, // water does not reflect at all
        {0, -1, false},
    };
    for (const Case& c : cases) {
        // A fresh directory and Config for each case keep one case's sea.txt and switches from
        // reaching the next.
        TemporaryDirectory directory;
        writeConfig({{"waterReflection", c.waterReflection},
                     {"skyReflection", 1},
                     {"terrainReflection", 1},
                     {"subMeshesReflection", 1}});
        // The path written here is engineFolder() for ./landscapes/alps followed by sea.txt.
        if (c.seaHeight >= 0)
            writeKeys("./landscapes/alps/engine/sea.txt", {{"height", c.seaHeight}});
        Config config;
        config.load("./landscapes/alps");
        const std::string label =
            "water " + std::to_string(c.waterReflection) + ", sea " + std::to_string(c.seaHeight);
        EXPECT_EQ(config.waterReflection, c.waterReflection == 1) << label;
        EXPECT_EQ(config.skyReflection, c.reflections) << label;
        EXPECT_EQ(config.terrainReflection, c.reflections) << label;
        EXPECT_EQ(config.subMeshesReflection, c.reflections) << label;
    }
}
