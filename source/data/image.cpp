/*
 * Holds a picture as 8-bit palette indices or as 24-bit pixels stored blue, green, red, with an
 * optional alpha plane of one byte per pixel. It loads, probes, saves and edits that picture.
 * Loading reads the file whole once detectFormat has recognised its first bytes. decode then hands
 * PNG and JPEG to their own codecs and every other format to the ImageMagick codec, decoding into
 * a fresh Image that replaces this one only on success. Edits on a palette that is not the grey
 * ramp either change the palette or first raise the picture to 24 bits. Failures store their text
 * through fail, which const methods also use.
 */
#include "data/image.h"

#include "data/imageresampler.h"
#include "data/jpegcodec.h"
#include "data/magickcodec.h"
#include "data/pngcodec.h"
#include "data/wholefile.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

// Larger files are not read: no picture within the size limits needs more.
constexpr long maximumFileSize = 1L << 30;

// The size test comes first, so a short buffer is never read past its end.
bool startsWith(const uint8_t* data, size_t size, std::initializer_list<uint8_t> magic)
{
    return size >= magic.size() && std::equal(magic.begin(), magic.end(), data);
}

bool endsWith(const uint8_t* data, size_t size, std::initializer_list<uint8_t> marker)
{
    return size >= marker.size() &&
           std::equal(marker.begin(), marker.end(), data + size - marker.size());
}

bool isPnm(const uint8_t* data, size_t size)
{
    // The format is "P" and a digit 1 to 6, then whitespace or "#". strchr also matches the
    // string's terminating zero, so a zero third byte is excluded separately.
    return size >= 3 && data[0] == 'P' && data[1] >= '1' && data[1] <= '6' &&
           std::strchr(" \t\r\n#", data[2]) != nullptr && data[2] != 0;
}

bool isIco(const uint8_t* data, size_t size)
{
    // The file starts with two zero bytes and type 1, and the count in bytes 4 and 5 is not zero.
    return size >= 6 && startsWith(data, size, {0, 0, 1, 0}) && (data[4] | data[5]) != 0;
}

bool isPcx(const uint8_t* data, size_t size)
{
    // A PCX file passes only when its 128-byte header is complete and its first four fields hold
    // allowed values.
    return size >= 128 && data[0] == 0x0A && data[1] <= 5 && data[1] != 1 && data[2] <= 1 &&
           (data[3] == 1 || data[3] == 2 || data[3] == 4 || data[3] == 8);
}

// TGA has no magic bytes: the header's image type, colour map and pixel depth must fit.
bool isTga(const uint8_t* data, size_t size)
{
    if (size < 18)
        return false;
    const uint8_t mapType = data[1];
    const uint8_t imageType = data[2];
    const uint8_t mapDepth = data[7];
    const uint8_t depth = data[16];
    const bool knownType = imageType == 1 || imageType == 2 || imageType == 3 || imageType == 9 ||
                           imageType == 10 || imageType == 11;
    const bool mapped = imageType == 1 || imageType == 9;
    const bool knownDepth = depth == 8 || depth == 15 || depth == 16 || depth == 24 || depth == 32;
    // A colour-mapped type needs map type 1 with a known entry depth; map type 0 is accepted only
    // for unmapped types.
    const bool mapFits = mapType == 0 ? !mapped
                                      : mapType == 1 && (mapDepth == 15 || mapDepth == 16 ||
                                                         mapDepth == 24 || mapDepth == 32);
    // Width (bytes 12 and 13) and height (bytes 14 and 15) must both be non-zero.
    const bool hasSize = (data[12] | data[13]) != 0 && (data[14] | data[15]) != 0;
    return knownType && knownDepth && mapFits && hasSize;
}

