/*
 * Parses a DDS file held in memory into a DdsFile. read checks the magic and header, maps the
 * header's pixel format to one of six D3DFORMAT values through formatOf, and checks the size,
 * texture kind and mip count. It then copies each level's bytes, sized by texelcodec::imageBytes,
 * into a vector of their own. levelWidth and levelHeight derive each level's side from the base
 * size, and read uses them while slicing, so the base size must be set before the level loop.
 */
#include "ddsfile.h"

#include "texelcodec.h"

#include <algorithm>
#include <cstring>

namespace {

// The header that follows the four-byte magic. Its first DWORD must hold this same value, and the
// pixel-format block inside it must declare 32 bytes.
constexpr size_t headerSize = 124;
constexpr size_t pixelFormatOffset = 72; // within the header
constexpr UINT maximumSide = 16384;

constexpr DWORD flagMipMapCount = 0x20000;
constexpr DWORD pixelAlphaPixels = 0x1;
constexpr DWORD pixelFourCC = 0x4;
constexpr DWORD pixelRgb = 0x40;
constexpr DWORD pixelBumpDuDv = 0x80000;
constexpr DWORD caps2CubeMap = 0x200;
constexpr DWORD caps2Volume = 0x200000;

// Copies four bytes into a DWORD through memcpy, so offsets into the header need no alignment.
DWORD readDword(const uint8_t* bytes)
{
    DWORD value = 0;
    std::memcpy(&value, bytes, 4);
    return value;
}

struct PixelFormat
{
    DWORD flags;
    DWORD fourCC;
    DWORD bitCount;
    DWORD masks[4]; // red, green, blue, alpha
};

// A fourCC is accepted when its value equals one of the listed D3DFORMAT codes. Otherwise only two
// layouts are mapped: 32-bit RGB with the exact 8-bit masks, where an alpha flag plus mask
// 0xFF000000 chooses A8R8G8B8 over X8R8G8B8, and 16-bit DuDv with 8-bit U and V masks. Anything
// else is D3DFMT_UNKNOWN, which read rejects.
D3DFORMAT formatOf(const PixelFormat& pf)
{
    if (pf.flags & pixelFourCC) {
        switch (pf.fourCC) {
        case D3DFMT_DXT1:
        case D3DFMT_DXT3:
        case D3DFMT_DXT5:
        case D3DFMT_A8R8G8B8:
        case D3DFMT_X8R8G8B8:
        case D3DFMT_V8U8:
            return D3DFORMAT(pf.fourCC);
        default:
            return D3DFMT_UNKNOWN;
        }
    }
    if ((pf.flags & pixelRgb) && pf.bitCount == 32 && pf.masks[0] == 0x00FF0000u &&
        pf.masks[1] == 0x0000FF00u && pf.masks[2] == 0x000000FFu)
        return (pf.flags & pixelAlphaPixels) && pf.masks[3] == 0xFF000000u ? D3DFMT_A8R8G8B8
                                                                           : D3DFMT_X8R8G8B8;
    if ((pf.flags & pixelBumpDuDv) && pf.bitCount == 16 && pf.masks[0] == 0x00FFu &&
        pf.masks[1] == 0xFF00u)
        return D3DFMT_V8U8;
    return D3DFMT_UNKNOWN;
}

} // namespace

bool DdsFile::hasMagic(const uint8_t* data, size_t size)
{
    return size >= 4 && std::memcmp(data, "DDS ", 4) == 0;
}

// Halves the side once per level and never drops below 1, so base width 5 gives 5, 2, 1 and 1 for
// levels 0 to 3.
UINT DdsFile::levelWidth(UINT level) const
{
    return std::max(1u, baseWidth >> level);
}

UINT DdsFile::levelHeight(UINT level) const
{
    return std::max(1u, baseHeight >> level);
}

std::optional<DdsFile> DdsFile::read(const uint8_t* data, size_t size, std::string& error)
{
    if (!hasMagic(data, size) || size < 4 + headerSize) {
        error = "not a DDS file";
        return std::nullopt;
    }
    const uint8_t* header = data + 4;
    if (readDword(header) != headerSize || readDword(header + pixelFormatOffset) != 32) {
        error = "DDS header has the wrong size";
        return std::nullopt;
    }
    const DWORD flags = readDword(header + 4);
    DdsFile file;
    file.baseHeight = readDword(header + 8);
    file.baseWidth = readDword(header + 12);
    const DWORD mipMapCount = readDword(header + 24);
    const DWORD caps2 = readDword(header + 108);
    if (file.baseWidth == 0 || file.baseHeight == 0 || file.baseWidth > maximumSide ||
        file.baseHeight > maximumSide) {
        error = "DDS size out of range";
        return std::nullopt;
    }
    if (caps2 & (caps2CubeMap | caps2Volume)) {
        error = "DDS cube and volume textures are not read";
        return std::nullopt;
    }
    const uint8_t* pf = header + pixelFormatOffset;
    const PixelFormat pixelFormat{
        readDword(pf + 4),
        readDword(pf + 8),
        readDword(pf + 12),
        {readDword(pf + 16), readDword(pf + 20), readDword(pf + 24), readDword(pf + 28)}};
    file.pixelFormat = formatOf(pixelFormat);
    if (file.pixelFormat == D3DFMT_UNKNOWN) {
        error = "DDS pixel format not supported";
        return std::nullopt;
    }
    // Counts levels down to 1x1. For 256x64 the steps are 128x32, 64x16, 32x8, 16x4, 8x2, 4x1, 2x1
    // and 1x1, so fullChain is 9.
    UINT fullChain = 1;
    for (UINT w = file.baseWidth, h = file.baseHeight; w > 1 || h > 1; ++fullChain) {
        w = std::max(1u, w / 2);
        h = std::max(1u, h / 2);
    }
    // The stored mip count is used only when its flag is set and it is nonzero; otherwise the file
    // holds just the base level.
    UINT levelCount = (flags & flagMipMapCount) && mipMapCount > 0 ? mipMapCount : 1;
    if (levelCount > fullChain) {
        error = "DDS has more mip levels than its size allows";
        return std::nullopt;
    }
    size_t offset = 4 + headerSize;
    for (UINT level = 0; level < levelCount; ++level) {
        const size_t bytes = texelcodec::imageBytes(file.pixelFormat, file.levelWidth(level),
                                                    file.levelHeight(level));
        // offset never passes size, because each earlier level was checked the same way, so the
        // subtraction cannot wrap.
        if (size - offset < bytes) {
            error = "DDS data ends early";
            return std::nullopt;
        }
        file.levels.emplace_back(data + offset, data + offset + bytes);
        offset += bytes;
    }
    return file;
}
