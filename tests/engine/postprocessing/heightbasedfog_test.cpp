// The height-based fog without a device: its settings, the creation branches that make nothing,
// the generator mode, the switches, the camera's side of the slab and the line query.
#include "engine/postprocessing/heightbasedfog.h"

#include "engine/camera/camera.h"
#include "engine/config.h"
#include "engine/postprocessing/depth.h"
#include "engine/recordinglog.h"
#include "engine/terrain/terrain.h"
#include "support/temporarydirectory.h"
#include "support/testheightmap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace {

const std::string engineFolder = "landscapes/test/engine/";

// A landscape whose heights run from 100 to 355 metres, one metre per grey level.
class HeightBasedFogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        writeHeightmap(
            engineFolder, 32, [](int x, int) { return x * 8; }, 100, 355);
        ASSERT_EQ(terrain.loadHeightmap(engineFolder), 0);
        config.load("landscapes/test");
        config.heightBasedFog = true;
    }

    void writeSettings(std::optional<int> lower, std::optional<int> higher,
                       std::optional<int> density)
    {
        std::ofstream file(engineFolder + "heightbasedfog.txt", std::ios::binary);
        if (lower)
            file << "<lowerLayer>" << *lower << "</lowerLayer>\r\n";
        if (higher)
            file << "<higherLayer>" << *higher << "</higherLayer>\r\n";
        if (density)
            file << "<density>" << *density << "</density>\r\n";
    }

    // A fog in generator mode over the slab from lower to higher units with the density.
    static void makeSlab(HeightBasedFog& fog, float lower, float higher, int densityPercent);

    TemporaryDirectory directory;
    RecordingLog log;
    Terrain terrain;
    Config config;
    Depth depth;
};

} // namespace

TEST_F(HeightBasedFogTest, SettingsGiveAltitudesAboveTheLowestPointAndTheDensity)
{
    writeSettings(120, 150, 40);
    HeightBasedFog fog;
    ASSERT_EQ(fog.createGeometry(nullptr, true), 0);
    EXPECT_FLOAT_EQ(fog.getLowerLayerHeight(), terrain.metersToUnits(120, true));
    EXPECT_FLOAT_EQ(fog.getHigherLayerHeight(), terrain.metersToUnits(150, true));
    EXPECT_GT(fog.getHigherLayerHeight(), fog.getLowerLayerHeight());
    EXPECT_NEAR(fog.getDensity(), 0.4f, 1e-6);
    // Generator mode reads and answers but is never drawn: nothing made, not created.
    EXPECT_TRUE(fog.isGeneratorMode());
    EXPECT_FALSE(fog.isEnabled());
    EXPECT_EQ(fog.created, 0);
    EXPECT_FALSE(depth.isRequested());
    float transmission = -1;
    EXPECT_TRUE(fog.getTransmission({5, 500, 5}, {0, -1, 0}, &transmission, false));
    EXPECT_LT(transmission, 1);
}

TEST_F(HeightBasedFogTest, MissingKeysAndFilesKeepTheValuesAtConstruction)
{
    HeightBasedFog withoutFile;
    ASSERT_EQ(withoutFile.createGeometry(nullptr), 0);
    EXPECT_EQ(withoutFile.created, 1);
    EXPECT_FALSE(withoutFile.isEnabled());
    EXPECT_EQ(withoutFile.getDensity(), 0);
    EXPECT_EQ(withoutFile.getLowerLayerHeight(), 0);
    EXPECT_EQ(withoutFile.getHigherLayerHeight(), 20);

    writeSettings(std::nullopt, 130, std::nullopt);
    HeightBasedFog partial;
    ASSERT_EQ(partial.createGeometry(nullptr), 0);
    EXPECT_EQ(partial.getLowerLayerHeight(), 0);
    EXPECT_FLOAT_EQ(partial.getHigherLayerHeight(), terrain.metersToUnits(130, true));
    EXPECT_FALSE(partial.isEnabled());
}

// Without fog to draw the creation makes nothing, needs no device and leaves the fog off.
TEST_F(HeightBasedFogTest, NoFogOrNoSwitchMakeNothing)
{
    writeSettings(110, 140, 0);
    HeightBasedFog noDensity;
    ASSERT_EQ(noDensity.createGeometry(nullptr), 0);
    EXPECT_FALSE(noDensity.isEnabled());
    EXPECT_FALSE(depth.isRequested());

    writeSettings(110, 140, 50);
    config.heightBasedFog = false;
    HeightBasedFog switchedOff;
    ASSERT_EQ(switchedOff.createGeometry(nullptr), 0);
    EXPECT_FALSE(switchedOff.isEnabled());
    EXPECT_NEAR(switchedOff.getDensity(), 0.5f, 1e-6);
    EXPECT_FALSE(depth.isRequested());
    float transmission = -1;
    EXPECT_FALSE(switchedOff.getTransmission({5, 500, 5}, {0, -1, 0}, &transmission, false));
    EXPECT_EQ(transmission, -1); // not written while the query is off
}

