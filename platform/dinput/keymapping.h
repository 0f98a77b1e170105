// Translation of the keys the toolkit reports into DirectInput key codes: from Linux evdev codes
// (the toolkit's native scan code on X11 and Wayland is the evdev code + 8), and from the toolkit's
// key value where no scan code is given (offscreen platform, synthetic events). 0 means unmapped.
#pragma once

#include <cstdint>

namespace keymapping {

int dikFromEvdev(std::uint32_t evdevCode);
// The native scan code of a key event on the Linux platforms (an XKB key code).
int dikFromNativeScanCode(std::uint32_t scanCode);
// A Qt::Key value; keypad tells the key sits on the numeric keypad (Qt::KeypadModifier). Letters
// and punctuation map to their place on a US layout; Shift, Control and Alt map to the left keys,
// AltGr to the right Alt key.
int dikFromQtKey(int qtKey, bool keypad);

} // namespace keymapping
