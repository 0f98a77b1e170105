/*
 * Keeps a copy of what was last sent to a uniform buffer and uploads only the span of changed
 * 16-byte registers. create allocates the buffer at the mirror's size and marks the contents
 * unknown. upload then compares and sends.
 */
#include "uniformblockbuffer.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr size_t registerSize = 16;

} // namespace

UniformBlockBuffer::UniformBlockBuffer(GLuint binding, size_t size) : binding(binding), sent(size)
{
}

void UniformBlockBuffer::create()
{
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_UNIFORM_BUFFER, buffer);
    glBufferData(GL_UNIFORM_BUFFER, GLsizeiptr(sent.size()), nullptr, GL_DYNAMIC_DRAW);
    bind();
    uploaded = false;
}

void UniformBlockBuffer::destroy()
{
    glDeleteBuffers(1, &buffer);
    buffer = 0;
}

void UniformBlockBuffer::bind() const
{
    glBindBufferBase(GL_UNIFORM_BUFFER, binding, buffer);
}

void UniformBlockBuffer::upload(const void* values)
{
    const auto* now = static_cast<const unsigned char*>(values);
    size_t first = sent.size();
    size_t last = 0;
    // After create or forget, the whole block is sent without comparing.
    if (!uploaded) {
        first = 0;
        last = sent.size();
    } else {
        // Registers are compared in turn. If those at offsets 16 and 64 differ, first is 16 and
        // last is 80, so the unchanged registers between them are sent too, in one call.
        for (size_t offset = 0; offset < sent.size(); offset += registerSize) {
            if (std::memcmp(now + offset, sent.data() + offset, registerSize) != 0) {
                first = std::min(first, offset);
                last = offset + registerSize;
            }
        }
    }
    // When nothing differs, first stays at the size and last at 0, so nothing is sent.
    if (first >= last)
        return;
    std::memcpy(sent.data() + first, now + first, last - first);
    uploaded = true;
    glBindBuffer(GL_UNIFORM_BUFFER, buffer);
    glBufferSubData(GL_UNIFORM_BUFFER, GLintptr(first), GLsizeiptr(last - first), now + first);
}
