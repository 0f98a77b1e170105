/*
 * Decodes in-memory PNG bytes into an Image and encodes an Image into PNG bytes through libpng,
 * using callbacks that read from a buffer or append to a vector. PngReader carries the state
 * across two jump-guarded steps. readHeader checks the claimed size and sets up conversion to
 * 8-bit blue-green-red data in one of five layouts. readRows then fills rows that decode points
 * bottom-up into the picture or into an interleaved buffer, after which alpha is split off and
 * palettes are taken over. Encoding fills a PngPlan and hands it to PngWriter. libpng errors land
 * in a PngMessage and jump back to the running step.
 */
#include "data/pngcodec.h"

#include "data/image.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>

// libpng reports errors by longjmp. Every function below that calls setjmp keeps only trivially
// destructible locals, and everything with a destructor lives in its callers.

namespace {

// Deflate never packs more than 1032 bytes into one byte: a file shorter than this share of its
// picture is cut short or corrupt, and is refused before any pixel memory is taken.
constexpr uint64_t deflateLimit = 1032;

// The pixel shapes readHeader converts every file to, each with 8 bits per channel; channelsOf
// gives their channel counts.
enum class PngLayout
{
    Grey,
    GreyAlpha,
    Palette,
    Colour,
    ColourAlpha
};

// Error text from libpng; snprintf cuts longer messages to 199 characters.
struct PngMessage
{
    char text[200] = "";
};

// png_longjmp does not return: control goes back to the setjmp of the running readHeader, readRows
// or write, which then returns false.
void storeError(png_structp png, png_const_charp message)
{
    auto* target = static_cast<PngMessage*>(png_get_error_ptr(png));
    std::snprintf(target->text, sizeof target->text, "%s", message);
    png_longjmp(png, 1);
}

void ignoreWarning(png_structp, png_const_charp) {}

struct PngSource
{
    const uint8_t* data = nullptr;
    size_t size = 0;
    size_t position = 0;
};

void readFromMemory(png_structp png, png_bytep target, size_t length)
{
    auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
    // position never passes size, so the subtraction cannot wrap. A request for more bytes than
    // remain raises a libpng error instead of a copy.
    if (length > source->size - source->position)
        png_error(png, "the file ends before the picture does");
    std::memcpy(target, source->data + source->position, length);
    source->position += length;
}

class PngReader
{
public:
    // If either libpng struct cannot be made, info stays null and isReady reports false.
    PngReader(const uint8_t* data, size_t size)
    {
        source.data = data;
        source.size = size;
        png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &message, storeError, ignoreWarning);
        if (png)
            info = png_create_info_struct(png);
        if (info)
            png_set_read_fn(png, &source, readFromMemory);
    }
    ~PngReader() { png_destroy_read_struct(&png, &info, nullptr); }
    PngReader(const PngReader&) = delete;
    PngReader& operator=(const PngReader&) = delete;

    bool isReady() const { return info != nullptr; }
    // Reads the header and sets up the conversion to one of the layouts.
    bool readHeader();
    bool readRows(png_bytepp rows);

    PngMessage message;
    PngSource source;
    png_structp png = nullptr;
    png_infop info = nullptr;
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    PngLayout layout = PngLayout::Grey;
    size_t rowBytes = 0;
};

