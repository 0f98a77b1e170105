// The shading of the cirrus frames: each cloud texel is darkened by the length of cloud that a
// ray from it towards the sun passes through, the frame's alpha being the cloud's thickness, and
// texels without cloud take the sun colour. A plain helper of the lightmap generator.
#pragma once

#include "data/vec3.h"

#include "d3dx9math.h"

class Image;

class CloudFrameShader
{
public:
    // The sun's world position over a terrain of terrainSize samples, and the sky's colours.
    CloudFrameShader(const Vec3& sunPosition, int terrainSize, const D3DXCOLOR& ambient,
                     const D3DXCOLOR& sun);

    // Shades the colour of every texel of the frame (24 bits with alpha); the alpha stays.
    void shade(Image& frame) const;

    // One step of the ray: one texel along the dominant horizontal axis.
    Vec3 step() const { return rayStep; }

private:
    float cloudLength(const Image& frame, int x, int y) const;

    Vec3 rayStep;
    float stepLength = 0;
    D3DXCOLOR ambient;
    D3DXCOLOR sun;
};
