#include "data/magickcodec.h"

#include <Magick++.h>

#include <algorithm>
#include <cctype>
#include <mutex>
#include <string_view>

namespace {

const char* coderName(Image::Format format)
{
    switch (format) {
    case Image::Format::Bmp:
        return "BMP";
    case Image::Format::Ico:
        return "ICO";
    case Image::Format::Tiff:
        return "TIFF";
    case Image::Format::Tga:
        return "TGA";
    case Image::Format::Pcx:
        return "PCX";
    case Image::Format::Jp2:
        return "JP2";
    case Image::Format::J2k:
        return "J2K";
    case Image::Format::Pnm:
        return "PNM";
    case Image::Format::Ras:
        return "SUN";
    default:
        return nullptr;
    }
}

// Formats whose writers store a grey picture as grey; the others store it with a grey palette.
bool writesGreyType(Image::Format format)
{
    return format == Image::Format::Tiff || format == Image::Format::Tga ||
           format == Image::Format::Jp2 || format == Image::Format::J2k ||
           format == Image::Format::Pnm;
}

void startMagick()
{
    static std::once_flag once;
    std::call_once(once, [] {
        Magick::InitializeMagick(nullptr);
        constexpr MagickCore::MagickSizeType mebibyte = 1024 * 1024;
        Magick::ResourceLimits::width(Image::maximumSide);
        Magick::ResourceLimits::height(Image::maximumSide);
        Magick::ResourceLimits::area(Image::maximumPixels);
        Magick::ResourceLimits::memory(1024 * mebibyte);
        Magick::ResourceLimits::map(2048 * mebibyte);
        Magick::ResourceLimits::disk(2048 * mebibyte);
    });
}

bool hasGreyColourMap(const Magick::Image& picture)
{
    if (picture.classType() != MagickCore::PseudoClass)
        return false;
    for (size_t i = 0; i < picture.colorMapSize(); ++i) {
        const Magick::Color colour = picture.colorMap(i);
        if (colour.redQuantum() != colour.greenQuantum() ||
            colour.greenQuantum() != colour.blueQuantum())
            return false;
    }
    return true;
}

// Magick++ rows run top-down; the picture's row 0 is the bottom row.
void exportRows(Magick::Image& picture, const char* map, size_t rowBytes, int height,
                uint8_t* bottomRow)
{
    std::vector<uint8_t> topDown(rowBytes * size_t(height));
    picture.write(0, 0, picture.columns(), picture.rows(), map, MagickCore::CharPixel,
                  topDown.data());
    for (int y = 0; y < height; ++y)
        std::copy_n(topDown.data() + size_t(height - 1 - y) * rowBytes, rowBytes,
                    bottomRow + size_t(y) * rowBytes);
}

// Runs one Magick++ read step. A damaged or cut-off file is a failure; other warnings (unknown
// tags and the like) leave a complete picture.
template <typename Step> bool tolerateWarnings(const char* coder, std::string& error, Step step)
{
    try {
        step();
    } catch (const Magick::WarningCorruptImage& warning) {
        error = std::string(coder) + ": " + warning.what();
        return false;
    } catch (const Magick::Warning&) {
    }
    return true;
}

// Reads one decimal number of a PNM header, skipping white space and comments before it.
bool readPnmNumber(const uint8_t*& position, const uint8_t* end, int64_t& number)
{
    while (position < end && (std::isspace(*position) || *position == '#')) {
        if (*position == '#')
            position = std::find(position, end, uint8_t('\n'));
        else
            ++position;
    }
    if (position == end || !std::isdigit(*position))
        return false;
    number = 0;
    while (position < end && std::isdigit(*position) && number <= Image::maximumPixels)
        number = number * 10 + (*position++ - '0');
    return true;
}

// The width and height a file claims. PNM headers are read here: ImageMagick's PNM coder loses
// memory on every ping.
bool claimedSize(const Magick::Blob& blob, const char* coder, int64_t& width, int64_t& height,
                 std::string& error)
{
    if (std::string_view(coder) == "PNM") {
        const auto* start = static_cast<const uint8_t*>(blob.data());
        const uint8_t* position = start + std::min<size_t>(blob.length(), 2);
        const uint8_t* end = start + blob.length();
        if (readPnmNumber(position, end, width) && readPnmNumber(position, end, height))
            return true;
        error = "PNM: the header is damaged";
        return false;
    }
    Magick::Image header;
    header.magick(coder);
    header.subRange(1);
    if (!tolerateWarnings(coder, error, [&] { header.ping(blob); }))
        return false;
    width = int64_t(header.columns());
    height = int64_t(header.rows());
    return true;
}

bool readPicture(const Magick::Blob& blob, const char* coder, Magick::Image& picture,
                 std::string& error)
{
    // The header alone first, so the size is checked before the pixels take memory.
    int64_t width = 0, height = 0;
    if (!claimedSize(blob, coder, width, height, error))
        return false;
    if (width == 0 || height == 0) {
        error = std::string(coder) + ": no picture in the file";
        return false;
    }
    if (!Image::fitsLimits(width, height)) {
        error = std::string(coder) + ": the picture is larger than allowed";
        return false;
    }
    picture.magick(coder);
    picture.subRange(1);
    if (!tolerateWarnings(coder, error, [&] { picture.read(blob); }))
        return false;
    if (picture.columns() == 0 || picture.rows() == 0) {
        error = std::string(coder) + ": no picture in the file";
        return false;
    }
    return true;
}

bool toImage(Magick::Image& picture, Image& image, std::string& error)
{
    const int width = int(picture.columns());
    const int height = int(picture.rows());
    const bool grey =
        picture.colorSpace() == MagickCore::GRAYColorspace || hasGreyColourMap(picture);
    if (!image.create(width, height, grey ? 8 : 24)) {
        error = image.lastError();
        return false;
    }
    // Grey pictures have equal red, green and blue.
    exportRows(picture, grey ? "R" : "BGR", size_t(image.bytesPerRow()), height, image.row(0));
    if (picture.matte()) {
        image.alphaCreate();
        exportRows(picture, "A", size_t(width), height, image.alphaRow(0));
    }
    return true;
}

// Top-down rows of the picture: grey, blue-green-red or blue-green-red-alpha.
std::vector<uint8_t> topDownPixels(const Image& image, bool grey)
{
    const int channels = grey ? 1 : (image.hasAlpha() ? 4 : 3);
    std::vector<uint8_t> pixels(size_t(image.width()) * size_t(image.height()) * size_t(channels));
    uint8_t* out = pixels.data();
    for (int y = image.height() - 1; y >= 0; --y) {
        const uint8_t* pixel = image.row(y);
        const uint8_t* alpha = image.alphaRow(y);
        for (int x = 0; x < image.width(); ++x) {
            if (grey) {
                *out++ = pixel[x];
                continue;
            }
            const ImageColor colour = image.pixelColor(x, y);
            *out++ = colour.b;
            *out++ = colour.g;
            *out++ = colour.r;
            if (alpha)
                *out++ = alpha[x];
        }
    }
    return pixels;
}

} // namespace

