/*
 * Holds one KeyState per DirectInput key code and the printable characters typed this frame, both
 * advanced once per frame by update. update reads the whole device state, or, when there is no
 * reading, treats each key as still in its last position, and passes every key's down flag through
 * nextKeyState. key and typedText answer nothing while the keyboard is disabled or owned by
 * another reader, and setOwner takes or gives up that ownership.
 */
#include "engine/input/keyboard.h"

#include "data/log.h"
#include "engine/input/keystate.h"

void Keyboard::init(IDirectInputDevice8* keyboardDevice)
{
    device = keyboardDevice;
    keyStates.fill(keyUnread);
    enabled = true;
    exclusive = false;
    owner = nullptr;
}

int Keyboard::update(const char* typedChars, int count)
{
    typedCharacters.clear();
    for (int i = 0; i < count; ++i) {
        // The byte is taken as signed, so values from 128 up come out negative and fail the range
        // test.
        const signed char character = static_cast<signed char>(typedChars[i]);
        if (character >= 32 && character <= 126 && character != '^')
            typedCharacters += char(character);
    }
    std::array<BYTE, keyCount> state{};
    const bool read = readDevice(state);
    // A key read down after keyHeld stays keyHeld, and one read up after keyHeld becomes
    // keyReleased.
    for (int code = 0; code < keyCount; ++code) {
        // Without a reading every key keeps its last position, so a press is not repeated.
        const bool down = read ? (state[code] & 0x80) != 0 : isKeyDown(keyStates[code]);
        keyStates[code] = nextKeyState(keyStates[code], down);
    }
    return 0;
}

bool Keyboard::readDevice(std::array<BYTE, keyCount>& state)
{
    if (!device)
        return false;
    if (SUCCEEDED(device->GetDeviceState(keyCount, state.data())))
        return true;
    // Acquire is retried only while it reports the input as lost, at most three times. This frame
    // still goes without a reading, so the next frame's read is the first that can benefit.
    for (int attempt = 0; attempt < maxAcquireAttempts; ++attempt) {
        LOG_MESSAGE("Acquiring keyboard failed... retrying...", 20);
        if (device->Acquire() != DIERR_INPUTLOST)
            break;
    }
    return false;
}

bool Keyboard::readableBy(const void* reader) const
{
    // A disabled keyboard is hidden from every reader, including the owner.
    return enabled && (!exclusive || reader == owner);
}

int Keyboard::key(const void* reader, int code) const
{
    if (!readableBy(reader) || code < 0 || code >= keyCount)
        return keyUnread;
    return keyStates[code];
}

std::string Keyboard::typedText(const void* reader) const
{
    return readableBy(reader) ? typedCharacters : std::string();
}

void Keyboard::setOwner(const void* reader, bool takeExclusive)
{
    // Taking the keyboard replaces any earlier owner. A release by a reader that is not the owner
    // is ignored.
    if (takeExclusive) {
        exclusive = true;
        owner = reader;
    } else if (reader == owner) {
        exclusive = false;
        owner = nullptr;
    }
}
