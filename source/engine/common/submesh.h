// The render record of one mesh subset in the sub-mesh pool. The owner (an object, a cloud puff, a
// particle) fills it and keeps the values its pointers designate; the record owns nothing.
#pragma once

#include "data/vec3.h"
#include "engine/common/frustum.h"

#include "d3d9.h"
#include "d3dx9.h"
#include "d3dx9math.h"

#include <cstddef>
#include <vector>

struct SubMesh
{
    enum ListState
    {
        freeList = 0,
        transparentList = 1,
        opaqueList = 2,
        hiddenList = 3,
    };

    // Every field cleared and subset all bits set.
    SubMesh() = default;

    // Draws the subset in the pass, setting only the states that differ from those previous left
    // on the device; previous.texture must be the texture stage 0 really holds. Returns 0.
    int render(int pass, const SubMesh& previous, const D3DXMATRIX& viewProjection);
    // Draws the run of records (this one first) that drawsLike this one, outside the depth pass,
    // as one instanced draw, leaving the device as render would after the last of them.
    void renderRun(int pass, const SubMesh& previous, const SubMesh* const* run, size_t count,
                   std::vector<D3DINSTANCEVALUES>& instances) const;
    // Whether the other record draws the same subset with the same material and texture, so that
    // only the values of its instance (world matrix, ambient colour, opacity) differ.
    bool drawsLike(const SubMesh& other) const
    {
        return mesh == other.mesh && subset == other.subset && material == other.material &&
               texture == other.texture;
    }
    // The distance from the camera's eye to the centre in world space.
    void updateDistance();
    // Whether the subset lies wholly outside the view volume, so that drawing it shows nothing.
    bool isOutside(const Frustum& view) const;
    // Whether render sets stage 0's texture in the pass.
    bool setsTexture(int pass) const;

    int listState = freeList;
    float distance = 0;
    ID3DXMesh* mesh = nullptr;
    D3DMATERIAL9* material = nullptr;
    IDirect3DTexture9* texture = nullptr;
    D3DXMATRIX* world = nullptr;
    bool* fading = nullptr;
    float* alpha = nullptr;
    D3DCOLOR* ambient = nullptr;
    Vec3* centre = nullptr;
    // The radius around centre that holds every vertex the subset draws, in the mesh's own
    // units; a record without one is drawn wherever it lies.
    float* radius = nullptr;
    // Copied with the record and never read by the pool; owners read it through their handles.
    bool* transparencySource = nullptr;
    bool transparent = false;
    IDirect3DDevice9* device = nullptr;
    DWORD subset = DWORD(-1);
    // world x view x projection of the last depth pass.
    D3DXMATRIX worldViewProjection{};

private:
    bool isFading() const { return fading && *fading; }
    D3DCOLOR textureFactor() const;
    void setAlphaConstant() const;
    void setFading(const SubMesh& previous);
    void setMaterialAndTexture(int pass, const SubMesh& previous) const;
    void setWorld(int pass, const SubMesh& previous, const D3DXMATRIX& viewProjection);
};
