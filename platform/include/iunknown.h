// The reference-counting base of every interface the layer hands out (Direct3D and DirectInput
// objects): AddRef and Release as in COM. Objects delete themselves on their last Release.
#pragma once

#include "win32types.h"

struct IUnknown
{
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

protected:
    ~IUnknown() = default;
};