bool MagickCodec::decode(const uint8_t* data, size_t size, Image::Format format, Image& image,
                         std::string& error)
{
    const char* coder = coderName(format);
    if (!coder) {
        error = "no coder for this format";
        return false;
    }
    startMagick();
    try {
        const Magick::Blob blob(data, size);
        Magick::Image picture;
        return readPicture(blob, coder, picture, error) && toImage(picture, image, error);
    } catch (const std::exception& exception) {
        error = std::string(coder) + ": " + exception.what();
        return false;
    }
}

bool MagickCodec::encode(const Image& image, Image::Format format, std::vector<uint8_t>& encoded,
                         std::string& error)
{
    const char* coder = coderName(format);
    if (!coder) {
        error = "no coder for this format";
        return false;
    }
    startMagick();
    const bool grey = image.isGrayScale() && !image.hasAlpha();
    try {
        const std::vector<uint8_t> pixels = topDownPixels(image, grey);
        const char* map = grey ? "I" : (image.hasAlpha() ? "BGRA" : "BGR");
        Magick::Image picture(size_t(image.width()), size_t(image.height()), map,
                              MagickCore::CharPixel, pixels.data());
        if (grey)
            picture.type(MagickCore::GrayscaleType);
        if (grey && !writesGreyType(format))
            picture.type(MagickCore::PaletteType);
        if (format == Image::Format::Tiff)
            picture.quality(size_t(std::clamp(image.jpegQuality(), 0, 100)));
        Magick::Blob blob;
        picture.write(&blob, coder);
        const auto* bytes = static_cast<const uint8_t*>(blob.data());
        encoded.assign(bytes, bytes + blob.length());
        return true;
    } catch (const std::exception& exception) {
        error = std::string(coder) + ": " + exception.what();
        return false;
    }
}
