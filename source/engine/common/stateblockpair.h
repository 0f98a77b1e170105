// The render-state pair of one drawing unit (the console, the sub-mesh pool, a part of the head-up
// display): the same states recorded twice, once to apply before drawing and once to capture the
// device's states and restore them after.
// Owned by the drawing unit; released with it or before the device is reset.
#pragma once

#include "d3d9.h"

#include <functional>

class StateBlockPair
{
public:
    StateBlockPair() = default;
    ~StateBlockPair() { release(); }
    StateBlockPair(const StateBlockPair&) = delete;
    StateBlockPair& operator=(const StateBlockPair&) = delete;

    // Records setStates twice, first as the drawing states, then as the saved states, replacing
    // any earlier recording. A failing call logs its message and returns its code, leaving
    // nothing recorded.
    HRESULT record(IDirect3DDevice9* device,
                   const std::function<void(IDirect3DDevice9*)>& setStates, const char* endFailure,
                   const char* savedEndFailure);
    // Captures the device's states into the saved block and applies the drawing states.
    void begin();
    // Applies the saved block: the device's states as begin found them.
    void end();
    void release();

    bool recorded() const { return stateBlock && savedStateBlock; }

private:
    static HRESULT recordOne(IDirect3DDevice9* device,
                             const std::function<void(IDirect3DDevice9*)>& setStates,
                             const char* endFailure, IDirect3DStateBlock9** block);

    IDirect3DStateBlock9* stateBlock = nullptr;
    IDirect3DStateBlock9* savedStateBlock = nullptr;
};
