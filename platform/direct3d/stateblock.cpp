/*
 * Records and replays a subset of device state. Capture copies from the device's current state
 * into recorded, but only the indexed entries named by recordedList and the single fields whose
 * flag in recordedMask is set. Apply passes the recorded values, the mask and the list to the
 * device to set. The block registers itself with its device when made and unregisters when
 * destroyed.
 */
#include "stateblock.h"

#include "device.h"
#include "indexbuffer.h"
#include "shaderobject.h"
#include "textureresource.h"
#include "vertexbuffer.h"
#include "vertexdeclaration.h"

#include <algorithm>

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
    const StateList& l = recordedList;
    // The list holds the indices picked by the mask, so each loop visits only recorded entries and
    // never scans whole arrays.
    for (DWORD i : l.renderStates)
        recorded.renderStates[i] = current.renderStates[i];
    for (auto [stage, i] : l.stageStates)
        recorded.stageStates[stage][i] = current.stageStates[stage][i];
    for (auto [stage, i] : l.samplerStates)
        recorded.samplerStates[stage][i] = current.samplerStates[stage][i];
    for (DWORD stage : l.textures) {
        // Assigns only when the binding differs, so a stage that already holds the same texture is
        // left untouched.
        if (recorded.textures[stage] != current.textures[stage])
            recorded.textures[stage] = current.textures[stage];
    }
    for (DWORD i : l.transforms)
        recorded.transforms[i] = current.transforms[i];
    for (DWORD i : l.clipPlanes)
        recorded.clipPlanes[i] = current.clipPlanes[i];
    if (m.fvf)
        recorded.fvf = current.fvf;
    if (m.declaration)
        recorded.declaration = current.declaration;
    // Source, offset and stride share one flag and are always captured together.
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
    // Constants are kept as ranges, so a range of {4, 2} copies entries 4 and 5 and leaves all
    // others as they were.
    for (auto [start, count] : l.vertexConstants)
        std::copy_n(current.vertexConstants.begin() + start, count,
                    recorded.vertexConstants.begin() + start);
    for (auto [start, count] : l.pixelConstants)
        std::copy_n(current.pixelConstants.begin() + start, count,
                    recorded.pixelConstants.begin() + start);
    return D3D_OK;
}

HRESULT StateBlock::Apply()
{
    // Apply always reports success, whatever the device does with the values.
    device->applyState(recorded, recordedMask, recordedList);
    return D3D_OK;
}
