/*
 * Converts between an RgbaImage, with four bytes per texel (red, green, blue, alpha), and the
 * packed bytes of a texture format. Uncompressed formats are converted texel by texel. Encoding
 * picks one template instance per format, so the format switch runs once per picture, while
 * decoding switches on every texel. Formats for which dxtcodec::blockBytes is nonzero go through
 * 4x4 blocks instead. On encode the edge blocks are padded from the picture; on decode the texels
 * past the edge are dropped. imageBytes sizes the output in both directions, and decode refuses
 * input shorter than that.
 */
#include "texelcodec.h"

#include "dxtcodec.h"

#include <algorithm>

namespace {

// Zero marks a format with no per-texel layout here; supported and imageBytes both rely on that
// zero.
constexpr int bytesPerTexel(D3DFORMAT format)
{
    switch (format) {
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8:
        return 4;
    case D3DFMT_R5G6B5:
    case D3DFMT_X1R5G5B5:
    case D3DFMT_V8U8:
        return 2;
    case D3DFMT_A8:
    case D3DFMT_L8:
        return 1;
    default:
        return 0;
    }
}

int scaleDown(int value, int maximum)
{
    // Narrows an 8-bit channel to 0..maximum, rounding to nearest: 200 to five bits gives (6200 +
    // 127) / 255 = 24.
    return (value * maximum + 127) / 255;
}

int scaleUp(int value, int maximum)
{
    // Widens back to 0..255, rounding to nearest: 24 of 31 gives (6120 + 15) / 31 = 197, so 200
    // round-trips to 197. 0 and maximum map exactly to 0 and 255.
    return (value * 255 + maximum / 2) / maximum;
}

template <D3DFORMAT format> void encodeTexel(const uint8_t* rgba, uint8_t* out)
{
    if constexpr (format == D3DFMT_A8R8G8B8 || format == D3DFMT_X8R8G8B8) {
        // In memory the order is blue, green, red, then alpha.
        out[0] = rgba[2];
        out[1] = rgba[1];
        out[2] = rgba[0];
        out[3] = format == D3DFMT_A8R8G8B8 ? rgba[3] : 255;
    } else if constexpr (format == D3DFMT_R5G6B5) {
        // Red takes bits 11-15, green bits 5-10 and blue bits 0-4; the 16-bit value is stored low
        // byte first.
        const int value =
            (scaleDown(rgba[0], 31) << 11) | (scaleDown(rgba[1], 63) << 5) | scaleDown(rgba[2], 31);
        out[0] = uint8_t(value);
        out[1] = uint8_t(value >> 8);
    } else if constexpr (format == D3DFMT_X1R5G5B5) {
        // The top bit is set in every texel written; decode ignores it.
        const int value = 0x8000 | (scaleDown(rgba[0], 31) << 10) | (scaleDown(rgba[1], 31) << 5) |
                          scaleDown(rgba[2], 31);
        out[0] = uint8_t(value);
        out[1] = uint8_t(value >> 8);
    } else if constexpr (format == D3DFMT_A8) {
        out[0] = rgba[3];
    } else if constexpr (format == D3DFMT_L8) {
        // The weights sum to 1024, so white gives 255 * 1024 >> 10 = 255.
        out[0] = uint8_t((306 * rgba[0] + 601 * rgba[1] + 117 * rgba[2]) >> 10);
    } else if constexpr (format == D3DFMT_V8U8) {
        // The difference lies in -128..127, so int8_t holds it exactly; the byte stored is its
        // two's-complement pattern, and 0 becomes 0x80.
        out[0] = uint8_t(int8_t(rgba[0] - 128));
        out[1] = uint8_t(int8_t(rgba[1] - 128));
    }
}

// Every texel of the picture in one format, the format chosen once for the whole loop.
template <D3DFORMAT format> void encodeTexels(const RgbaImage& image, uint8_t* out)
{
    constexpr size_t texelSize = size_t(bytesPerTexel(format));
    const uint8_t* rgba = image.bytes().data();
    // The picture's bytes are walked as one run of width * height texels of 4 bytes, the same
    // texel count imageBytes sized out for.
    const size_t count = size_t(image.width()) * size_t(image.height());
    for (size_t i = 0; i < count; ++i)
        encodeTexel<format>(rgba + i * 4, out + i * texelSize);
}

// An unsupported format leaves rgba untouched; decode only reaches this after supported has
// passed.
void decodeTexel(const uint8_t* in, D3DFORMAT format, uint8_t* rgba)
{
    switch (format) {
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8:
        rgba[0] = in[2];
        rgba[1] = in[1];
        rgba[2] = in[0];
        rgba[3] = format == D3DFMT_A8R8G8B8 ? in[3] : 255;
        break;
    case D3DFMT_R5G6B5: {
        const int value = in[0] | (in[1] << 8);
        rgba[0] = uint8_t(scaleUp((value >> 11) & 31, 31));
        rgba[1] = uint8_t(scaleUp((value >> 5) & 63, 63));
        rgba[2] = uint8_t(scaleUp(value & 31, 31));
        rgba[3] = 255;
        break;
    }
    case D3DFMT_X1R5G5B5: {
        const int value = in[0] | (in[1] << 8);
        rgba[0] = uint8_t(scaleUp((value >> 10) & 31, 31));
        rgba[1] = uint8_t(scaleUp((value >> 5) & 31, 31));
        rgba[2] = uint8_t(scaleUp(value & 31, 31));
        rgba[3] = 255;
        break;
    }
    case D3DFMT_A8:
        // A8 carries no colour, so it reads back as black with the stored alpha.
        rgba[0] = rgba[1] = rgba[2] = 0;
        rgba[3] = in[0];
        break;
    case D3DFMT_L8:
        rgba[0] = rgba[1] = rgba[2] = in[0];
        rgba[3] = 255;
        break;
    case D3DFMT_V8U8:
        rgba[0] = uint8_t(int8_t(in[0]) + 128);
        rgba[1] = uint8_t(int8_t(in[1]) + 128);
        rgba[2] = rgba[3] = 255;
        break;
    default:
        break;
    }
}

// Copies the 4x4 block at (bx, by) out of the picture; texels beyond the edge repeat the last
// row and column.
void gatherBlock(const RgbaImage& image, int bx, int by, uint8_t* texels)
{
    for (int y = 0; y < 4; ++y) {
        // Clamping repeats the edge: for width 6, block column 1 covers x = 4..7, and x = 6 and 7
        // both read column 5.
        const int sy = std::min(by * 4 + y, image.height() - 1);
        for (int x = 0; x < 4; ++x) {
            const int sx = std::min(bx * 4 + x, image.width() - 1);
            std::copy_n(image.texel(sx, sy), 4, texels + (y * 4 + x) * 4);
        }
    }
}

} // namespace

