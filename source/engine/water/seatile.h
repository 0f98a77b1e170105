// One square of the sea: the vertices of the sea points of 33 x 33 grid points and the triangles
// between them, drawn in every copy of the landscape the quad tree finds it in. The sea owns its
// tiles and destroys them before it frees them; a tile borrows the device and the cell grid.
// GUI thread only.
#pragma once

#include "engine/common/boundingbox.h"
#include "engine/common/quadtreeitem.h"
#include "engine/water/seacell.h"

#include "d3d9.h"
#include "d3dx9math.h"

class QuadTree;

class SeaTile : public QuadTreeItem
{
public:
    // Position, diffuse colour, the wave and the light-map coordinates: 32 bytes.
    struct Vertex
    {
        float x, y, z;
        D3DCOLOR diffuse;
        float waveU, waveV;
        float lightU, lightV;
    };
    static constexpr DWORD vertexFormat = D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX2;

    SeaTile() = default;
    SeaTile(const SeaTile&) = delete;
    SeaTile& operator=(const SeaTile&) = delete;
    ~SeaTile() override { destroy(); }

    const BoundingBox* getBoundingBox() const override { return &box; }

    // Counts the tile's sea points and triangles from (x0, z0) on, builds its box and, when it
    // has a triangle, its buffers. colour is the water colour, whose alpha each point replaces.
    int create(IDirect3DDevice9* device, int x0, int z0, int pointsPerSide, int gridSize,
               const D3DXCOLOR& colour, SeaCellGrid* cells);
    // Releases the buffers. Returns 0.
    int destroy();
    // Draws the tile in each copy the quad tree shows it in; pass 2 also sets the shader
    // transforms.
    int render(const QuadTree& quadTree, int pass);

    bool hasGeometry = false;
    int vertexCount = 0;
    int indexCount = 0;

private:
    // Whether the sea point (x, z) of the tile starts triangles: it is not on the first column
    // or the last row and its neighbour (x - 1, z + 1) is sea.
    bool startsTriangles(int x, int z) const;
    bool isSea(int x, int z) const { return cells->at(x, z).sea; }
    int createVertexBuffer();
    int createIndexBuffer();

    BoundingBox box;
    IDirect3DDevice9* device = nullptr;
    int gridSize = 0;
    SeaCellGrid* cells = nullptr;
    int x0 = 0;
    int z0 = 0;
    D3DXCOLOR colour;
    int pointsPerSide = 33;
    IDirect3DVertexBuffer9* vertexBuffer = nullptr;
    IDirect3DIndexBuffer9* indexBuffer = nullptr;
};
