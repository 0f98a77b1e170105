/*
 * Records key and button transitions and mouse movement in one instance. A press count rises only
 * on an up-to-down change, so repeated down reports for a held key count once.
 */
#include "inputstate.h"

namespace {

constexpr BYTE downByte = 0x80;

} // namespace

InputState& InputState::instance()
{
    static InputState state;
    return state;
}

void InputState::setKey(int code, bool down)
{
    // Code 0 and codes from 256 up are ignored, so entry 0 always reads as up.
    if (code <= 0 || code >= keyCount)
        return;
    if (down && !keys[code])
        ++keyPressCounts[code];
    keys[code] = down;
}

void InputState::setButton(int index, bool down)
{
    if (index < 0 || index >= buttonCount)
        return;
    if (down && !buttons[index])
        ++buttonPressCounts[index];
    buttons[index] = down;
}

void InputState::moveMouse(std::int64_t dx, std::int64_t dy)
{
    total.x += dx;
    total.y += dy;
}

void InputState::releaseAll()
{
    // Press counts are kept too, so presses made before the focus was lost are still seen.
    keys.fill(false);
    buttons.fill(false);
}

std::array<BYTE, InputState::keyCount> InputState::keyboardBytes() const
{
    std::array<BYTE, keyCount> bytes{};
    for (int code = 0; code < keyCount; ++code)
        bytes[code] = keys[code] ? downByte : 0;
    return bytes;
}

std::array<BYTE, InputState::buttonCount> InputState::buttonBytes() const
{
    std::array<BYTE, buttonCount> bytes{};
    for (int index = 0; index < buttonCount; ++index)
        bytes[index] = buttons[index] ? downByte : 0;
    return bytes;
}
