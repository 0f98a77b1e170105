// Draws the depth pass's ramp textures "rampred.dds", "rampgreen.dds" and "rampblue.dds" into the
// folder given: 256 x 1 X8R8G8B8 pictures without mip levels whose texel i holds i in the ramp's
// own channel. Sampled with wrapping and point filtering, a ramp gives the fractional part of its
// coordinate in 8 bits.
#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr uint32_t width = 256;

void putDword(std::vector<uint8_t>& bytes, size_t offset, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[offset + size_t(i)] = uint8_t(value >> (8 * i));
}

// "DDS ", the 124-byte header, then the texels as blue, green, red, unused.
std::vector<uint8_t> encodeRamp(int channelShift)
{
    std::vector<uint8_t> bytes(128 + width * 4, 0);
    const char magic[4] = {'D', 'D', 'S', ' '};
    std::copy(magic, magic + 4, bytes.begin());
    putDword(bytes, 4, 124);
    putDword(bytes, 8, 0x100F); // caps, height, width, pitch and pixel format are valid
    putDword(bytes, 12, 1);     // height
    putDword(bytes, 16, width);
    putDword(bytes, 20, width * 4);
    putDword(bytes, 76, 32);   // pixel format size
    putDword(bytes, 80, 0x40); // RGB without alpha
    putDword(bytes, 88, 32);
    putDword(bytes, 92, 0x00FF0000);
    putDword(bytes, 96, 0x0000FF00);
    putDword(bytes, 100, 0x000000FF);
    putDword(bytes, 108, 0x1000); // a texture
    for (uint32_t i = 0; i < width; ++i)
        putDword(bytes, 128 + 4 * i, i << channelShift);
    return bytes;
}

bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(file.flush());
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: drawramps <enginefiles folder>\n");
        return 2;
    }
    const std::string folder = argv[1];
    struct Ramp
    {
        const char* name;
        int shift;
    };
    for (const Ramp& ramp :
         {Ramp{"rampred.dds", 16}, Ramp{"rampgreen.dds", 8}, Ramp{"rampblue.dds", 0}}) {
        if (!writeFile(folder + "/" + ramp.name, encodeRamp(ramp.shift))) {
            std::fprintf(stderr, "drawramps: cannot write %s into %s\n", ramp.name, argv[1]);
            return 1;
        }
    }
    return 0;
}
