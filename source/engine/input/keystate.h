// The five states of a keyboard key or mouse button, as the input answers them once per frame.
#pragma once

enum KeyState
{
    keyUnread = 0,   // not read since the device was (re)initialised
    keyHeld = 1,     // down in this frame and in the previous one
    keyPressed = 2,  // went down in this frame
    keyUp = 3,       // up in this frame and in the previous one
    keyReleased = 4, // went up in this frame, or up in the first frame after initialisation
};

// Whether the key is down in the frame that gave it this state.
inline bool isKeyDown(int state)
{
    return state == keyHeld || state == keyPressed;
}

// The state that follows previous when the key reads down (or up) in this frame.
inline int nextKeyState(int previous, bool down)
{
    if (down)
        return isKeyDown(previous) ? keyHeld : keyPressed;
    return previous == keyUp || previous == keyReleased ? keyUp : keyReleased;
}