bool PngReader::readHeader()
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    // libpng itself refuses widths or heights above maximumSide while png_read_info reads the
    // header.
    png_set_user_limits(png, Image::maximumSide, Image::maximumSide);
    png_read_info(png, info);
    width = png_get_image_width(png, info);
    height = png_get_image_height(png, info);
    const int depth = png_get_bit_depth(png, info);
    const int colourType = png_get_color_type(png, info);
    if (!Image::fitsLimits(width, height))
        png_error(png, "the picture is larger than allowed");
    // The bytes the decompressed picture holds: each row plus its one filter byte. Example: 10000
    // × 10000 RGB at 8 bits gives 10000 × 30001 = 300,010,000 bytes, while a 100-byte file allows
    // 1032 × 100 + 1024 = 104,224, so the file is refused.
    const uint64_t storedBytes =
        uint64_t(height) * (uint64_t(width) * png_get_channels(png, info) * depth / 8 + 1);
    if (storedBytes > deflateLimit * source.size + 1024)
        png_error(png, "the file is too short for its picture");

    const bool transparency = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    // 16-bit samples are scaled down so that every layout has one byte per channel.
    if (depth == 16)
        png_set_scale_16(png);
    switch (colourType) {
    case PNG_COLOR_TYPE_PALETTE:
        // With transparency the palette is expanded into colour plus alpha. Without it the indices
        // stay, and packing gives each index its own byte, so 1-, 2- and 4-bit files also come out
        // at one byte per pixel.
        if (transparency) {
            png_set_palette_to_rgb(png);
            png_set_tRNS_to_alpha(png);
            layout = PngLayout::ColourAlpha;
        } else {
            png_set_packing(png);
            layout = PngLayout::Palette;
        }
        break;
    case PNG_COLOR_TYPE_GRAY:
        if (depth < 8)
            png_set_expand_gray_1_2_4_to_8(png);
        if (transparency)
            png_set_tRNS_to_alpha(png);
        layout = transparency ? PngLayout::GreyAlpha : PngLayout::Grey;
        break;
    case PNG_COLOR_TYPE_GRAY_ALPHA:
        layout = PngLayout::GreyAlpha;
        break;
    case PNG_COLOR_TYPE_RGB:
        if (transparency)
            png_set_tRNS_to_alpha(png);
        layout = transparency ? PngLayout::ColourAlpha : PngLayout::Colour;
        break;
    default:
        layout = PngLayout::ColourAlpha;
        break;
    }
    // Colour comes out blue-green-red, the byte order the 24-bit picture rows hold.
    png_set_bgr(png);
    // Lets png_read_image undo interlacing, so readRows gets whole rows in one call.
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    // Read after png_read_update_info, so this is the width of the converted rows.
    rowBytes = png_get_rowbytes(png, info);
    return true;
}

bool PngReader::readRows(png_bytepp rows)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    // png_read_end reads on to the end of the stream, so a file cut off after the pixel data still
    // fails.
    png_read_image(png, rows);
    png_read_end(png, nullptr);
    return true;
}

int channelsOf(PngLayout layout)
{
    switch (layout) {
    case PngLayout::Grey:
    case PngLayout::Palette:
        return 1;
    case PngLayout::GreyAlpha:
        return 2;
    case PngLayout::Colour:
        return 3;
    case PngLayout::ColourAlpha:
        return 4;
    }
    return 0;
}

bool hasAlphaChannel(PngLayout layout)
{
    return layout == PngLayout::GreyAlpha || layout == PngLayout::ColourAlpha;
}

// Rows of the file run top-down; the picture's row 0 is the bottom row.
std::vector<png_bytep> bottomUpRows(uint8_t* first, size_t rowBytes, png_uint_32 height)
{
    // Example: with height 3, file row 0 goes to buffer row 2 and file row 2 goes to buffer row 0.
    std::vector<png_bytep> rows(height);
    for (png_uint_32 i = 0; i < height; ++i)
        rows[i] = first + size_t(height - 1 - i) * rowBytes;
    return rows;
}

// Splits interleaved colour-and-alpha rows into the picture's pixel rows and alpha plane.
void splitAlpha(const std::vector<uint8_t>& interleaved, int channels, Image& picture)
{
    const int colourChannels = channels - 1;
    const size_t stride = size_t(picture.width()) * size_t(channels);
    for (int y = 0; y < picture.height(); ++y) {
        // Row y of the buffer is already the picture's row y, since readRows filled it through
        // bottom-up pointers.
        const uint8_t* in = interleaved.data() + size_t(y) * stride;
        uint8_t* colour = picture.row(y);
        uint8_t* alpha = picture.alphaRow(y);
        for (int x = 0; x < picture.width(); ++x) {
            std::copy_n(in, colourChannels, colour);
            colour += colourChannels;
            in += colourChannels;
            alpha[x] = *in++;
        }
    }
}

