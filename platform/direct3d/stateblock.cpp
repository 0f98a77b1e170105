#include "stateblock.h"

#include "device.h"
#include "indexbuffer.h"
#include "shaderobject.h"
#include "textureresource.h"
#include "vertexbuffer.h"
#include "vertexdeclaration.h"

StateBlock::StateBlock(Device& owner) : device(&owner)
{
    owner.track(this);
}

StateBlock::~StateBlock()
{
    device->untrack(this);
}

HRESULT StateBlock::GetDevice(IDirect3DDevice9** result)
{
    return handOut(device.get(), result);
}

HRESULT StateBlock::Capture()
{
    const DeviceState& current = device->currentState();
    const StateMask& m = recordedMask;
    for (DWORD i = 0; i < renderStateCount; ++i) {
        if (m.renderStates[i])
            recorded.renderStates[i] = current.renderStates[i];
    }
    for (DWORD stage = 0; stage < stageCount; ++stage) {
        for (DWORD i = 0; i < stageStateCount; ++i) {
            if (m.stageStates[stage][i])
                recorded.stageStates[stage][i] = current.stageStates[stage][i];
        }
        for (DWORD i = 0; i < samplerStateCount; ++i) {
            if (m.samplerStates[stage][i])
                recorded.samplerStates[stage][i] = current.samplerStates[stage][i];
        }
        if (m.textures[stage])
            recorded.textures[stage] = current.textures[stage];
    }
    for (DWORD i = 0; i < transformSlotCount; ++i) {
        if (m.transforms[i])
            recorded.transforms[i] = current.transforms[i];
    }
    for (DWORD i = 0; i < clipPlaneCount; ++i) {
        if (m.clipPlanes[i])
            recorded.clipPlanes[i] = current.clipPlanes[i];
    }
    if (m.fvf)
        recorded.fvf = current.fvf;
    if (m.declaration)
        recorded.declaration = current.declaration;
    if (m.streamSource) {
        recorded.streamSource = current.streamSource;
        recorded.streamOffset = current.streamOffset;
        recorded.streamStride = current.streamStride;
    }
    if (m.indices)
        recorded.indices = current.indices;
    if (m.material)
        recorded.material = current.material;
    if (m.viewport)
        recorded.viewport = current.viewport;
    if (m.vertexShader)
        recorded.vertexShader = current.vertexShader;
    if (m.pixelShader)
        recorded.pixelShader = current.pixelShader;
    for (DWORD i = 0; i < vertexConstantCount; ++i) {
        if (m.vertexConstants[i])
            recorded.vertexConstants[i] = current.vertexConstants[i];
    }
    for (DWORD i = 0; i < pixelConstantCount; ++i) {
        if (m.pixelConstants[i])
            recorded.pixelConstants[i] = current.pixelConstants[i];
    }
    return D3D_OK;
}

HRESULT StateBlock::Apply()
{
    device->applyState(recorded, recordedMask);
    return D3D_OK;
}
