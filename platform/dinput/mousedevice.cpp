/*
 * Reads the mouse from the shared InputState. Movement is the difference from the position taken
 * at the previous read or at startReading, and the button bytes get the latch's bit for presses
 * since the previous read.
 */
#include "mousedevice.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

LONG clampedToLong(std::int64_t value)
{
    // A difference beyond the range of LONG reads as LONG's limit instead of wrapping.
    return LONG(std::clamp<std::int64_t>(value, std::numeric_limits<LONG>::min(),
                                         std::numeric_limits<LONG>::max()));
}

} // namespace

const DIDATAFORMAT c_dfDIMouse2{sizeof(DIDATAFORMAT), DIDF_RELAXIS, sizeof(DIMOUSESTATE2)};

MouseDevice::MouseDevice() : InputDevice(c_dfDIMouse2, dinputtest::faults().mouse) {}

void MouseDevice::startReading()
{
    readUpTo = InputState::instance().movement();
    latch.startFrom(InputState::instance().buttonPresses());
}

void MouseDevice::readState(void* data)
{
    const InputState& input = InputState::instance();
    const InputState::Movement now = input.movement();
    DIMOUSESTATE2 state{};
    state.lX = clampedToLong(now.x - readUpTo.x);
    state.lY = clampedToLong(now.y - readUpTo.y);
    const auto buttons = input.buttonBytes();
    std::copy(buttons.begin(), buttons.end(), state.rgbButtons);
    latch.addPresses(input.buttonPresses(), state.rgbButtons);
    // The baseline moves to this read, so the next read reports only new movement.
    readUpTo = now;
    std::memcpy(data, &state, sizeof(state));
}
