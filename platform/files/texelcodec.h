// Conversion of RGBA pictures to and from the texel bytes of each texture format the layer
// loads into: A8R8G8B8, X8R8G8B8, R5G6B5, X1R5G5B5, A8, L8, V8U8 and DXT1/3/5. Stateless.
#pragma once

#include "d3d9types.h"
#include "rgbaimage.h"

#include <optional>
#include <vector>

namespace texelcodec {

bool supported(D3DFORMAT format);

// Bytes of one image of the format, rows (or rows of 4x4 blocks) without padding; 0 for a format
// that is not supported.
size_t imageBytes(D3DFORMAT format, UINT width, UINT height);

// Writes the bytes of one image of the given format over bytes, which is resized to imageBytes
// (its memory is reused when it already fits).
// L8 takes the grey (306 R + 601 G + 117 B) >> 10. V8U8 stores red and green as signed values:
// 128 becomes 0, 255 becomes 127 and 0 becomes -128.
void encode(const RgbaImage& image, D3DFORMAT format, std::vector<uint8_t>& bytes);

// The picture the bytes hold; V8U8 reads back as (u + 128, v + 128, 255, 255). Empty when the
// bytes are too few for the size.
std::optional<RgbaImage> decode(const uint8_t* bytes, size_t size, int width, int height,
                                D3DFORMAT format);

} // namespace texelcodec
