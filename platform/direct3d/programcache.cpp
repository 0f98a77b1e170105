/*
 * Looks up fixed-function programs by key. On a miss it generates, compiles and links the shaders,
 * and it logs compile or link failures together with their logs.
 */
#include "programcache.h"

#include "ffshadergen.h"
#include "glprogram.h"
#include "layerlog.h"

#include <string>

namespace {

GLuint compile(GLenum type, const std::string& source)
{
    std::string log;
    const GLuint shader = glprogram::compile(type, source, log);
    if (!shader)
        LAYER_LOG("Fixed-function shader does not compile: " + log + "\n" + source, 24);
    return shader;
}

GLuint link(const GeneratedShaders& sources)
{
    const GLuint vertex = compile(GL_VERTEX_SHADER, sources.vertex);
    const GLuint fragment = compile(GL_FRAGMENT_SHADER, sources.fragment);
    GLuint program = 0;
    std::string log;
    if (vertex && fragment) {
        program = glprogram::link(vertex, fragment, log);
        if (!program)
            LAYER_LOG("Fixed-function program does not link: " + log, 24);
    }
    // The shaders are deleted whether the link succeeded or not. A shader that failed is 0, which
    // glDeleteShader ignores.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    if (program)
        glprogram::bindDeviceSlots(program);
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
    const GLuint linked = link(generateFixedFunctionShaders(key));
    // A failed link stores 0 as well, so the key is never compiled or logged again and keeps
    // returning 0.
    programs.emplace(key, linked);
    return linked;
}
