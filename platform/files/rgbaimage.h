// A picture as 8-bit red, green, blue and alpha per texel, top row first: the common form the
// texture loader converts files into before filtering and encoding. Owned by value.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class Image;

class RgbaImage
{
public:
    RgbaImage() = default;
    RgbaImage(int width, int height); // transparent black

    // Row 0 of the picture as shown (the top) becomes row 0 here.
    static RgbaImage fromImage(const Image& image);

    int width() const { return imageWidth; }
    int height() const { return imageHeight; }
    uint8_t* texel(int x, int y) { return texels.data() + (size_t(y) * imageWidth + x) * 4; }
    const uint8_t* texel(int x, int y) const
    {
        return texels.data() + (size_t(y) * imageWidth + x) * 4;
    }
    std::vector<uint8_t>& bytes() { return texels; }
    const std::vector<uint8_t>& bytes() const { return texels; }

    // Each target texel averages the source area it covers (a box filter).
    RgbaImage boxResized(int width, int height) const;
    // Each target texel takes the source texel under its centre.
    RgbaImage pointResized(int width, int height) const;
    // The picture unscaled in the top-left corner, cut off or padded with transparent black.
    RgbaImage placed(int width, int height) const;

private:
    int imageWidth = 0;
    int imageHeight = 0;
    std::vector<uint8_t> texels;
};
