/*
 * Loads a JPEG picture into a square grid of 0-to-1 float colours with alpha 1 and answers cell
 * lookups, white outside the grid.
 */
#include "data/lightmap.h"

#include "data/image.h"

Lightmap::Lightmap(const std::string& directory)
{
    load(directory + "lightmap.jpg");
}

void Lightmap::load(const std::string& path)
{
    // Reset first, so a failed load leaves an empty grid.
    cells.clear();
    size = 0;
    Image image;
    if (!image.load(path, Image::Format::Jpeg) || image.width() <= 0)
        return;
    size = image.width();
    cells.resize(size_t(size) * size_t(size));
    constexpr float scale = 1.0f / 255.0f;
    for (int x = 0; x < size; ++x) {
        for (int y = 0; y < size; ++y) {
            const ImageColor pixel = image.pixelColor(x, y);
            // Example: with size 4, x = 2 and y = 3 give index 11.
            cells[size_t(x) * size_t(size) + size_t(y)] = LightmapColor{
                float(pixel.r) * scale, float(pixel.g) * scale, float(pixel.b) * scale, 1};
        }
    }
}

LightmapColor Lightmap::color(int x, int y) const
{
    if (x < 0 || x >= size || y < 0 || y >= size)
        return LightmapColor{};
    return cells[size_t(x) * size_t(size) + size_t(y)];
}
