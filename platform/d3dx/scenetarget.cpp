/*
 * Saves and restores a device's render target 0, depth-stencil surface and viewport, keeping the
 * surfaces alive between the calls.
 */
#include "scenetarget.h"

#include "device.h"
#include "surface.h"

namespace {

// Holds the surface a Get call handed out by an internal reference instead.
BindingRef<Surface> keep(IDirect3DSurface9* surface)
{
    BindingRef<Surface> held(static_cast<Surface*>(surface));
    if (surface)
        surface->Release();
    return held;
}

} // namespace

void SceneTarget::save(Device& device)
{
    IDirect3DSurface9* surface = nullptr;
    device.GetRenderTarget(0, &surface);
    renderTarget = keep(surface);
    surface = nullptr;
    device.GetDepthStencilSurface(&surface);
    depthStencil = keep(surface);
    device.GetViewport(&viewport);
    isSaved = true;
}

void SceneTarget::restore(Device& device)
{
    if (!isSaved)
        return;
    device.SetRenderTarget(0, renderTarget.get());
    device.SetDepthStencilSurface(depthStencil.get());
    device.SetViewport(&viewport);
    // Dropping the references after restoring lets the surfaces be freed. It also makes a second
    // restore do nothing until the next save.
    renderTarget.reset(nullptr);
    depthStencil.reset(nullptr);
    isSaved = false;
}
