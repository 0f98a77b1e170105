// A cube texture of the device: six square faces, each with its mip levels. Created by
// Device::CreateCubeTexture; holds an internal reference to its device.
#pragma once

#include "comobject.h"
#include "d3d9.h"
#include "imagestorage.h"
#include "textureresource.h"
#include "trackedresource.h"

#include <memory>

// Implements both the COM cube texture interface and the layer's TextureResource view, and is
// registered for tracking when it is in the default pool.
class CubeTexture final : public ComObject<IDirect3DCubeTexture9, TextureResource>,
                          public TrackedResource
{
public:
    CubeTexture(Device& device, const FormatInfo& format, UINT edgeLength, UINT levels, DWORD usage,
                D3DPOOL pool);

    HRESULT GetDevice(IDirect3DDevice9** device) override;
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_CUBETEXTURE; }
    DWORD GetLevelCount() override { return images->levelCount(); }
    HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) override;
    HRESULT GetCubeMapSurface(D3DCUBEMAP_FACES face, UINT level,
                              IDirect3DSurface9** surface) override;
    HRESULT LockRect(D3DCUBEMAP_FACES face, UINT level, D3DLOCKED_RECT* lockedRect,
                     const RECT* rect, DWORD flags) override;
    HRESULT UnlockRect(D3DCUBEMAP_FACES face, UINT level) override;

    // The images that the device binds, samples and locks for this texture.
    ImageStorage& storage() override { return *images; }
    // Lets the device hand this object out as IDirect3DBaseTexture9 from GetTexture and from
    // applyState.
    IDirect3DBaseTexture9* baseInterface() override { return this; }
    // True while the application holds a reference; Device::Reset refuses while any tracked
    // resource reports true.
    bool heldByApplication() const override { return applicationReferences() > 0; }
    std::string creationTag() const override;

private:
    // Private, so the object is destroyed through its references and not by delete from outside.
    ~CubeTexture() override;

    // Holds the device for GetDevice and for untracking in the destructor.
    BindingRef<Device> device;
    std::unique_ptr<ImageStorage> images;
};
