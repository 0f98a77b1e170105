// Lights the texels of one terrain tile for the lightmap generator: traces the sun's sample points
// to the ground and the water surface through the terrain, the static objects and the fog, mixes
// the ambient and the sun colour by the light, tints the ground under water, and records per cell
// the colours of the light files. Reads only shared data, so several threads may light different
// tiles with one lighter at once; the lighter borrows everything it reads from the generation.
#pragma once

#include "data/image.h"
#include "data/vec3.h"
#include "engine/lightmap/lightmapwatersettings.h"

#include "d3dx9math.h"

#include <array>
#include <functional>
#include <vector>

class HeightBasedFog;
class Objects;
class RiverElements;
class Terrain;
struct RayTest;

class TileLighter
{
public:
    static constexpr int cellsPerTile = 32;

    // What one tile contributes to the cell images: per cell the last colours written.
    struct CellColours
    {
        bool written = false;
        ImageColor light;
        ImageColor ground;
        ImageColor waterLight;
    };
    using TileCells = std::array<CellColours, cellsPerTile * cellsPerTile>;

    struct Scene
    {
        const Terrain* terrain = nullptr;
        // At least one point; the first also gives the direction of the ground's angle to the sun.
        std::vector<Vec3> samples;
        Objects* objects = nullptr;
        const HeightBasedFog* fog = nullptr;
        const RiverElements* rivers = nullptr;
        LightmapWaterSettings water;
        D3DXCOLOR ambient;
        D3DXCOLOR sun;
    };

    explicit TileLighter(const Scene& scene) : scene(scene) {}

    // Lights the tile (tx, ty) of T x T texels in place and fills cells (cell (ix, iz) of the
    // landscape at (ix - 32 tx) + 32 (iz - 32 ty)), calling rowLit after each row of texels.
    // False when cancelled returned true; the tile is then half lit.
    bool lightTile(int tx, int ty, Image& tile, TileCells& cells,
                   const std::function<bool()>& cancelled,
                   const std::function<void()>& rowLit) const;
    // 1 in full light, 0 in full shadow: each sample point takes its share away as far as the
    // ground blocks, or objects and fog dim, the line from it to the point.
    float lightAt(const Vec3& point, RayTest& test) const;
    // The colour of the light: ambient x (1 - light) + sun x light, packed.
    ImageColor lightColour(float light) const;

private:
    const Scene& scene;
};
