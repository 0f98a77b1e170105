// The water values of the lightmap generator: defaults without files and the sea level in world
// units.
#include "engine/lightmap/lightmapwatersettings.h"

#include "data/settingsfile.h"
#include "engine/terrain/terrain.h"
#include "support/temporarydirectory.h"
#include "support/testheightmap.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <utility>

TEST(LightmapWaterSettingsTest, DefaultsWithoutFilesAndTheSeaLevelInWorldUnits)
{
    TemporaryDirectory directory;
    // Heights 100 to 355 metres, one metre per grey level: a grey level is 0.02 units.
    writeHeightmap(
        "engine", 32, [](int, int) { return 0; }, 100, 355);
    Terrain terrain;
    ASSERT_EQ(terrain.loadHeightmap("engine/"), 0);

    LightmapWaterSettings defaults;
    defaults.load("engine", terrain);
    EXPECT_EQ(defaults.seaLevel, 0);
    EXPECT_EQ(defaults.transparency, 90);
    EXPECT_EQ(defaults.colour.r, 0);
    EXPECT_EQ(defaults.colour.g, 0);
    EXPECT_EQ(defaults.colour.b, 255);
    EXPECT_FLOAT_EQ(defaults.waterFactor(), 0.5f);

    SettingsFile file;
    ASSERT_TRUE(file.open("engine/sea.txt", SettingsFile::ModeWrite));
    file.writeInt("height", 280);
    file.close();
    ASSERT_TRUE(file.open("engine/water.txt", SettingsFile::ModeWrite));
    file.writeInt("transparency", 40);
    file.writeInt("gColor", 128);
    file.close();
    LightmapWaterSettings read;
    read.load("engine", terrain);
    // (280 - 100) x 0.02 = 3.6 units, truncated.
    EXPECT_EQ(read.seaLevel, 3);
    EXPECT_EQ(read.transparency, 40);
    EXPECT_FLOAT_EQ(read.waterFactor(), 3.0f);
    // A missing channel takes its default.
    EXPECT_EQ(read.colour.r, 0);
    EXPECT_EQ(read.colour.g, 128);
    EXPECT_EQ(read.colour.b, 255);

    // A sea above the water page's 3000 metres stands at 3000.
    ASSERT_TRUE(file.open("engine/sea.txt", SettingsFile::ModeWrite));
    file.writeInt("height", 2000000000);
    file.close();
    LightmapWaterSettings high;
    high.load("engine", terrain);
    EXPECT_EQ(high.seaLevel, 58);
}

// The same limits as the water module's: INT_MIN overflowed 100 - transparency.
TEST(LightmapWaterSettingsTest, TransparencyIsLimitedToZeroToHundred)
{
    TemporaryDirectory directory;
    writeHeightmap(
        "engine", 32, [](int, int) { return 0; }, 0, 255);
    Terrain terrain;
    ASSERT_EQ(terrain.loadHeightmap("engine/"), 0);
    for (const auto& [value, limited] :
         {std::pair{INT_MIN, 0}, std::pair{-1, 0}, std::pair{101, 100}, std::pair{INT_MAX, 100}}) {
        SettingsFile file;
        ASSERT_TRUE(file.open("engine/water.txt", SettingsFile::ModeWrite));
        file.writeInt("transparency", value);
        file.close();
        LightmapWaterSettings settings;
        settings.load("engine", terrain);
        EXPECT_EQ(settings.transparency, limited) << value;
        EXPECT_FLOAT_EQ(settings.waterFactor(), limited == 0 ? 5.0f : 0.0f) << value;
    }
}
