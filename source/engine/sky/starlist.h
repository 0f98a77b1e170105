// The star list "./enginefiles/stars.txt" as the stars read it (the stars above the horizon,
// turned with the sun's compass direction) and the square each star becomes on the sky's sphere.
// Plain values and free functions.
#pragma once

#include "engine/sky/skysprite.h"

#include <array>
#include <string>
#include <vector>

struct Star
{
    float ra;  // azimuth, radians
    float dec; // above the horizon, radians
    float mag; // brightness and size; larger is brighter and bigger
};

// The elements 1, 2, 3, ... of the group "stars" up to the first one missing; a star lacking one
// of its three values is skipped. Each azimuth is turned by turn; stars at or below the horizon
// are left out. An unreadable file gives no stars.
std::vector<Star> readStarList(const std::string& path, float turn);

// The star's square at the radius: white-yellow, its opacity fading with faint magnitudes, with
// nearness to the horizon and with night (1 at midnight, less towards dawn and dusk).
std::array<SkySpriteVertex, 4> starVertices(const Star& star, float radius, float night);
