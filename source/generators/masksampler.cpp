#include "generators/masksampler.h"

#include "data/cornerweighttable.h"
#include "data/image.h"

#include <algorithm>

float MaskSampler::value(float x, float y) const
{
    if (!mask.isValid())
        return 0;
    // Beyond the picture every column and row reads the same pixel, so limiting the coordinates
    // there changes nothing but keeps them within int.
    x = x > 0 ? std::min(x, float(mask.width())) : 0;
    y = y > 0 ? std::min(y, float(mask.height())) : 0;
    const int ix = int(x);
    const int iy = int(y);
    float w00, w10, w01, w11;
    getCornerWeights(x, y, &w00, &w10, &w01, &w11);
    const bool hasRight = ix < mask.width() - 1;
    const bool hasTop = iy < mask.height() - 1;
    const int g00 = grey(ix, iy);
    const int g10 = hasRight ? grey(ix + 1, iy) : g00;
    const int g01 = hasTop ? grey(ix, iy + 1) : g00;
    const int g11 = hasRight && hasTop ? grey(ix + 1, iy + 1) : g01;
    return (w00 * float(g00) + w10 * float(g10) + w01 * float(g01) + w11 * float(g11)) / 256;
}

int MaskSampler::grey(int x, int y) const
{
    // Pixel rows are read directly for the usual grey and colour masks.
    const uint8_t* row = mask.row(y);
    if (row == nullptr || x >= mask.width())
        return mask.pixelGray(x, y);
    if (mask.isGrayScale())
        return row[x];
    if (mask.bitsPerPixel() == 24) {
        const uint8_t* pixel = row + 3 * x;
        return (306 * pixel[2] + 601 * pixel[1] + 117 * pixel[0]) >> 10;
    }
    return mask.pixelGray(x, y);
}
