// Compiling and linking OpenGL shaders with their error text. Needs a current context; the
// caller owns the objects returned.
#pragma once

#include "glapi.h"

#include <string>

namespace glprogram {

// The shader object, or 0 with the compiler's message in log.
GLuint compile(GLenum type, const std::string& source, std::string& log);
// The linked program of the two shaders (left attached), or 0 with the linker's message in log.
GLuint link(GLuint vertexShader, GLuint fragmentShader, std::string& log);
// Connects a linked program to the device's bindings: its "FixedFunction" and
// "FixedFunctionPixel" uniform blocks to their uniform buffers and its samplers s0...s7 to texture
// units 0...7. Leaves the program in use.
void bindDeviceSlots(GLuint program);

} // namespace glprogram