// A palette whose entries are all grey becomes the grey palette, pixels holding grey values.
void takePalette(const PngReader& reader, Image& picture)
{
    png_colorp entries = nullptr;
    int count = 0;
    png_get_PLTE(reader.png, reader.info, &entries, &count);
    bool allGrey = true;
    // Entries beyond count stay all-zero.
    std::array<ImageColor, 256> colours{};
    for (int i = 0; i < count; ++i) {
        colours[size_t(i)] = {entries[i].red, entries[i].green, entries[i].blue, 255};
        allGrey =
            allGrey && entries[i].red == entries[i].green && entries[i].green == entries[i].blue;
    }
    if (!allGrey) {
        for (int i = 0; i < 256; ++i)
            picture.setPaletteColor(i, colours[size_t(i)]);
        return;
    }
    // Example: with palette entries (0,0,0) and (255,255,255), a pixel of index 1 becomes grey
    // value 255.
    for (int y = 0; y < picture.height(); ++y) {
        uint8_t* pixel = picture.row(y);
        for (int x = 0; x < picture.width(); ++x)
            pixel[x] = colours[pixel[x]].r;
    }
}

// libpng's writer: appends to a byte vector.
void writeToMemory(png_structp png, png_bytep data, size_t length)
{
    auto* target = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    target->insert(target->end(), data, data + length);
}

void flushNothing(png_structp) {}

struct PngPlan
{
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int colourType = PNG_COLOR_TYPE_GRAY;
    const png_color* palette = nullptr;
    png_bytepp rows = nullptr;
};

class PngWriter
{
public:
    explicit PngWriter(std::vector<uint8_t>& target)
    {
        png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &message, storeError, ignoreWarning);
        if (png)
            info = png_create_info_struct(png);
        if (info)
            png_set_write_fn(png, &target, writeToMemory, flushNothing);
    }
    ~PngWriter() { png_destroy_write_struct(&png, &info); }
    PngWriter(const PngWriter&) = delete;
    PngWriter& operator=(const PngWriter&) = delete;

    bool isReady() const { return info != nullptr; }
    bool write(const PngPlan& plan);

    PngMessage message;

private:
    png_structp png = nullptr;
    png_infop info = nullptr;
};

bool PngWriter::write(const PngPlan& plan)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_IHDR(png, info, plan.width, plan.height, 8, plan.colourType, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // The palette always has all 256 entries, matching any 8-bit index.
    if (plan.palette)
        png_set_PLTE(png, info, plan.palette, 256);
    png_set_compression_level(png, 6);
    png_write_info(png, info);
    // Set after png_write_info, so the blue-green-red rows are written as red-green-blue. The
    // palette type also carries the colour bit, hence the palette test: palette rows hold indices
    // and are left as they are.
    if ((plan.colourType & PNG_COLOR_MASK_COLOR) != 0 && !plan.palette)
        png_set_bgr(png);
    png_write_image(png, plan.rows);
    png_write_end(png, info);
    return true;
}

// Interleaves colour and alpha for the writer: grey + alpha or blue, green, red, alpha.
std::vector<uint8_t> interleaveAlpha(const Image& image, bool grey)
{
    // Grey gives grey plus alpha, 2 bytes a pixel. Colour gives 4 bytes, taken straight from
    // 24-bit pixels or looked up in the palette for 8-bit ones.
    const int channels = grey ? 2 : 4;
    std::vector<uint8_t> interleaved(size_t(image.width()) * size_t(image.height()) *
                                     size_t(channels));
    uint8_t* out = interleaved.data();
    for (int y = 0; y < image.height(); ++y) {
        const uint8_t* pixel = image.row(y);
        const uint8_t* alpha = image.alphaRow(y);
        for (int x = 0; x < image.width(); ++x) {
            if (grey) {
                *out++ = pixel[x];
            } else if (image.bitsPerPixel() == 24) {
                out = std::copy_n(pixel + 3 * x, 3, out);
            } else {
                const ImageColor colour = image.paletteColor(pixel[x]);
                *out++ = colour.b;
                *out++ = colour.g;
                *out++ = colour.r;
            }
            *out++ = alpha[x];
        }
    }
    return interleaved;
}

} // namespace

