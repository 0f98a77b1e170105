/*
 * Turns fixed-function state keys into linked OpenGL programs and keeps one program per key for
 * the cache's lifetime. On a miss, program generates vertex and fragment sources from the key,
 * then compiles and links them. Linking binds the FixedFunction uniform block and points samplers
 * s0 to s7 at texture units 0 to 7. A failed compile or link is logged and stored as 0, so that
 * key is never rebuilt.
 */
#include "programcache.h"

#include "ffshadergen.h"
#include "fixedfunctionuniforms.h"
#include "layerlog.h"

#include <string>

namespace {

// Returns the shader name, or 0 after logging the info log together with the whole source; the log
// buffer keeps at most 2047 characters.
GLuint compile(GLenum type, const std::string& source)
{
    GLuint shader = glCreateShader(type);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok)
        return shader;
    char log[2048] = {};
    glGetShaderInfoLog(shader, sizeof(log), nullptr, log);
    LAYER_LOG(std::string("Fixed-function shader does not compile: ") + log + "\n" + source, 24);
    glDeleteShader(shader);
    return 0;
}

GLuint link(const GeneratedShaders& sources)
{
    // Both stages are compiled before the check, so each stage's errors are logged; glDeleteShader
    // ignores 0, so the stage that failed needs no special case.
    GLuint vertex = compile(GL_VERTEX_SHADER, sources.vertex);
    GLuint fragment = compile(GL_FRAGMENT_SHADER, sources.fragment);
    if (!vertex || !fragment) {
        glDeleteShader(vertex);
        glDeleteShader(fragment);
        return 0;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glLinkProgram(program);
    // Deleting attached shaders only flags them; OpenGL frees them with the program.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(program, sizeof(log), nullptr, log);
        LAYER_LOG(std::string("Fixed-function program does not link: ") + log, 24);
        glDeleteProgram(program);
        return 0;
    }
    const GLuint block = glGetUniformBlockIndex(program, "FixedFunction");
    if (block != GL_INVALID_INDEX)
        glUniformBlockBinding(program, block, fixedFunctionUniformBinding);
    // glUniform1i writes to the current program, so the new program is made current first and
    // stays bound afterwards.
    glUseProgram(program);
    for (int s = 0; s < 8; ++s) {
        const GLint location = glGetUniformLocation(program, ("s" + std::to_string(s)).c_str());
        if (location >= 0)
            glUniform1i(location, s);
    }
    return program;
}

} // namespace

ProgramCache::~ProgramCache()
{
    for (const auto& entry : programs)
        glDeleteProgram(entry.second);
}

GLuint ProgramCache::program(const FixedFunctionKey& key)
{
    auto found = programs.find(key);
    if (found != programs.end())
        return found->second;
    // A failed link yields 0, which is cached as well, so later lookups of this key return 0
    // without compiling again.
    const GLuint linked = link(generateFixedFunctionShaders(key));
    programs.emplace(key, linked);
    return linked;
}
