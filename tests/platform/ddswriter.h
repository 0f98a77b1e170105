// Test helper: writes small DDS files (A8R8G8B8, X8R8G8B8, V8U8, DXT1/3/5, optional mip levels)
// the way texture tools lay them out, so the loader's tests and fixtures need no binary files.
#pragma once

#include "d3d9types.h"

#include <cstdint>
#include <string>
#include <vector>

// levels: the bytes of each mip level, largest first.
std::vector<uint8_t> ddsBytes(D3DFORMAT format, UINT width, UINT height,
                              const std::vector<std::vector<uint8_t>>& levels);
void writeDds(const std::string& path, D3DFORMAT format, UINT width, UINT height,
              const std::vector<std::vector<uint8_t>>& levels);
