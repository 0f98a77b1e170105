#include "engine/sky/skydome.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

constexpr float radius = 10000;
constexpr int step = 5;
constexpr size_t verticesPerRing = 360 / step * 4;

// The defaults: zenith (0, 0, 255), horizon (160, 160, 255), fog end 200, a white sun.
SkyDome defaultDome(const Vec3& sun, float maxHeight)
{
    SkyDome dome;
    dome.radius = radius;
    dome.zenithColour = D3DXCOLOR(0, 0, 1, 1);
    dome.horizonColour = D3DXCOLOR(160 / 255.0f, 160 / 255.0f, 1, 1);
    dome.sunColour = D3DXCOLOR(1, 1, 1, 1);
    dome.sun = sun;
    dome.fogEnd = 200;
    dome.maxHeight = maxHeight;
    return dome;
}

// The first vertex of the ring at this polar angle (0 to 90 degrees), azimuth 0.
D3DCOLOR colourAtPolar(const std::vector<DomeVertex>& vertices, int polar)
{
    return vertices[size_t(polar / step) * verticesPerRing].colour;
}

::testing::AssertionResult redGreenNear(D3DCOLOR colour, int expected)
{
    const int red = int(colour >> 16 & 0xFF);
    const int green = int(colour >> 8 & 0xFF);
    if (std::abs(red - expected) <= 1 && std::abs(green - expected) <= 1 &&
        (colour & 0xFF) == 255 && colour >> 24 == 255)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << std::hex << colour << " is not near red and green " << std::dec << expected;
}

const Vec3 sunBelowHorizon(0, -radius, 0);

} // namespace

TEST(SkyDomeTest, RingsOfQuadsFromTheZenithCloseBelowTheHorizon)
{
    const std::vector<DomeVertex> vertices = defaultDome(sunBelowHorizon, 20).build(step, step);
    ASSERT_EQ(vertices.size(), 5472u);
    EXPECT_NEAR(vertices[0].x, 0, 1e-3);
    EXPECT_NEAR(vertices[0].y, radius, 1e-3);
    // The second vertex of the first quad is 5 degrees down at azimuth 0, towards +x.
    EXPECT_NEAR(vertices[1].x, radius * std::sin(5 * 0.017453292f), 1e-2);
    EXPECT_NEAR(vertices[1].z, 0, 1e-2);
    // Azimuth runs from +x towards -z.
    EXPECT_LT(vertices[2 + verticesPerRing].z, 0);
    // The last ring's lower vertices meet under the centre.
    for (size_t i = vertices.size() - verticesPerRing; i < vertices.size(); i += 2) {
        const DomeVertex& lower = vertices[i + 1];
        ASSERT_EQ(lower.x, 0);
        ASSERT_EQ(lower.z, 0);
        ASSERT_NEAR(lower.y, radius * std::cos(95 * 0.017453292f), 1e-2);
    }
}

TEST(SkyDomeTest, TheBandBlendsRingByRingToTheHorizonColour)
{
    struct Case
    {
        float maxHeight;
        std::vector<std::pair<int, int>> polarAndRedGreen;
    } cases[] = {
        // Maximum height 20 at fog end 200: the band runs from 65 to 85 degrees in quarters.
        {20, {{0, 0}, {65, 0}, {70, 40}, {75, 80}, {80, 120}, {85, 160}, {90, 160}}},
        // A height of twice the fog end widens it: 45 to 80 degrees in sevenths.
        {400, {{40, 0}, {45, 0}, {50, 23}, {65, 91}, {75, 137}, {80, 160}, {90, 160}}},
    };
    for (const Case& c : cases) {
        const std::vector<DomeVertex> vertices =
            defaultDome(sunBelowHorizon, c.maxHeight).build(step, step);
        for (auto [polar, redGreen] : c.polarAndRedGreen)
            EXPECT_TRUE(redGreenNear(colourAtPolar(vertices, polar), redGreen))
                << "height " << c.maxHeight << ", " << polar << " degrees";
    }
}

TEST(SkyDomeTest, TheSunGlowsDownToTheBandsLastRingAndWidensWithHeight)
{
    const std::vector<DomeVertex> unlit = defaultDome(sunBelowHorizon, 20).build(step, step);
    const std::vector<DomeVertex> noon = defaultDome(Vec3(0, radius, 0), 20).build(step, step);
    EXPECT_EQ(colourAtPolar(noon, 0), 0xFFFFFFFFu) << "the sun's own place";
    for (int polar : {5, 40, 80})
        EXPECT_NE(colourAtPolar(noon, polar), colourAtPolar(unlit, polar)) << polar;
    for (int polar : {85, 90})
        EXPECT_EQ(colourAtPolar(noon, polar), colourAtPolar(unlit, polar)) << polar;

    // A sun low over the horizon at azimuth 0 lights a narrower patch.
    const float low = 15 * 0.017453292f;
    const Vec3 morning(radius * std::cos(low), radius * std::sin(low), 0);
    const std::vector<DomeVertex> early = defaultDome(morning, 20).build(step, step);
    const D3DCOLOR nearSunAtNoon = noon[size_t(30 / step) * verticesPerRing].colour;
    const D3DCOLOR nearSunInTheMorning = early[size_t(45 / step) * verticesPerRing].colour;
    // Both vertices lie 30 degrees from the sun; the noon glow reaches further.
    EXPECT_GT(nearSunAtNoon >> 16 & 0xFF, nearSunInTheMorning >> 16 & 0xFF);
}
