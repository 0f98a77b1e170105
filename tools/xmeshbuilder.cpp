/*
 * Builds the vertex, face and per-face material lists and writes them as a text .x Mesh with
 * normals, texture coordinates and a material list. addQuad appends four new vertices per side, so
 * quads share no vertices. write emits every section through one list helper.
 */
#include "xmeshbuilder.h"

#include <cstdio>
#include <fstream>
#include <functional>

int XMeshBuilder::addVertex(const XVertex& vertex)
{
    vertices.push_back(vertex);
    // Returns the new vertex's index, which addTriangle takes.
    return int(vertices.size()) - 1;
}

void XMeshBuilder::addTriangle(int a, int b, int c, int material)
{
    faces.push_back({a, b, c});
    faceMaterials.push_back(material);
}

void XMeshBuilder::addQuad(const XVertex& a, const XVertex& b, const XVertex& c, const XVertex& d,
                           int material, bool twoSided)
{
    const int first = addVertex(a);
    addVertex(b);
    addVertex(c);
    addVertex(d);
    // The quad splits along a-c into triangles abc and acd, both keeping the rim's clockwise
    // order.
    addTriangle(first, first + 1, first + 2, material);
    addTriangle(first, first + 2, first + 3, material);
    if (!twoSided)
        return;
    const auto flipped = [](XVertex vertex) {
        vertex.nx = -vertex.nx;
        vertex.ny = -vertex.ny;
        vertex.nz = -vertex.nz;
        return vertex;
    };
    // Reversing to d, c, b, a makes the copy clockwise from the back; passing false stops the
    // recursion after one copy.
    addQuad(flipped(d), flipped(c), flipped(b), flipped(a), material, false);
}

bool XMeshBuilder::write(const std::string& path, const std::string& name) const
{
    std::ofstream file(path, std::ios::binary);
    char line[160];
    // Writes the count, then each item ended by a comma, or by a semicolon for the last; with a
    // count of zero only the count line is written.
    const auto list = [&](size_t count, const std::function<void(size_t)>& item) {
        file << "  " << count << ";\r\n";
        for (size_t k = 0; k < count; ++k) {
            item(k);
            file << (k + 1 < count ? ",\r\n" : ";\r\n");
        }
    };
    const auto writeFaces = [&] {
        list(faces.size(), [&](size_t k) {
            file << "  3;" << faces[k][0] << "," << faces[k][1] << "," << faces[k][2] << ";";
        });
    };
    file << "xof 0303txt 0032\r\n\r\nMesh " << name << " {\r\n";
    list(vertices.size(), [&](size_t k) {
        std::snprintf(line, sizeof line, "  %.5f;%.5f;%.5f;", vertices[k].x, vertices[k].y,
                      vertices[k].z);
        file << line;
    });
    writeFaces();
    file << "  MeshNormals {\r\n";
    list(vertices.size(), [&](size_t k) {
        std::snprintf(line, sizeof line, "  %.5f;%.5f;%.5f;", vertices[k].nx, vertices[k].ny,
                      vertices[k].nz);
        file << line;
    });
    // MeshNormals has one normal per vertex in vertex order, so its face list repeats the mesh's.
    writeFaces();
    file << "  }\r\n  MeshTextureCoords {\r\n";
    list(vertices.size(), [&](size_t k) {
        std::snprintf(line, sizeof line, "  %.5f;%.5f;", vertices[k].u, vertices[k].v);
        file << line;
    });
    // faceMaterials entries index the textures list; each material is white with zero power,
    // specular and emissive.
    file << "  }\r\n  MeshMaterialList {\r\n  " << textures.size() << ";\r\n";
    list(faceMaterials.size(), [&](size_t k) { file << "  " << faceMaterials[k]; });
    for (const std::string& texture : textures) {
        file << "    Material {\r\n      1.0;1.0;1.0;1.0;;\r\n      0.0;\r\n      0.0;0.0;0.0;;\r\n"
                "      0.0;0.0;0.0;;\r\n";
        if (!texture.empty())
            file << "      TextureFilename {\r\n        \"" << texture << "\";\r\n      }\r\n";
        file << "    }\r\n";
    }
    file << "  }\r\n}\r\n";
    // The stream state after flush also reports a failed open or an earlier failed write.
    return bool(file.flush());
}
