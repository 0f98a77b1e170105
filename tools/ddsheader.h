// The tools' writer of uncompressed 32-bit DDS files: the header of a picture without mip levels,
// to be followed by its texels as blue, green, red, alpha (or unused), top row first.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

inline void putDword(std::vector<uint8_t>& bytes, size_t offset, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[offset + size_t(i)] = uint8_t(value >> (8 * i));
}

// "DDS " and the 124-byte header of an A8R8G8B8 (withAlpha) or X8R8G8B8 picture, with room for
// its texels after it.
inline std::vector<uint8_t> ddsFileWithHeader(uint32_t width, uint32_t height, bool withAlpha)
{
    std::vector<uint8_t> bytes(128 + size_t(width) * height * 4, 0);
    const uint8_t magic[4] = {'D', 'D', 'S', ' '};
    std::copy(magic, magic + 4, bytes.begin());
    putDword(bytes, 4, 124);
    putDword(bytes, 8, 0x100F); // caps, height, width, pitch and pixel format are valid
    putDword(bytes, 12, height);
    putDword(bytes, 16, width);
    putDword(bytes, 20, width * 4);
    putDword(bytes, 76, 32);                      // pixel format size
    putDword(bytes, 80, withAlpha ? 0x41 : 0x40); // RGB, with alpha or without
    putDword(bytes, 88, 32);
    putDword(bytes, 92, 0x00FF0000);
    putDword(bytes, 96, 0x0000FF00);
    putDword(bytes, 100, 0x000000FF);
    putDword(bytes, 104, withAlpha ? 0xFF000000 : 0);
    putDword(bytes, 108, 0x1000); // a texture
    return bytes;
}
