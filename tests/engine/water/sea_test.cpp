// The sea without a device: which grid points carry sea, the opacity curve, the wave scroll, the
// mirror lookup and which modules the mirror shows under the configuration's switches.
#include "engine/water/sea.h"

#include "engine/config.h"
#include "engine/module.h"
#include "engine/terrain/terrain.h"
#include "support/temporarydirectory.h"
#include "support/testheightmap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <set>
#include <string>
#include <utility>

namespace {

constexpr int mapSize = 32;
constexpr float twoOverPi = 0.63661975f;

class CreatedModule : public Module
{
public:
    explicit CreatedModule(const std::string& name) : Module(name) { created = 1; }
};

class SeaCellsTest : public ::testing::Test
{
protected:
    // Grey 0 (0 units) everywhere but at the points greyAt names; one grey level is 0.02 units.
    void load(const GreyAt& greyAt)
    {
        writeHeightmap("engine", mapSize, greyAt);
        ASSERT_EQ(terrain.loadHeightmap("engine/"), 0);
    }

    std::set<std::pair<int, int>> seaPoints(const SeaCellGrid& grid) const
    {
        std::set<std::pair<int, int>> points;
        for (int x = 0; x < grid.size(); ++x)
            for (int z = 0; z < grid.size(); ++z)
                if (grid.at(x, z).sea)
                    points.insert({x, z});
        return points;
    }

    TemporaryDirectory directory;
    Terrain terrain;
};

} // namespace

TEST_F(SeaCellsTest, OnePointBelowTheLevelMakesItAndItsSixTriangleNeighboursSea)
{
    // Ground at 2 units, one hole at (10, 7).
    load([](int x, int y) { return x == 10 && y == 7 ? 0 : 100; });
    bool anySea = false;
    const SeaCellGrid grid = Sea::makeCells(terrain, 1.0f, 0.5f, &anySea);
    EXPECT_TRUE(anySea);
    ASSERT_EQ(grid.size(), mapSize + 1);
    const std::set<std::pair<int, int>> expected = {{10, 7}, {9, 7},  {11, 7}, {10, 6},
                                                    {10, 8}, {11, 6}, {9, 8}};
    EXPECT_EQ(seaPoints(grid), expected);
    EXPECT_FLOAT_EQ(grid.at(10, 7).position.y, 1.0f);
    EXPECT_FLOAT_EQ(grid.at(4, 5).position.x, 4.0f);
    EXPECT_FLOAT_EQ(grid.at(4, 5).position.z, 5.0f);
    // The hole lies one unit deep; dry points get the alpha of depth 0.
    EXPECT_FLOAT_EQ(grid.at(10, 7).alpha, std::atan(1.5f * 0.5f) * twoOverPi);
    EXPECT_FLOAT_EQ(grid.at(9, 7).alpha, std::atan(0.5f * 0.5f) * twoOverPi);
}

TEST_F(SeaCellsTest, LevelAboveAllGroundMakesEveryPointSeaAndNoneAtOrBelowTheGround)
{
    load([](int, int) { return 50; }); // 1 unit
    bool anySea = false;
    SeaCellGrid grid = Sea::makeCells(terrain, 1.5f, 2.0f, &anySea);
    EXPECT_TRUE(anySea);
    EXPECT_EQ(int(seaPoints(grid).size()), (mapSize + 1) * (mapSize + 1));

    // A level exactly at the ground is no sea; its alpha is that of depth 0.
    grid = Sea::makeCells(terrain, 1.0f, 2.0f, &anySea);
    EXPECT_FALSE(anySea);
    EXPECT_TRUE(seaPoints(grid).empty());
    EXPECT_FLOAT_EQ(grid.at(3, 3).alpha, std::atan(0.5f * 2.0f) * twoOverPi);
}

TEST(SeaTest, AlphaFollowsTheArcTangentOfTheDepthWithinZeroAndOne)
{
    struct Case
    {
        float depth, factor, alpha;
    };
    const Case cases[] = {
        {0, 0.5f, std::atan(0.25f) * twoOverPi},
        {1, 4.75f, std::atan(1.5f * 4.75f) * twoOverPi},
        {0, 0, 0},
        {1e6f, 5, 1},
        {-10, 1, 0}, // cannot happen for sea points; clamped all the same
    };
    for (const Case& c : cases)
        EXPECT_NEAR(Sea::alphaForDepth(c.depth, c.factor), c.alpha, 1e-6) << c.depth;
}

