/*
 * Builds and caches linked OpenGL programs. They are keyed by the two shader serials, the pixel
 * fog flag and the fixed-function state. On a miss, program compiles generated fixed-function code
 * for each stage whose serial is 0, links it with the shaders passed in and deletes the generated
 * shader objects. It stores the result even when linking fails, so a failing key is logged once
 * and then returns program 0. forget drops the entries that use a serial, and the destructor
 * deletes all that remain.
 */
#include "shaderprogramcache.h"

#include "ffshadergen.h"
#include "glprogram.h"
#include "layerlog.h"

#include <string>

std::size_t ShaderProgramKeyHash::operator()(const ShaderProgramKey& key) const
{
    // The fields are folded in one at a time, each step mixing the running hash with shifted
    // copies of itself, so swapping the vertex and pixel serials changes the hash.
    std::size_t hash = FixedFunctionKeyHash{}(key.fixedFunction);
    hash ^= std::hash<unsigned>{}(key.vertexShader) + 0x9E3779B9u + (hash << 6) + (hash >> 2);
    hash ^= std::hash<unsigned>{}(key.pixelShader) + 0x9E3779B9u + (hash << 6) + (hash >> 2);
    hash ^= std::hash<bool>{}(key.pixelFog) + 0x9E3779B9u + (hash << 6) + (hash >> 2);
    return hash;
}

ShaderProgramCache::~ShaderProgramCache()
{
    for (const auto& entry : programs)
        glDeleteProgram(entry.second.program);
}

const ShaderProgram& ShaderProgramCache::program(const ShaderProgramKey& key, GLuint vertexShader,
                                                 GLuint pixelShader)
{
    auto found = programs.find(key);
    if (found != programs.end())
        return found->second;
    ShaderProgram result;
    std::string log;
    GLuint generatedVertex = 0;
    GLuint generatedFragment = 0;
    // Both generated stages come from the same key.fixedFunction, so a key with one shader still
    // gets the other stage matching its fixed-function state.
    if (!key.vertexShader || !key.pixelShader) {
        const GeneratedShaders generated = generateFixedFunctionShaders(key.fixedFunction);
        if (!key.vertexShader)
            vertexShader = generatedVertex =
                glprogram::compile(GL_VERTEX_SHADER, generated.vertex, log);
        if (!key.pixelShader)
            pixelShader = generatedFragment =
                glprogram::compile(GL_FRAGMENT_SHADER, generated.fragment, log);
    }
    // A failed compile yields 0, which skips the link and leaves result.program at 0.
    if (vertexShader && pixelShader)
        result.program = glprogram::link(vertexShader, pixelShader, log);
    // Deleting 0 is ignored by OpenGL, and a linked program keeps its attached shaders until it is
    // deleted itself.
    glDeleteShader(generatedVertex);
    glDeleteShader(generatedFragment);
    if (!result.program) {
        LAYER_LOG("Shader program does not link: " + log, 24);
    } else {
        glprogram::bindDeviceSlots(result.program);
        result.vertexConstants = glGetUniformLocation(result.program, "vsConstants");
        result.pixelConstants = glGetUniformLocation(result.program, "psConstants");
    }
    // A failed result is stored too, so the same key is not compiled and logged again.
    return programs.emplace(key, result).first->second;
}

bool ShaderProgramCache::forget(unsigned shaderSerial)
{
    bool any = false;
    // erase returns the next iterator, which is why the increment happens only in the else branch.
    for (auto entry = programs.begin(); entry != programs.end();) {
        if (entry->first.vertexShader == shaderSerial || entry->first.pixelShader == shaderSerial) {
            glDeleteProgram(entry->second.program);
            entry = programs.erase(entry);
            any = true;
        } else {
            ++entry;
        }
    }
    return any;
}
