/*
 * Blurs a picture with a 3 x 3 kernel whose taps wrap around the edges, so opposite sides blend as
 * if the picture were tiled.
 */
#include "engine/lightmap/wraparoundblur.h"

#include "data/image.h"

namespace {

constexpr int weights[3][3] = {{1, 2, 1}, {2, 4, 2}, {1, 2, 1}};

int wrap(int value, int size)
{
    // Handles negative values: wrap(-1, 256) is 255, and wrap(256, 256) is 0.
    return (value % size + size) % size;
}

} // namespace

void blurWithWrapAround(Image& picture)
{
    const int width = picture.width();
    const int height = picture.height();
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            int red = 0;
            int green = 0;
            int blue = 0;
            for (int j = -1; j <= 1; ++j) {
                for (int i = -1; i <= 1; ++i) {
                    const ImageColor colour =
                        picture.pixelColor(wrap(x + i, width), wrap(y + j, height));
                    const int weight = weights[j + 1][i + 1];
                    red += weight * colour.r;
                    green += weight * colour.g;
                    blue += weight * colour.b;
                }
            }
            // The weights sum to 16, so a uniform neighbourhood keeps its value.
            picture.setPixelColor(
                x, y, ImageColor{uint8_t(red / 16), uint8_t(green / 16), uint8_t(blue / 16), 255});
        }
    }
}
