/*
 * Implements ID3DXMesh over a system-memory vertex buffer, a 16-bit index buffer with three
 * indices per face, and a vector holding one subset id per face. An optional attribute table
 * lists, for each id, a contiguous range of faces and vertices. Drawing binds the mesh's FVF and
 * buffers on the owning device, then draws either the table's range for the id or each run of
 * faces with that id. LockAttributeBuffer empties the table. OptimizeInplace, run with a sorting
 * flag, rebuilds the table by regrouping faces and vertices by id; CloneMeshFVF and Optimize build
 * new meshes through create.
 */
#include "mesh.h"

#include "databuffer.h"
#include "device.h"

#include <algorithm>
#include <cstring>
#include <numeric>

namespace {

// Copies one vertex between layouts: matching attributes as far as both have components,
// the rest left zero.
void convertVertex(const VertexLayout& from, const BYTE* source, const VertexLayout& to,
                   BYTE* target)
{
    // For each attribute of the target layout, the source attribute at the same location is looked
    // up; target attributes with no match are skipped.
    for (const VertexAttribute& out : to.attributes) {
        const auto in = std::find_if(
            from.attributes.begin(), from.attributes.end(),
            [&](const VertexAttribute& candidate) { return candidate.location == out.location; });
        if (in == from.attributes.end())
            continue;
        // Float attributes count four bytes per component; any other type counts as four bytes in
        // all.
        const auto bytes = [](const VertexAttribute& a) {
            return a.type == GL_FLOAT ? UINT(a.components) * 4 : 4u;
        };
        // Only the shorter size is copied. For example, float3 (12 bytes) to float2 (8 bytes)
        // copies 8 bytes, and float2 to float3 copies 8, leaving the third component untouched.
        std::memcpy(target + out.offset, source + in->offset, std::min(bytes(*in), bytes(out)));
    }
}

} // namespace

Mesh* Mesh::create(Device& device, DWORD options, DWORD fvf, DWORD faces, DWORD vertices)
{
    std::optional<VertexLayout> layout = VertexLayout::fromFvf(fvf);
    // Indices are 16-bit, so more than 65535 vertices or the 32-bit option is refused; so are
    // pretransformed layouts and empty meshes.
    if (!layout || layout->pretransformed || faces == 0 || vertices == 0 || vertices > 65535 ||
        (options & D3DXMESH_32BIT))
        return nullptr;
    IDirect3DVertexBuffer9* vertexBuffer = nullptr;
    IDirect3DIndexBuffer9* indexBuffer = nullptr;
    // The buffer holds stride times vertex count; for example, a 32-byte stride and 100 vertices
    // give 3200 bytes.
    if (FAILED(device.CreateVertexBuffer(layout->size * vertices, 0, fvf, D3DPOOL_SYSTEMMEM,
                                         &vertexBuffer, nullptr)))
        return nullptr;
    // Six bytes per face: three 16-bit indices.
    if (FAILED(device.CreateIndexBuffer(faces * 6, 0, D3DFMT_INDEX16, D3DPOOL_SYSTEMMEM,
                                        &indexBuffer, nullptr))) {
        // The vertex buffer made just before is released, so a failure here leaves nothing behind.
        vertexBuffer->Release();
        return nullptr;
    }
    // The new mesh takes over both buffer references; the destructor releases them.
    return new Mesh(device, options, fvf, std::move(*layout), faces, vertices, vertexBuffer,
                    indexBuffer);
}

// Every face starts with subset id 0, and the attribute table starts empty.
Mesh::Mesh(Device& owner, DWORD options, DWORD fvf, VertexLayout vertexLayout, DWORD faces,
           DWORD vertexTotal, IDirect3DVertexBuffer9* vertexBuffer, IDirect3DIndexBuffer9* indices)
    : device(&owner), meshOptions(options), vertexFormat(fvf), layout(std::move(vertexLayout)),
      faceCount(faces), vertexCount(vertexTotal), vertices(vertexBuffer), indexBuffer(indices),
      attributes(faces, 0)
{
}

Mesh::~Mesh()
{
    vertices->Release();
    indexBuffer->Release();
}

HRESULT Mesh::GetDevice(IDirect3DDevice9** result)
{
    return handOut(device.get(), result);
}

