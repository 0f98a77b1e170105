// Which sea the ground hides from the eye: a wall across the map between the eye and the sea, the
// eye on the wall's other side or below the sea, the distance limit and the frustum.
#include "engine/water/seaocclusion.h"

#include "engine/terrain/terrain.h"
#include "engine/water/sea.h"
#include "support/temporarydirectory.h"
#include "support/testheightmap.h"

#include <gtest/gtest.h>

#include <numbers>

namespace {

constexpr int mapSize = 64;
constexpr float seaLevel = 1;

class SeaOcclusionTest : public ::testing::Test
{
protected:
    // Flat ground at 0 with a wall 5.1 units high from x = 24 to 48.
    void SetUp() override
    {
        writeHeightmap("engine", mapSize, [](int x, int) { return x >= 24 && x <= 48 ? 255 : 0; });
        ASSERT_EQ(terrain.loadHeightmap("engine/"), 0);
        bool anySea = false;
        occlusion.build(terrain, Sea::makeCells(terrain, seaLevel, 1, &anySea));
        ASSERT_TRUE(anySea);
    }

    static SeaViewer viewer(const Vec3& eye, const Vec3& at, float distanceLimit)
    {
        SeaViewer viewer{eye, 0.1f, std::numbers::pi_v<float> / 4, 4.0f / 3, distanceLimit, {}};
        const D3DXVECTOR3 from(eye.x, eye.y, eye.z), to(at.x, at.y, at.z), up(0, 1, 0);
        D3DXMATRIX view, projection;
        D3DXMatrixLookAtLH(&view, &from, &to, &up);
        D3DXMatrixPerspectiveFovLH(&projection, viewer.fieldOfView, viewer.aspect, 0.1f, 15000);
        viewer.frustum.build(view, projection);
        return viewer;
    }

    TemporaryDirectory directory;
    Terrain terrain;
    SeaOcclusion occlusion;
};

} // namespace

TEST_F(SeaOcclusionTest, BlocksUnderTheWallHoldNoSea)
{
    EXPECT_EQ(occlusion.blocksPerSide(), 8);
    EXPECT_TRUE(occlusion.hasSea(0, 0));
    EXPECT_TRUE(occlusion.hasSea(3, 5)); // x 24 to 32 holds the wall's foot
    EXPECT_FALSE(occlusion.hasSea(4, 5));
    EXPECT_TRUE(occlusion.hasSea(7, 7));
}

TEST_F(SeaOcclusionTest, TheWallHidesTheSeaBehindItOnlyWhereItIsDrawnAndSeenFromAbove)
{
    struct Case
    {
        const char* what;
        Vec3 eye;
        Vec3 at;
        float distanceLimit;
        bool hidden;
    };
    const Case cases[] = {
        {"behind the wall", {8, 3, 32}, {56, 1, 32}, 500, true},
        {"before the eye, the wall behind", {60, 3, 32}, {56, 1, 32}, 500, false},
        {"seen from high above the wall", {8, 40, 32}, {56, 1, 32}, 500, false},
        {"the eye below the sea level", {8, 0.5f, 32}, {56, 1, 32}, 500, false},
        {"the wall beyond the drawn distance", {8, 3, 32}, {56, 1, 32}, 12, false},
        {"behind the camera", {60, 3, 32}, {63, 3, 32}, 500, true},
    };
    for (const Case& c : cases) {
        const SeaViewer seen = viewer(c.eye, c.at, c.distanceLimit);
        EXPECT_EQ(occlusion.hides(52, 28, 60, 36, seaLevel, seen), c.hidden) << c.what;
    }
}
