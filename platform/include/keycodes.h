// The DirectInput key code of a toolkit key event, found as the layer's keyboard device finds it:
// by the key's place where the platform reports a scan code, else by its toolkit key. Lets the
// program tell which key a typed character came with. GUI thread.
#pragma once

class QKeyEvent;

namespace keycodes {

// 0 for keys the keyboard device does not know.
int dikFor(const QKeyEvent& event);

} // namespace keycodes
