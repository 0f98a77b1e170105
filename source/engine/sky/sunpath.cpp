/*
 * Places the sun and the moon on a sphere for one whole hour. The angle from the zenith drops 15
 * degrees an hour from 90 at 6 o'clock, and the moon takes the opposite point.
 */
#include "engine/sky/sunpath.h"

#include <cmath>
#include <numbers>

namespace {

Vec3 onSphere(float radius, float direction, float fromZenith)
{
    return Vec3(std::cos(direction) * std::sin(fromZenith), std::cos(fromZenith),
                std::sin(direction) * std::sin(fromZenith)) *
           radius;
}

float intensityAt(int time)
{
    if (time == 6 || time == 18)
        return 0;
    if (time == 7 || time == 17)
        return 0.5f;
    return 1;
}

} // namespace

SunPath::SunPath(int time, int sunDirection, float radius)
{
    const float direction = float(sunDirection) * radiansPerDegree;
    // Fifteen degrees an hour from the nadir at midnight.
    const float fromZenith = float((6 - time) * 360 / 24 + 90) * radiansPerDegree;
    sun = onSphere(radius, direction, fromZenith);
    moon = onSphere(radius, direction, fromZenith + std::numbers::pi_v<float>);
    day = time >= 6 && time <= 18;
    intensity = intensityAt(time);
}
