// The system mouse as a DirectInput device in the extended format: x and y movement since the
// previous read (or the acquisition), the wheel left at 0, eight button bytes, down also for a
// button that went down since the previous read. Owned through its COM references.
#pragma once

#include "inputdevice.h"
#include "inputstate.h"
#include "presslatch.h"

class MouseDevice final : public InputDevice
{
public:
    MouseDevice();

protected:
    void startReading() override;
    void readState(void* data) override;

private:
    InputState::Movement readUpTo;
    PressLatch<InputState::buttonCount> latch;
};
