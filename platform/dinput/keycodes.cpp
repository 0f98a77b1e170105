/*
 * Maps a key event to a DIK code, by native scan code first and by Qt key when that gives 0.
 */
#include "keycodes.h"

#include "keymapping.h"

#include <QKeyEvent>

namespace keycodes {

int dikFor(const QKeyEvent& event)
{
    if (const int code = keymapping::dikFromNativeScanCode(event.nativeScanCode()))
        return code;
    return keymapping::dikFromQtKey(event.key(), event.modifiers() & Qt::KeypadModifier);
}

} // namespace keycodes
