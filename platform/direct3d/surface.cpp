/*
 * Implements a surface over an ImageStorage at a given face and level. The texture-level
 * constructor borrows the texture's storage and holds its container. The standalone one makes a
 * one-level storage of its own and points images at it. Descriptions, locks and unlocks all
 * forward to images with this surface's face and level. Default-pool surfaces register with the
 * device.
 */
#include "surface.h"

#include "device.h"

// The tag takes the size of level 0, that is the whole texture, not this level.
Surface::Surface(Device& owner, InternalReference& container, ImageStorage& storage, UINT face,
                 UINT level)
    : device(&owner), container(&container), images(&storage), imageFace(face), imageLevel(level),
      tag("surface of a " + std::to_string(storage.width(0)) + "x" +
          std::to_string(storage.height(0)) + " texture")
{
    if (storage.pool() == D3DPOOL_DEFAULT)
        owner.track(this);
}

// ownStorage is declared before images, so it is built first and images can take its pointer.
Surface::Surface(Device& owner, const FormatInfo& format, UINT width, UINT height, DWORD usage,
                 D3DPOOL pool, UINT samples, std::string tag)
    : device(&owner),
      ownStorage(std::make_unique<ImageStorage>(owner, ImageStorage::Kind::Surface, format, width,
                                                height, 1, usage, pool, samples)),
      images(ownStorage.get()), tag(std::move(tag))
{
    if (images->pool() == D3DPOOL_DEFAULT)
        owner.track(this);
}

Surface::~Surface()
{
    device->untrack(this);
}

HRESULT Surface::GetDevice(IDirect3DDevice9** result)
{
    return handOut(device.get(), result);
}

HRESULT Surface::GetDesc(D3DSURFACE_DESC* desc)
{
    if (!desc)
        return D3DERR_INVALIDCALL;
    *desc = images->describe(imageLevel, D3DRTYPE_SURFACE);
    return D3D_OK;
}

HRESULT Surface::LockRect(D3DLOCKED_RECT* lockedRect, const RECT* rect, DWORD flags)
{
    return images->lock(imageFace, imageLevel, lockedRect, rect, flags);
}

HRESULT Surface::UnlockRect()
{
    return images->unlock(imageFace, imageLevel);
}
