/*
 * Encodes and decodes 4x4 DXT blocks. encodeBlock and decodeBlock dispatch to a colour part shared
 * by all three formats and, for DXT3 and DXT5, an alpha part stored in the first eight bytes, with
 * the colour part in the last eight. The colour encoder fits two 5:6:5 endpoints along the main
 * axis of the used texels' colours, builds the same palette the decoder uses and picks the nearest
 * entry for each texel. Alpha is either 4 bits per texel or two 8-bit endpoints with 3-bit indices
 * into an interpolated palette.
 */
#include "dxtcodec.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace {

using Colour = std::array<int, 3>;

// Scales each 0..255 channel to 5, 6 and 5 bits with rounding: red 200 gives lround(24.3) = 24.
uint16_t pack565(const float* rgb)
{
    const int r = std::clamp(int(std::lround(rgb[0] * 31.0f / 255.0f)), 0, 31);
    const int g = std::clamp(int(std::lround(rgb[1] * 63.0f / 255.0f)), 0, 63);
    const int b = std::clamp(int(std::lround(rgb[2] * 31.0f / 255.0f)), 0, 31);
    return uint16_t((r << 11) | (g << 5) | b);
}

// Widens each channel by repeating its top bits in the low ones, so 31 becomes 255 and 0 stays 0;
// red 24 gives 192 | 6 = 198.
Colour unpack565(uint16_t value)
{
    const int r = (value >> 11) & 31;
    const int g = (value >> 5) & 63;
    const int b = value & 31;
    return {(r << 3) | (r >> 2), (g << 2) | (g >> 4), (b << 3) | (b >> 2)};
}

// The four (or three plus transparent) palette colours of a colour block.
std::array<Colour, 4> palette(uint16_t c0, uint16_t c1, bool fourColours)
{
    // In four-colour mode the extra entries sit at one third and two thirds between the endpoints,
    // rounded. Three-colour mode puts the midpoint at index 2 and black at index 3, which the
    // decoder pairs with zero alpha.
    const Colour a = unpack565(c0);
    const Colour b = unpack565(c1);
    std::array<Colour, 4> colours{a, b, {}, {}};
    for (int c = 0; c < 3; ++c) {
        if (fourColours) {
            colours[2][size_t(c)] = (2 * a[size_t(c)] + b[size_t(c)] + 1) / 3;
            colours[3][size_t(c)] = (a[size_t(c)] + 2 * b[size_t(c)] + 1) / 3;
        } else {
            colours[2][size_t(c)] = (a[size_t(c)] + b[size_t(c)]) / 2;
            colours[3][size_t(c)] = 0;
        }
    }
    return colours;
}

// Endpoints along the main axis of the block's colours (power iteration on the covariance).
void findEndpoints(const uint8_t* texels, const bool* used, float* low, float* high)
{
    // Only used texels count. With none, mean stays zero and both endpoints become black.
    float mean[3] = {};
    int count = 0;
    for (int i = 0; i < 16; ++i) {
        if (!used[i])
            continue;
        for (int c = 0; c < 3; ++c)
            mean[c] += texels[i * 4 + c];
        ++count;
    }
    for (float& m : mean)
        m /= float(std::max(count, 1));
    // Holds the upper triangle of the symmetric 3x3 covariance: xx, xy, xz, yy, yz, zz.
    float covariance[6] = {};
    for (int i = 0; i < 16; ++i) {
        if (!used[i])
            continue;
        const float d[3] = {texels[i * 4] - mean[0], texels[i * 4 + 1] - mean[1],
                            texels[i * 4 + 2] - mean[2]};
        covariance[0] += d[0] * d[0];
        covariance[1] += d[0] * d[1];
        covariance[2] += d[0] * d[2];
        covariance[3] += d[1] * d[1];
        covariance[4] += d[1] * d[2];
        covariance[5] += d[2] * d[2];
    }
    // Four multiply-and-normalise steps starting from (1,1,1) turn the axis toward the direction
    // of largest variance. A near-zero product, as in a flat block, keeps the previous axis.
    float axis[3] = {1.0f, 1.0f, 1.0f};
    for (int iteration = 0; iteration < 4; ++iteration) {
        const float next[3] = {
            covariance[0] * axis[0] + covariance[1] * axis[1] + covariance[2] * axis[2],
            covariance[1] * axis[0] + covariance[3] * axis[1] + covariance[4] * axis[2],
            covariance[2] * axis[0] + covariance[4] * axis[1] + covariance[5] * axis[2]};
        const float length = std::sqrt(next[0] * next[0] + next[1] * next[1] + next[2] * next[2]);
        if (length < 1e-6f)
            break;
        for (int c = 0; c < 3; ++c)
            axis[c] = next[c] / length;
    }
    // The extreme projections on the axis, mapped back to RGB and clamped, become the endpoints.
    float minimum = 1e9f;
    float maximum = -1e9f;
    for (int i = 0; i < 16; ++i) {
        if (!used[i])
            continue;
        const float t = (texels[i * 4] - mean[0]) * axis[0] +
                        (texels[i * 4 + 1] - mean[1]) * axis[1] +
                        (texels[i * 4 + 2] - mean[2]) * axis[2];
        minimum = std::min(minimum, t);
        maximum = std::max(maximum, t);
    }
    if (count == 0)
        minimum = maximum = 0.0f;
    for (int c = 0; c < 3; ++c) {
        low[c] = std::clamp(mean[c] + axis[c] * minimum, 0.0f, 255.0f);
        high[c] = std::clamp(mean[c] + axis[c] * maximum, 0.0f, 255.0f);
    }
}

