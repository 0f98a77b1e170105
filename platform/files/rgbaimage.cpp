/*
 * Converts decoded images to top-down RGBA and resamples RGBA pictures. fromImage flips the row
 * order and expands 24-bit, palette and grey rows to four bytes per texel. boxResized averages the
 * source area each target texel covers, with an integer path for exact halving; pointResized
 * samples at texel centres, and placed copies without scaling. Each result starts from the
 * constructor's zero-filled buffer.
 */
#include "rgbaimage.h"

#include "data/image.h"

#include <algorithm>

namespace {

// The source span [begin, end) in source texels that target texel i of count covers.
struct Span
{
    double begin;
    double end;
};

// Divides the source extent evenly: 10 source rows into 3 give row 1 the span [3.33, 6.67).
Span coveredSpan(int i, int count, int sourceCount)
{
    const double scale = double(sourceCount) / double(count);
    return {i * scale, (i + 1) * scale};
}

} // namespace

RgbaImage::RgbaImage(int width, int height)
    : imageWidth(width), imageHeight(height), texels(size_t(width) * size_t(height) * 4, 0)
{
}

RgbaImage RgbaImage::fromImage(const Image& image)
{
    RgbaImage result(image.width(), image.height());
    // An 8-bit image that is not greyscale holds palette indices; 8-bit grey copies one byte to
    // all three channels.
    const bool palette = image.bitsPerPixel() == 8 && !image.isGrayScale();
    for (int y = 0; y < image.height(); ++y) {
        // Image rows run bottom-up.
        const int sourceRow = image.height() - 1 - y;
        const uint8_t* row = image.row(sourceRow);
        const uint8_t* alpha = image.alphaRow(sourceRow);
        uint8_t* out = result.texel(0, y);
        for (int x = 0; x < image.width(); ++x, out += 4) {
            if (image.bitsPerPixel() == 24) {
                // 24-bit rows hold blue, green and red, so the bytes are reordered.
                out[0] = row[x * 3 + 2];
                out[1] = row[x * 3 + 1];
                out[2] = row[x * 3];
            } else if (palette) {
                const ImageColor colour = image.paletteColor(row[x]);
                out[0] = colour.r;
                out[1] = colour.g;
                out[2] = colour.b;
            } else {
                out[0] = out[1] = out[2] = row[x];
            }
            // Without an alpha row the texel is opaque.
            out[3] = alpha ? alpha[x] : 255;
        }
    }
    return result;
}

RgbaImage RgbaImage::boxResized(int width, int height) const
{
    RgbaImage result(width, height);
    // Only exact halving takes this path; odd sides go through the general filter.
    if (width * 2 == imageWidth && height * 2 == imageHeight) {
        // The common mip step: four texels into one, in integers.
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const uint8_t* a = texel(2 * x, 2 * y);
                const uint8_t* b = texel(2 * x, 2 * y + 1);
                uint8_t* out = result.texel(x, y);
                for (int c = 0; c < 4; ++c)
                    out[c] = uint8_t((a[c] + a[c + 4] + b[c] + b[c + 4] + 2) / 4);
            }
        }
        return result;
    }
    for (int y = 0; y < height; ++y) {
        const Span rows = coveredSpan(y, height, imageHeight);
        const int firstRow = int(rows.begin);
        // The small offset keeps a span that ends exactly on a boundary from taking in the next
        // row.
        const int lastRow = std::min(imageHeight - 1, int(rows.end - 1e-9));
        for (int x = 0; x < width; ++x) {
            const Span columns = coveredSpan(x, width, imageWidth);
            const int firstColumn = int(columns.begin);
            const int lastColumn = std::min(imageWidth - 1, int(columns.end - 1e-9));
            double sum[4] = {};
            double weightSum = 0.0;
            for (int sy = firstRow; sy <= lastRow; ++sy) {
                // Weights are the overlap lengths: the span [3.33, 6.67) weighs rows 3 to 6 by
                // 0.67, 1, 1 and 0.67. When enlarging, a span lies inside one texel, so the result
                // is that texel.
                const double wy = std::min(rows.end, sy + 1.0) - std::max(rows.begin, double(sy));
                for (int sx = firstColumn; sx <= lastColumn; ++sx) {
                    const double wx =
                        std::min(columns.end, sx + 1.0) - std::max(columns.begin, double(sx));
                    const double weight = wx * wy;
                    const uint8_t* source = texel(sx, sy);
                    for (int c = 0; c < 4; ++c)
                        sum[c] += source[c] * weight;
                    weightSum += weight;
                }
            }
            uint8_t* out = result.texel(x, y);
            for (int c = 0; c < 4; ++c)
                out[c] = uint8_t(std::clamp(sum[c] / weightSum + 0.5, 0.0, 255.0));
        }
    }
    return result;
}

RgbaImage RgbaImage::pointResized(int width, int height) const
{
    RgbaImage result(width, height);
    for (int y = 0; y < height; ++y) {
        // Samples at the texel centre: halving 4 columns to 2 reads columns 1 and 3. The min
        // guards against floating-point error at the edge.
        const int sy = std::min(imageHeight - 1, int((y + 0.5) * imageHeight / height));
        for (int x = 0; x < width; ++x) {
            const int sx = std::min(imageWidth - 1, int((x + 0.5) * imageWidth / width));
            std::copy_n(texel(sx, sy), 4, result.texel(x, y));
        }
    }
    return result;
}

RgbaImage RgbaImage::placed(int width, int height) const
{
    RgbaImage result(width, height);
    // Texels outside the copied area stay transparent black from the constructor.
    const int columns = std::min(width, imageWidth);
    for (int y = 0; y < std::min(height, imageHeight); ++y)
        std::copy_n(texel(0, y), size_t(columns) * 4, result.texel(0, y));
    return result;
}
