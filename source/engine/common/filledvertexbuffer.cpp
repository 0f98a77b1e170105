/*
 * Creates a vertex buffer and copies the caller's bytes into it. The out pointer is set only after
 * the copy, so any failure leaves it null.
 */
#include "engine/common/filledvertexbuffer.h"

#include <cstring>

HRESULT createFilledVertexBuffer(IDirect3DDevice9* device, const void* vertices, UINT bytes,
                                 DWORD format, IDirect3DVertexBuffer9** buffer)
{
    *buffer = nullptr;
    IDirect3DVertexBuffer9* created = nullptr;
    HRESULT result = device->CreateVertexBuffer(bytes, D3DUSAGE_WRITEONLY | D3DUSAGE_DYNAMIC,
                                                format, D3DPOOL_DEFAULT, &created, nullptr);
    if (FAILED(result))
        return result;
    void* data = nullptr;
    // An offset and size of 0 lock the whole buffer. A failed lock releases the new buffer so that
    // nothing leaks.
    result = created->Lock(0, 0, &data, D3DLOCK_DISCARD);
    if (FAILED(result)) {
        created->Release();
        return result;
    }
    std::memcpy(data, vertices, bytes);
    created->Unlock();
    *buffer = created;
    return D3D_OK;
}
