// Draws the depth pass's ramp textures "rampred.dds", "rampgreen.dds" and "rampblue.dds" into the
// folder given: 256 x 1 X8R8G8B8 pictures without mip levels whose texel i holds i in the ramp's
// own channel. Sampled with wrapping and point filtering, a ramp gives the fractional part of its
// coordinate in 8 bits.
#include "ddsheader.h"

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr uint32_t width = 256;

// Texel i holds i in the channel at channelShift.
std::vector<uint8_t> encodeRamp(int channelShift)
{
    std::vector<uint8_t> bytes = ddsFileWithHeader(width, 1, false);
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
