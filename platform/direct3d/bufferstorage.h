// The bytes of a vertex or index buffer: kept in memory, locked there, and copied into an OpenGL
// buffer when the buffer is next drawn from. Owned by its buffer object.
#pragma once

#include "d3d9types.h"
#include "glapi.h"
#include "hresult.h"

#include <vector>

class Device;

class BufferStorage
{
public:
    BufferStorage(Device& device, UINT length, DWORD usage);
    ~BufferStorage();
    BufferStorage(const BufferStorage&) = delete;
    BufferStorage& operator=(const BufferStorage&) = delete;

    UINT length() const { return UINT(bytes.size()); }
    HRESULT lock(UINT offset, UINT size, void** data, DWORD flags);
    HRESULT unlock();
    // Uploads changed bytes and binds the OpenGL buffer to the target.
    void bind(GLenum target);

private:
    Device& device;
    const DWORD usage;
    std::vector<BYTE> bytes;
    GLuint buffer = 0;
    bool locked = false;
    UINT dirtyBegin = 0;
    UINT dirtyEnd = 0;
};
