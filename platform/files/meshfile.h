// The contents of a .x mesh file (text, binary or compressed) read through Assimp: every mesh of
// the file merged into one triangle list with frame transforms applied, positions, normals and
// texture coordinates as the file holds them, one attribute id per face and the materials.
// Read from memory by MeshFile::read; owned by value.
#pragma once

#include "d3d9types.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct MeshFileMaterial
{
    D3DMATERIAL9 material{};
    std::string textureFilename; // empty without a texture
};

class MeshFile
{
public:
    // Null with a reason in error for unreadable or damaged files (counts beyond the data,
    // indices beyond their counts), files without faces and meshes beyond 65535 vertices (the
    // layer's index buffers are 16-bit).
    static std::optional<MeshFile> read(const uint8_t* data, size_t size, std::string& error);

    std::vector<std::array<float, 3>> positions;
    std::vector<std::array<float, 3>> normals;   // empty when the file has none
    std::vector<std::array<float, 2>> texCoords; // empty when the file has none
    std::vector<std::array<uint16_t, 3>> faces;
    std::vector<DWORD> attributes; // per face, an index into materials
    std::vector<MeshFileMaterial> materials;

private:
    void joinIdenticalVertices();
};
