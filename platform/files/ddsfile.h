// The contents of a DDS file: a 2D texture of A8R8G8B8, X8R8G8B8, V8U8 or DXT1/3/5 with its mip
// levels as stored. Read from memory by DdsFile::read; owned by value.
#pragma once

#include "d3d9types.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class DdsFile
{
public:
    // Null with a reason in error when the bytes are no DDS file the layer reads: other formats,
    // cube or volume textures, sizes beyond 16384 or data shorter than the header promises.
    static std::optional<DdsFile> read(const uint8_t* data, size_t size, std::string& error);
    static bool hasMagic(const uint8_t* data, size_t size);

    D3DFORMAT format() const { return pixelFormat; }
    UINT width() const { return baseWidth; }
    UINT height() const { return baseHeight; }
    UINT levelCount() const { return UINT(levels.size()); }
    UINT levelWidth(UINT level) const;
    UINT levelHeight(UINT level) const;
    // The level's texels (or blocks), rows without padding.
    const std::vector<uint8_t>& level(UINT index) const { return levels[index]; }

private:
    D3DFORMAT pixelFormat = D3DFMT_UNKNOWN;
    UINT baseWidth = 0;
    UINT baseHeight = 0;
    std::vector<std::vector<uint8_t>> levels;
};