Image::Format detectFormat(const uint8_t* data, size_t size)
{
    using Format = Image::Format;
    // Fixed magic bytes are tested first. The tests on header shape, which accept more byte
    // patterns, come last, with TGA, the loosest, at the end.
    if (startsWith(data, size, {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}))
        return Format::Png;
    if (startsWith(data, size, {0xFF, 0xD8, 0xFF}))
        return Format::Jpeg;
    if (startsWith(data, size, {'B', 'M'}))
        return Format::Bmp;
    if (startsWith(data, size, {0, 0, 0, 0x0C, 'j', 'P', ' ', ' ', 0x0D, 0x0A, 0x87, 0x0A}))
        return Format::Jp2;
    if (startsWith(data, size, {0xFF, 0x4F, 0xFF, 0x51}))
        return Format::J2k;
    if (startsWith(data, size, {'I', 'I', 42, 0}) || startsWith(data, size, {'M', 'M', 0, 42}))
        return Format::Tiff;
    if (startsWith(data, size, {0x59, 0xA6, 0x6A, 0x95}))
        return Format::Ras;
    if (isPnm(data, size))
        return Format::Pnm;
    if (isIco(data, size))
        return Format::Ico;
    if (isPcx(data, size))
        return Format::Pcx;
    if (isTga(data, size))
        return Format::Tga;
    return Format::Unknown;
}

struct FileCloser
{
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// The header bytes the format is found from: the longest test (PCX) needs 128.
constexpr size_t headerSize = 128;

// What a probe reads of a large JPEG or PNG: its start, far beyond any header the program's
// pictures carry, and its end, where the end marker stands.
constexpr size_t probedHead = 256 * 1024;
constexpr size_t probedTail = 64;

// Reads a picture file whole, once its first bytes have shown a known format (or the caller
// named one): no file that is no picture is read further than its header. With endsOnly, a large
// JPEG or PNG is read as its head followed by its tail.
bool readPictureFile(const std::string& path, Image::Format& format, std::vector<uint8_t>& bytes,
                     std::string& error, bool endsOnly = false)
{
    // FileCloser closes the file on every return path.
    File file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        error = "cannot open \"" + path + "\"";
        return false;
    }
    uint8_t header[headerSize];
    const size_t headerRead = std::fread(header, 1, sizeof header, file.get());
    // A format named by the caller skips detection. An empty file reads no header and passes here;
    // decode later reports it as empty.
    if (format == Image::Format::Unknown && headerRead > 0) {
        format = detectFormat(header, headerRead);
        if (format == Image::Format::Unknown) {
            error = "\"" + path + "\" is not a picture of a known format";
            return false;
        }
    }
    if (std::fseek(file.get(), 0, SEEK_END) != 0) {
        error = "cannot read \"" + path + "\"";
        return false;
    }
    // The size comes from seeking to the end; the rewind below returns to the start for the real
    // read.
    const long size = std::ftell(file.get());
    if (size < 0 || size > maximumFileSize) {
        error = "\"" + path + "\" is not a readable picture file of allowed size";
        return false;
    }
    std::rewind(file.get());
    // A 10 MB JPEG probed this way is read into 262144 + 64 = 262208 bytes, with its last 64 bytes
    // placed right after the head.
    const bool headAndTail = endsOnly && size_t(size) > probedHead + probedTail &&
                             (format == Image::Format::Jpeg || format == Image::Format::Png);
    bytes.resize(headAndTail ? probedHead + probedTail : size_t(size));
    const size_t head = headAndTail ? probedHead : bytes.size();
    // A short read of either part counts as a failure.
    const bool read = std::fread(bytes.data(), 1, head, file.get()) == head &&
                      (!headAndTail ||
                       (std::fseek(file.get(), -long(probedTail), SEEK_END) == 0 &&
                        std::fread(bytes.data() + head, 1, probedTail, file.get()) == probedTail));
    if (!read)
        error = "cannot read \"" + path + "\"";
    return read;
}

uint8_t clampToByte(int value)
{
    return uint8_t(std::clamp(value, 0, 255));
}

uint8_t grey(ImageColor colour)
{
    // The weights sum to 1024, so the shift divides by their sum: white (255, 255, 255) stays 255.
    return uint8_t((306 * colour.r + 601 * colour.g + 117 * colour.b) >> 10);
}

uint8_t combine(uint8_t a, uint8_t b, Image::MixOperation operation)
{
    switch (operation) {
    case Image::MixOperation::Subtract:
        // The bytes are promoted to int, so 10 - 20 clamps to 0 instead of wrapping; Add likewise
        // stops at 255.
        return clampToByte(a - b);
    case Image::MixOperation::And:
        return a & b;
    case Image::MixOperation::Or:
        return a | b;
    case Image::MixOperation::Xor:
        return a ^ b;
    case Image::MixOperation::Add:
        break;
    }
    return clampToByte(a + b);
}

} // namespace

