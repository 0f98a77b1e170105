// The system keyboard as a DirectInput device: 256 key bytes, bit 7 set while a key is down and
// for a key that went down since the previous read. Owned through its COM references.
#pragma once

#include "inputdevice.h"
#include "inputstate.h"
#include "presslatch.h"

class KeyboardDevice final : public InputDevice
{
public:
    KeyboardDevice();

protected:
    void startReading() override;
    void readState(void* data) override;

private:
    PressLatch<InputState::keyCount> latch;
};