void encodeColourBlock(const uint8_t* texels, uint8_t* block, bool allowTransparent)
{
    bool used[16];
    bool transparent = false;
    for (int i = 0; i < 16; ++i) {
        // With transparency allowed, texels whose alpha is below 128 are left out of the fit and
        // get index 3.
        used[i] = !allowTransparent || texels[i * 4 + 3] >= 128;
        transparent = transparent || !used[i];
    }
    float low[3];
    float high[3];
    findEndpoints(texels, used, low, high);
    uint16_t c0 = pack565(high);
    uint16_t c1 = pack565(low);
    // Four-colour blocks need c0 > c1, three-colour ones c0 <= c1.
    if (transparent ? c0 > c1 : c0 < c1)
        std::swap(c0, c1);
    // Equal endpoints would read as three-colour mode, so an opaque block nudges them apart: c1
    // drops by one, or, when both are 0, c0 becomes 1.
    if (!transparent && c0 == c1) {
        if (c1 > 0)
            --c1;
        else
            ++c0;
    }
    const std::array<Colour, 4> colours = palette(c0, c1, !transparent);
    uint32_t indices = 0;
    for (int i = 0; i < 16; ++i) {
        // Index 3 is the default, so an unused texel in a transparent block keeps it; such blocks
        // search only indices 0 to 2.
        uint32_t best = 3;
        if (used[i]) {
            int bestDistance = 1 << 30;
            const int candidates = transparent ? 3 : 4;
            for (int k = 0; k < candidates; ++k) {
                int distance = 0;
                for (int c = 0; c < 3; ++c) {
                    const int d = texels[i * 4 + c] - colours[size_t(k)][size_t(c)];
                    distance += d * d;
                }
                if (distance < bestDistance) {
                    bestDistance = distance;
                    best = uint32_t(k);
                }
            }
        }
        // Two bits per texel, with texel 0 in the lowest bits.
        indices |= best << (2 * i);
    }
    // Endpoints are stored low byte first.
    block[0] = uint8_t(c0);
    block[1] = uint8_t(c0 >> 8);
    block[2] = uint8_t(c1);
    block[3] = uint8_t(c1 >> 8);
    std::memcpy(block + 4, &indices, 4);
}

void decodeColourBlock(const uint8_t* block, uint8_t* texels, bool allowThreeColours)
{
    const uint16_t c0 = uint16_t(block[0] | (block[1] << 8));
    const uint16_t c1 = uint16_t(block[2] | (block[3] << 8));
    // DXT3 and DXT5 pass false, so their colour part is always read in four-colour mode whatever
    // the endpoint order.
    const bool fourColours = !allowThreeColours || c0 > c1;
    const std::array<Colour, 4> colours = palette(c0, c1, fourColours);
    uint32_t indices = 0;
    std::memcpy(&indices, block + 4, 4);
    for (int i = 0; i < 16; ++i) {
        const uint32_t index = (indices >> (2 * i)) & 3;
        for (int c = 0; c < 3; ++c)
            texels[i * 4 + c] = uint8_t(colours[index][size_t(c)]);
        // Alpha is written here even for DXT3 and DXT5; decodeBlock overwrites it afterwards with
        // the alpha part.
        texels[i * 4 + 3] = !fourColours && index == 3 ? 0 : 255;
    }
}

