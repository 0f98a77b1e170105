// Block compression of the DXT1, DXT3 and DXT5 formats: 4x4 texel blocks of 8-bit RGBA to and
// from their 8- or 16-byte encodings. Stateless.
#pragma once

#include "d3d9types.h"

#include <cstdint>

namespace dxtcodec {

// Bytes of one encoded block, or 0 for formats that are not block compressed.
UINT blockBytes(D3DFORMAT format);

// texels: 16 RGBA texels, row by row. DXT1 switches to its three-colour mode with a transparent
// index when any texel's alpha is below 128.
void encodeBlock(D3DFORMAT format, const uint8_t* texels, uint8_t* block);
void decodeBlock(D3DFORMAT format, const uint8_t* block, uint8_t* texels);

} // namespace dxtcodec
