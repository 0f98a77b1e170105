// The values the generated fixed-function shaders read, in the std140 layout of their uniform
// block "FixedFunction" (every member a vec4 or mat4). Matrices keep Direct3D's row-major memory,
// which GLSL reads as the transpose, so "matrix * v" computes Direct3D's "v * matrix".
#pragma once

struct FixedFunctionUniforms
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
    float fogColor[4];
    float fogParameters[4]; // start, end, density, unused
    float textureFactor[4];
    float bumpMatrices[8][4]; // 00, 01, 10, 11
    float alphaReference[4];  // x: reference 0..255
    float viewport[4];        // x, y, width, height of the viewport in pixels
    float depthRange[4];      // min z, max z
    float shaderOptions[4];   // for shader files: fog mode, alpha function (ALWAYS when off)
};

inline constexpr unsigned fixedFunctionUniformBinding = 0;
