// A vertex declaration, kept as the layout built from its elements. Created by
// Device::CreateVertexDeclaration; holds an internal reference to its device.
#pragma once

#include "comobject.h"
#include "d3d9.h"
#include "vertexlayout.h"

class Device;

class VertexDeclaration final : public ComObject<IDirect3DVertexDeclaration9>
{
public:
    VertexDeclaration(Device& device, VertexLayout layout);

    HRESULT GetDevice(IDirect3DDevice9** device) override;
    const VertexLayout& layout() const { return vertexLayout; }

private:
    ~VertexDeclaration() override;

    BindingRef<Device> device;
    VertexLayout vertexLayout;
};
