// The shader files of the program and the register prelude the layer wraps them in.
//
// A shader file starts with its version line, "vs_2_0" or "ps_2_0" (any vs_x_y or ps_x_y), and
// in pixel shaders optionally lines "dcl_cube sN" that make sampler N a cube sampler (the others
// are 2D samplers). Everything after these lines is GLSL 3.30 defining "void main()" and any
// helper functions it needs. The layer declares the registers before it:
//
// Vertex shaders
//   vec4 c[256]            constant registers, set by SetVertexShaderConstantF; they keep their
//                          values across shader switches and are cleared by Reset.
//   vec4 POSITION, NORMAL, COLOR0, COLOR1, TEXCOORD0 ... TEXCOORD7
//                          inputs named by the usage of the vertex declaration (or FVF) element;
//                          missing components read as (0, 0, 0, 1), colours as 0..1 in r, g, b,
//                          a order.
//   vec4 oPos              clip-space position (Direct3D's clip volume: x, y in -w..w, z in 0..w)
//   vec4 oD0               diffuse colour, clamped to 0..1 (default 1, 1, 1, 1)
//   vec4 oT0 ... oT7       texture coordinates (default 0, 0, 0, 1)
// Pixel shaders
//   vec4 c[32]             constant registers, set by SetPixelShaderConstantF, kept as above.
//   vec4 v0                the interpolated diffuse colour
//   vec4 t0 ... t7         the interpolated texture coordinates
//   sampler2D s0 ... s7    the textures of stages 0 to 7 (samplerCube where declared); an
//                          unbound sampler reads (0, 0, 0, 1)
//   vec4 oC0               the output colour, clamped to 0..1 (default 0, 0, 0, 1)
//
// After the shader's main the layer adds what Direct3D does after a shader: clipping against the
// enabled user clip planes (in clip space, against oPos; a disabled plane's distance is 0), then
// fog from the render states (with the eye depth oPos.w) and the alpha test on oC0. The names c,
// v0, t0..t7 and s0..s7 are macros or uniforms of the prelude, so a shader must not use them for
// its own variables.
#pragma once

#include <array>
#include <optional>
#include <string>

namespace shaderprelude {

enum class Stage
{
    Vertex,
    Pixel,
};

struct ShaderFile
{
    Stage stage = Stage::Vertex;
    std::array<bool, 8> cubeSamplers{};
    std::string body;      // the GLSL after the header lines
    unsigned bodyLine = 1; // the file's line number of the body's first line
};

// Null with a reason in error when the text has no version line or a malformed declaration.
std::optional<ShaderFile> parse(const std::string& text, std::string& error);

// The complete GLSL source: prelude, body and the layer's epilogue. A pixel shader's source
// without fog ignores the fog states.
std::string glslSource(const ShaderFile& file, bool withFog = true);

} // namespace shaderprelude
