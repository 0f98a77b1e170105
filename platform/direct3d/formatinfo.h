// How each Direct3D format the layer supports is stored in memory and in OpenGL: block size, bytes
// per block, the OpenGL internal format, upload format and type, and the channel swizzle.
#pragma once

#include "d3d9types.h"
#include "glapi.h"

#include <array>

struct FormatInfo
{
    D3DFORMAT format = D3DFMT_UNKNOWN;
    UINT blockSize = 1;     // texels per block edge: 4 for DXT1/3/5, otherwise 1
    UINT bytesPerBlock = 0; // bytes per block (per texel when blockSize is 1)
    GLenum internalFormat = 0;
    GLenum uploadFormat = 0;
    GLenum uploadType = 0;
    std::array<GLint, 4> swizzle = {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA};
    bool compressed = false;
    bool renderTarget = false; // usable as a colour render target
    bool depth = false;
    bool texture = false; // usable as a sampled texture

    // Bytes of one row of blocks, and of a whole image of the given size.
    UINT pitch(UINT width) const;
    UINT imageSize(UINT width, UINT height) const;
};

// The description of a format, or null when the layer does not support it.
const FormatInfo* findFormat(D3DFORMAT format);
