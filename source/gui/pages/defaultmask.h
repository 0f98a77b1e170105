// The default mask of a ground texture or an object: a white picture of 256 x 256 pixels with 24
// bits per pixel. The texture export dialog also puts it in place of a missing tile.
#pragma once

#include "data/image.h"

inline Image defaultMask()
{
    Image white;
    white.create(256, 256, 24);
    white.clear(255);
    return white;
}
