/*
 * Checks that SunPath places the sun for an hour and a compass direction in degrees on a circle of
 * the given radius, with the moon opposite it, and sets the day flag and the light intensity.
 * expectNear compares each coordinate within half a unit and names the hour on failure.
 */
#include "engine/sky/sunpath.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr float radius = 10000;
constexpr float tolerance = 0.5f;

void expectNear(const Vec3& actual, const Vec3& expected, int hour)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance) << hour << " o'clock";
    EXPECT_NEAR(actual.y, expected.y, tolerance) << hour << " o'clock";
    EXPECT_NEAR(actual.z, expected.z, tolerance) << hour << " o'clock";
}

} // namespace

TEST(SunPathTest, TheSunCirclesFromTheNadirThroughTheZenith)
{
    // At 45 degrees x and z are equal; 7, 17 and 19 o'clock stand 75 degrees from the vertical.
    const float flat = radius * std::sqrt(0.5f);
    // 0.9659258 and 0.2588190 are the sine and cosine of 75 degrees; each hour turns the sun by 15
    // degrees.
    const float tilted = flat * 0.9659258f;
    const float height = radius * 0.2588190f;
    struct Case
    {
        int hour;
        Vec3 sun;
        bool day;
        float intensity;
    } cases[] = {
        {0, {0, -radius, 0}, false, 1},
        {6, {flat, 0, flat}, true, 0},
        {7, {tilted, height, tilted}, true, 0.5f},
        {12, {0, radius, 0}, true, 1},
        {17, {-tilted, height, -tilted}, true, 0.5f},
        {18, {-flat, 0, -flat}, true, 0},
        {19, {-tilted, -height, -tilted}, false, 1},
    };
    for (const Case& c : cases) {
        const SunPath path(c.hour, 45, radius);
        expectNear(path.sun, c.sun, c.hour);
        expectNear(path.moon, c.sun * -1, c.hour);
        EXPECT_EQ(path.day, c.day) << c.hour;
        // Intensity is compared exactly: 0 at 6 and 18, 0.5 one hour inside them, and 1 at noon
        // and also at night (0 and 19 o'clock).
        EXPECT_EQ(path.intensity, c.intensity) << c.hour;
    }
}

TEST(SunPathTest, TheDirectionTurnsTheSunriseAroundTheCompass)
{
    // At 6 o'clock direction 0 puts the sun on +x and direction 90 puts it on +z.
    const SunPath east(6, 0, radius);
    expectNear(east.sun, {radius, 0, 0}, 6);
    const SunPath north(6, 90, radius);
    expectNear(north.sun, {0, 0, radius}, 6);
    expectNear(north.moon, {0, 0, -radius}, 6);
}
