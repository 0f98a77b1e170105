/*
 * Implements a 2D texture over one ImageStorage of its own with face 0. Level queries check the
 * level against the storage's count. Locks forward to the storage unchecked. GetSurfaceLevel wraps
 * a level in a new Surface that keeps the texture alive.
 */
#include "texture.h"

#include "device.h"
#include "surface.h"

Texture::Texture(Device& owner, const FormatInfo& format, UINT width, UINT height, UINT levels,
                 DWORD usage, D3DPOOL pool)
    : device(&owner),
      images(std::make_unique<ImageStorage>(owner, ImageStorage::Kind::Texture2D, format, width,
                                            height, levels, usage, pool, 0))
{
    if (pool == D3DPOOL_DEFAULT)
        owner.track(this);
}

Texture::~Texture()
{
    device->untrack(this);
}

HRESULT Texture::GetDevice(IDirect3DDevice9** result)
{
    return handOut(device.get(), result);
}

HRESULT Texture::GetLevelDesc(UINT level, D3DSURFACE_DESC* desc)
{
    // Levels run from 0 to levelCount minus 1, so a level equal to the count is rejected.
    if (!desc || level >= images->levelCount())
        return D3DERR_INVALIDCALL;
    *desc = images->describe(level, D3DRTYPE_SURFACE);
    return D3D_OK;
}

HRESULT Texture::GetSurfaceLevel(UINT level, IDirect3DSurface9** surface)
{
    if (!surface || level >= images->levelCount())
        return D3DERR_INVALIDCALL;
    *surface = new Surface(*device, *this, *images, 0, level);
    return D3D_OK;
}

HRESULT Texture::LockRect(UINT level, D3DLOCKED_RECT* lockedRect, const RECT* rect, DWORD flags)
{
    return images->lock(0, level, lockedRect, rect, flags);
}

HRESULT Texture::UnlockRect(UINT level)
{
    return images->unlock(0, level);
}

std::string Texture::creationTag() const
{
    // Format and usage appear as plain numbers in the tag.
    return "texture " + std::to_string(images->width(0)) + "x" + std::to_string(images->height(0)) +
           " format " + std::to_string(images->format().format) + " usage " +
           std::to_string(images->usage());
}
