// The process-wide state of the keyboard and the mouse that the DirectInput devices read: which
// keys (by DIK code) and buttons are down, how often each went down, and the total relative mouse
// movement so far. Fed by the input event filter and by tests. One instance per process; GUI
// thread only.
#pragma once

#include "win32types.h"

#include <array>
#include <cstdint>

class InputState
{
public:
    static constexpr int keyCount = 256;
    static constexpr int buttonCount = 8;

    struct Movement
    {
        std::int64_t x = 0;
        std::int64_t y = 0;
    };

    static InputState& instance();

    void setKey(int code, bool down);
    void setButton(int index, bool down);
    void moveMouse(std::int64_t dx, std::int64_t dy);
    // Every key and button up; the movement total is kept.
    void releaseAll();

    // 0x80 for every key that is down, 0 otherwise.
    std::array<BYTE, keyCount> keyboardBytes() const;
    std::array<BYTE, buttonCount> buttonBytes() const;
    Movement movement() const { return total; }
    // How often each key and button has gone down so far (counts wrap).
    const std::array<std::uint32_t, keyCount>& keyPresses() const { return keyPressCounts; }
    const std::array<std::uint32_t, buttonCount>& buttonPresses() const
    {
        return buttonPressCounts;
    }

private:
    std::array<bool, keyCount> keys{};
    std::array<bool, buttonCount> buttons{};
    std::array<std::uint32_t, keyCount> keyPressCounts{};
    std::array<std::uint32_t, buttonCount> buttonPressCounts{};
    Movement total;
};
