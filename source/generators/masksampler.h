// Reads a grey mask picture between its pixels with the shared corner weights. Holds a reference
// to a picture that its owner (a page's record) keeps alive and unchanged while it is used.
#pragma once

#include <cstdint>

class Image;

class MaskSampler
{
public:
    explicit MaskSampler(const Image& mask) : mask(mask) {}

    // The corner-weighted grey value at mask coordinates (x, y), divided by 256, so white gives
    // 255 / 256. Negative coordinates count as 0; the last column and row repeat beyond the
    // picture. An empty mask is black.
    float value(float x, float y) const;

private:
    int grey(int x, int y) const;

    const Image& mask;
};
