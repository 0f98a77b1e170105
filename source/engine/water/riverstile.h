// One square of the rivers: the surface points of the river cells of 33 x 33 grid points and the
// triangles between wet points, in one vertex buffer per drawing layer (environment, stream
// texture, light map) that share one index buffer. Drawn in the real landscape only. The rivers
// own their tiles and release them before they free them; a tile borrows the device and the
// rivers' cell grid. GUI thread only.
#pragma once

#include "engine/common/boundingbox.h"
#include "engine/common/quadtreeitem.h"

#include "d3d9.h"

#include <cstdint>
#include <vector>

class QuadTree;
class RiverElements;
struct RiverElement;

class RiversTile : public QuadTreeItem
{
public:
    // Position, alpha of the opacity, the wave coordinates and the three columns of the surface's
    // tangent rotation: 60 bytes.
    struct EnvironmentVertex
    {
        float x, y, z;
        D3DCOLOR diffuse;
        float u, v;
        float tangent[3][3];
    };
    // Position, alpha of the stream's strength, the stream coordinates: 24 bytes.
    struct TextureVertex
    {
        float x, y, z;
        D3DCOLOR diffuse;
        float u, v;
    };
    // Position and the place in the landscape-wide water light map: 20 bytes.
    struct LightMapVertex
    {
        float x, y, z;
        float u, v;
    };
    static constexpr DWORD environmentFormat = D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX4 |
                                               D3DFVF_TEXCOORDSIZE3(1) | D3DFVF_TEXCOORDSIZE3(2) |
                                               D3DFVF_TEXCOORDSIZE3(3);
    static constexpr DWORD textureFormat = D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1;
    static constexpr DWORD lightMapFormat = D3DFVF_XYZ | D3DFVF_TEX1;

    RiversTile() = default;
    RiversTile(const RiversTile&) = delete;
    RiversTile& operator=(const RiversTile&) = delete;
    ~RiversTile() override { release(); }

    const BoundingBox* getBoundingBox() const override { return &box; }

    // Lays out the tile and, when it has a triangle, creates its four buffers. A failure is
    // logged and returned; what was created stays until release.
    int create(IDirect3DDevice9* device, int x0, int z0, int pointsPerSide, int gridSize,
               RiverElements* elements);
    // Counts and numbers the wet points from (x0, z0) on, writing each one's vertex index into
    // its cell, counts the triangles and builds the box. No device is needed.
    void layout(int x0, int z0, int pointsPerSide, int gridSize, RiverElements* elements);
    // Releases the buffers that exist. Returns 0.
    int release();

    // Each draws its layer's vertices when the quad tree sees the tile; the rivers set the
    // states, textures and shaders before.
    int renderEnvironmentLayer(const QuadTree& quadTree);
    int renderTextureLayer(const QuadTree& quadTree);
    int renderLightMapLayer(const QuadTree& quadTree);

    // The layers' vertices in the order of the wet points, and the triangles' indices.
    std::vector<EnvironmentVertex> environmentVertices() const;
    std::vector<TextureVertex> textureVertices() const;
    std::vector<LightMapVertex> lightMapVertices() const;
    std::vector<uint16_t> indices() const;

    // The rows of the transposed rotation that tilts up onto the normal, from the tangents of
    // the normal's slopes.
    static void tangentFrame(const Vec3& normal, float rows[3][3]);
    // An opacity of 0 to 1 as the alpha of a colour whose other channels are 0.
    static D3DCOLOR alphaColour(float opacity);

    bool hasGeometry = false;
    int vertexCount = 0;
    int indexCount = 0;

private:
    bool isWet(int x, int z) const;
    // Whether the wet point (x, z) starts the triangles of the quad to its lower right: it is not
    // on the tile's last column or first row and its neighbour (x + 1, z - 1) is wet.
    bool startsTriangles(int x, int z) const;
    template <class Vertex>
    int createVertexBuffer(const std::vector<Vertex>& vertices, DWORD format,
                           IDirect3DVertexBuffer9** buffer, const char* createFailure,
                           const char* lockFailure);
    int createIndexBuffer();
    int renderLayer(const QuadTree& quadTree, IDirect3DVertexBuffer9* buffer, UINT stride,
                    const char* failure);

    BoundingBox box;
    IDirect3DDevice9* device = nullptr;
    int gridSize = 0;
    RiverElements* elements = nullptr;
    int x0 = 0;
    int z0 = 0;
    int pointsPerSide = 0;
    // The wet points' cells in vertex order.
    std::vector<const RiverElement*> wetPoints;
    IDirect3DVertexBuffer9* environmentVertexBuffer = nullptr;
    IDirect3DVertexBuffer9* textureVertexBuffer = nullptr;
    IDirect3DVertexBuffer9* lightMapVertexBuffer = nullptr;
    IDirect3DIndexBuffer9* indexBuffer = nullptr;
};
