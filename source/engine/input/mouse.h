// The mouse as the engine's readers see it: states of the left, right and middle buttons and the
// movement of the last frame. Owned by Input; the DirectInput device belongs to the framework.
#pragma once

#include "dinput.h"

#include <array>

class Mouse
{
public:
    static constexpr int buttonCount = 3;
    // Acquisitions tried in one frame after a failed read before the frame goes on without it.
    static constexpr int maxAcquireAttempts = 3;

    // Binds the device, sets the buttons unread and the movement to 0, enables the mouse.
    void init(IDirectInputDevice8* device);
    // Polls the device. When it cannot be read, the buttons go on from their last state and the
    // frame has no movement. Always returns 0.
    int update();

    // The state of button 0 (left), 1 (right) or 2 (middle); 0 while disabled. No reader takes
    // the mouse for itself, so every reader sees the same values.
    int getButton(const void* reader, int index) const;
    int getDeltaX(const void* reader) const;
    int getDeltaY(const void* reader) const;

    bool enabled = true;

private:
    bool readDevice(DIMOUSESTATE2& state);

    IDirectInputDevice8* device = nullptr;
    std::array<int, buttonCount> buttonStates{};
    int deltaX = 0;
    int deltaY = 0;
};
