// A vertex buffer of the device. Created by Device::CreateVertexBuffer; holds an internal
// reference to its device.
#pragma once

#include "bufferstorage.h"
#include "comobject.h"
#include "d3d9.h"
#include "trackedresource.h"

// A vertex buffer whose usage, FVF and pool are fixed at creation. Its bytes are held in a
// BufferStorage.
class VertexBuffer final : public ComObject<IDirect3DVertexBuffer9>, public TrackedResource
{
public:
    VertexBuffer(Device& device, UINT length, DWORD usage, DWORD fvf, D3DPOOL pool);

    HRESULT GetDevice(IDirect3DDevice9** device) override;
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_VERTEXBUFFER; }
    HRESULT Lock(UINT offsetToLock, UINT sizeToLock, void** data, DWORD flags) override;
    HRESULT Unlock() override;
    HRESULT GetDesc(D3DVERTEXBUFFER_DESC* desc) override;

    // Gives the device the bytes to draw from, bypassing Lock.
    BufferStorage& storage() { return bytes; }
    bool heldByApplication() const override { return applicationReferences() > 0; }
    std::string creationTag() const override;

private:
    // A private destructor leaves deletion to the reference counting of ComObject.
    ~VertexBuffer() override;

    BindingRef<Device> device;
    BufferStorage bytes;
    const DWORD usage;
    const DWORD fvf;
    const D3DPOOL pool;
};
