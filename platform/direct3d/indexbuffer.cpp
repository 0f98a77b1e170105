/*
 * Implements the index buffer's COM methods by passing locks and the byte length to its
 * BufferStorage, and reports the format, usage and pool fixed at creation. Only default-pool
 * buffers register with the device on construction.
 */
#include "indexbuffer.h"

#include "device.h"

IndexBuffer::IndexBuffer(Device& owner, UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool)
    : device(&owner), bytes(owner, length, usage), usage(usage), format(format), pool(pool)
{
    if (pool == D3DPOOL_DEFAULT)
        owner.track(this);
}

IndexBuffer::~IndexBuffer()
{
    // Runs for every pool, not only for the default-pool buffers that registered in the
    // constructor.
    device->untrack(this);
}

HRESULT IndexBuffer::GetDevice(IDirect3DDevice9** result)
{
    return handOut(device.get(), result);
}

HRESULT IndexBuffer::Lock(UINT offsetToLock, UINT sizeToLock, void** data, DWORD flags)
{
    return bytes.lock(offsetToLock, sizeToLock, data, flags);
}

HRESULT IndexBuffer::Unlock()
{
    return bytes.unlock();
}

HRESULT IndexBuffer::GetDesc(D3DINDEXBUFFER_DESC* desc)
{
    if (!desc)
        return D3DERR_INVALIDCALL;
    *desc = {format, D3DRTYPE_INDEXBUFFER, usage, pool, bytes.length()};
    return D3D_OK;
}

std::string IndexBuffer::creationTag() const
{
    return "index buffer of " + std::to_string(bytes.length()) + " bytes, format " +
           std::to_string(format) + ", usage " + std::to_string(usage);
}
