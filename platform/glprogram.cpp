/*
 * Compiles GLSL shader stages and links them into a program, returning the OpenGL object name or 0
 * on failure with the driver's info log copied into log. Failed objects are deleted before
 * returning; link leaves both shaders attached and does not delete them.
 */
#include "glprogram.h"

#include <algorithm>
#include <vector>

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
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // At least one zeroed byte, so data() is a terminated string even when the driver reports a
    // log length of zero.
    std::vector<char> message(size_t(std::max(length, 1)), '\0');
    glGetShaderInfoLog(shader, GLsizei(message.size()), nullptr, message.data());
    log = message.data();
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
    GLint length = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    std::vector<char> message(size_t(std::max(length, 1)), '\0');
    glGetProgramInfoLog(program, GLsizei(message.size()), nullptr, message.data());
    log = message.data();
    glDeleteProgram(program);
    return 0;
}

} // namespace glprogram
