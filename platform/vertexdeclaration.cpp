/*
 * A vertex declaration holding its layout and its owning device; GetDevice hands out the device
 * with one added reference, as COM expects.
 */
#include "vertexdeclaration.h"

#include "device.h"

VertexDeclaration::VertexDeclaration(Device& owner, VertexLayout layout)
    : device(&owner), vertexLayout(std::move(layout))
{
}

VertexDeclaration::~VertexDeclaration() = default;

HRESULT VertexDeclaration::GetDevice(IDirect3DDevice9** result)
{
    if (!result)
        return D3DERR_INVALIDCALL;
    device->AddRef();
    *result = device.get();
    return D3D_OK;
}
