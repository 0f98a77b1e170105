// Tool helper: collects the triangles of a mesh with normals, texture coordinates and one material
// per face, and writes them as a text .x file whose materials name texture files beside it.
#pragma once

#include <array>
#include <string>
#include <vector>

struct XVertex
{
    float x = 0, y = 0, z = 0;
    float nx = 0, ny = 1, nz = 0;
    float u = 0, v = 0;
};

class XMeshBuilder
{
public:
    // The texture file of each material, in material order; empty names no texture.
    explicit XMeshBuilder(std::vector<std::string> textures) : textures(std::move(textures)) {}

    int addVertex(const XVertex& vertex);
    // a, b, c clockwise as seen from the side that shows (Direct3D's front face).
    void addTriangle(int a, int b, int c, int material);
    // A flat quad a, b, c, d around its rim, clockwise from the front; with twoSided a copy with
    // reversed normals faces the other way.
    void addQuad(const XVertex& a, const XVertex& b, const XVertex& c, const XVertex& d,
                 int material, bool twoSided);

    int faceCount() const { return int(faces.size()); }
    // False when the file cannot be written.
    bool write(const std::string& path, const std::string& name) const;

private:
    std::vector<std::string> textures;
    std::vector<XVertex> vertices;
    std::vector<std::array<int, 3>> faces;
    std::vector<int> faceMaterials;
};
