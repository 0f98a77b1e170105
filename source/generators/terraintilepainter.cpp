/*
 * Paints one tile of the terrain texture at a time. The constructor turns the texture records into
 * layers. paint then maps each texel to heightmap and mask coordinates and blends in every layer
 * whose height and slope bands and mask admit it.
 */
#include "generators/terraintilepainter.h"

#include "data/heightmap.h"
#include "data/image.h"
#include "generators/texturerecord.h"

namespace {

// The texture pixel as blue, green, red; a texture repeats at its own pixel size.
void texturePixel(const Image& texture, int u, int v, uint8_t* bgr)
{
    // Coordinates are global texel indices and never negative, so the modulus repeats the texture.
    const int x = u % texture.width();
    const int y = v % texture.height();
    if (texture.bitsPerPixel() == 24) {
        // 24-bit pixels are read straight from the row, which stores blue, green, red.
        const uint8_t* pixel = texture.row(y) + 3 * x;
        bgr[0] = pixel[0];
        bgr[1] = pixel[1];
        bgr[2] = pixel[2];
        return;
    }
    const ImageColor colour = texture.pixelColor(x, y);
    bgr[0] = colour.b;
    bgr[1] = colour.g;
    bgr[2] = colour.r;
}

} // namespace

TerrainTilePainter::TerrainTilePainter(const Heightmap& heightmap, const TextureRecord* records,
                                       int count, int resolution)
    : heightmap(heightmap), resolution(resolution)
{
    // Walking backwards puts the last record first, so earlier records are blended over later
    // ones. Each layer refers to its record's texture, so the records must outlive the painter.
    for (int i = count - 1; i >= 0; --i) {
        const TextureRecord& record = records[i];
        if (!record.texture.isValid())
            continue;
        layers.push_back({PlacementRule::of(record), MaskSampler(record.mask), record.texture,
                          double(record.maskScaleX), double(record.maskScaleY)});
    }
}

bool TerrainTilePainter::paint(int tx, int ty, Image& tile,
                               const std::function<bool()>& cancelled) const
{
    for (int py = 0; py < resolution; ++py) {
        // Cancel is checked once per row.
        if (cancelled())
            return false;
        uint8_t* row = tile.row(py);
        const int v = py + resolution * ty;
        // Heightmap coordinates: at resolution 256, texel 128 of tile 1 maps to 128 * 32 / 256 +
        // 32 = 48.
        const float hy = float(py * cellsPerTile) / float(resolution) + float(cellsPerTile * ty);
        for (int px = 0; px < resolution; ++px) {
            const int u = px + resolution * tx;
            const float hx =
                float(px * cellsPerTile) / float(resolution) + float(cellsPerTile * tx);
            paintTexel(u, v, hx, hy, row + 3 * px);
        }
    }
    return true;
}

void TerrainTilePainter::paintTexel(int u, int v, float hx, float hy, uint8_t* pixel) const
{
    const int height = int(heightmap.smoothHeight(hx, hy));
    const float slope = heightmap.interpolatedSlope(hx, hy);
    int colour[3] = {0, 0, 0};
    for (const Layer& layer : layers) {
        // A weight of 0 keeps the colour as it is; outside the bands the mask is not read.
        const float bandWeight = layer.rule.bandWeight(height, slope);
        if (bandWeight == 0)
            continue;
        // Texel centres map onto mask pixel centres: at scale 0.25, texel 10 gives 10.5 * 0.25 -
        // 0.5 = 2.125.
        const float maskX = float((u + 0.5) * layer.maskScaleX - 0.5);
        const float maskY = float((v + 0.5) * layer.maskScaleY - 0.5);
        const float weight = layer.mask.value(maskX, maskY) * bandWeight;
        if (weight == 0)
            continue;
        uint8_t texel[3];
        texturePixel(layer.texture, u, v, texel);
        for (int c = 0; c < 3; ++c)
            colour[c] = int(float(texel[c]) * weight + float(colour[c]) * (1 - weight));
    }
    for (int c = 0; c < 3; ++c)
        pixel[c] = uint8_t(colour[c]);
}
