/*
 * Implements the cube texture interface over one ImageStorage of cube kind. Locks, unlocks and
 * level queries go to that storage with their face, and each face surface handed out is a new
 * Surface over the same storage.
 */
#include "cubetexture.h"

#include "device.h"
#include "surface.h"

CubeTexture::CubeTexture(Device& owner, const FormatInfo& format, UINT edgeLength, UINT levels,
                         DWORD usage, D3DPOOL pool)
    : device(&owner),
      images(std::make_unique<ImageStorage>(owner, ImageStorage::Kind::Cube, format, edgeLength,
                                            edgeLength, levels, usage, pool, 0))
{
    // Only default-pool cubes are tracked, so only they can hold up Device::Reset.
    if (pool == D3DPOOL_DEFAULT)
        owner.track(this);
}

CubeTexture::~CubeTexture()
{
    device->untrack(this);
}

HRESULT CubeTexture::GetDevice(IDirect3DDevice9** result)
{
    return handOut(device.get(), result);
}

HRESULT CubeTexture::GetLevelDesc(UINT level, D3DSURFACE_DESC* desc)
{
    // A null desc, or a level past the storage's count, is refused.
    if (!desc || level >= images->levelCount())
        return D3DERR_INVALIDCALL;
    *desc = images->describe(level, D3DRTYPE_SURFACE);
    return D3D_OK;
}

HRESULT CubeTexture::GetCubeMapSurface(D3DCUBEMAP_FACES face, UINT level,
                                       IDirect3DSurface9** surface)
{
    // Faces run from positive X to negative Z. Each call returns a new Surface for that face and
    // level.
    if (!surface || face > D3DCUBEMAP_FACE_NEGATIVE_Z || level >= images->levelCount())
        return D3DERR_INVALIDCALL;
    *surface = new Surface(*device, *this, *images, face, level);
    return D3D_OK;
}

HRESULT CubeTexture::LockRect(D3DCUBEMAP_FACES face, UINT level, D3DLOCKED_RECT* lockedRect,
                              const RECT* rect, DWORD flags)
{
    return images->lock(face, level, lockedRect, rect, flags);
}

HRESULT CubeTexture::UnlockRect(D3DCUBEMAP_FACES face, UINT level)
{
    return images->unlock(face, level);
}

std::string CubeTexture::creationTag() const
{
    // The tag gives the edge length, the numeric format and the usage, for Reset's list of held
    // objects.
    return "cube texture " + std::to_string(images->width(0)) + " format " +
           std::to_string(images->format().format) + " usage " + std::to_string(images->usage());
}
