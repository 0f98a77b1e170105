// The shading of cirrus frames: the ray's step for suns in several places, and the colours of
// clear, thin and thick cloud under a zenith sun.
#include "engine/lightmap/cloudframeshader.h"

#include "data/image.h"

#include <gtest/gtest.h>

namespace {

const D3DXCOLOR ambient(0.2f, 0.4f, 0.6f, 1);
const D3DXCOLOR sun(1.0f, 0.9f, 0.5f, 1);

} // namespace

TEST(CloudFrameShaderTest, StepsOneTexelAlongTheDominantAxisTowardsTheSun)
{
    // Terrain of 63 samples: the centre is 32.
    struct Case
    {
        Vec3 sun;
        Vec3 step;
    } cases[] = {
        // Straight above the centre: no slant at all.
        {{32, 10000, 32}, {0, 10000, 1}},
        // Low towards smaller x: columns run along x, so the ray steps to lower columns.
        {{-68, 100, 32}, {-1, 1, 0}},
        {{132, 100, 32}, {1, 1, 0}},
        // Towards larger z, rows run against z; half as far off towards smaller x.
        {{-18, 50, 132}, {-0.5f, 0.5f, -1}},
    };
    for (const Case& c : cases) {
        const CloudFrameShader shader(c.sun, 63, ambient, sun);
        EXPECT_FLOAT_EQ(shader.step().x, c.step.x) << c.sun.x << ", " << c.sun.z;
        EXPECT_FLOAT_EQ(shader.step().y, c.step.y) << c.sun.x << ", " << c.sun.z;
        EXPECT_FLOAT_EQ(shader.step().z, c.step.z) << c.sun.x << ", " << c.sun.z;
    }
}

TEST(CloudFrameShaderTest, ZenithSunDarkensByTheCloudsThicknessAndClearTexelsTakeTheSunColour)
{
    Image frame;
    ASSERT_TRUE(frame.create(8, 8, 24));
    ASSERT_TRUE(frame.alphaCreate());
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x)
            frame.setPixelColor(x, y, ImageColor{255, 255, 255, uint8_t(x < 3 ? 255 : 51)}, true);
    }
    frame.setAlpha(7, 7, 0);
    CloudFrameShader(Vec3(32, 10000, 32), 63, ambient, sun).shade(frame);

    // Alpha 255: 40 units of cloud, shade 1, the ambient colour.
    EXPECT_EQ(frame.pixelColor(1, 4).r, int(ambient.r * 255));
    EXPECT_EQ(frame.pixelColor(1, 4).g, int(ambient.g * 255));
    EXPECT_EQ(frame.pixelColor(1, 4).b, int(ambient.b * 255));
    // Alpha 51: 8 units, shade 0.2.
    EXPECT_EQ(frame.pixelColor(5, 2).r, int((0.2f * ambient.r + 0.8f * sun.r) * 255));
    EXPECT_EQ(frame.pixelColor(5, 2).b, int((0.2f * ambient.b + 0.8f * sun.b) * 255));
    // No cloud: the sun colour, truncated; the alpha stays.
    EXPECT_EQ(frame.pixelColor(7, 7).r, 255);
    EXPECT_EQ(frame.pixelColor(7, 7).g, int(sun.g * 255));
    EXPECT_EQ(frame.alpha(7, 7), 0);
    EXPECT_EQ(frame.alpha(5, 2), 51);
}

TEST(CloudFrameShaderTest, LowSunShadesTheTexelsBehindAThickBandMoreThanThoseBeforeIt)
{
    // A band of thick cloud in columns 4 to 6 of thin cloud, the sun 45 degrees up towards lower
    // columns.
    Image frame;
    ASSERT_TRUE(frame.create(16, 4, 24));
    ASSERT_TRUE(frame.alphaCreate());
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 16; ++x)
            frame.setAlpha(x, y, x >= 4 && x <= 6 ? 255 : 25);
    }
    CloudFrameShader(Vec3(-9968, 10000, 32), 63, ambient, sun).shade(frame);
    const int open = frame.pixelColor(2, 1).r;
    const int behind = frame.pixelColor(10, 1).r;
    EXPECT_LT(behind, open) << "the band lies between column 10 and the sun";
}

TEST(CloudFrameShaderTest, SkyColoursOutsideTheRangeAreClampedBeforeTheyBecomeBytes)
{
    // Colours of a hand-edited "sky.txt": channels above 255 and below 0.
    struct Case
    {
        D3DXCOLOR sun;
        int clear[3];
    } cases[] = {
        {{1.2f, -0.3f, 0.5f, 1}, {255, 0, 127}},
        {{3.0f, 2.0f, -5.0f, 1}, {255, 255, 0}},
        {{-0.01f, 1.01f, 1.0f, 1}, {0, 255, 255}},
    };
    for (const Case& c : cases) {
        Image frame;
        ASSERT_TRUE(frame.create(4, 4, 24));
        ASSERT_TRUE(frame.alphaCreate());
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                frame.setAlpha(x, y, x < 2 ? 0 : 255);
        CloudFrameShader(Vec3(32, 10000, 32), 63, D3DXCOLOR(-1, 2, 0.4f, 1), c.sun).shade(frame);
        // A cloud-free texel has the sun colour; thick cloud the ambient colour.
        EXPECT_EQ(frame.pixelColor(0, 1).r, c.clear[0]) << c.sun.r;
        EXPECT_EQ(frame.pixelColor(0, 1).g, c.clear[1]) << c.sun.g;
        EXPECT_EQ(frame.pixelColor(0, 1).b, c.clear[2]) << c.sun.b;
        EXPECT_EQ(frame.pixelColor(3, 1).r, 0);
        EXPECT_EQ(frame.pixelColor(3, 1).g, 255);
        EXPECT_EQ(frame.pixelColor(3, 1).b, int(0.4f * 255));
    }
}
