// Reading .x files from memory: compressed files read as the text or binary file they hold, over
// several blocks too, and damaged compressed files are refused with a reason.
#include "binaryxwriter.h"
#include "meshfile.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

// A fan of count triangles around vertex 0, as text.
std::string textFan(int count)
{
    // The header is followed by the vertex count, count + 2 for a fan of count triangles;
    // textFan(3) lists 5 vertices.
    std::string text = "xof 0303txt 0032\nMesh fan {\n " + std::to_string(count + 2) + ";\n";
    for (int v = 0; v < count + 2; ++v)
        text += " " + std::to_string(v) + ".0;" + std::to_string(v % 7) + ".5;0.0;" +
                (v + 1 < count + 2 ? ",\n" : ";\n");
    text += " " + std::to_string(count) + ";\n";
    for (int f = 0; f < count; ++f)
        text += " 3;0," + std::to_string(f + 1) + "," + std::to_string(f + 2) +
                (f + 1 < count ? ";,\n" : ";;\n");
    return text + "}\n";
}

std::string binaryTriangle()
{
    BinaryXWriter x;
    // One mesh named triangle: 3 vertices, then 1 face of 3 indices, 0, 1 and 2.
    x.name("Mesh").name("triangle").open();
    x.integers({3}).floats({0, 0, 0, 1, 0, 0, 0, 1, 0});
    x.integers({1, 3, 0, 1, 2}).close();
    return x.contents();
}

std::optional<MeshFile> read(const std::string& bytes, std::string& error)
{
    // Returns an empty result on failure, with the reason in error.
    return MeshFile::read(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), error);
}

} // namespace

// Each file is read both plain and compressed, and the compressed read must give the same
// positions and faces.
TEST(MeshFileTest, CompressedFilesReadAsTheFileTheyHold)
{
    const struct
    {
        const char* name;
        std::string plain;
        const char* header;
    } cases[] = {
        {"binary", binaryTriangle(), "xof 0303bzip0032"},
        {"text", textFan(3), "xof 0303tzip0032"},
        // More than one 32 KiB block.
        {"long text", textFan(2000), "xof 0303tzip0032"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        const std::optional<MeshFile> plain = read(c.plain, error);
        ASSERT_TRUE(plain) << error;
        const std::optional<MeshFile> unpacked = read(compressedXFile(c.plain, c.header), error);
        ASSERT_TRUE(unpacked) << error;
        EXPECT_EQ(unpacked->positions, plain->positions);
        EXPECT_EQ(unpacked->faces, plain->faces);
    }
}

TEST(MeshFileTest, DamagedCompressedFilesAreRefused)
{
    // Each damaged copy starts from one compressed 40-triangle text file and is changed at fixed
    // byte offsets or cut short.
    const std::string packed = compressedXFile(textFan(40), "xof 0303tzip0032");
    std::string brokenData = packed;
    for (size_t i = 40; i < 60; ++i)
        brokenData[i] = char(0xFF);
    std::string noMark = packed;
    noMark[24] = 'X';
    std::string smallerSize = packed;
    smallerSize[17] = smallerSize[18] = smallerSize[19] = 0;
    smallerSize[16] = 20;
    const struct
    {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"broken deflate data", brokenData},
        {"cut off", packed.substr(0, packed.size() - 12)},
        {"header only", packed.substr(0, 18)},
        {"block without its mark", noMark},
        {"more data than the size says", smallerSize},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_FALSE(read(c.bytes, error));
        // Each refusal must also give a reason.
        EXPECT_FALSE(error.empty());
    }
}
