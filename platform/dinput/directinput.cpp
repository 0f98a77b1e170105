/*
 * Creates the DirectInput 8 object only for the ANSI interface, the expected version and the
 * running executable, without aggregation. It makes system keyboard and mouse devices.
 */
#include "directinput.h"

#include "inputeventfilter.h"
#include "keyboarddevice.h"
#include "mousedevice.h"
#include "win32.h"

HRESULT DirectInput8Create(HINSTANCE instance, DWORD version, REFIID interfaceId, LPVOID* created,
                           IUnknown* outer)
{
    // Cleared first, so every later failure leaves null.
    if (!created)
        return DIERR_INVALIDPARAM;
    *created = nullptr;
    if (outer || version != DIRECTINPUT_VERSION || instance != GetModuleHandleA(nullptr))
        return DIERR_INVALIDPARAM;
    if (interfaceId != IID_IDirectInput8A)
        return DIERR_NOINTERFACE;
    // Input tracking starts here; off the GUI thread nothing is installed and Acquire tries again.
    InputEventFilter::ensureInstalled();
    *created = static_cast<IDirectInput8A*>(new DirectInput);
    return DI_OK;
}

HRESULT DirectInput::CreateDevice(REFGUID device, IDirectInputDevice8A** created, IUnknown* outer)
{
    if (!created)
        return DIERR_INVALIDPARAM;
    *created = nullptr;
    if (outer)
        return DIERR_INVALIDPARAM;
    if (device == GUID_SysKeyboard)
        *created = new KeyboardDevice;
    else if (device == GUID_SysMouse)
        *created = new MouseDevice;
    else
        return DIERR_DEVICENOTREG;
    return DI_OK;
}