TEST(SeaTest, WavesScrollBySpeedThousandthsPerSecondWhileEnabled)
{
    Sea sea;
    sea.speed = 20;
    EXPECT_EQ(sea.update(1.0f), 0);
    EXPECT_FLOAT_EQ(sea.waveOffsetU, -0.02f);
    EXPECT_FLOAT_EQ(sea.waveOffsetV, -0.02f);
    EXPECT_EQ(sea.update(0.5f), 0);
    EXPECT_FLOAT_EQ(sea.waveMatrix._31, -0.03f);
    EXPECT_FLOAT_EQ(sea.waveMatrix._32, -0.03f);
    EXPECT_FLOAT_EQ(sea.waveMatrix._11, 1.0f);
    // Game time standing still, a disabled sea and a landscape without sea keep the waves.
    EXPECT_EQ(sea.update(0), 0);
    sea.enabled = false;
    EXPECT_EQ(sea.update(1), 0);
    sea.enabled = true;
    sea.present = false;
    EXPECT_EQ(sea.update(1), 0);
    EXPECT_FLOAT_EQ(sea.waveOffsetU, -0.03f);
}

TEST(SeaTest, MirrorLookupMapsTheScreenOntoTheMirrorImage)
{
    const float fieldOfView = std::numbers::pi_v<float> / 2; // c = 1
    const D3DXMATRIX m = Sea::mirrorProjectionFor(fieldOfView, 2.0f);
    // A camera-space point seen at the screen's (x, y) in -1 .. 1 reads the mirror image at
    // (0.5 - x / 2, 0.5 - y / 2): the mirror camera's picture is turned upside down and its
    // right runs to the left.
    struct Case
    {
        float x, y, z, u, v;
    };
    const Case cases[] = {{0, 0, 5, 0.5f, 0.5f}, {10, 0, 5, 0, 0.5f}, {0, -5, 5, 0.5f, 1}};
    for (const Case& c : cases) {
        const D3DXVECTOR4 point(c.x, c.y, c.z, 1);
        D3DXVECTOR4 lookup;
        D3DXVec4Transform(&lookup, &point, &m);
        EXPECT_NEAR(lookup.x / lookup.z, c.u, 1e-6);
        EXPECT_NEAR(lookup.y / lookup.z, c.v, 1e-6);
    }
}

TEST(SeaTest, MirrorShowsTheModulesWhoseSwitchesAreOnInOrder)
{
    TemporaryDirectory directory;
    Config config;
    CreatedModule sky("Sky"), terrain("Terrain"), subMeshes("SubMeshes"), unloaded("Terrain");
    unloaded.created = 0;
    // The configuration's choices "Sky", "Sky and terrain", "Sky, terrain, clouds and objects",
    // and single switches.
    struct Case
    {
        bool skyReflection, terrainReflection, subMeshesReflection;
        std::vector<std::string> names;
    };
    const Case cases[] = {{false, false, false, {}},
                          {true, false, false, {"Sky"}},
                          {true, true, false, {"Sky", "Terrain"}},
                          {true, true, true, {"Sky", "Terrain", "SubMeshes"}},
                          {false, true, false, {"Terrain"}},
                          {false, false, true, {"SubMeshes"}}};
    for (const Case& c : cases) {
        config.skyReflection = c.skyReflection;
        config.terrainReflection = c.terrainReflection;
        config.subMeshesReflection = c.subMeshesReflection;
        std::vector<std::string> names;
        for (const ReflectedModule& reflected :
             Sea::reflectedModules(config, &sky, &terrain, &subMeshes))
            names.push_back(reflected.module->name());
        EXPECT_EQ(names, c.names);
    }
    // Missing modules and modules without geometry take no part.
    config.skyReflection = config.terrainReflection = true;
    EXPECT_TRUE(Sea::reflectedModules(config, nullptr, &unloaded, nullptr).empty());
    ASSERT_EQ(Sea::reflectedModules(config, &sky, nullptr, nullptr).size(), 1u);
    EXPECT_STREQ(Sea::reflectedModules(config, &sky, nullptr, nullptr)[0].failure,
                 "Rendering sky in mirror failed");
}
