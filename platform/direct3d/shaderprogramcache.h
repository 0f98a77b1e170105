// Linked OpenGL programs for draws with a vertex or pixel shader set: the shader objects, with
// the fixed-function part generated for the stage that has no shader. Made on first use and kept
// until their shader is released. Lives inside the device; needs its context current.
#pragma once

#include "fixedfunctionkey.h"
#include "glapi.h"

#include <unordered_map>

struct ShaderProgramKey
{
    unsigned vertexShader = 0; // serial of the shader, 0 for fixed function
    unsigned pixelShader = 0;
    bool pixelFog = false;          // the pixel shader's code with fog
    FixedFunctionKey fixedFunction; // the state of the fixed-function part

    bool operator==(const ShaderProgramKey& other) const
    {
        return vertexShader == other.vertexShader && pixelShader == other.pixelShader &&
               pixelFog == other.pixelFog && fixedFunction == other.fixedFunction;
    }
};

struct ShaderProgramKeyHash
{
    std::size_t operator()(const ShaderProgramKey& key) const;
};

struct ShaderProgram
{
    GLuint program = 0;
    GLint vertexConstants = -1;
    GLint pixelConstants = -1;
};

class ShaderProgramCache
{
public:
    ShaderProgramCache() = default;
    ~ShaderProgramCache();
    ShaderProgramCache(const ShaderProgramCache&) = delete;
    ShaderProgramCache& operator=(const ShaderProgramCache&) = delete;

    // vertexShader and pixelShader are the OpenGL shaders of the key's serials (0 where the
    // key asks for fixed function). A program of 0 means it does not link (logged once).
    const ShaderProgram& program(const ShaderProgramKey& key, GLuint vertexShader,
                                 GLuint pixelShader);

    // Deletes the programs made with the shader of the serial; true when there were any.
    bool forget(unsigned shaderSerial);
    std::size_t size() const { return programs.size(); }

private:
    std::unordered_map<ShaderProgramKey, ShaderProgram, ShaderProgramKeyHash> programs;
};
