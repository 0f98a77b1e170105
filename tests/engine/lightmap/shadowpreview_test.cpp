// The shadow preview: the overlay's alpha by light and slope, and where the sun and the moon icon
// land and how they blend.
#include "engine/lightmap/shadowpreview.h"

#include "data/image.h"
#include "engine/terrain/terrain.h"
#include "support/temporarydirectory.h"
#include "support/testheightmap.h"

#include <gtest/gtest.h>

namespace {

constexpr int mapSize = 64;

class ShadowPreviewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Flat ground with a wall of grey 255 (5.1 units) in columns 30 to 33.
        writeHeightmap("engine", mapSize, [](int x, int) { return x >= 30 && x <= 33 ? 255 : 0; });
        ASSERT_EQ(terrain.loadHeightmap("engine/"), 0);
        ASSERT_TRUE(overlay.create(mapSize, mapSize, 24));
        ASSERT_TRUE(overlay.alphaCreate());
    }

    // A 32 x 32 icon of one colour, opaque or half transparent.
    static Image icon(ImageColor colour)
    {
        Image picture;
        picture.create(32, 32, 24);
        picture.alphaCreate();
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 32; ++x)
                picture.setPixelColor(x, y, colour, true);
        }
        return picture;
    }

    TemporaryDirectory directory;
    Terrain terrain;
    Image overlay;
};

} // namespace

TEST_F(ShadowPreviewTest, PaintsLightFlatGroundClearAndShadowAndNightOpaqueRed)
{
    // The sun 45 degrees up in the east (large x) shades 5 cells west of the wall.
    const ShadowPreview low(terrain, Vec3(32 + 10000, 10000, 32));
    ASSERT_TRUE(low.paintShadows(overlay, [] { return false; }));
    EXPECT_EQ(overlay.pixelColor(10, 10).r, 255);
    EXPECT_EQ(overlay.pixelColor(10, 10).g, 0);
    // Flat ground in light: 1 + n . v = 1 - sin 45 degrees.
    EXPECT_EQ(overlay.alpha(10, 10), 74);
    EXPECT_EQ(overlay.alpha(50, 10), 74);
    EXPECT_EQ(overlay.alpha(28, 10), 255) << "in the wall's shadow";

    const ShadowPreview night(terrain, Vec3(32, -10000, 32));
    ASSERT_TRUE(night.paintShadows(overlay, [] { return false; }));
    EXPECT_EQ(overlay.alpha(50, 10), 255);

    const ShadowPreview noon(terrain, Vec3(32, 10000, 32));
    int checks = 0;
    EXPECT_FALSE(noon.paintShadows(overlay, [&] { return ++checks > 70; }))
        << "a cancel ends the painting";
    EXPECT_EQ(overlay.alpha(5, 1), 0) << "painted before the cancel";
    EXPECT_EQ(overlay.alpha(50, 10), 255) << "left as it was";
}

TEST(ShadowPreviewIconTest, PlacesTheIconNearTheEdgeTowardsTheSunAndTheMoonOpposite)
{
    struct Case
    {
        Vec3 sun;
        bool moon;
        float left, bottom;
    } cases[] = {
        // Straight above the centre: in the middle.
        {{32.5f, 10000, 31.5f}, false, 28, 28},
        // Towards large x: at the right edge; the moon opposite at the left.
        {{1032, 500, 32}, false, 56, 28},
        {{1032, -500, 32}, true, 0, 28},
        // Towards large z: at the top.
        {{32, 500, 2032}, false, 28, 56},
    };
    for (const Case& c : cases) {
        float left = 0;
        float bottom = 0;
        ShadowPreview::iconCorner(c.sun, 64, 8, c.moon, &left, &bottom);
        EXPECT_FLOAT_EQ(left, c.left) << c.sun.x << ", " << c.sun.z;
        EXPECT_FLOAT_EQ(bottom, c.bottom) << c.sun.x << ", " << c.sun.z;
    }
}

TEST_F(ShadowPreviewTest, BlendsTheResampledIconByItsAlphaAndKeepsTheLargerAlpha)
{
    overlay.clearAlpha(100);
    const Image sunIcon = icon(ImageColor{0, 255, 0, 128});
    const Image moonIcon = icon(ImageColor{0, 0, 255, 255});
    ShadowPreview(terrain, Vec3(32, 10000, 32)).drawIcon(overlay, sunIcon, moonIcon);
    // 32 x 64 / 256 = 8 pixels in the middle, alpha 128 / 256.
    const ImageColor inside = overlay.pixelColor(30, 30);
    EXPECT_EQ(inside.g, 127);
    EXPECT_EQ(overlay.alpha(30, 30), 128);
    EXPECT_EQ(overlay.alpha(27, 30), 100) << "left of the icon";
    EXPECT_EQ(overlay.alpha(36, 30), 100) << "right of the icon";

    ShadowPreview(terrain, Vec3(1032, -500, 32)).drawIcon(overlay, sunIcon, moonIcon);
    EXPECT_EQ(overlay.pixelColor(3, 30).b, 254) << "the moon at the left edge, alpha 255 / 256";
    EXPECT_EQ(overlay.alpha(3, 30), 255);
}
