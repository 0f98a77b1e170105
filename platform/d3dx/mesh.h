// ID3DXMesh: a triangle list in a vertex buffer of one FVF and a 16-bit index buffer, with one
// attribute id per face and, once optimised by attribute, the attribute table. Created by
// D3DXLoadMeshFromXA, CloneMeshFVF and Optimize; holds its device and its buffers.
#pragma once

#include "comobject.h"
#include "d3dx9.h"
#include "vertexlayout.h"

#include <vector>

class Device;

class Mesh final : public ComObject<ID3DXMesh>
{
public:
    // A mesh with zeroed vertices, indices and attributes; null when the FVF is not offered or
    // the buffers cannot be made.
    static Mesh* create(Device& device, DWORD options, DWORD fvf, DWORD faces, DWORD vertices);

    HRESULT DrawSubset(DWORD attribId) override;
    HRESULT DrawSubsetInstances(DWORD attribId, const D3DINSTANCEVALUES* instances,
                                UINT count) override;
    DWORD GetNumFaces() override { return faceCount; }
    DWORD GetNumVertices() override { return vertexCount; }
    DWORD GetFVF() override { return vertexFormat; }
    DWORD GetNumBytesPerVertex() override { return layout.size; }
    DWORD GetOptions() override { return meshOptions; }
    HRESULT GetDevice(IDirect3DDevice9** device) override;
    HRESULT CloneMeshFVF(DWORD options, DWORD fvf, IDirect3DDevice9* device,
                         ID3DXMesh** cloneMesh) override;
    HRESULT GetVertexBuffer(IDirect3DVertexBuffer9** vertexBuffer) override;
    HRESULT GetIndexBuffer(IDirect3DIndexBuffer9** indexBuffer) override;
    HRESULT LockVertexBuffer(DWORD flags, void** data) override;
    HRESULT UnlockVertexBuffer() override;
    HRESULT LockIndexBuffer(DWORD flags, void** data) override;
    HRESULT UnlockIndexBuffer() override;
    HRESULT GetAttributeTable(D3DXATTRIBUTERANGE* attribTable, DWORD* attribTableSize) override;
    HRESULT LockAttributeBuffer(DWORD flags, DWORD** data) override;
    HRESULT UnlockAttributeBuffer() override;
    HRESULT Optimize(DWORD flags, const DWORD* adjacencyIn, DWORD* adjacencyOut, DWORD* faceRemap,
                     ID3DXBuffer** vertexRemap, ID3DXMesh** optMesh) override;
    HRESULT OptimizeInplace(DWORD flags, const DWORD* adjacencyIn, DWORD* adjacencyOut,
                            DWORD* faceRemap, ID3DXBuffer** vertexRemap) override;

private:
    Mesh(Device& device, DWORD options, DWORD fvf, VertexLayout layout, DWORD faces, DWORD vertices,
         IDirect3DVertexBuffer9* vertexBuffer, IDirect3DIndexBuffer9* indexBuffer);
    ~Mesh() override;

    std::vector<BYTE> vertexBytes();
    std::vector<WORD> indices();

    BindingRef<Device> device;
    DWORD meshOptions;
    DWORD vertexFormat;
    VertexLayout layout;
    DWORD faceCount;
    DWORD vertexCount;
    IDirect3DVertexBuffer9* vertices;
    IDirect3DIndexBuffer9* indexBuffer;
    std::vector<DWORD> attributes;
    std::vector<D3DXATTRIBUTERANGE> attributeTable;
};
