/*
 * Wraps one scene drawn into a render-target surface. BeginScene saves the device's target, depth
 * surface and viewport, switches to the surface and this object's depth surface, and begins the
 * scene. EndScene reverses this. The saved state also marks an open scene.
 */
#include "rendertosurface.h"

#include "device.h"
#include "surface.h"

RenderToSurface::RenderToSurface(Device& owner, const D3DXRTS_DESC& desc, Surface* depth)
    : device(&owner), description(desc), depthStencil(depth)
{
    owner.track(this);
}

RenderToSurface::~RenderToSurface()
{
    device->untrack(this);
}

void RenderToSurface::lastApplicationRelease()
{
    // A scene still open when the application lets go is ended and the device restored.
    if (saved.saved()) {
        device->EndScene();
        saved.restore(*device);
    }
    target.reset(nullptr);
}

HRESULT RenderToSurface::GetDevice(IDirect3DDevice9** result)
{
    return handOut(device.get(), result);
}

HRESULT RenderToSurface::GetDesc(D3DXRTS_DESC* desc)
{
    if (!desc)
        return D3DERR_INVALIDCALL;
    *desc = description;
    return D3D_OK;
}

HRESULT RenderToSurface::BeginScene(IDirect3DSurface9* surface, const D3DVIEWPORT9* viewport)
{
    auto* targetSurface = static_cast<Surface*>(surface);
    if (!targetSurface || saved.saved() ||
        !(targetSurface->storage().usage() & D3DUSAGE_RENDERTARGET))
        return D3DERR_INVALIDCALL;
    saved.save(*device);
    HRESULT result = device->SetRenderTarget(0, surface);
    if (SUCCEEDED(result))
        result = device->SetDepthStencilSurface(depthStencil.get());
    if (SUCCEEDED(result) && viewport)
        result = device->SetViewport(viewport);
    if (SUCCEEDED(result))
        result = device->BeginScene();
    // Any failed step undoes the save, so the object is ready for a fresh BeginScene and no scene
    // is left open.
    if (FAILED(result)) {
        saved.restore(*device);
        return result;
    }
    target.reset(targetSurface);
    return D3D_OK;
}

HRESULT RenderToSurface::EndScene(DWORD mipFilter)
{
    if (!saved.saved())
        return D3DERR_INVALIDCALL;
    // The device is restored and the target dropped even when EndScene fails; its result is still
    // returned.
    const HRESULT result = device->EndScene();
    saved.restore(*device);
    if (mipFilter != D3DX_FILTER_NONE)
        target->storage().generateMipLevels();
    target.reset(nullptr);
    return result;
}

std::string RenderToSurface::creationTag() const
{
    return "render-to-surface " + std::to_string(description.Width) + "x" +
           std::to_string(description.Height);
}
