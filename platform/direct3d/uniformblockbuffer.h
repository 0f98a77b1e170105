// One OpenGL uniform buffer bound to a fixed binding point that mirrors a block of values (whole
// 16-byte registers): an upload sends only the span of registers that differ from what the buffer
// holds, so a draw that changes one matrix sends that matrix and one that changes nothing sends
// nothing. Owned by the device; needs its context current.
#pragma once

#include "glapi.h"

#include <cstddef>
#include <vector>

class UniformBlockBuffer
{
public:
    UniformBlockBuffer(GLuint binding, size_t size);

    // Makes the buffer and binds it.
    void create();
    void destroy();
    // Binds the buffer to its binding point again.
    void bind() const;
    // The next upload sends every register: the buffer's contents are no longer known.
    void forget() { uploaded = false; }
    // Sends the registers of values (size bytes) that differ from the buffer's.
    void upload(const void* values);

private:
    GLuint binding;
    GLuint buffer = 0;
    std::vector<unsigned char> sent;
    bool uploaded = false;
};