TEST_F(HeightBasedFogTest, EnableWithoutResourcesOnlyLogsAndDisableAsksForTheDepthPass)
{
    HeightBasedFog fog;
    ASSERT_EQ(fog.createGeometry(nullptr), 0);
    fog.enable();
    EXPECT_FALSE(fog.isEnabled());
    EXPECT_TRUE(log.has({"Height based fog not available", 20}));
    EXPECT_FALSE(depth.isRequested());
    EXPECT_EQ(fog.update(), 0);
    EXPECT_EQ(fog.render(framePass), 0);
    fog.disable();
    EXPECT_FALSE(fog.isEnabled());
    EXPECT_TRUE(depth.isRequested());

    HeightBasedFog generator;
    ASSERT_EQ(generator.createGeometry(nullptr, true), 0);
    log.lines.clear();
    generator.enable();
    EXPECT_FALSE(generator.isEnabled());
    EXPECT_TRUE(log.has({"Height based fog not available", 20}));
}

// Near planes from lowest to highest corner against the slab from 10 to 20.
TEST(HeightBasedFogClassifyTest, NearPlaneSideAndMovedPlanes)
{
    struct Case
    {
        float lowest, highest;
        int side;
        float lowerPlane, higherPlane;
    };
    const Case cases[] = {
        {2, 4, HeightBasedFog::below, 10, 20},
        {12, 14, HeightBasedFog::inside, 10, 20},
        {22, 24, HeightBasedFog::above, 10, 20},
        // Straddling the higher plane, mostly above it: above, the plane at the lowest corner.
        {19, 23, HeightBasedFog::above, 10, 19},
        {17, 21, HeightBasedFog::inside, 10, 21},
        // Straddling the lower plane.
        {9, 13, HeightBasedFog::inside, 9, 20},
        {7, 11, HeightBasedFog::below, 11, 20},
        // Spanning the whole slab.
        {5, 25, HeightBasedFog::inside, 5, 25},
        // Touching a plane is not cutting it.
        {20, 22, HeightBasedFog::inside, 10, 20},
        {8, 10, HeightBasedFog::inside, 10, 20},
    };
    for (const Case& c : cases) {
        float lowerPlane = -1;
        float higherPlane = -1;
        EXPECT_EQ(HeightBasedFog::classifyNearPlane(c.lowest, c.highest, 10, 20, &lowerPlane,
                                                    &higherPlane),
                  c.side)
            << c.lowest << " to " << c.highest;
        EXPECT_EQ(lowerPlane, c.lowerPlane) << c.lowest << " to " << c.highest;
        EXPECT_EQ(higherPlane, c.higherPlane) << c.lowest << " to " << c.highest;
    }
}

// The camera's near plane: level views see the near plane's height spread by the field of view.
TEST_F(HeightBasedFogTest, CameraBelowInsideAndAboveTheLayer)
{
    writeSettings(std::nullopt, std::nullopt, std::nullopt); // the slab from 0 to 20
    HeightBasedFog fog;
    ASSERT_EQ(fog.createGeometry(nullptr, true), 0);
    Camera camera;
    camera.setAspectRatio(1);
    struct Case
    {
        float eyeY;
        int side;
    };
    for (const Case& c : {Case{-5, HeightBasedFog::below}, Case{10, HeightBasedFog::inside},
                          Case{40, HeightBasedFog::above}}) {
        camera.setPosition(5, c.eyeY, 5);
        camera.setLookAt(5, c.eyeY, 50);
        camera.rebuildView();
        EXPECT_EQ(fog.classifyCamera(), c.side) << c.eyeY;
        EXPECT_EQ(fog.lowerPlaneMatrix()._42, 0);
        EXPECT_EQ(fog.higherPlaneMatrix()._42, 20);
    }
    // Looking straight down from just above the higher plane: the near plane lies flat at the
    // eye's height minus the near distance, cutting nothing.
    camera.setPosition(5, 20 + camera.nearPlane * 0.5f, 5);
    camera.setLookAt(5, 0, 5.01f);
    camera.rebuildView();
    EXPECT_EQ(fog.classifyCamera(), HeightBasedFog::inside);
    // A level view whose near plane straddles the higher plane by equal parts counts as inside,
    // with the higher plane moved to the near plane's highest corner.
    camera.setPosition(5, 20, 5);
    camera.setLookAt(5, 20, 50);
    camera.rebuildView();
    EXPECT_EQ(fog.classifyCamera(), HeightBasedFog::inside);
    EXPECT_GT(fog.higherPlaneMatrix()._42, 20);
}