bool PngCodec::decode(const uint8_t* data, size_t size, Image& image, std::string& error)
{
    PngReader reader(data, size);
    if (!reader.isReady()) {
        error = "the PNG reader could not be set up";
        return false;
    }
    // png_sig_cmp checks the 8-byte PNG signature; shorter input is refused before any signature
    // byte is read.
    if (size < 8 || png_sig_cmp(data, 0, 8) != 0) {
        error = "not a PNG file";
        return false;
    }
    if (!reader.readHeader()) {
        error = std::string("PNG: ") + reader.message.text;
        return false;
    }

    const PngLayout layout = reader.layout;
    const int channels = channelsOf(layout);
    const bool colour = layout == PngLayout::Colour || layout == PngLayout::ColourAlpha;
    Image picture;
    // The transforms are expected to leave exactly width × channels bytes a row, for example 300
    // for a 100-wide Colour picture; any other count is refused before pixels are written. Grey
    // and palette layouts become 8-bit pictures, colour layouts 24-bit.
    if (reader.rowBytes != size_t(reader.width) * size_t(channels) ||
        !picture.create(int(reader.width), int(reader.height), colour ? 24 : 8)) {
        error = "PNG: unexpected row layout";
        return false;
    }
    std::vector<uint8_t> interleaved;
    uint8_t* target = picture.row(0);
    // With alpha, libpng writes into an interleaved buffer that splitAlpha later divides; without
    // alpha, it writes straight into the picture's rows.
    if (hasAlphaChannel(layout)) {
        picture.alphaCreate();
        interleaved.resize(reader.rowBytes * reader.height);
        target = interleaved.data();
    }
    std::vector<png_bytep> rows = bottomUpRows(target, reader.rowBytes, reader.height);
    if (!reader.readRows(rows.data())) {
        error = std::string("PNG: ") + reader.message.text;
        return false;
    }
    if (hasAlphaChannel(layout))
        splitAlpha(interleaved, channels, picture);
    if (layout == PngLayout::Palette)
        takePalette(reader, picture);
    // The caller's image is replaced only on success; every failure above leaves it untouched.
    image = std::move(picture);
    return true;
}

bool PngCodec::encode(const Image& image, std::vector<uint8_t>& encoded, std::string& error)
{
    const bool grey = image.isGrayScale();
    PngPlan plan;
    plan.width = png_uint_32(image.width());
    plan.height = png_uint_32(image.height());

    std::array<png_color, 256> palette{};
    std::vector<uint8_t> interleaved;
    // png_write_image takes non-const row pointers, hence the cast.
    uint8_t* first = const_cast<uint8_t*>(image.row(0));
    size_t rowBytes = size_t(image.bytesPerRow());
    if (image.hasAlpha()) {
        interleaved = interleaveAlpha(image, grey);
        first = interleaved.data();
        rowBytes = size_t(image.width()) * (grey ? 2 : 4);
        plan.colourType = grey ? PNG_COLOR_TYPE_GRAY_ALPHA : PNG_COLOR_TYPE_RGB_ALPHA;
    } else if (image.bitsPerPixel() == 24) {
        plan.colourType = PNG_COLOR_TYPE_RGB;
    } else if (!grey) {
        for (int i = 0; i < 256; ++i) {
            const ImageColor colour = image.paletteColor(i);
            palette[size_t(i)] = {colour.r, colour.g, colour.b};
        }
        plan.palette = palette.data();
        plan.colourType = PNG_COLOR_TYPE_PALETTE;
    }
    std::vector<png_bytep> rows = bottomUpRows(first, rowBytes, plan.height);
    plan.rows = rows.data();

    // Cleared first because writeToMemory appends; on failure the vector keeps whatever was
    // written before the error.
    encoded.clear();
    PngWriter writer(encoded);
    if (!writer.isReady() || !writer.write(plan)) {
        error = std::string("PNG: ") + writer.message.text;
        return false;
    }
    return true;
}
