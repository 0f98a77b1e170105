/*
 * Drives drawing into a cube texture one face at a time. BeginCube saves the device's target,
 * depth surface and viewport and holds the cube. Each Face closes the previous face's scene and
 * opens one on that face's top level. End closes the last scene, restores the device and can fill
 * the mip levels.
 */
#include "rendertoenvmap.h"

#include "cubetexture.h"
#include "device.h"
#include "surface.h"

RenderToEnvMap::RenderToEnvMap(Device& owner, const D3DXRTE_DESC& desc, Surface* depth)
    : device(&owner), description(desc), depthStencil(depth)
{
    owner.track(this);
}

RenderToEnvMap::~RenderToEnvMap()
{
    device->untrack(this);
}

void RenderToEnvMap::lastApplicationRelease()
{
    // Letting go mid-cube still ends the pass so the device gets its saved target back, with no
    // mip generation.
    if (cube)
        End(D3DX_FILTER_NONE);
}

HRESULT RenderToEnvMap::GetDevice(IDirect3DDevice9** result)
{
    return handOut(device.get(), result);
}

HRESULT RenderToEnvMap::GetDesc(D3DXRTE_DESC* desc)
{
    if (!desc)
        return D3DERR_INVALIDCALL;
    *desc = description;
    return D3D_OK;
}

HRESULT RenderToEnvMap::BeginCube(IDirect3DCubeTexture9* cubeTexture)
{
    auto* target = static_cast<CubeTexture*>(cubeTexture);
    // A second BeginCube before End is refused, as is a cube not made as a render target.
    if (!target || cube || !(target->storage().usage() & D3DUSAGE_RENDERTARGET))
        return D3DERR_INVALIDCALL;
    saved.save(*device);
    cube.reset(target);
    return D3D_OK;
}

HRESULT RenderToEnvMap::Face(D3DCUBEMAP_FACES face, DWORD)
{
    if (!cube || face > D3DCUBEMAP_FACE_NEGATIVE_Z)
        return D3DERR_INVALIDCALL;
    if (faceInScene) {
        device->EndScene();
        faceInScene = false;
    }
    IDirect3DSurface9* surface = nullptr;
    HRESULT result = cube->GetCubeMapSurface(face, 0, &surface);
    if (FAILED(result))
        return result;
    result = device->SetRenderTarget(0, surface);
    surface->Release();
    if (SUCCEEDED(result))
        result = device->SetDepthStencilSurface(depthStencil.get());
    if (SUCCEEDED(result))
        result = device->BeginScene();
    // After a failed target or depth change no scene is open, so the next Face or End skips
    // EndScene.
    faceInScene = SUCCEEDED(result);
    return result;
}

HRESULT RenderToEnvMap::End(DWORD mipFilter)
{
    if (!cube)
        return D3DERR_INVALIDCALL;
    if (faceInScene) {
        device->EndScene();
        faceInScene = false;
    }
    saved.restore(*device);
    if (mipFilter != D3DX_FILTER_NONE)
        cube->storage().generateMipLevels();
    cube.reset(nullptr);
    return D3D_OK;
}

std::string RenderToEnvMap::creationTag() const
{
    return "render-to-environment-map " + std::to_string(description.Size);
}
