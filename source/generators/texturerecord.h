// One ground texture of the texture page with the rules that say where it lies. The page owns
// the records; the texture generator reads them and writes the fades and mask scales.
#pragma once

#include "data/image.h"

#include <QString>

struct TextureRecord
{
    // The name shown in the page's list and the base name of the texture's two files.
    QString name;
    // The ground texture, any size, 24 bits; it repeats at its own pixel size.
    Image texture;
    // Grey picture over the whole landscape: white lets the texture lie, black keeps it away.
    Image mask;
    // Mask pixels per texel of the whole terrain texture; written when a generation starts.
    float maskScaleX = 0;
    float maskScaleY = 0;
    // Height band in metres and slope band in degrees.
    int lowestHeight = 0;
    int highestHeight = 0;
    int flattestSlope = 0;
    int steepestSlope = 0;
    // Width of the fading edges of both bands, 0 to 100.
    int smoothness = 0;
    // Written from smoothness whenever a pass starts.
    int heightFade = 0;
    int slopeFade = 0;
};
