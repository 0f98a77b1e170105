/*
 * Implements a vertex buffer whose bytes live in a BufferStorage. Locks and unlocks forward to
 * that storage. The description reports the usage, FVF and pool fixed at creation.
 */
#include "vertexbuffer.h"

#include "device.h"

VertexBuffer::VertexBuffer(Device& owner, UINT length, DWORD usage, DWORD fvf, D3DPOOL pool)
    : device(&owner), bytes(owner, length, usage), usage(usage), fvf(fvf), pool(pool)
{
    // Only default-pool buffers register with the device.
    if (pool == D3DPOOL_DEFAULT)
        owner.track(this);
}

VertexBuffer::~VertexBuffer()
{
    device->untrack(this);
}

HRESULT VertexBuffer::GetDevice(IDirect3DDevice9** result)
{
    return handOut(device.get(), result);
}

HRESULT VertexBuffer::Lock(UINT offsetToLock, UINT sizeToLock, void** data, DWORD flags)
{
    return bytes.lock(offsetToLock, sizeToLock, data, flags);
}

HRESULT VertexBuffer::Unlock()
{
    return bytes.unlock();
}

HRESULT VertexBuffer::GetDesc(D3DVERTEXBUFFER_DESC* desc)
{
    if (!desc)
        return D3DERR_INVALIDCALL;
    *desc = {D3DFMT_UNKNOWN, D3DRTYPE_VERTEXBUFFER, usage, pool, bytes.length(), fvf};
    return D3D_OK;
}

std::string VertexBuffer::creationTag() const
{
    return "vertex buffer of " + std::to_string(bytes.length()) + " bytes, FVF " +
           std::to_string(fvf) + ", usage " + std::to_string(usage);
}
