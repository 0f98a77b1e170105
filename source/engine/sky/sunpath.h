// Where the sun and the moon stand at a whole hour, on a sphere around the landscape's centre, and
// how bright the sun shines then. A plain value computed by the sky from its settings.
#pragma once

#include "data/vec3.h"

inline constexpr float radiansPerDegree = 0.017453292f;

// The hours between the hour (0 to 23) and the nearest midnight.
inline int hoursFromMidnight(int hour)
{
    return hour > 12 ? 24 - hour : hour;
}

struct SunPath
{
    // The hour (0 to 23) and the compass direction of sunrise in degrees.
    SunPath(int time, int sunDirection, float radius);

    // Relative to the centre: the zenith at 12 o'clock, the horizon towards sunDirection at 6,
    // the opposite horizon at 18, the nadir at 0.
    Vec3 sun;
    // Opposite the sun.
    Vec3 moon;
    // 6 to 18 o'clock.
    bool day = false;
    // 0 at 6 and 18 o'clock, 0.5 at 7 and 17 o'clock, 1 at every other hour.
    float intensity = 1;
};
