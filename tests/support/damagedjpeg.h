// JPEG files damaged in the middle of their scan data, with a whole header and end marker: the
// damage that only a decoder sees, which warns and makes up the rest of the picture.
#pragma once

#include <string>

enum class JpegDamage
{
    // Restart markers where the coded data should go on.
    RestartMarkerRun,
    // A copy of the frame header.
    SecondFrameHeader
};

// A 64 x 64 picture of colour ramps in the program's JPEG, damaged halfway through its scan.
std::string damagedJpeg(JpegDamage damage);
