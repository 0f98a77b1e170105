/*
 * Compiles the two sources in turn, attaches each shader to one new program and links it.
 */
#include "benchgl.h"

#include <utility>

GLuint buildGlProgram(const char* vertexSource, const char* fragmentSource)
{
    const GLuint program = glCreateProgram();
    for (auto [type, source] : {std::pair{GL_VERTEX_SHADER, vertexSource},
                                std::pair{GL_FRAGMENT_SHADER, fragmentSource}}) {
        const GLuint shader = glCreateShader(type);
        glShaderSource(shader, 1, &source, nullptr);
        glCompileShader(shader);
        glAttachShader(program, shader);
        // Deleting an attached shader only flags it; GL frees it once the program no longer holds
        // it.
        glDeleteShader(shader);
    }
    glLinkProgram(program);
    return program;
}
