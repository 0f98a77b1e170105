#include "data/magickcodec.h"

#include <Magick++.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <mutex>
#include <string_view>

namespace {

const char* coderName(Image::Format format)
{
    switch (format) {
    case Image::Format::Bmp:
        return "BMP";
    case Image::Format::Jpeg:
        return "JPEG";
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

bool readPnmSize(const uint8_t* data, size_t size, int64_t& width, int64_t& height)
{
    const uint8_t* position = data + std::min<size_t>(size, 2);
    return readPnmNumber(position, data + size, width) &&
           readPnmNumber(position, data + size, height);
}

uint32_t readBigEndian(const uint8_t* bytes)
{
    return uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 | bytes[3];
}

// The contents of a JP2 file's top-level "jp2c" box; null when there is none.
const uint8_t* jp2CodeStream(const uint8_t* data, const uint8_t* end)
{
    while (end - data >= 8) {
        uint64_t length = readBigEndian(data);
        size_t headerLength = 8;
        if (length == 1) {
            if (end - data < 16)
                return nullptr;
            length = uint64_t(readBigEndian(data + 8)) << 32 | readBigEndian(data + 12);
            headerLength = 16;
        } else if (length == 0) {
            length = uint64_t(end - data);
        }
        if (std::memcmp(data + 4, "jp2c", 4) == 0)
            return data + headerLength;
        if (length < headerLength || length > uint64_t(end - data))
            return nullptr;
        data += length;
    }
    return nullptr;
}

// The size a JPEG 2000 code stream's SIZ segment gives: it follows the start marker, and after
// its length and capabilities come the grid's width and height and the picture's offsets in it.
bool readJpeg2000Size(const uint8_t* data, size_t size, bool inJp2File, int64_t& width,
                      int64_t& height)
{
    const uint8_t* end = data + size;
    const uint8_t* stream = inJp2File ? jp2CodeStream(data, end) : data;
    if (!stream || end - stream < 24 || readBigEndian(stream) != 0xFF4FFF51)
        return false;
    width = int64_t(readBigEndian(stream + 8)) - readBigEndian(stream + 16);
    height = int64_t(readBigEndian(stream + 12)) - readBigEndian(stream + 20);
    return width > 0 && height > 0;
}

// The width and height a file claims. PNM and JPEG 2000 headers are read here: ImageMagick's PNM
// coder loses memory on every ping, and its JPEG 2000 ping has OpenJPEG set up the tiles of any
// size the code stream claims (hundreds of MB for a 200-byte file) before a limit is checked.
bool claimedSize(const Magick::Blob& blob, const char* coder, int64_t& width, int64_t& height,
                 std::string& error)
{
    const auto* data = static_cast<const uint8_t*>(blob.data());
    const std::string_view name(coder);
    if (name == "PNM" || name == "JP2" || name == "J2K") {
        if (name == "PNM" ? readPnmSize(data, blob.length(), width, height)
                          : readJpeg2000Size(data, blob.length(), name == "JP2", width, height))
            return true;
        error = std::string(coder) + ": the header is damaged";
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
    // CMYK and other colour spaces are taken out as red, green and blue.
    const MagickCore::ColorspaceType space = picture.colorSpace();
    if (!grey && space != MagickCore::sRGBColorspace && space != MagickCore::RGBColorspace)
        picture.colorSpace(MagickCore::sRGBColorspace);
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
