// Paints the tiles of the terrain texture: every texel gets the colours of the ground textures
// whose rules admit it, blended from the last record to the first. Made for one generation; it
// refers to the heightmap and the records, which the page keeps unchanged while it is used, and
// may paint several tiles on different threads at once.
#pragma once

#include "generators/masksampler.h"
#include "generators/placementrule.h"

#include <functional>
#include <vector>

class Heightmap;
class Image;
struct TextureRecord;

class TerrainTilePainter
{
public:
    // Heightmap cells per tile side.
    static constexpr int cellsPerTile = 32;

    // The records' mask scales must already be set. Records without a texture are left out.
    TerrainTilePainter(const Heightmap& heightmap, const TextureRecord* records, int count,
                       int resolution);

    // Paints tile (tx, ty) into tile, which must be resolution x resolution pixels of 24 bits.
    // Returns false when cancelled reported true before the tile was done.
    bool paint(int tx, int ty, Image& tile, const std::function<bool()>& cancelled) const;

private:
    struct Layer
    {
        PlacementRule rule;
        MaskSampler mask;
        const Image& texture;
        double maskScaleX;
        double maskScaleY;
    };

    void paintTexel(int u, int v, float hx, float hy, uint8_t* pixel) const;

    const Heightmap& heightmap;
    // In blending order: the last record first.
    std::vector<Layer> layers;
    int resolution;
};
