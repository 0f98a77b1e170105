// Releases a Direct3D interface the caller holds and clears the pointer; a null pointer is left
// alone. The caller owns the interface until the call.
#pragma once

template <class Interface> void release(Interface*& object)
{
    if (object)
        object->Release();
    object = nullptr;
}