HRESULT Mesh::DrawSubset(DWORD attribId)
{
    // The FVF, stream and indices are set on every call, because other draws on the device may
    // have changed them.
    device->SetFVF(vertexFormat);
    device->SetStreamSource(0, vertices, 0, layout.size);
    device->SetIndices(indexBuffer);
    // With a table, only the first range with this id and at least one face is drawn. An id
    // missing from the table draws nothing and still returns D3D_OK.
    if (!attributeTable.empty()) {
        for (const D3DXATTRIBUTERANGE& range : attributeTable) {
            if (range.AttribId == attribId && range.FaceCount > 0)
                return device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, range.VertexStart,
                                                    range.VertexCount, range.FaceStart * 3,
                                                    range.FaceCount);
        }
        return D3D_OK;
    }
    // Without a table every run of faces with the id is drawn.
    for (DWORD face = 0; face < faceCount;) {
        // Example: ids [0,1,1,0] and attribId 1 give one draw with start index 3 and 2 triangles;
        // faces 0 and 3 are skipped.
        if (attributes[face] != attribId) {
            ++face;
            continue;
        }
        DWORD end = face;
        while (end < faceCount && attributes[end] == attribId)
            ++end;
        // Each run uses the whole vertex range. The first failing draw stops the loop and its
        // result is returned.
        if (const HRESULT result = device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0,
                                                                vertexCount, face * 3, end - face);
            FAILED(result))
            return result;
        face = end;
    }
    return D3D_OK;
}

HRESULT Mesh::DrawSubsetInstances(DWORD attribId, const D3DINSTANCEVALUES* instances, UINT count)
{
    // A null instance array is accepted only when the count is zero.
    if (!instances && count > 0)
        return D3DERR_INVALIDCALL;
    if (count == 0)
        return D3D_OK;
    const auto range =
        std::find_if(attributeTable.begin(), attributeTable.end(),
                     [attribId](const D3DXATTRIBUTERANGE& candidate) {
                         // Ranges with no faces are passed over, as in DrawSubset.
                         return candidate.AttribId == attribId && candidate.FaceCount > 0;
                     });
    if (range == attributeTable.end()) {
        // Without a table (or without faces of the id) each instance draws as DrawSubset does.
        for (UINT i = 0; i < count; ++i) {
            // World transform, ambient and texture factor are set per instance, and the last
            // instance's values stay set on the device afterwards.
            device->SetTransform(D3DTS_WORLD, &instances[i].world);
            device->SetRenderState(D3DRS_AMBIENT, instances[i].ambient);
            device->SetRenderState(D3DRS_TEXTUREFACTOR, instances[i].textureFactor);
            if (const HRESULT result = DrawSubset(attribId); FAILED(result))
                return result;
        }
        return D3D_OK;
    }
    device->SetFVF(vertexFormat);
    device->SetStreamSource(0, vertices, 0, layout.size);
    device->SetIndices(indexBuffer);
    // With a table range, a single call draws every instance over the range's vertices and faces.
    return device->drawIndexedInstances(D3DPT_TRIANGLELIST, 0, range->VertexStart,
                                        range->VertexCount, range->FaceStart * 3, range->FaceCount,
                                        instances, count);
}

std::vector<BYTE> Mesh::vertexBytes()
{
    void* data = nullptr;
    // The buffer is locked read-only, and stride times vertex count bytes are copied out before it
    // is unlocked.
    vertices->Lock(0, 0, &data, D3DLOCK_READONLY);
    const auto* bytes = static_cast<const BYTE*>(data);
    std::vector<BYTE> copy(bytes, bytes + size_t(layout.size) * vertexCount);
    vertices->Unlock();
    return copy;
}

std::vector<WORD> Mesh::indices()
{
    void* data = nullptr;
    indexBuffer->Lock(0, 0, &data, D3DLOCK_READONLY);
    const auto* words = static_cast<const WORD*>(data);
    // Three indices per face are copied out.
    std::vector<WORD> copy(words, words + size_t(faceCount) * 3);
    indexBuffer->Unlock();
    return copy;
}

HRESULT Mesh::CloneMeshFVF(DWORD options, DWORD fvf, IDirect3DDevice9* targetDevice,
                           ID3DXMesh** cloneMesh)
{
    if (!targetDevice || !cloneMesh)
        return D3DERR_INVALIDCALL;
    *cloneMesh = nullptr;
    // create applies the same size and format checks to the new FVF, and the face and vertex
    // counts stay the same.
    Mesh* clone = create(static_cast<Device&>(*targetDevice), options, fvf, faceCount, vertexCount);
    if (!clone)
        return D3DERR_INVALIDCALL;
    const std::vector<BYTE> source = vertexBytes();
    void* data = nullptr;
    clone->vertices->Lock(0, 0, &data, 0);
    auto* target = static_cast<BYTE*>(data);
    // Vertices are converted one at a time between the two strides. For example, with strides 32
    // and 24, vertex 2 is read at byte 64 and written at byte 48.
    for (DWORD v = 0; v < vertexCount; ++v)
        convertVertex(layout, source.data() + size_t(v) * layout.size, clone->layout,
                      target + size_t(v) * clone->layout.size);
    clone->vertices->Unlock();
    const std::vector<WORD> faces = indices();
    clone->indexBuffer->Lock(0, 0, &data, 0);
    // Indices carry over unchanged because the clone keeps the same vertex order.
    std::memcpy(data, faces.data(), faces.size() * sizeof(WORD));
    clone->indexBuffer->Unlock();
    clone->attributes = attributes;
    // The table stays valid because faces and vertices keep their positions.
    clone->attributeTable = attributeTable;
    *cloneMesh = clone;
    return D3D_OK;
}

