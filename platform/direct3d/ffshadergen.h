// Writes the GLSL 3.30 vertex and fragment shaders that reproduce Direct3D 9's fixed-function
// pipeline for one state key. Pure text generation; compiling is ProgramCache's job.
#pragma once

#include "fixedfunctionkey.h"

#include <string>

struct GeneratedShaders
{
    std::string vertex;
    std::string fragment;
};

GeneratedShaders generateFixedFunctionShaders(const FixedFunctionKey& key);

// The GLSL declarations of the uniform blocks VertexUniforms and PixelUniforms fill, shared with
// the programs made from shader files.
const char* fixedFunctionVertexBlock();
const char* fixedFunctionPixelBlock();
