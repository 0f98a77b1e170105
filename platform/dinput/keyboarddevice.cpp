#include "keyboarddevice.h"

#include "inputstate.h"

#include <cstring>

const DIDATAFORMAT c_dfDIKeyboard{sizeof(DIDATAFORMAT), 0, InputState::keyCount};

KeyboardDevice::KeyboardDevice() : InputDevice(c_dfDIKeyboard, dinputtest::faults().keyboard) {}

void KeyboardDevice::readState(void* data)
{
    const auto bytes = InputState::instance().keyboardBytes();
    std::memcpy(data, bytes.data(), bytes.size());
}
