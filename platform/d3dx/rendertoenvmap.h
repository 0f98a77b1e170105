// ID3DXRenderToEnvMap: scenes drawn into the six faces of a render-target cube texture in turn,
// with an optional depth-stencil surface of the object's own; the device's target, depth buffer
// and viewport come back at End. Created by D3DXCreateRenderToEnvMap; holds its device and depth
// surface, and keeps Reset refused while the application holds it.
#pragma once

#include "comobject.h"
#include "d3dx9.h"
#include "scenetarget.h"
#include "trackedresource.h"

class CubeTexture;
class Device;
class Surface;

class RenderToEnvMap final : public ComObject<ID3DXRenderToEnvMap>, public TrackedResource
{
public:
    RenderToEnvMap(Device& device, const D3DXRTE_DESC& desc, Surface* depthStencil);

    HRESULT GetDevice(IDirect3DDevice9** device) override;
    HRESULT GetDesc(D3DXRTE_DESC* desc) override;
    HRESULT BeginCube(IDirect3DCubeTexture9* cubeTexture) override;
    HRESULT Face(D3DCUBEMAP_FACES face, DWORD mipFilter) override;
    HRESULT End(DWORD mipFilter) override;

    bool heldByApplication() const override { return applicationReferences() > 0; }
    std::string creationTag() const override;

private:
    ~RenderToEnvMap() override;
    void lastApplicationRelease() override;

    BindingRef<Device> device;
    D3DXRTE_DESC description;
    BindingRef<Surface> depthStencil;
    BindingRef<CubeTexture> cube;
    bool faceInScene = false;
    SceneTarget saved;
};
