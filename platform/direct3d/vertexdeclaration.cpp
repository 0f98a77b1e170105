/*
 * Holds a device reference and the layout built from the declaration's elements. The layout never
 * changes after construction.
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
    return handOut(device.get(), result);
}
