/*
 * Builds a DDS file image in memory: a zeroed 128-byte header filled in field by field, then every
 * mip level's bytes appended in the order given. writeDds only writes that image to a file.
 */
#include "ddswriter.h"

#include <cstring>
#include <fstream>

namespace {

// Copies the 32-bit value to the byte offset with memcpy, so alignment does not matter. Bytes come
// out in host order, and the vector must already reach offset + 4.
void put(std::vector<uint8_t>& bytes, size_t offset, DWORD value)
{
    std::memcpy(bytes.data() + offset, &value, 4);
}

} // namespace

std::vector<uint8_t> ddsBytes(D3DFORMAT format, UINT width, UINT height,
                              const std::vector<std::vector<uint8_t>>& levels)
{
    // Zero-filled, so every header field not written below stays 0.
    std::vector<uint8_t> bytes(128, 0);
    std::memcpy(bytes.data(), "DDS ", 4);
    put(bytes, 4, 124);
    // Mip flags are set only for more than one level. The count at offset 28 is written either
    // way, so one level gives 1 and none gives 0.
    const DWORD mipFlag = levels.size() > 1 ? 0x20000 : 0;
    put(bytes, 8, 0x1 | 0x2 | 0x4 | 0x1000 | mipFlag);
    put(bytes, 12, height);
    put(bytes, 16, width);
    put(bytes, 28, DWORD(levels.size()));
    put(bytes, 76, 32);
    switch (format) {
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8:
        put(bytes, 80, format == D3DFMT_A8R8G8B8 ? 0x41 : 0x40);
        put(bytes, 88, 32);
        put(bytes, 92, 0x00FF0000);
        put(bytes, 96, 0x0000FF00);
        put(bytes, 100, 0x000000FF);
        put(bytes, 104, format == D3DFMT_A8R8G8B8 ? 0xFF000000 : 0);
        break;
    case D3DFMT_V8U8:
        put(bytes, 80, 0x80000);
        put(bytes, 88, 16);
        put(bytes, 92, 0x00FF);
        put(bytes, 96, 0xFF00);
        break;
    default:
        put(bytes, 80, 0x4);
        put(bytes, 84, format);
        break;
    }
    put(bytes, 108, 0x1000 | (levels.size() > 1 ? 0x400008 : 0));
    for (const std::vector<uint8_t>& level : levels)
        bytes.insert(bytes.end(), level.begin(), level.end());
    return bytes;
}

void writeDds(const std::string& path, D3DFORMAT format, UINT width, UINT height,
              const std::vector<std::vector<uint8_t>>& levels)
{
    const std::vector<uint8_t> bytes = ddsBytes(format, width, height, levels);
    // The temporary stream closes at the end of the statement; an open or write failure is not
    // reported.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}
