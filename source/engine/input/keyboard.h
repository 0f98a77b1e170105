// The keyboard as the engine's readers see it: five states per DirectInput key code, the text
// typed since the previous frame, and exclusive ownership for the console. Owned by Input; the
// DirectInput device belongs to the framework.
#pragma once

#include "dinput.h"

#include <array>
#include <string>

class Keyboard
{
public:
    static constexpr int keyCount = 256;
    // Acquisitions tried in one frame after a failed read before the frame goes on without it.
    static constexpr int maxAcquireAttempts = 3;

    // Binds the device, sets every key unread, enables the keyboard and clears its owner.
    void init(IDirectInputDevice8* device);
    // Polls the device and keeps the typed bytes 32 to 126 other than '^'. When the device cannot
    // be read, every key goes on from its last state. Always returns 0.
    int update(const char* typedChars, int count);

    // The state of the key (0 to 255); 0 while disabled or taken by another owner.
    int key(const void* reader, int code) const;
    // The text typed since the previous frame; empty while disabled or taken by another owner.
    std::string typedText(const void* reader) const;
    // exclusive true takes the keyboard for reader; false releases it, only by its owner.
    void setOwner(const void* reader, bool exclusive);

    bool enabled = true;

private:
    bool readableBy(const void* reader) const;
    bool readDevice(std::array<BYTE, keyCount>& state);

    IDirectInputDevice8* device = nullptr;
    std::array<int, keyCount> keyStates{};
    std::string typedCharacters;
    bool exclusive = false;
    const void* owner = nullptr;
};
