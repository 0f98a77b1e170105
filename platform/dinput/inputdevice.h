// The part of a DirectInput device shared by the keyboard and the mouse: its one accepted data
// format, the cooperative level, acquisition and the checked state read. Owned through its COM
// references.
#pragma once

#include "comobject.h"
#include "dinput.h"
#include "dinputtest.h"
#include "inputwindow.h"

#include <optional>

class InputDevice : public ComObject<IDirectInputDevice8A>
{
public:
    HRESULT SetDataFormat(const DIDATAFORMAT* format) override;
    HRESULT SetCooperativeLevel(HWND window, DWORD flags) override;
    HRESULT Acquire() override;
    HRESULT Unacquire() override;
    HRESULT GetDeviceState(DWORD size, LPVOID data) override;

protected:
    // faults: the device's switches in the test interface.
    InputDevice(const DIDATAFORMAT& acceptedFormat, dinputtest::DeviceFaults& faults);

    // Runs at each acquisition: relative data starts from here.
    virtual void startReading() {}
    // Fills the accepted format's dwDataSize bytes.
    virtual void readState(void* data) = 0;

private:
    const DIDATAFORMAT& acceptedFormat;
    dinputtest::DeviceFaults& faults;
    // Presses delivered to this window count for the devices.
    std::optional<InputWindow> cooperativeWindow;
    bool formatSet = false;
    bool acquired = false;
};
