// Feeds arbitrary bytes to the picture reader: the first byte picks the format (0 lets the
// reader find it from the content, and probes the file first), the rest is the file. A picture
// that loads is read back through its rows, pixels and alpha, which must agree with each other.
#include "data/image.h"

#include <cstddef>
#include <cstdint>

namespace {

// The colour the row bytes give for the last pixel of row y.
ImageColor colourFromRow(const Image& picture, int y)
{
    const int x = picture.width() - 1;
    const uint8_t* row = picture.row(y);
    ImageColor colour = picture.bitsPerPixel() == 8
                            ? picture.paletteColor(row[x])
                            : ImageColor{row[3 * x + 2], row[3 * x + 1], row[3 * x], 255};
    const uint8_t* alpha = picture.alphaRow(y);
    colour.a = alpha ? alpha[x] : 255;
    return colour;
}

bool same(ImageColor a, ImageColor b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

} // namespace

// AddressSanitizer keeps up to 256 MB of freed memory to catch late uses. Every input here frees
// all its picture memory again, tens of MB, so such a quarantine alone would double the
// resident memory of a run.
extern "C" const char* __asan_default_options()
{
    return "quarantine_size_mb=32";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const auto format = Image::Format(data[0] % (int(Image::Format::Ras) + 1));
    if (format == Image::Format::Unknown) {
        const Image probing;
        if (!probing.probeFromMemory(data + 1, size - 1) && probing.lastError().empty())
            __builtin_trap();
    }
    Image picture;
    if (!picture.loadFromMemory(data + 1, size - 1, format)) {
        if (picture.isValid() || picture.lastError().empty())
            __builtin_trap();
        return 0;
    }
    if (!Image::fitsLimits(picture.width(), picture.height()))
        __builtin_trap();
    for (int y = 0; y < picture.height(); ++y)
        if (!same(colourFromRow(picture, y), picture.pixelColor(picture.width() - 1, y)))
            __builtin_trap();
    if (!same(picture.pixelColor(-1, picture.height()), picture.pixelColor(0, 0)))
        __builtin_trap();
    return 0;
}
