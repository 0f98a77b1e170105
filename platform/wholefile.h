// Whole-file reads for the D3DX loaders of textures, meshes and shaders. A free function; the
// bytes belong to the caller.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

// The file's bytes; null when it cannot be opened or read (a folder, for one).
std::optional<std::vector<uint8_t>> readWholeFile(const char* path);
