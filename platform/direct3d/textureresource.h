// What the device needs of a bound texture, whichever interface it came through: its storage and
// its internal reference count. Implemented by Texture and CubeTexture.
#pragma once

#include "comobject.h"

struct IDirect3DBaseTexture9;
class ImageStorage;

class TextureResource : public InternalReference
{
public:
    virtual ImageStorage& storage() = 0;
    virtual IDirect3DBaseTexture9* baseInterface() = 0;

protected:
    ~TextureResource() = default;
};