bool Image::fitsLimits(int64_t width, int64_t height)
{
    // The parameters are 64-bit, so width * height cannot overflow for any pair of int sides.
    return width > 0 && height > 0 && width <= maximumSide && height <= maximumSide &&
           width * height <= maximumPixels;
}

Image::Image()
{
    reset();
}

void Image::reset()
{
    pictureWidth = 0;
    pictureHeight = 0;
    bits = 0;
    pixels.clear();
    // shrink_to_fit returns the memory and does not only empty the vectors.
    pixels.shrink_to_fit();
    alphaPlane.clear();
    alphaPlane.shrink_to_fit();
    // Every reset picture has the grey ramp as its palette.
    useGreyPalette();
}

void Image::useGreyPalette()
{
    for (int i = 0; i < 256; ++i)
        palette[size_t(i)] = {uint8_t(i), uint8_t(i), uint8_t(i), 255};
    greyPalette = true;
}

bool Image::fail(std::string reason) const
{
    error = std::move(reason);
    return false;
}

bool Image::create(int width, int height, int bitsPerPixel)
{
    if (bitsPerPixel != 8 && bitsPerPixel != 24)
        return fail("pictures have 8 or 24 bits per pixel");
    if (!fitsLimits(width, height))
        return fail("a picture of " + std::to_string(width) + " x " + std::to_string(height) +
                    " pixels is not allowed");
    reset();
    pictureWidth = width;
    pictureHeight = height;
    bits = bitsPerPixel;
    // All bytes start at 0: black in either depth, since the palette is the grey ramp.
    pixels.assign(size_t(width) * size_t(height) * size_t(bitsPerPixel / 8), 0);
    return true;
}

bool Image::createFromArray(const uint8_t* source, int width, int height, int bitsPerPixel,
                            int sourceBytesPerRow, bool firstRowIsTop)
{
    if (!source || (bitsPerPixel != 24 && bitsPerPixel != 32))
        return fail("pixel arrays have 24 or 32 bits per pixel");
    const int channels = bitsPerPixel / 8;
    // The product is taken in 64 bits; the height is checked by create below.
    if (width <= 0 || int64_t(sourceBytesPerRow) < int64_t(width) * channels)
        return fail("the rows of the pixel array are too short");
    if (!create(width, height, 24))
        return false;
    if (channels == 4)
        alphaCreate();
    for (int y = 0; y < height; ++y) {
        // With firstRowIsTop the rows are reversed: at height 3, rows 0, 1 and 2 take source rows
        // 2, 1 and 0.
        const int sourceRow = firstRowIsTop ? height - 1 - y : y;
        const uint8_t* in = source + size_t(sourceRow) * size_t(sourceBytesPerRow);
        uint8_t* out = row(y);
        uint8_t* alphaOut = alphaRow(y);
        for (int x = 0; x < width; ++x, in += channels) {
            // The three colour bytes are copied in source order; a fourth byte goes to the alpha
            // plane.
            std::copy_n(in, 3, out + 3 * x);
            if (alphaOut)
                alphaOut[x] = in[3];
        }
    }
    return true;
}

void Image::clear(uint8_t value)
{
    std::fill(pixels.begin(), pixels.end(), value);
}

void Image::clearAlpha(uint8_t value)
{
    std::fill(alphaPlane.begin(), alphaPlane.end(), value);
}

bool Image::load(const std::string& path, Format format)
{
    std::vector<uint8_t> bytes;
    if (!readPictureFile(path, format, bytes, error)) {
        // A failed load leaves an empty picture, not the previous one.
        reset();
        return false;
    }
    return loadFromMemory(bytes.data(), bytes.size(), format);
}

bool Image::loadFromMemory(const uint8_t* data, size_t size, Format format,
                           DecoderWarnings warnings)
{
    // decode leaves this object untouched on failure; the reset makes the failure visible as an
    // empty picture.
    if (decode(data, size, format, warnings))
        return true;
    reset();
    return false;
}

