/*
 * Keeps the states of three buttons and the last frame's movement, refreshed by each update from
 * one DIMOUSESTATE2 reading. The buttons go through the same nextKeyState steps as keys, using the
 * first three rgbButtons entries, and when there is no reading they continue from their previous
 * state. The getters ignore the reader and answer keyUnread or 0 while the mouse is disabled.
 */
#include "engine/input/mouse.h"

#include "data/log.h"
#include "engine/input/keystate.h"

void Mouse::init(IDirectInputDevice8* mouseDevice)
{
    device = mouseDevice;
    buttonStates.fill(keyUnread);
    deltaX = 0;
    deltaY = 0;
    enabled = true;
}

int Mouse::update()
{
    DIMOUSESTATE2 state{};
    const bool read = readDevice(state);
    for (int index = 0; index < buttonCount; ++index) {
        const int previous = buttonStates[index];
        // The high bit 0x80 of a button byte means down.
        const bool down = read ? (state.rgbButtons[index] & 0x80) != 0 : isKeyDown(previous);
        buttonStates[index] = nextKeyState(previous, down);
    }
    // A frame without a reading has no movement rather than the previous frame's again.
    deltaX = read ? int(state.lX) : 0;
    deltaY = read ? int(state.lY) : 0;
    return 0;
}

bool Mouse::readDevice(DIMOUSESTATE2& state)
{
    if (!device)
        return false;
    if (SUCCEEDED(device->GetDeviceState(sizeof(state), &state)))
        return true;
    // As with the keyboard, Acquire is retried while the input is reported lost, at most three
    // times, and the frame goes on without a reading.
    for (int attempt = 0; attempt < maxAcquireAttempts; ++attempt) {
        LOG_MESSAGE("Acquiring mouse failed... retrying...", 32);
        if (device->Acquire() != DIERR_INPUTLOST)
            break;
    }
    return false;
}

int Mouse::getButton(const void*, int index) const
{
    if (!enabled || index < 0 || index >= buttonCount)
        return keyUnread;
    return buttonStates[index];
}

int Mouse::getDeltaX(const void*) const
{
    return enabled ? deltaX : 0;
}

int Mouse::getDeltaY(const void*) const
{
    return enabled ? deltaY : 0;
}
