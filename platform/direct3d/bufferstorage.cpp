/*
 * Keeps a vertex or index buffer's bytes in memory with one dirty byte range, the union of all
 * writable locks since the last upload. bind creates the GL buffer on first use and uploads all of
 * it, then uploads the whole store or just the dirty span on later binds. lock and unlock pair up,
 * one lock at a time.
 */
#include "bufferstorage.h"

#include "device.h"
#include "layerlog.h"

#include <algorithm>

// The range starts as the whole buffer; the first bind uploads everything anyway and clears it.
BufferStorage::BufferStorage(Device& device, UINT length, DWORD usage)
    : device(device), usage(usage), bytes(length, 0), dirtyEnd(length)
{
}

BufferStorage::~BufferStorage()
{
    if (!buffer)
        return;
    // Deleting the GL buffer needs the device's context; on another thread the buffer is left in
    // place and logged.
    if (device.makeCurrent())
        glDeleteBuffers(1, &buffer);
    else
        LAYER_LOG("Buffer released on a foreign thread; its OpenGL storage is left behind", 20);
}

HRESULT BufferStorage::lock(UINT offset, UINT size, void** data, DWORD flags)
{
    // offset may equal the length only with size 0, which then locks nothing.
    if (!data || locked || offset > length())
        return D3DERR_INVALIDCALL;
    // Size 0 locks to the end: length 64 with offset 16 gives 48 bytes.
    if (size == 0)
        size = length() - offset;
    if (size > length() - offset)
        return D3DERR_INVALIDCALL;
    locked = true;
    if (!(flags & D3DLOCK_READONLY)) {
        // A discarded buffer is uploaded whole, so the driver can hand us fresh storage.
        const bool whole = (flags & D3DLOCK_DISCARD) != 0;
        const UINT begin = whole ? 0 : offset;
        const UINT end = whole ? length() : offset + size;
        // Equal ends mean nothing is dirty yet. Otherwise the range grows to cover both, so locks
        // of 0..16 and 32..48 upload 0..48.
        if (dirtyBegin == dirtyEnd) {
            dirtyBegin = begin;
            dirtyEnd = end;
        } else {
            dirtyBegin = std::min(dirtyBegin, begin);
            dirtyEnd = std::max(dirtyEnd, end);
        }
    }
    *data = bytes.data() + offset;
    return D3D_OK;
}

HRESULT BufferStorage::unlock()
{
    if (!locked)
        return D3DERR_INVALIDCALL;
    locked = false;
    return D3D_OK;
}

void BufferStorage::bind(GLenum target)
{
    const GLenum hint = (usage & D3DUSAGE_DYNAMIC) ? GL_STREAM_DRAW : GL_STATIC_DRAW;
    if (!buffer) {
        glGenBuffers(1, &buffer);
        glBindBuffer(target, buffer);
        glBufferData(target, GLsizeiptr(bytes.size()), bytes.data(), hint);
        dirtyBegin = dirtyEnd = 0;
        return;
    }
    glBindBuffer(target, buffer);
    if (dirtyBegin == dirtyEnd)
        return;
    // A range covering everything replaces the whole store; a part is sent with glBufferSubData.
    if (dirtyBegin == 0 && dirtyEnd == length())
        glBufferData(target, GLsizeiptr(bytes.size()), bytes.data(), hint);
    else
        glBufferSubData(target, GLintptr(dirtyBegin), GLsizeiptr(dirtyEnd - dirtyBegin),
                        bytes.data() + dirtyBegin);
    dirtyBegin = dirtyEnd = 0;
}
