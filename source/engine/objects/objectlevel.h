// One level of detail of a terrain object: its attribute-sorted mesh in system memory with
// white-lit materials, textures, the centre and transparency flag of each attribute range and,
// while needed, the alpha picture of each material. Owned by its Object in a fixed slot: the
// pool's records point at its materials, centres and flags, so a loaded level never moves.
#pragma once

#include "data/image.h"
#include "data/vec3.h"

#include "d3d9.h"
#include "d3dx9.h"

#include <memory>
#include <string>
#include <vector>

class MeshLock;

class ObjectLevel
{
public:
    // The vertices of levels, collision meshes and intersection copies: position, normal and one
    // texture coordinate pair, 32 bytes.
    static constexpr DWORD vertexFormat = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1;

    ObjectLevel() = default;
    ~ObjectLevel();
    ObjectLevel(const ObjectLevel&) = delete;
    ObjectLevel& operator=(const ObjectLevel&) = delete;

    // Loads folder + "/" + file with its textures and attribute ranges. A failing step writes its
    // message at level 32 and its code is returned, with everything released again.
    HRESULT load(IDirect3DDevice9* device, const std::string& folder, const std::string& file);
    void releaseAlphaPictures() { alphaPictures.clear(); }
    // Releases everything and returns the slot to its created state.
    void release();

    int rangeCount() const { return int(ranges.size()); }

    ID3DXMesh* mesh = nullptr;
    // Copies of the file's materials with the diffuse and ambient red, green and blue at 1.
    std::vector<D3DMATERIAL9> materials;
    std::vector<IDirect3DTexture9*> textures;
    float minDistance = 0;
    float maxDistance = 10000000;
    bool billboard = false;
    // Per material: the texture's alpha channel, picture row r holding texel row r.
    std::vector<Image> alphaPictures;
    std::vector<D3DXATTRIBUTERANGE> ranges;
    // Per range: the mean position of its vertices.
    std::vector<Vec3> centres;
    // Per range: the largest distance of a vertex its faces use from its centre; infinite when the
    // mesh could not be read.
    std::vector<float> radii;
    // Per range: whether a face covers a texel of alpha at most 250.
    std::unique_ptr<bool[]> transparencyFlags;

private:
    HRESULT loadMesh(IDirect3DDevice9* device, const std::string& path);
    HRESULT loadMaterials(IDirect3DDevice9* device, const std::string& folder,
                          ID3DXBuffer* materialBuffer, DWORD materialCount);
    HRESULT loadAlphaPicture(IDirect3DDevice9* device, const std::string& path, Image& alpha);
    HRESULT readRanges();
    // The centres and radii of the ranges. Locks the mesh on its own: the transparency checks
    // lock it again afterwards.
    void readCentres();
    void readRadii(const MeshLock& lock, size_t stride);
};
