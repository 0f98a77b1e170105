/*
 * Registers the live Input in gInput for the object's lifetime and passes init and each frame's
 * update to the keyboard and then the mouse. update stops at the first failing code, so a keyboard
 * failure skips that frame's mouse poll.
 */
#include "engine/input/input.h"

#include "data/log.h"

Input* gInput = nullptr;

Input::Input()
{
    // A second Input replaces the pointer, and destroying either one clears it.
    gInput = this;
}

Input::~Input()
{
    gInput = nullptr;
}

int Input::init(IDirectInputDevice8* keyboardDevice, IDirectInputDevice8* mouseDevice)
{
    keyboard.init(keyboardDevice);
    mouse.init(mouseDevice);
    return 0;
}

int Input::update(const char* typedChars, int count)
{
    int result = keyboard.update(typedChars, count);
    if (FAILED(result)) {
        LOG_MESSAGE("Updating keyboard failed", 32);
        return result;
    }
    result = mouse.update();
    if (FAILED(result)) {
        LOG_MESSAGE("Updating mouse failed", 32);
        return result;
    }
    return 0;
}