void encodeExplicitAlpha(const uint8_t* texels, uint8_t* block)
{
    for (int i = 0; i < 16; i += 2) {
        // Rounds 0..255 to 4 bits, two texels per byte with the first in the low nibble. Alpha 200
        // gives (3000 + 127) / 255 = 12, which decodes as 12 * 17 = 204.
        const int a = (texels[i * 4 + 3] * 15 + 127) / 255;
        const int b = (texels[(i + 1) * 4 + 3] * 15 + 127) / 255;
        block[i / 2] = uint8_t(a | (b << 4));
    }
}

void decodeExplicitAlpha(const uint8_t* block, uint8_t* texels)
{
    for (int i = 0; i < 16; ++i) {
        const int value = (block[i / 2] >> (4 * (i & 1))) & 15;
        texels[i * 4 + 3] = uint8_t(value * 17);
    }
}

std::array<int, 8> alphaPalette(int a0, int a1)
{
    std::array<int, 8> values{a0, a1};
    // a0 > a1 selects six interpolated values between the endpoints, rounded: endpoints 255 and 0
    // give (6 * 255 + 3) / 7 = 219 at index 2. Otherwise four interpolated values follow the
    // endpoints, then fixed 0 and 255.
    if (a0 > a1) {
        for (int k = 1; k < 7; ++k)
            values[size_t(k + 1)] = ((7 - k) * a0 + k * a1 + 3) / 7;
    } else {
        for (int k = 1; k < 5; ++k)
            values[size_t(k + 1)] = ((5 - k) * a0 + k * a1 + 2) / 5;
        values[6] = 0;
        values[7] = 255;
    }
    return values;
}

void encodeInterpolatedAlpha(const uint8_t* texels, uint8_t* block)
{
    int minimum = 255;
    int maximum = 0;
    for (int i = 0; i < 16; ++i) {
        minimum = std::min(minimum, int(texels[i * 4 + 3]));
        maximum = std::max(maximum, int(texels[i * 4 + 3]));
    }
    // Eight-value mode: a0 > a1.
    const int a0 = maximum == minimum ? std::min(255, maximum + 1) : maximum;
    const int a1 = maximum == minimum && maximum == 255 ? 254 : minimum;
    const std::array<int, 8> values = alphaPalette(a0, a1);
    uint64_t indices = 0;
    for (int i = 0; i < 16; ++i) {
        int best = 0;
        int bestDistance = 1 << 30;
        for (int k = 0; k < 8; ++k) {
            const int distance = std::abs(texels[i * 4 + 3] - values[size_t(k)]);
            if (distance < bestDistance) {
                bestDistance = distance;
                best = k;
            }
        }
        // Three bits per texel, 48 bits in all, written below as six bytes, low byte first.
        indices |= uint64_t(best) << (3 * i);
    }
    block[0] = uint8_t(a0);
    block[1] = uint8_t(a1);
    for (int b = 0; b < 6; ++b)
        block[2 + b] = uint8_t(indices >> (8 * b));
}

void decodeInterpolatedAlpha(const uint8_t* block, uint8_t* texels)
{
    // Reads either mode, though encodeInterpolatedAlpha only writes the eight-value one.
    const std::array<int, 8> values = alphaPalette(block[0], block[1]);
    uint64_t indices = 0;
    for (int b = 0; b < 6; ++b)
        indices |= uint64_t(block[2 + b]) << (8 * b);
    for (int i = 0; i < 16; ++i)
        texels[i * 4 + 3] = uint8_t(values[(indices >> (3 * i)) & 7]);
}

} // namespace

namespace dxtcodec {

UINT blockBytes(D3DFORMAT format)
{
    switch (format) {
    case D3DFMT_DXT1:
        return 8;
    case D3DFMT_DXT3:
    case D3DFMT_DXT5:
        return 16;
    default:
        return 0;
    }
}

void encodeBlock(D3DFORMAT format, const uint8_t* texels, uint8_t* block)
{
    if (format == D3DFMT_DXT1) {
        encodeColourBlock(texels, block, true);
        return;
    }
    // Every format other than DXT1 and DXT3 takes the interpolated-alpha path here.
    if (format == D3DFMT_DXT3)
        encodeExplicitAlpha(texels, block);
    else
        encodeInterpolatedAlpha(texels, block);
    encodeColourBlock(texels, block + 8, false);
}

void decodeBlock(D3DFORMAT format, const uint8_t* block, uint8_t* texels)
{
    if (format == D3DFMT_DXT1) {
        decodeColourBlock(block, texels, true);
        return;
    }
    // Colour goes first because it writes alpha 255, which the alpha part then replaces.
    decodeColourBlock(block + 8, texels, false);
    if (format == D3DFMT_DXT3)
        decodeExplicitAlpha(block, texels);
    else
        decodeInterpolatedAlpha(block, texels);
}

} // namespace dxtcodec
