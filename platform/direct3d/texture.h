// A 2D texture of the device, in memory until drawn or, for render targets, in OpenGL only.
// Created by Device::CreateTexture; holds an internal reference to its device.
#pragma once

#include "comobject.h"
#include "d3d9.h"
#include "imagestorage.h"
#include "textureresource.h"
#include "trackedresource.h"

#include <memory>

class Texture final : public ComObject<IDirect3DTexture9, TextureResource>, public TrackedResource
{
public:
    Texture(Device& device, const FormatInfo& format, UINT width, UINT height, UINT levels,
            DWORD usage, D3DPOOL pool);

    HRESULT GetDevice(IDirect3DDevice9** device) override;
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_TEXTURE; }
    DWORD GetLevelCount() override { return images->levelCount(); }
    HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) override;
    HRESULT GetSurfaceLevel(UINT level, IDirect3DSurface9** surface) override;
    HRESULT LockRect(UINT level, D3DLOCKED_RECT* lockedRect, const RECT* rect,
                     DWORD flags) override;
    HRESULT UnlockRect(UINT level) override;

    ImageStorage& storage() override { return *images; }
    IDirect3DBaseTexture9* baseInterface() override { return this; }
    bool heldByApplication() const override { return applicationReferences() > 0; }
    std::string creationTag() const override;

private:
    ~Texture() override;

    BindingRef<Device> device;
    std::unique_ptr<ImageStorage> images;
};
