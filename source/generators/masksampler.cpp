#include "generators/masksampler.h"

#include "data/cornerweighttable.h"
#include "data/image.h"

#include <algorithm>

MaskSampler::MaskSampler(const Image& mask)
{
    if (!mask.isValid())
        return;
    width = mask.width();
    height = mask.height();
    // Rows of a grey picture lie one after the other without padding.
    if (mask.isGrayScale()) {
        greys = mask.row(0);
        return;
    }
    copiedGreys.resize(size_t(width) * size_t(height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            copiedGreys[size_t(y) * size_t(width) + size_t(x)] = mask.pixelGray(x, y);
    greys = copiedGreys.data();
}

float MaskSampler::value(float x, float y) const
{
    if (greys == nullptr)
        return 0;
    // Beyond the picture every column and row reads the same pixel, so limiting the coordinates
    // there changes nothing but keeps them within int.
    x = x > 0 ? std::min(x, float(width)) : 0;
    y = y > 0 ? std::min(y, float(height)) : 0;
    const int ix = int(x);
    const int iy = int(y);
    float w00, w10, w01, w11;
    getCornerWeights(x, y, &w00, &w10, &w01, &w11);
    const bool hasRight = ix < width - 1;
    const bool hasTop = iy < height - 1;
    const int g00 = grey(ix, iy);
    const int g10 = hasRight ? grey(ix + 1, iy) : g00;
    const int g01 = hasTop ? grey(ix, iy + 1) : g00;
    const int g11 = hasRight && hasTop ? grey(ix + 1, iy + 1) : g01;
    return (w00 * float(g00) + w10 * float(g10) + w01 * float(g01) + w11 * float(g11)) / 256;
}