HRESULT Mesh::GetVertexBuffer(IDirect3DVertexBuffer9** vertexBuffer)
{
    if (!vertexBuffer)
        return D3DERR_INVALIDCALL;
    // The reference is added before handing out, so the caller holds its own and must Release it.
    vertices->AddRef();
    *vertexBuffer = vertices;
    return D3D_OK;
}

HRESULT Mesh::GetIndexBuffer(IDirect3DIndexBuffer9** result)
{
    if (!result)
        return D3DERR_INVALIDCALL;
    indexBuffer->AddRef();
    *result = indexBuffer;
    return D3D_OK;
}

HRESULT Mesh::LockVertexBuffer(DWORD flags, void** data)
{
    // Offset and size 0 lock the whole buffer.
    return vertices->Lock(0, 0, data, flags);
}

HRESULT Mesh::UnlockVertexBuffer()
{
    return vertices->Unlock();
}

HRESULT Mesh::LockIndexBuffer(DWORD flags, void** data)
{
    return indexBuffer->Lock(0, 0, data, flags);
}

HRESULT Mesh::UnlockIndexBuffer()
{
    return indexBuffer->Unlock();
}

HRESULT Mesh::GetAttributeTable(D3DXATTRIBUTERANGE* attribTable, DWORD* attribTableSize)
{
    if (!attribTableSize)
        return D3DERR_INVALIDCALL;
    // The count is written in every case, so a caller can pass a null table first to learn how
    // many entries to allocate.
    if (attribTable)
        std::copy(attributeTable.begin(), attributeTable.end(), attribTable);
    *attribTableSize = DWORD(attributeTable.size());
    return D3D_OK;
}

// Returns the face-id vector itself and ignores the flags, so writes go straight into the mesh.
HRESULT Mesh::LockAttributeBuffer(DWORD, DWORD** data)
{
    if (!data)
        return D3DERR_INVALIDCALL;
    // Changed ids make the table stale; the next attribute sort rebuilds it.
    attributeTable.clear();
    *data = attributes.data();
    return D3D_OK;
}

HRESULT Mesh::UnlockAttributeBuffer()
{
    // Nothing to do: the ids were written in place.
    return D3D_OK;
}

HRESULT Mesh::Optimize(DWORD flags, const DWORD* adjacencyIn, DWORD* adjacencyOut, DWORD* faceRemap,
                       ID3DXBuffer** vertexRemap, ID3DXMesh** optMesh)
{
    // Adjacency output is refused, as in OptimizeInplace.
    if (!optMesh || adjacencyOut)
        return D3DERR_INVALIDCALL;
    *optMesh = nullptr;
    ID3DXMesh* clone = nullptr;
    // A same-format copy on this mesh's device is optimized, so this mesh stays unchanged; on
    // failure the copy is released.
    if (const HRESULT result = CloneMeshFVF(meshOptions, vertexFormat, device.get(), &clone);
        FAILED(result))
        return result;
    if (const HRESULT result =
            clone->OptimizeInplace(flags, adjacencyIn, nullptr, faceRemap, vertexRemap);
        FAILED(result)) {
        clone->Release();
        return result;
    }
    *optMesh = clone;
    return D3D_OK;
}

