// ID3DXRenderToSurface: scenes drawn into a render-target surface with the object's own
// depth-stencil surface, the device's target, depth buffer and viewport restored afterwards.
// Created by D3DXCreateRenderToSurface; holds its device and depth surface, and keeps Reset
// refused while the application holds it.
#pragma once

#include "comobject.h"
#include "d3dx9.h"
#include "scenetarget.h"
#include "trackedresource.h"

class Device;
class Surface;

class RenderToSurface final : public ComObject<ID3DXRenderToSurface>, public TrackedResource
{
public:
    RenderToSurface(Device& device, const D3DXRTS_DESC& desc, Surface* depthStencil);

    HRESULT GetDevice(IDirect3DDevice9** device) override;
    HRESULT GetDesc(D3DXRTS_DESC* desc) override;
    HRESULT BeginScene(IDirect3DSurface9* surface, const D3DVIEWPORT9* viewport) override;
    HRESULT EndScene(DWORD mipFilter) override;

    bool heldByApplication() const override { return applicationReferences() > 0; }
    std::string creationTag() const override;

private:
    ~RenderToSurface() override;
    void lastApplicationRelease() override;

    BindingRef<Device> device;
    D3DXRTS_DESC description;
    BindingRef<Surface> depthStencil;
    BindingRef<Surface> target;
    SceneTarget saved;
};
