// The engine's keyboard and mouse, polled once per frame and reached through gInput. Owned by the
// engine; GUI thread only.
#pragma once

#include "engine/input/keyboard.h"
#include "engine/input/mouse.h"

class Input
{
public:
    Input();
    ~Input();
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;

    // Binds both devices and sets every key and button unread. Returns 0.
    int init(IDirectInputDevice8* keyboardDevice, IDirectInputDevice8* mouseDevice);
    // Polls the keyboard with the characters typed since the previous frame, then the mouse.
    int update(const char* typedChars, int count);

    Keyboard keyboard;
    Mouse mouse;
};

extern Input* gInput;
