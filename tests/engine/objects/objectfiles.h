// Test helper: the files of small terrain objects: a textured quad mesh, pictures with alpha, and
// object folders with their "settings.txt" and "positions.txt".
#pragma once

#include "data/image.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// A quad from (0, 0) to (2, 2) in the plane z = 0, facing -z, the picture standing upright on it
// (v = 0 at y = 2). Face 0 (lower left) uses material 0, face 1 (upper right) material 1; the
// file's diffuse colour is dark, with alpha 0.5.
inline std::string quadMesh(const std::string& texture0, const std::string& texture1)
{
    const auto material = [](const std::string& texture) {
        std::string text = "    Material {\n      0.2;0.3;0.4;0.5;;\n      1.0;\n"
                           "      0.0;0.0;0.0;;\n      0.0;0.0;0.0;;\n";
        if (!texture.empty())
            text += "      TextureFilename {\n        \"" + texture + "\";\n      }\n";
        return text + "    }\n";
    };
    return "xof 0303txt 0032\n"
           "Mesh quad {\n  4;\n  0.0;0.0;0.0;,\n  2.0;0.0;0.0;,\n  0.0;2.0;0.0;,\n"
           "  2.0;2.0;0.0;;\n  2;\n  3;0,2,1;,\n  3;1,2,3;;\n"
           "  MeshNormals {\n    1;\n    0.0;0.0;-1.0;;\n    2;\n    3;0,0,0;,\n    3;0,0,0;;\n"
           "  }\n"
           "  MeshTextureCoords {\n    4;\n    0.0;1.0;,\n    1.0;1.0;,\n    0.0;0.0;,\n"
           "    1.0;0.0;;\n  }\n"
           "  MeshMaterialList {\n    2;\n    2;\n    0,\n    1;;\n" +
           material(texture0) + material(texture1) + "  }\n}\n";
}

// An 8 x 8 picture of grey 200 whose quarters have the alphas; top left and top right are the
// top rows.
inline void writeQuarterPicture(const std::string& file, uint8_t topLeft, uint8_t topRight,
                                uint8_t bottomLeft, uint8_t bottomRight)
{
    Image picture;
    picture.create(8, 8, 24);
    picture.clear(200);
    picture.alphaCreate();
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            // Row 0 of the picture is its bottom row.
            const bool top = y >= 4, left = x < 4;
            picture.setAlpha(x, y,
                             top ? (left ? topLeft : topRight) : (left ? bottomLeft : bottomRight));
        }
    }
    ASSERT_TRUE(picture.save(file, Image::Format::Png));
}

struct Placement
{
    float x, z;
    float rotationY = 0;
    float scale = 1;
};

// A static object folder: an opaque quad level per maximum distance (an empty list names no
// level) and the placements.
inline void writeStaticObject(const std::filesystem::path& folder,
                              const std::vector<float>& maxDistances,
                              const std::vector<Placement>& placements)
{
    std::filesystem::create_directories(folder);
    writeQuarterPicture((folder / "opaque.png").string(), 255, 255, 255, 255);
    std::ofstream(folder / "quad.x") << quadMesh("opaque.png", "opaque.png");
    std::ofstream settings(folder / "settings.txt");
    settings << "<type>0</type>\r\n<lods>\r\n";
    for (size_t k = 0; k < maxDistances.size(); ++k)
        settings << "<" << k << ">\r\n<file>quad.x</file>\r\n<maxDistance>" << maxDistances[k]
                 << "</maxDistance>\r\n</" << k << ">\r\n";
    settings << "</lods>\r\n";
    std::ofstream positions(folder / "positions.txt");
    positions << "<positions>\r\n";
    for (size_t k = 0; k < placements.size(); ++k)
        positions << "<" << k << ">\r\n<positionX>" << placements[k].x << "</positionX>\r\n"
                  << "<positionY>" << placements[k].z << "</positionY>\r\n<rotationY>"
                  << placements[k].rotationY << "</rotationY>\r\n<scale>" << placements[k].scale
                  << "</scale>\r\n</" << k << ">\r\n";
    positions << "</positions>\r\n";
}