HRESULT Mesh::OptimizeInplace(DWORD flags, const DWORD*, DWORD* adjacencyOut, DWORD* faceRemap,
                              ID3DXBuffer** vertexRemap)
{
    if (adjacencyOut)
        return D3DERR_INVALIDCALL;
    // Any one of these flags triggers the same attribute sort; without them only identity remaps
    // are reported.
    constexpr DWORD sorting =
        D3DXMESHOPT_ATTRSORT | D3DXMESHOPT_VERTEXCACHE | D3DXMESHOPT_STRIPREORDER;
    // Identity orders: face i stays at i and vertex i at i, unless sorting replaces them.
    std::vector<DWORD> faceOrder(faceCount);
    std::iota(faceOrder.begin(), faceOrder.end(), 0);
    std::vector<DWORD> vertexOrder(vertexCount);
    std::iota(vertexOrder.begin(), vertexOrder.end(), 0);
    if (flags & sorting) {
        // A stable sort keeps faces with equal ids in their original order.
        std::stable_sort(faceOrder.begin(), faceOrder.end(),
                         [&](DWORD a, DWORD b) { return attributes[a] < attributes[b]; });
        const std::vector<WORD> oldIndices = indices();
        std::vector<WORD> newIndices(oldIndices.size());
        std::vector<DWORD> newAttributes(faceCount);
        vertexOrder.clear();
        attributeTable.clear();
        // Each group's vertices are made contiguous; a vertex used by two groups is copied.
        std::vector<int> newIndexOf(vertexCount, -1);
        for (DWORD position = 0; position < faceCount; ++position) {
            const DWORD face = faceOrder[position];
            const DWORD id = attributes[face];
            if (attributeTable.empty() || attributeTable.back().AttribId != id) {
                // Clearing the map at each new group makes a vertex shared with an earlier group
                // be appended again.
                std::fill(newIndexOf.begin(), newIndexOf.end(), -1);
                // Range fields: the id, the face start at this position, no faces yet, the vertex
                // start at the vertices placed so far, and no vertices yet.
                attributeTable.push_back({id, position, 0, DWORD(vertexOrder.size()), 0});
            }
            D3DXATTRIBUTERANGE& range = attributeTable.back();
            ++range.FaceCount;
            for (int corner = 0; corner < 3; ++corner) {
                // Example: face 0 has id 1 and vertices 0,1,2, face 1 has id 0 and vertices 1,2,3.
                // Group 0 maps 1,2,3 to 0,1,2, and group 1 maps 0,1,2 to 3,4,5. The vertex order
                // becomes [1,2,3,0,1,2].
                const WORD old = oldIndices[size_t(face) * 3 + size_t(corner)];
                if (newIndexOf[old] < 0) {
                    newIndexOf[old] = int(vertexOrder.size());
                    vertexOrder.push_back(old);
                    ++range.VertexCount;
                }
                newIndices[size_t(position) * 3 + size_t(corner)] = WORD(newIndexOf[old]);
            }
            newAttributes[position] = id;
        }
        // Copying shared vertices can push the count past the 16-bit index range. The error is
        // returned before any buffer changes.
        if (vertexOrder.size() > 65535) {
            attributeTable.clear();
            return D3DXERR_CANNOTATTRSORT;
        }
        const std::vector<BYTE> oldVertices = vertexBytes();
        IDirect3DVertexBuffer9* sorted = nullptr;
        // A new vertex buffer is needed because copied vertices can make the count larger than the
        // old buffer holds.
        if (FAILED(device->CreateVertexBuffer(UINT(layout.size * vertexOrder.size()), 0,
                                              vertexFormat, D3DPOOL_SYSTEMMEM, &sorted, nullptr)))
            return E_OUTOFMEMORY;
        void* data = nullptr;
        sorted->Lock(0, 0, &data, 0);
        for (size_t v = 0; v < vertexOrder.size(); ++v)
            std::memcpy(static_cast<BYTE*>(data) + v * layout.size,
                        oldVertices.data() + size_t(vertexOrder[v]) * layout.size, layout.size);
        sorted->Unlock();
        // The old vertex buffer is dropped. The index buffer is rewritten in place, since the
        // number of indices does not change.
        vertices->Release();
        vertices = sorted;
        vertexCount = DWORD(vertexOrder.size());
        indexBuffer->Lock(0, 0, &data, 0);
        std::memcpy(data, newIndices.data(), newIndices.size() * sizeof(WORD));
        indexBuffer->Unlock();
        attributes = std::move(newAttributes);
    }
    // Each entry gives, for the face now at that position, its old index; in the example above,
    // [1,0].
    if (faceRemap)
        std::copy(faceOrder.begin(), faceOrder.end(), faceRemap);
    if (vertexRemap) {
        // Holds each new vertex's old index as a DWORD; in the example above, [1,2,3,0,1,2].
        std::vector<BYTE> bytes(vertexOrder.size() * sizeof(DWORD));
        std::memcpy(bytes.data(), vertexOrder.data(), bytes.size());
        *vertexRemap = new DataBuffer(std::move(bytes));
    }
    return D3D_OK;
}
