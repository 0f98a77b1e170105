/*
 * Reads the keyboard from the shared InputState. startReading sets the latch's starting counts,
 * and each readState copies the key bytes with bit 7 added for keys pressed since the previous
 * read.
 */
#include "keyboarddevice.h"

#include <cstring>

const DIDATAFORMAT c_dfDIKeyboard{sizeof(DIDATAFORMAT), 0, InputState::keyCount};

KeyboardDevice::KeyboardDevice() : InputDevice(c_dfDIKeyboard, dinputtest::faults().keyboard) {}

void KeyboardDevice::startReading()
{
    latch.startFrom(InputState::instance().keyPresses());
}

void KeyboardDevice::readState(void* data)
{
    const InputState& input = InputState::instance();
    auto bytes = input.keyboardBytes();
    latch.addPresses(input.keyPresses(), bytes.data());
    std::memcpy(data, bytes.data(), bytes.size());
}
