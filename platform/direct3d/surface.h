// A surface: one face and level of a texture (keeping its container alive), or a standalone
// image (back buffer, depth-stencil surface, offscreen plain surface) owning its storage.
#pragma once

#include "comobject.h"
#include "d3d9.h"
#include "imagestorage.h"
#include "trackedresource.h"

#include <memory>
#include <string>

class Surface final : public ComObject<IDirect3DSurface9>, public TrackedResource
{
public:
    // A level of a texture; the container stays alive while the surface exists.
    Surface(Device& device, InternalReference& container, ImageStorage& storage, UINT face,
            UINT level);
    // A standalone surface with a single image of its own.
    Surface(Device& device, const FormatInfo& format, UINT width, UINT height, DWORD usage,
            D3DPOOL pool, UINT samples, std::string tag);

    HRESULT GetDevice(IDirect3DDevice9** device) override;
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_SURFACE; }
    HRESULT GetDesc(D3DSURFACE_DESC* desc) override;
    HRESULT LockRect(D3DLOCKED_RECT* lockedRect, const RECT* rect, DWORD flags) override;
    HRESULT UnlockRect() override;

    ImageStorage& storage() { return *images; }
    UINT face() const { return imageFace; }
    UINT level() const { return imageLevel; }
    UINT width() const { return images->width(imageLevel); }
    UINT height() const { return images->height(imageLevel); }
    bool heldByApplication() const override { return applicationReferences() > 0; }
    std::string creationTag() const override { return tag; }

private:
    ~Surface() override;

    BindingRef<Device> device;
    BindingRef<InternalReference> container;
    std::unique_ptr<ImageStorage> ownStorage;
    ImageStorage* images;
    UINT imageFace = 0;
    UINT imageLevel = 0;
    std::string tag;
};