bool Image::probe(const std::string& path) const
{
    Format format = Format::Unknown;
    std::vector<uint8_t> bytes;
    // endsOnly keeps a large JPEG or PNG from being read whole.
    return readPictureFile(path, format, bytes, error, true) &&
           probeFromMemory(bytes.data(), bytes.size());
}

bool Image::probeFromMemory(const uint8_t* data, size_t size) const
{
    if (!data || size == 0)
        return fail("the file is empty");
    switch (detectFormat(data, size)) {
    case Format::Jpeg:
        return JpegCodec::probe(data, size, error);
    case Format::Png:
        // A PNG counts as whole when it ends with the IEND chunk; it is not decoded.
        return endsWith(data, size, {0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82}) ||
               fail("PNG: the file is cut short");
    default: {
        Image decoded;
        // Other formats are decoded in full into a temporary, and its error text is kept.
        return decoded.loadFromMemory(data, size) || fail(decoded.lastError());
    }
    }
}

bool Image::decode(const uint8_t* data, size_t size, Format format, DecoderWarnings warnings)
{
    if (!data || size == 0)
        return fail("the file is empty");
    // A caller's format is trusted; only Unknown is detected from the bytes.
    if (format == Format::Unknown)
        format = detectFormat(data, size);
    Image decoded;
    bool done = false;
    switch (format) {
    case Format::Unknown:
        return fail("the file is not a picture of a known format");
    case Format::Png:
        done = PngCodec::decode(data, size, decoded, error);
        break;
    case Format::Jpeg:
        // libjpeg-turbo refuses CMYK, for which it gives no red, green and blue; ImageMagick
        // converts them.
        done = JpegCodec::decode(data, size, decoded, error, warnings) ||
               (JpegCodec::isCmyk(data, size) &&
                MagickCodec::decode(data, size, format, decoded, error));
        // A CMYK JPEG that JpegCodec refuses is retried through MagickCodec.
        break;
    default:
        done = MagickCodec::decode(data, size, format, decoded, error);
        break;
    }
    if (!done)
        return false;
    // Copied over so that the JPEG quality set on this picture survives the move.
    decoded.quality = quality;
    *this = std::move(decoded);
    // The move replaced every field, error included; clearing it leaves lastError empty after
    // success.
    error.clear();
    return true;
}

bool Image::save(const std::string& path, Format format) const
{
    std::vector<uint8_t> encoded;
    if (!encode(format, encoded))
        return false;
    std::string reason;
    // A write failure's reason from writeWholeFile becomes this picture's error.
    return writeWholeFile(path, encoded, &reason) || fail(reason);
}

bool Image::encode(Format format, std::vector<uint8_t>& encoded) const
{
    if (!isValid())
        return fail("an empty picture cannot be saved");
    switch (format) {
    case Format::Unknown:
        return fail("no format given for saving");
    case Format::Png:
        return PngCodec::encode(*this, encoded, error);
    case Format::Jpeg:
        return JpegCodec::encode(*this, quality, encoded, error);
    default:
        return MagickCodec::encode(*this, format, encoded, error);
    }
}

void Image::setJpegQuality(int value)
{
    quality = std::clamp(value, 0, 100);
}

ImageColor Image::pixelColor(int x, int y) const
{
    if (!isValid())
        return {};
    // Coordinates outside the picture read pixel (0, 0).
    if (!contains(x, y))
        x = y = 0;
    const size_t index = offset(x, y);
    ImageColor colour = colourAt(index);
    // The alpha plane uses the same pixel index as the colour data.
    colour.a = hasAlpha() ? alphaPlane[index] : 255;
    return colour;
}

ImageColor Image::colourAt(size_t index) const
{
    if (bits == 8)
        return palette[pixels[index]];
    const uint8_t* pixel = &pixels[3 * index];
    return {pixel[2], pixel[1], pixel[0], 255};
}

void Image::setPixelColor(int x, int y, ImageColor color, bool setAlpha)
{
    if (!contains(x, y))
        return;
    const size_t index = offset(x, y);
    if (bits == 8) {
        // An 8-bit picture stores the index of the palette entry nearest the colour.
        pixels[index] = nearestPaletteIndex(color);
    } else {
        uint8_t* pixel = &pixels[3 * index];
        pixel[0] = color.b;
        pixel[1] = color.g;
        pixel[2] = color.r;
    }
    if (setAlpha && hasAlpha())
        alphaPlane[index] = color.a;
}

