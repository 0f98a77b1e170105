// The system keyboard as a DirectInput device: 256 key bytes, bit 7 set while a key is down.
// Owned through its COM references.
#pragma once

#include "inputdevice.h"

class KeyboardDevice final : public InputDevice
{
public:
    KeyboardDevice();

protected:
    void readState(void* data) override;
};
