// The D3DX render-target helpers: render-to-surface and render-to-environment-map objects.
#include "d3dx9.h"

#include "device.h"
#include "rendertoenvmap.h"
#include "rendertosurface.h"
#include "surface.h"

namespace {

// A depth-stencil surface held only by the helper that asked for it, or null when none is
// wanted; fails when the size or format cannot be served.
HRESULT createDepth(IDirect3DDevice9* device, UINT width, UINT height, BOOL wanted,
                    D3DFORMAT format, Surface** depth)
{
    *depth = nullptr;
    if (!wanted)
        return D3D_OK;
    IDirect3DSurface9* surface = nullptr;
    const HRESULT result = device->CreateDepthStencilSurface(
        width, height, format, D3DMULTISAMPLE_NONE, 0, TRUE, &surface, nullptr);
    if (FAILED(result))
        return result;
    *depth = static_cast<Surface*>(surface);
    return D3D_OK;
}

// Hands the depth surface's application reference over to the helper's internal one.
void dropApplicationReference(Surface* depth)
{
    if (depth)
        depth->Release();
}

} // namespace

HRESULT D3DXCreateRenderToSurface(IDirect3DDevice9* device, UINT width, UINT height,
                                  D3DFORMAT format, BOOL depthStencil, D3DFORMAT depthStencilFormat,
                                  ID3DXRenderToSurface** renderToSurface)
{
    if (!device || !renderToSurface || width == 0 || height == 0)
        return D3DERR_INVALIDCALL;
    *renderToSurface = nullptr;
    Surface* depth = nullptr;
    if (const HRESULT result =
            createDepth(device, width, height, depthStencil, depthStencilFormat, &depth);
        FAILED(result))
        return result;
    *renderToSurface =
        new RenderToSurface(static_cast<Device&>(*device),
                            {width, height, format, depthStencil, depthStencilFormat}, depth);
    dropApplicationReference(depth);
    return D3D_OK;
}

HRESULT D3DXCreateRenderToEnvMap(IDirect3DDevice9* device, UINT size, UINT mipLevels,
                                 D3DFORMAT format, BOOL depthStencil, D3DFORMAT depthStencilFormat,
                                 ID3DXRenderToEnvMap** renderToEnvMap)
{
    if (!device || !renderToEnvMap || size == 0)
        return D3DERR_INVALIDCALL;
    *renderToEnvMap = nullptr;
    Surface* depth = nullptr;
    if (const HRESULT result =
            createDepth(device, size, size, depthStencil, depthStencilFormat, &depth);
        FAILED(result))
        return result;
    *renderToEnvMap =
        new RenderToEnvMap(static_cast<Device&>(*device),
                           {size, mipLevels, format, depthStencil, depthStencilFormat}, depth);
    dropApplicationReference(depth);
    return D3D_OK;
}
