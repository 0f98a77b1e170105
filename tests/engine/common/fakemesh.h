// A mesh in memory for tests of the code that reads meshes: 32-byte vertices (position, normal,
// texture coordinates), 16-bit indices, locks that can be made to fail, and a count of the locks
// still held.
#pragma once

#include "d3dx9.h"

#include <vector>

// Matches the format GetFVF reports (position, normal, one set of texture coordinates) field for
// field, so GetNumBytesPerVertex can return sizeof of this struct as the stride.
struct MeshVertex
{
    float x, y, z;
    float nx, ny, nz;
    float u, v;
};

class FakeMesh : public ID3DXMesh
{
public:
    std::vector<MeshVertex> vertices;
    std::vector<WORD> indices;
    // When set, the matching lock returns D3DERR_INVALIDCALL before counting or writing the output
    // pointer, so the caller's pointer keeps what it held.
    bool vertexLockFails = false;
    bool indexLockFails = false;
    // Locks taken minus unlocks made; unlocks decrement without checking, so zero at the end shows
    // each successful lock was released once, and an unlock after a failed lock shows up as -1.
    int vertexLocks = 0;
    int indexLocks = 0;

    // No reference counting: Release never frees the object, which lives as long as its owner.
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    HRESULT DrawSubset(DWORD) override { return E_NOTIMPL; }
    HRESULT DrawSubsetInstances(DWORD, const D3DINSTANCEVALUES*, UINT) override
    {
        return E_NOTIMPL;
    }
    // Counts a triangle list of three indices per face; integer division drops a remainder, so 7
    // indices give 2 faces.
    DWORD GetNumFaces() override { return DWORD(indices.size() / 3); }
    DWORD GetNumVertices() override { return DWORD(vertices.size()); }
    DWORD GetFVF() override { return D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1; }
    DWORD GetNumBytesPerVertex() override { return sizeof(MeshVertex); }
    DWORD GetOptions() override { return 0; }
    HRESULT GetDevice(IDirect3DDevice9**) override { return E_NOTIMPL; }
    HRESULT CloneMeshFVF(DWORD, DWORD, IDirect3DDevice9*, ID3DXMesh**) override
    {
        return E_NOTIMPL;
    }
    HRESULT GetVertexBuffer(IDirect3DVertexBuffer9**) override { return E_NOTIMPL; }
    HRESULT GetIndexBuffer(IDirect3DIndexBuffer9**) override { return E_NOTIMPL; }
    // The pointer aims into the vector itself, so writes through the lock change `vertices`, and
    // resizing the vector while locked leaves it dangling; the lock flags are ignored.
    HRESULT LockVertexBuffer(DWORD, void** data) override
    {
        if (vertexLockFails)
            return D3DERR_INVALIDCALL;
        ++vertexLocks;
        *data = vertices.data();
        return D3D_OK;
    }
    HRESULT UnlockVertexBuffer() override
    {
        --vertexLocks;
        return D3D_OK;
    }
    HRESULT LockIndexBuffer(DWORD, void** data) override
    {
        if (indexLockFails)
            return D3DERR_INVALIDCALL;
        ++indexLocks;
        *data = indices.data();
        return D3D_OK;
    }
    HRESULT UnlockIndexBuffer() override
    {
        --indexLocks;
        return D3D_OK;
    }
    HRESULT GetAttributeTable(D3DXATTRIBUTERANGE*, DWORD*) override { return E_NOTIMPL; }
    HRESULT LockAttributeBuffer(DWORD, DWORD**) override { return E_NOTIMPL; }
    HRESULT UnlockAttributeBuffer() override { return E_NOTIMPL; }
    HRESULT Optimize(DWORD, const DWORD*, DWORD*, DWORD*, ID3DXBuffer**, ID3DXMesh**) override
    {
        return E_NOTIMPL;
    }
    HRESULT OptimizeInplace(DWORD, const DWORD*, DWORD*, DWORD*, ID3DXBuffer**) override
    {
        return E_NOTIMPL;
    }
};
