// Keeps presses shorter than the time between two reads of a device: a key or button that went
// down since the previous read reads as down in this read, though it may be up again already.
// One per device; GUI thread only.
#pragma once

#include "win32types.h"

#include <array>
#include <cstddef>
#include <cstdint>

template <std::size_t count> class PressLatch
{
public:
    // How often each key or button has gone down so far.
    using PressCounts = std::array<std::uint32_t, count>;

    // Presses before these counts are not reported.
    void startFrom(const PressCounts& presses) { seen = presses; }

    // Sets bit 7 of every state byte whose key or button went down since the previous call.
    void addPresses(const PressCounts& presses, BYTE* bytes)
    {
        for (std::size_t index = 0; index < count; ++index) {
            if (presses[index] != seen[index])
                bytes[index] |= 0x80;
        }
        seen = presses;
    }

private:
    PressCounts seen{};
};
