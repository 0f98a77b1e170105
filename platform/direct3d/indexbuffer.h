// A 16-bit index buffer of the device. Created by Device::CreateIndexBuffer; holds an internal
// reference to its device.
#pragma once

#include "bufferstorage.h"
#include "comobject.h"
#include "d3d9.h"
#include "trackedresource.h"

// Shares the device's tracking of resources through TrackedResource; heldByApplication reports
// whether the application still holds it.
class IndexBuffer final : public ComObject<IDirect3DIndexBuffer9>, public TrackedResource
{
public:
    IndexBuffer(Device& device, UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool);

    HRESULT GetDevice(IDirect3DDevice9** device) override;
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_INDEXBUFFER; }
    HRESULT Lock(UINT offsetToLock, UINT sizeToLock, void** data, DWORD flags) override;
    HRESULT Unlock() override;
    HRESULT GetDesc(D3DINDEXBUFFER_DESC* desc) override;

    BufferStorage& storage() { return bytes; }
    // Counts only the references that applicationReferences reports.
    bool heldByApplication() const override { return applicationReferences() > 0; }
    std::string creationTag() const override;

private:
    // Private, so callers can neither delete the buffer nor create one on the stack.
    ~IndexBuffer() override;

    // Keeps the device alive as long as the buffer, so the destructor's untrack call reaches a
    // live device.
    BindingRef<Device> device;
    BufferStorage bytes;
    const DWORD usage;
    const D3DFORMAT format;
    const D3DPOOL pool;
};
