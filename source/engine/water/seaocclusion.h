// Whether the terrain hides parts of the sea from the eye, decided before the frame is drawn: the
// sea skips its mirror image when nothing of it shows. The answer errs only towards "visible": it
// follows the triangles the terrain draws at this frame's levels of detail (under seams, the
// lowest sample of the coarser cell) and keeps margins for rounding and the depth buffer. Owned
// by the sea, built with its geometry. GUI thread only.
#pragma once

#include "data/vec3.h"
#include "engine/common/frustum.h"
#include "engine/common/quadtree.h"
#include "engine/water/seacell.h"

#include <array>
#include <vector>

class Terrain;

// What the occlusion test needs of the camera.
struct SeaViewer
{
    Vec3 eye;
    float nearPlane = 0.1f;
    float fieldOfView = 0;
    float aspect = 1;
    // Ground farther than this is not drawn.
    float distanceLimit = 0;
    Frustum frustum;
};

class SeaOcclusion
{
public:
    struct Bounds
    {
        float lowest;
        float highest;
    };

    static constexpr int blockCells = 8;

    // The lowest and highest samples of the cells of each level of detail of the terrain, and
    // which blocks of 8 x 8 of the sea's grid points hold sea. The copies around the map repeat
    // it, mirrored when the terrain's copies are.
    void build(const Terrain& terrain, const SeaCellGrid& cells);
    void clear();
    // Takes the terrain tiles' levels of detail of this frame, in every copy.
    void takeLevels(const Terrain& terrain);

    // Blocks per side of the map; block (x, z) covers the cells 8 x to 8 x + 8 and 8 z to 8 z + 8.
    int blocksPerSide() const { return mapSize / blockCells; }
    bool hasSea(int blockX, int blockZ) const
    {
        return sea[size_t(blockZ) * size_t(blocksPerSide()) + size_t(blockX)];
    }

    // True when the ground, drawn before the sea, covers every point of the flat rectangle
    // (world x0 to x1, z0 to z1, at height level) that the viewer's frustum holds.
    bool hides(float x0, float z0, float x1, float z1, float level, const SeaViewer& viewer) const;

private:
    struct TileLevel
    {
        int level;
        // With seams the coarser of the tile's own level and its neighbours'; -1 without.
        int seamLevel;
    };

    // The bounds of the drawn ground over the world rectangle; lowest is minus infinity where
    // the rectangle leaves the 3 x 3 copies.
    Bounds groundBounds(float x0, float z0, float x1, float z1) const;
    // Whether one ridge lies before every line of sight to the rectangle.
    bool oneRidgeHides(float x0, float z0, float x1, float z1, float level,
                       const SeaViewer& viewer) const;
    void addTileBounds(int copy, float x0, float z0, float x1, float z1, Bounds* bounds) const;
    void addQuadBounds(int x, int z, int step, float u0, float v0, float u1, float v1,
                       Bounds* bounds) const;
    float sample(int x, int z) const
    {
        return samples[size_t(z) * size_t(mapSize + 1) + size_t(x)];
    }

    int mapSize = 0;
    int tilesPerSide = 0;
    bool mirrored = false;
    // The terrain's samples, row after row, one more per side than the map.
    std::vector<float> samples;
    // Per level of detail (step 1, 2, 4, 8), the cells of that step, row after row: the bounds of
    // all their samples, edges included.
    std::array<std::vector<Bounds>, 4> cellBounds;
    // Per copy and tile: the level whose cells bound the tile's triangles.
    std::array<std::vector<TileLevel>, QuadTree::copyCount> tileLevels;
    std::vector<bool> sea;
};
