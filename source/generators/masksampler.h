// Reads a grey mask picture between its pixels with the shared corner weights. An 8-bit grey
// mask is read in place, so its owner (a page's record) keeps it alive and unchanged while the
// sampler is used; other masks are copied as grey values.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class Image;

class MaskSampler
{
public:
    explicit MaskSampler(const Image& mask);
    // A copy would point into the other sampler's grey values; a move takes them along.
    MaskSampler(const MaskSampler&) = delete;
    MaskSampler& operator=(const MaskSampler&) = delete;
    MaskSampler(MaskSampler&&) = default;
    MaskSampler& operator=(MaskSampler&&) = default;

    // The corner-weighted grey value at mask coordinates (x, y), divided by 256, so white gives
    // 255 / 256. Negative coordinates count as 0; the last column and row repeat beyond the
    // picture. An empty mask is black.
    float value(float x, float y) const;

private:
    // Outside the picture a read gives pixel (0, 0).
    int grey(int x, int y) const
    {
        if (x < 0 || y < 0 || x >= width || y >= height)
            return greys[0];
        return greys[size_t(y) * size_t(width) + size_t(x)];
    }

    int width = 0;
    int height = 0;
    // Row 0 at the bottom; points into the picture or into copiedGreys.
    const uint8_t* greys = nullptr;
    std::vector<uint8_t> copiedGreys;
};
