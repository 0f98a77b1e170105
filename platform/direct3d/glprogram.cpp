/*
 * Wraps OpenGL shader compilation and program linking, turning failure into a zero name plus the
 * driver's message, and connects linked programs to the device's fixed uniform-buffer and
 * texture-unit slots. compile and link delete their object on failure, so a caller owns only what
 * comes back non-zero.
 */
#include "glprogram.h"

#include "fixedfunctionuniforms.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

using GetParameter = void (*)(GLuint, GLenum, GLint*);
using GetInfoLog = void (*)(GLuint, GLsizei, GLsizei*, GLchar*);

// The compiler's or linker's message about a shader or program.
std::string infoLog(GLuint object, GetParameter getParameter, GetInfoLog getInfoLog)
{
    GLint length = 0;
    getParameter(object, GL_INFO_LOG_LENGTH, &length);
    // The reported length counts the terminating null; a length of 0, meaning no message, still
    // gets one zero byte, so data() reads as an empty string.
    std::vector<char> message(size_t(std::max(length, 1)), '\0');
    getInfoLog(object, GLsizei(message.size()), nullptr, message.data());
    return message.data();
}

} // namespace

namespace glprogram {

GLuint compile(GLenum type, const std::string& source, std::string& log)
{
    const GLuint shader = glCreateShader(type);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok)
        return shader;
    log = infoLog(shader, glGetShaderiv, glGetShaderInfoLog);
    glDeleteShader(shader);
    return 0;
}

GLuint link(GLuint vertexShader, GLuint fragmentShader, std::string& log)
{
    const GLuint program = glCreateProgram();
    glAttachShader(program, vertexShader);
    glAttachShader(program, fragmentShader);
    glLinkProgram(program);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok)
        return program;
    log = infoLog(program, glGetProgramiv, glGetProgramInfoLog);
    glDeleteProgram(program);
    return 0;
}

void bindDeviceSlots(GLuint program)
{
    for (const auto& [name, binding] : {std::pair{"FixedFunction", vertexUniformBinding},
                                        std::pair{"FixedFunctionPixel", pixelUniformBinding}}) {
        // A program without one of the blocks is skipped for that block, so a shader using only
        // one still binds.
        const GLuint block = glGetUniformBlockIndex(program, name);
        if (block != GL_INVALID_INDEX)
            glUniformBlockBinding(program, block, binding);
    }
    // glUniform1i sets values on the program in use, so the program is made current before the
    // sampler units are set.
    glUseProgram(program);
    for (int s = 0; s < 8; ++s) {
        const GLint location = glGetUniformLocation(program, ("s" + std::to_string(s)).c_str());
        if (location >= 0)
            glUniform1i(location, s);
    }
}

} // namespace glprogram
