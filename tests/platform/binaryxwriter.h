// Test helper: writes the binary form of a .x file with 32-bit floats, token by token, and the
// compressed form of any .x file, so tests and fuzz seeds need no binary files.
#pragma once

#include <bit>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <zlib.h>

// After the header, a stream of little-endian WORD token ids, each followed by its data.
class BinaryXWriter
{
public:
    BinaryXWriter& name(std::string_view text)
    {
        token(1);
        dword(uint32_t(text.size()));
        bytes += text;
        return *this;
    }
    // A quoted string ends with the separator that follows it in text, as a token of its own.
    BinaryXWriter& string(std::string_view text)
    {
        token(2);
        dword(uint32_t(text.size()));
        bytes += text;
        return token(20);
    }
    BinaryXWriter& integers(std::initializer_list<uint32_t> values)
    {
        token(6);
        dword(uint32_t(values.size()));
        for (uint32_t value : values)
            dword(value);
        return *this;
    }
    BinaryXWriter& floats(std::initializer_list<float> values)
    {
        token(7);
        dword(uint32_t(values.size()));
        for (float value : values)
            dword(std::bit_cast<uint32_t>(value));
        return *this;
    }
    BinaryXWriter& open() { return token(10); }
    BinaryXWriter& close() { return token(11); }

    const std::string& contents() const { return bytes; }

private:
    BinaryXWriter& token(uint16_t id)
    {
        bytes += char(id & 0xFF);
        bytes += char(id >> 8);
        return *this;
    }
    void dword(uint32_t value)
    {
        for (int shift = 0; shift < 32; shift += 8)
            bytes += char((value >> shift) & 0xFF);
    }

    std::string bytes = "xof 0303bin 0032";
};

// Two triangles under a frame moved 10 along x, with normals and texture coordinates; face 0
// uses material 0, face 1 the textured material 1 ("stone.jpg").
inline std::string binaryQuadMesh()
{
    BinaryXWriter x;
    x.name("Frame").name("Root").open();
    x.name("FrameTransformMatrix").open();
    x.floats({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 10, 0, 0, 1}).close();
    x.name("Mesh").name("quad").open();
    x.integers({4}).floats({0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 1});
    x.integers({2, 3, 0, 2, 1, 3, 1, 2, 3});
    x.name("MeshNormals").open();
    x.integers({1}).floats({0, 0, -1}).integers({2, 3, 0, 0, 0, 3, 0, 0, 0}).close();
    x.name("MeshTextureCoords").open();
    x.integers({4}).floats({0, 1, 1, 1, 0, 0, 1, 0.25f}).close();
    x.name("MeshMaterialList").open().integers({2, 2, 0, 1});
    x.name("Material").open().floats({1, 0, 0, 1, 5, 0.1f, 0.2f, 0.3f, 0, 0, 0}).close();
    x.name("Material").open().floats({0, 1, 0, 0.5f, 0, 0, 0, 0, 0, 0, 0});
    x.name("TextureFilename").open().string("stone.jpg").close();
    x.close(); // Material
    x.close(); // MeshMaterialList
    x.close(); // Mesh
    x.close(); // Frame
    return x.contents();
}

// The compressed form of a text or binary file under compressedHeader ("xof 0303tzip0032" or
// "...bzip..."): the size of the whole uncompressed file, then the body in blocks of at most
// 32 KiB, each a word of its uncompressed size, a word of its compressed size, "CK" and raw
// deflate data.
inline std::string compressedXFile(const std::string& file, std::string_view compressedHeader)
{
    auto putWord = [](std::string& out, uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            out += char((value >> (8 * i)) & 0xFF);
    };
    std::string out(compressedHeader);
    putWord(out, uint32_t(file.size()), 4);
    constexpr size_t blockSize = 32768;
    for (size_t start = 16; start < file.size(); start += blockSize) {
        const std::string_view block = std::string_view(file).substr(start, blockSize);
        z_stream stream{};
        deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
        std::string deflated(deflateBound(&stream, uLong(block.size())), '\0');
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(block.data()));
        stream.avail_in = uInt(block.size());
        stream.next_out = reinterpret_cast<Bytef*>(deflated.data());
        stream.avail_out = uInt(deflated.size());
        deflate(&stream, Z_FINISH);
        deflated.resize(stream.total_out);
        deflateEnd(&stream);
        putWord(out, uint32_t(block.size()), 2);
        putWord(out, uint32_t(deflated.size() + 2), 2);
        out += "CK" + deflated;
    }
    return out;
}