void HeightBasedFogTest::makeSlab(HeightBasedFog& fog, float lower, float higher,
                                  int densityPercent)
{
    // Altitudes 100 metres above the lowest point are the height units the terrain gives.
    const float perMetre = gTerrain->metersToUnits(101, true) - gTerrain->metersToUnits(100, true);
    std::ofstream file(engineFolder + "heightbasedfog.txt", std::ios::binary);
    file << "<lowerLayer>" << std::lround(100 + lower / perMetre) << "</lowerLayer>\r\n"
         << "<higherLayer>" << std::lround(100 + higher / perMetre) << "</higherLayer>\r\n"
         << "<density>" << densityPercent << "</density>\r\n";
    file.close();
    ASSERT_EQ(fog.createGeometry(nullptr, true), 0);
    ASSERT_NEAR(fog.getLowerLayerHeight(), lower, 1e-3);
    ASSERT_NEAR(fog.getHigherLayerHeight(), higher, 1e-3);
}

TEST_F(HeightBasedFogTest, TransmissionAlongLinesAndSegments)
{
    HeightBasedFog fog;
    makeSlab(fog, 0, 1, 10); // one unit thick, density 0.1: 0.03 of the light per unit
    struct Case
    {
        Vec3 origin, direction;
        bool segmentOnly;
        bool crosses;
        float transmission;
    };
    const float slanted = 1 - 0.03f * std::sqrt(2.0f);
    const Case cases[] = {
        // Whole lines through the slab, from anywhere, either way.
        {{0, 5, 0}, {0, -1, 0}, false, true, 0.97f},
        {{0, -5, 0}, {0, 2, 0}, false, true, 0.97f},
        {{0, 5, 0}, {1, -1, 0}, false, true, slanted},
        {{0, 50, 0}, {0, 1, 0}, false, true, 0.97f}, // the line, not the ray
        // Horizontal: no crossing.
        {{0, 0.5f, 0}, {1, 0, 0}, false, false, 1},
        {{0, 5, 0}, {1, 0, 0}, true, false, 1},
        // Segments: through, ending inside, starting inside, wholly inside, short of the slab.
        {{0, 5, 0}, {0, -10, 0}, true, true, 0.97f},
        {{0, 5, 0}, {0, -4.5f, 0}, true, true, 1 - 0.03f * 0.5f},
        {{0, 0.25f, 0}, {0, 4, 0}, true, true, 1 - 0.03f * 0.75f},
        {{0, 0.25f, 0}, {0, -4, 0}, true, true, 1 - 0.03f * 0.25f},
        {{0, 0.25f, 0}, {0, 0.5f, 0}, true, true, 1 - 0.03f * 0.5f},
        {{0, -5, 0}, {0, 1, 0}, true, false, 1},
        {{0, 5, 0}, {0, -1, 0}, true, false, 1},
        {{0, 5, 0}, {0, 1, 0}, true, false, 1},
        {{0, -5, 0}, {0, -1, 0}, true, false, 1},
    };
    for (const Case& c : cases) {
        float transmission = -1;
        EXPECT_EQ(fog.getTransmission(c.origin, c.direction, &transmission, c.segmentOnly),
                  c.crosses)
            << c.origin.y << " along " << c.direction.y;
        EXPECT_NEAR(transmission, c.transmission, 1e-5) << c.origin.y << " along " << c.direction.y;
    }
}

TEST_F(HeightBasedFogTest, DenseFogStopsAllLightAndAnUpsideDownSlabNone)
{
    HeightBasedFog dense;
    makeSlab(dense, 0, 10, 100);
    float transmission = -1;
    // 10/3 units of density 1 take all the light.
    EXPECT_TRUE(dense.getTransmission({0, 20, 0}, {0, -1, 0}, &transmission, false));
    EXPECT_EQ(transmission, 0);
    EXPECT_TRUE(dense.getTransmission({0, 0, 0}, {0, 10.0f / 3 + 0.01f, 0}, &transmission, true));
    EXPECT_EQ(transmission, 0);
    EXPECT_TRUE(dense.getTransmission({0, 0, 0}, {0, 3, 0}, &transmission, true));
    EXPECT_NEAR(transmission, 0.1f, 1e-5);

    HeightBasedFog upsideDown;
    makeSlab(upsideDown, 10, 5, 100);
    transmission = -1;
    EXPECT_FALSE(upsideDown.getTransmission({0, 20, 0}, {0, -1, 0}, &transmission, false));
    EXPECT_EQ(transmission, 1);
    EXPECT_FALSE(upsideDown.getTransmission({0, 20, 0}, {0, -20, 0}, &transmission, true));
    EXPECT_EQ(transmission, 1);
}
