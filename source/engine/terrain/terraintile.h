// One square piece of the terrain: 32 x 32 heightmap cells drawn from 33 x 33 vertices, with its
// box, its picture and the level of detail it draws in each of the 3 x 3 copies. The terrain owns
// its tiles in one array and releases their device objects before it deletes them; a tile only
// borrows the heightmap, the device and its neighbours. GUI thread only.
#pragma once

#include "data/heightmap.h"
#include "data/vec3.h"
#include "engine/common/boundingbox.h"
#include "engine/common/quadtreeitem.h"

#include "d3d9.h"

#include <array>
#include <string>

class TerrainTile : public QuadTreeItem
{
public:
    // Position, the two texture coordinate pairs: 28 bytes.
    struct Vertex
    {
        float x, y, z;
        float tileU, tileV;
        float detailU, detailV;
    };
    static constexpr DWORD vertexFormat = D3DFVF_XYZ | D3DFVF_TEX2;

    // Takes the level settings from the configuration's terrainLOD, kept within 0 to 3.
    TerrainTile();
    TerrainTile(const TerrainTile&) = delete;
    TerrainTile& operator=(const TerrainTile&) = delete;

    const BoundingBox* getBoundingBox() const override { return &boundingBox; }

    // Stores the arguments, builds the vertices and computes the level errors; returns the
    // vertex buffer's status.
    int init(int tileX, int tileY, int mapSize, bool mirrored, const Heightmap* heightmap,
             IDirect3DDevice9* device);
    int createVertexBuffer();
    int loadTexture(const std::string& path);
    // tiles holds n x n tiles, tile (x, y) at x + n y.
    void linkNeighbours(TerrainTile* tiles, int n);
    void computeLodErrors();
    void updateDistance(const Vec3& eye);

    // The level of detail for the copy, 0 to 3.
    int getLod(int copy) const;
    // Near enough for the detail texture.
    bool isNearer() const;
    // The level expected along the last row and along the first column; -1 for none.
    int getRowNeighbourLod(int copy) const;
    int getColumnNeighbourLod(int copy) const;
    bool needsSeam(int lod, int copy) const;
    // A neighbour level as the seams read it: none (-1) counts as 3, the level of every copy
    // that is not refined.
    static int sideLod(int neighbourLod) { return neighbourLod == -1 ? 3 : neighbourLod; }

    // Draws the grid (or, when seams are needed, its interior) with the index buffer the terrain
    // has set. Returns 0; the draw's result is ignored.
    int draw(int pass, int lod, int copy);
    // Draws the seam strip whose index buffer the terrain has set. Returns 0.
    int drawSeam(int lod, int neighbourLod);
    // Releases the vertex buffer and the texture. Returns 0.
    int release();

    BoundingBox boundingBox;
    int mapSize = 0;
    const Heightmap* heightmap = nullptr;
    int tileX = 0;
    int tileY = 0;
    TerrainTile* tiles = nullptr;
    int tilesPerSide = 0;
    bool mirrored = false;
    // From the eye to the box, 0 inside it.
    float distance = 0;
    // The largest height error of the tile's samples on each level's coarser surface.
    std::array<float, 4> lodError{};
    int terrainLOD = 1;
    float detailDistance = 0;
    float lodDivisor = 1;
    TerrainTile* rowNeighbour = nullptr;
    TerrainTile* columnNeighbour = nullptr;

private:
    bool isRefined(int copy) const;

    IDirect3DVertexBuffer9* vertexBuffer = nullptr;
    IDirect3DDevice9* device = nullptr;
    IDirect3DTexture9* texture = nullptr;
};