namespace texelcodec {

bool supported(D3DFORMAT format)
{
    return bytesPerTexel(format) != 0 || dxtcodec::blockBytes(format) != 0;
}

size_t imageBytes(D3DFORMAT format, UINT width, UINT height)
{
    // Block formats round each side up to whole blocks: a 6x5 picture takes 2x2 blocks.
    if (const UINT blockBytes = dxtcodec::blockBytes(format))
        return size_t((width + 3) / 4) * size_t((height + 3) / 4) * blockBytes;
    return size_t(width) * size_t(height) * size_t(bytesPerTexel(format));
}

void encode(const RgbaImage& image, D3DFORMAT format, std::vector<uint8_t>& bytes)
{
    // For an unsupported format the size is 0 and nothing is written.
    bytes.resize(imageBytes(format, UINT(image.width()), UINT(image.height())));
    if (const UINT blockBytes = dxtcodec::blockBytes(format)) {
        const int columns = (image.width() + 3) / 4;
        const int rows = (image.height() + 3) / 4;
        uint8_t texels[64];
        for (int by = 0; by < rows; ++by) {
            for (int bx = 0; bx < columns; ++bx) {
                gatherBlock(image, bx, by, texels);
                // Blocks are stored row of blocks after row of blocks, left to right within a row.
                dxtcodec::encodeBlock(format, texels,
                                      bytes.data() + (size_t(by) * columns + bx) * blockBytes);
            }
        }
        return;
    }
    switch (format) {
    case D3DFMT_A8R8G8B8:
        return encodeTexels<D3DFMT_A8R8G8B8>(image, bytes.data());
    case D3DFMT_X8R8G8B8:
        return encodeTexels<D3DFMT_X8R8G8B8>(image, bytes.data());
    case D3DFMT_R5G6B5:
        return encodeTexels<D3DFMT_R5G6B5>(image, bytes.data());
    case D3DFMT_X1R5G5B5:
        return encodeTexels<D3DFMT_X1R5G5B5>(image, bytes.data());
    case D3DFMT_A8:
        return encodeTexels<D3DFMT_A8>(image, bytes.data());
    case D3DFMT_L8:
        return encodeTexels<D3DFMT_L8>(image, bytes.data());
    case D3DFMT_V8U8:
        return encodeTexels<D3DFMT_V8U8>(image, bytes.data());
    default:
        return;
    }
}

std::optional<RgbaImage> decode(const uint8_t* bytes, size_t size, int width, int height,
                                D3DFORMAT format)
{
    // Width and height are checked before the UINT casts, so a negative size is refused rather
    // than wrapping to a huge one.
    if (width <= 0 || height <= 0 || !supported(format) ||
        size < imageBytes(format, UINT(width), UINT(height)))
        return std::nullopt;
    RgbaImage image(width, height);
    if (const UINT blockBytes = dxtcodec::blockBytes(format)) {
        const int columns = (width + 3) / 4;
        const int rows = (height + 3) / 4;
        uint8_t texels[64];
        for (int by = 0; by < rows; ++by) {
            for (int bx = 0; bx < columns; ++bx) {
                dxtcodec::decodeBlock(format, bytes + (size_t(by) * columns + bx) * blockBytes,
                                      texels);
                // The bounds on y and x keep a partial edge block from writing texels outside the
                // picture.
                for (int y = 0; y < 4 && by * 4 + y < height; ++y) {
                    for (int x = 0; x < 4 && bx * 4 + x < width; ++x)
                        std::copy_n(texels + (y * 4 + x) * 4, 4,
                                    image.texel(bx * 4 + x, by * 4 + y));
                }
            }
        }
        return image;
    }
    const size_t texelSize = size_t(bytesPerTexel(format));
    const size_t count = size_t(width) * size_t(height);
    for (size_t i = 0; i < count; ++i)
        decodeTexel(bytes + i * texelSize, format, image.bytes().data() + i * 4);
    return image;
}

} // namespace texelcodec
