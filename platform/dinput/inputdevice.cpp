/*
 * Applies DirectInput's checks before a device reports state. SetDataFormat takes only the
 * subclass's own format object. SetCooperativeLevel takes only non-exclusive background mode on a
 * top-level window. Reads need acquisition and the exact size. Test switches can fail acquisitions
 * or reads with lost input.
 */
#include "inputdevice.h"

#include "inputeventfilter.h"
#include "windowhandles.h"

#include <QWidget>

#include <cstring>

namespace {

constexpr DWORD DISCL_NOWINKEY = 0x10;
constexpr DWORD knownLevelFlags =
    DISCL_EXCLUSIVE | DISCL_NONEXCLUSIVE | DISCL_FOREGROUND | DISCL_BACKGROUND | DISCL_NOWINKEY;

bool exactlyOneOf(DWORD flags, DWORD first, DWORD second)
{
    // Both set or neither set fails: EXCLUSIVE|NONEXCLUSIVE gives true != true, false.
    return ((flags & first) != 0) != ((flags & second) != 0);
}

} // namespace

InputDevice::InputDevice(const DIDATAFORMAT& acceptedFormat, dinputtest::DeviceFaults& faults)
    : acceptedFormat(acceptedFormat), faults(faults)
{
}

HRESULT InputDevice::SetDataFormat(const DIDATAFORMAT* format)
{
    if (acquired)
        return DIERR_ACQUIRED;
    // Compared by address, so an equal copy of the format is still refused.
    if (format != &acceptedFormat)
        return DIERR_INVALIDPARAM;
    formatSet = true;
    return DI_OK;
}

HRESULT InputDevice::SetCooperativeLevel(HWND window, DWORD flags)
{
    if ((flags & ~knownLevelFlags) != 0 ||
        !exactlyOneOf(flags, DISCL_EXCLUSIVE, DISCL_NONEXCLUSIVE) ||
        !exactlyOneOf(flags, DISCL_FOREGROUND, DISCL_BACKGROUND))
        return DIERR_INVALIDPARAM;
    // Malformed flags are caught first and report invalid parameter, not unsupported.
    if (flags & (DISCL_EXCLUSIVE | DISCL_FOREGROUND))
        return DIERR_UNSUPPORTED;
    QWidget* widget = windowhandles::widgetFor(window);
    if (!widget)
        return E_HANDLE;
    if (!widget->isWindow())
        return DIERR_INVALIDPARAM;
    // Emplacing destroys the previous InputWindow, which unregisters the old window.
    cooperativeWindow.emplace(widget);
    return DI_OK;
}

HRESULT InputDevice::Acquire()
{
    if (!formatSet)
        return DIERR_INVALIDPARAM;
    if (acquired)
        return DI_NOEFFECT;
    // Each pending fault fails one Acquire; the device stays unacquired.
    if (faults.inputLostAcquires > 0) {
        --faults.inputLostAcquires;
        return DIERR_INPUTLOST;
    }
    // An application created after the DirectInput object starts feeding the state from here.
    InputEventFilter::ensureInstalled();
    acquired = true;
    startReading();
    return DI_OK;
}

HRESULT InputDevice::Unacquire()
{
    if (!acquired)
        return DI_NOEFFECT;
    acquired = false;
    return DI_OK;
}

HRESULT InputDevice::GetDeviceState(DWORD size, LPVOID data)
{
    if (!data)
        return DIERR_INVALIDPARAM;
    if (!acquired)
        return DIERR_NOTACQUIRED;
    if (size != acceptedFormat.dwDataSize)
        return DIERR_INVALIDPARAM;
    // A failed read also drops acquisition and zeroes the buffer, so the next Acquire restarts
    // relative reading.
    if (faults.readFailures > 0) {
        --faults.readFailures;
        acquired = false;
        std::memset(data, 0, size);
        return DIERR_INPUTLOST;
    }
    readState(data);
    return DI_OK;
}
