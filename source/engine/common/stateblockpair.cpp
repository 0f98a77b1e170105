/*
 * Records the same render states into two state blocks. One is applied before a draw; the other
 * first captures the device's current values of those states and is applied afterwards to put them
 * back. Recording succeeds for both blocks or leaves neither.
 */
#include "engine/common/stateblockpair.h"

#include "data/log.h"
#include "engine/common/release.h"

namespace {

constexpr int errorLevel = 32;

} // namespace

HRESULT StateBlockPair::record(IDirect3DDevice9* device,
                               const std::function<void(IDirect3DDevice9*)>& setStates,
                               const char* endFailure, const char* savedEndFailure)
{
    release();
    HRESULT result = recordOne(device, setStates, endFailure, &stateBlock);
    if (SUCCEEDED(result))
        result = recordOne(device, setStates, savedEndFailure, &savedStateBlock);
    // If the second recording fails, the first block is released too, so recorded() stays false.
    if (FAILED(result))
        release();
    return result;
}

HRESULT StateBlockPair::recordOne(IDirect3DDevice9* device,
                                  const std::function<void(IDirect3DDevice9*)>& setStates,
                                  const char* endFailure, IDirect3DStateBlock9** block)
{
    HRESULT result = device->BeginStateBlock();
    if (FAILED(result)) {
        LOG_MESSAGE("Beginning state block failed", errorLevel);
        return result;
    }
    setStates(device);
    result = device->EndStateBlock(block);
    if (FAILED(result)) {
        *block = nullptr;
        LOG_MESSAGE(endFailure, errorLevel);
        return result;
    }
    return D3D_OK;
}

void StateBlockPair::begin()
{
    if (!recorded())
        return;
    // Capture must come before Apply: it stores the device's current values of the recorded
    // states, which end then reapplies.
    savedStateBlock->Capture();
    stateBlock->Apply();
}

void StateBlockPair::end()
{
    if (savedStateBlock)
        savedStateBlock->Apply();
}

void StateBlockPair::release()
{
    ::release(stateBlock);
    ::release(savedStateBlock);
}
