// One instance's values as the instanced fixed-function program reads them (see vertexlayout.h):
// the matrices in the uniform block's layout, the colours unpacked as the uniforms are.
#pragma once

struct InstanceAttributes
{
    float ambient[4];
    float textureFactor[4];
    float worldViewProjection[16];
    float world[16];
};
