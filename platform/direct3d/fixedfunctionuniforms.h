// The values the generated fixed-function shaders read, in the std140 layout of their two uniform
// blocks (every member a vec4 or mat4): "FixedFunction", read by vertex shaders, and
// "FixedFunctionPixel", read by fragment shaders. Kept apart so that a draw changing only vertex
// values (a world matrix, a material, the texture factor) leaves the fragment stage's constants as
// they were, which the rasteriser then need not store again. The texture factor, which objects
// change from draw to draw as they fade, reaches the fragment stage as a flat varying. Matrices
// keep Direct3D's row-major memory, which GLSL reads as the transpose, so "matrix * v" computes
// Direct3D's "v * matrix".
#pragma once

struct VertexUniforms
{
    float worldViewProjection[16];
    float world[16];
    float worldView[16];
    float textureMatrices[8][16];
    float clipPlanes[6][4];
    float materialDiffuse[4];
    float materialAmbient[4];
    float materialEmissive[4];
    float ambient[4];
    float viewport[4];   // x, y, width, height of the viewport in pixels
    float depthRange[4]; // min z, max z
    float textureFactor[4];
};

struct PixelUniforms
{
    float fogColor[4];
    float fogParameters[4];   // start, end, density, unused
    float bumpMatrices[8][4]; // 00, 01, 10, 11
    float alphaReference[4];  // x: reference 0..255
    float shaderOptions[4];   // for shader files: fog mode, alpha function (ALWAYS when off)
};

inline constexpr unsigned vertexUniformBinding = 0;
inline constexpr unsigned pixelUniformBinding = 1;