uint8_t Image::pixelGray(int x, int y) const
{
    return grey(pixelColor(x, y));
}

uint8_t Image::nearestPaletteIndex(ImageColor color) const
{
    // The grey nearest to a colour is its rounded mean.
    if (greyPalette)
        return uint8_t((color.r + color.g + color.b + 1) / 3);
    int best = 0;
    int bestDistance = 1 << 30;
    // The loop stops early on an exact match; the strict < keeps the lowest index on ties.
    for (int i = 0; i < 256 && bestDistance > 0; ++i) {
        const ImageColor entry = palette[size_t(i)];
        const int dr = entry.r - color.r, dg = entry.g - color.g, db = entry.b - color.b;
        const int distance = dr * dr + dg * dg + db * db;
        if (distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return uint8_t(best);
}

ImageColor Image::paletteColor(int index) const
{
    return palette[size_t(std::clamp(index, 0, 255))];
}

void Image::setPaletteColor(int index, ImageColor color)
{
    if (index < 0 || index > 255)
        return;
    // Palette entries are always opaque; transparency lives only in the alpha plane.
    color.a = 255;
    palette[size_t(index)] = color;
    // Whether the palette is still the grey ramp decides the fast paths in nearestPaletteIndex,
    // resample, negative, light and mix.
    updateGreyPalette();
}

void Image::updateGreyPalette()
{
    greyPalette = true;
    for (int i = 0; i < 256 && greyPalette; ++i) {
        const ImageColor entry = palette[size_t(i)];
        greyPalette = entry.r == i && entry.g == i && entry.b == i;
    }
}

bool Image::alphaCreate()
{
    if (!isValid())
        return fail("an empty picture has no alpha");
    // An existing plane is kept; a new one starts fully opaque.
    if (!hasAlpha())
        alphaPlane.assign(size_t(pictureWidth) * size_t(pictureHeight), 255);
    return true;
}

uint8_t Image::alpha(int x, int y) const
{
    if (!hasAlpha())
        return 255;
    if (!contains(x, y))
        x = y = 0;
    return alphaPlane[offset(x, y)];
}

void Image::setAlpha(int x, int y, uint8_t value)
{
    if (hasAlpha() && contains(x, y))
        alphaPlane[offset(x, y)] = value;
}

bool Image::alphaSplit(Image& destination) const
{
    if (!hasAlpha())
        return fail("the picture has no alpha");
    Image split;
    // The split is an 8-bit picture on the grey ramp, so each alpha byte reads as a grey level.
    split.create(pictureWidth, pictureHeight, 8);
    split.pixels = alphaPlane;
    destination = std::move(split);
    return true;
}

uint8_t* Image::row(int y)
{
    return y >= 0 && y < pictureHeight ? pixels.data() + size_t(y) * size_t(bytesPerRow())
                                       : nullptr;
}

const uint8_t* Image::row(int y) const
{
    // The non-const row only computes a pointer, so the const object is not changed.
    return const_cast<Image*>(this)->row(y);
}

uint8_t* Image::alphaRow(int y)
{
    return hasAlpha() && y >= 0 && y < pictureHeight
               ? alphaPlane.data() + size_t(y) * size_t(pictureWidth)
               : nullptr;
}

const uint8_t* Image::alphaRow(int y) const
{
    return const_cast<Image*>(this)->alphaRow(y);
}

bool Image::resample(int newWidth, int newHeight, ResampleMode mode)
{
    if (!isValid())
        return fail("an empty picture cannot be resampled");
    if (!fitsLimits(newWidth, newHeight))
        return fail("a picture of " + std::to_string(newWidth) + " x " + std::to_string(newHeight) +
                    " pixels is not allowed");
    // Palette indices cannot be blended; their colours can.
    if (bits == 8 && !greyPalette && mode != ResampleMode::Nearest)
        increaseBpp(24);
    // bits / 8 bytes per pixel: 1 for indices, 3 for blue, green and red.
    pixels = ImageResampler::resample(pixels, pictureWidth, pictureHeight, bits / 8, newWidth,
                                      newHeight, mode);
    if (hasAlpha())
        alphaPlane = ImageResampler::resample(alphaPlane, pictureWidth, pictureHeight, 1, newWidth,
                                              newHeight, mode);
    pictureWidth = newWidth;
    pictureHeight = newHeight;
    return true;
}

bool Image::grayScale()
{
    if (!isValid())
        return fail("an empty picture has no grey");
    if (isGrayScale())
        return true;
    std::vector<uint8_t> greys(size_t(pictureWidth) * size_t(pictureHeight));
    for (size_t i = 0; i < greys.size(); ++i)
        greys[i] = grey(colourAt(i));
    pixels = std::move(greys);
    bits = 8;
    useGreyPalette();
    return true;
}

bool Image::negative()
{
    if (!isValid())
        return fail("an empty picture cannot be inverted");
    // A non-grey palette is inverted entry by entry and the indices stay; on the grey ramp,
    // inverting an index inverts its grey.
    if (bits == 8 && !greyPalette) {
        for (ImageColor& entry : palette)
            entry = {uint8_t(255 - entry.r), uint8_t(255 - entry.g), uint8_t(255 - entry.b), 255};
        updateGreyPalette();
        return true;
    }
    for (uint8_t& value : pixels)
        value = uint8_t(255 - value);
    return true;
}

bool Image::increaseBpp(int bitsPerPixel)
{
    // Only 8 to 24 bits, or 24 to 24 as a no-op, is allowed.
    if (!isValid() || bitsPerPixel != 24 || bits > bitsPerPixel)
        return fail("colour depth can only be raised to 24 bits per pixel");
    if (bits == 24)
        return true;
    std::vector<uint8_t> colour(pixels.size() * 3);
    for (size_t i = 0; i < pixels.size(); ++i) {
        // Each index is expanded through the palette into blue, green, red bytes.
        const ImageColor entry = palette[pixels[i]];
        colour[3 * i] = entry.b;
        colour[3 * i + 1] = entry.g;
        colour[3 * i + 2] = entry.r;
    }
    pixels = std::move(colour);
    bits = 24;
    return true;
}

bool Image::light(int brightness)
{
    if (!isValid())
        return fail("an empty picture has no brightness");
    std::array<uint8_t, 256> shifted;
    // A lookup of 256 entries: with brightness 40, 230 becomes 255 and 10 becomes 50.
    for (int v = 0; v < 256; ++v)
        shifted[size_t(v)] = clampToByte(v + brightness);
    if (bits == 8 && !greyPalette) {
        for (ImageColor& entry : palette)
            entry = {shifted[entry.r], shifted[entry.g], shifted[entry.b], 255};
        updateGreyPalette();
        return true;
    }
    for (uint8_t& value : pixels)
        value = shifted[value];
    return true;
}

float Image::mean() const
{
    if (!isValid())
        return 0.0f;
    // 64 bits hold 255 times the largest allowed pixel count.
    uint64_t sum = 0;
    const size_t count = size_t(pictureWidth) * size_t(pictureHeight);
    for (size_t i = 0; i < count; ++i)
        sum += grey(colourAt(i));
    return float(double(sum) / double(count));
}

bool Image::mix(const Image& source, MixOperation operation)
{
    if (!isValid() || !source.isValid())
        return fail("mixing needs two pictures");
    // The picture stays 8-bit only when both pictures are grey; otherwise it is raised to 24 bits.
    if (bits == 8 && !(greyPalette && source.isGrayScale()))
        increaseBpp(24);
    // Only the area both pictures cover is mixed.
    const int width = std::min(pictureWidth, source.pictureWidth);
    const int height = std::min(pictureHeight, source.pictureHeight);
    for (int y = 0; y < height; ++y) {
        uint8_t* target = row(y);
        for (int x = 0; x < width; ++x) {
            const ImageColor colour = source.pixelColor(x, y);
            if (bits == 8) {
                // An 8-bit target mixes in the source pixel's red channel.
                target[x] = combine(target[x], colour.r, operation);
                continue;
            }
            uint8_t* pixel = target + 3 * x;
            pixel[0] = combine(pixel[0], colour.b, operation);
            pixel[1] = combine(pixel[1], colour.g, operation);
            pixel[2] = combine(pixel[2], colour.r, operation);
        }
    }
    return true;
}
