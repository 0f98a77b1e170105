// The test interface of the DirectInput 8 layer: keys, buttons and movement injected straight into
// the input state (as the event filter would record them), and fault switches that make device
// reads and acquisitions report lost input. Settings are process-wide.
#pragma once

#include "win32types.h"

namespace dinputtest {

struct DeviceFaults
{
    UINT readFailures = 0;      // GetDeviceState fails this many more times with DIERR_INPUTLOST
                                // and leaves the device unacquired
    UINT inputLostAcquires = 0; // Acquire answers DIERR_INPUTLOST this many more times
};

struct FaultSwitches
{
    DeviceFaults keyboard;
    DeviceFaults mouse;
};

FaultSwitches& faults();

void pressKey(int code);
void releaseKey(int code);
void setMouseButton(int index, bool down);
void moveMouse(LONG dx, LONG dy);

// Clears the fault switches and releases every key and button.
void resetAll();

} // namespace dinputtest
