// The DirectInput 8 object: creates the system keyboard and mouse devices. Owned through its COM
// references; the devices it creates live on independently.
#pragma once

#include "comobject.h"
#include "dinput.h"

class DirectInput final : public ComObject<IDirectInput8A>
{
public:
    HRESULT CreateDevice(REFGUID device, IDirectInputDevice8A** created, IUnknown* outer) override;
};
