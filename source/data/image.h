// A picture held in memory with its own pixels: 8-bit grey or palette, or 24-bit colour, each
// with an optional alpha plane; row 0 is the bottom row. Owned by value by its user and used by
// one thread at a time.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Fuzzing builds (the fuzz preset) read smaller pictures: the decoders set up, and ImageMagick
// fills, the whole picture a header claims before they find the data missing, so within the full
// limits a 27-byte file costs hundreds of MB.
#ifdef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
inline constexpr bool imageFuzzingLimits = true;
#else
inline constexpr bool imageFuzzingLimits = false;
#endif

struct ImageColor
{
    uint8_t r = 0, g = 0, b = 0, a = 255;
};

class Image
{
public:
    enum class Format
    {
        Unknown,
        Bmp,
        Jpeg,
        Png,
        Ico,
        Tiff,
        Tga,
        Pcx,
        Jp2,
        J2k,
        Pnm,
        Ras
    };
    enum class ResampleMode
    {
        Bilinear = 0,
        Nearest = 1,
        Bicubic = 2
    };
    enum class MixOperation
    {
        Add,
        Subtract,
        And,
        Or,
        Xor
    };

    // What a load does with a JPEG its decoder warns about (a file damaged in its data): Tolerated
    // keeps the decoder's picture, whose damaged rest is made up; Refused fails. A file cut short
    // fails either way.
    enum class DecoderWarnings
    {
        Tolerated,
        Refused
    };

    // Pictures larger than this are neither created nor read.
    static constexpr int maximumSide = imageFuzzingLimits ? 4096 : 16384;
    static constexpr int64_t maximumPixels = int64_t(1) << (imageFuzzingLimits ? 22 : 27);
    static bool fitsLimits(int64_t width, int64_t height);

    Image();

    // 8 = grey (palette entry i is grey i), 24 = colour; all black, no alpha.
    bool create(int width, int height, int bitsPerPixel);
    // Takes 24-bit (blue, green, red) or 32-bit (blue, green, red, alpha) pixels whose rows lie
    // bytesPerRow apart; firstRowIsTop turns top-down data into this picture's bottom-up rows.
    bool createFromArray(const uint8_t* pixels, int width, int height, int bitsPerPixel,
                         int bytesPerRow, bool firstRowIsTop);
    // Sets every byte of the pixel rows to value: 0 black, 255 white for grey and colour.
    void clear(uint8_t value = 0);
    // Sets every value of the alpha plane, when there is one.
    void clearAlpha(uint8_t value);

    // Unknown: the format is taken from the data's magic bytes. A failure leaves an empty picture
    // and a reason in lastError().
    bool load(const std::string& path, Format format = Format::Unknown);
    bool loadFromMemory(const uint8_t* data, size_t size, Format format = Format::Unknown,
                        DecoderWarnings warnings = DecoderWarnings::Tolerated);
    // Whether load would read the file, told quickly for JPEG and PNG: their header must read
    // and the file end in the format's end marker (of a large file only its start and end are
    // read); other formats are decoded. Leaves the picture as it is and the reason in lastError().
    bool probe(const std::string& path) const;
    bool probeFromMemory(const uint8_t* data, size_t size) const;
    // PNG keeps grey, palette and alpha; JPEG drops alpha. The file is written only once the
    // whole picture has been encoded, and replaces the old one in one step.
    bool save(const std::string& path, Format format) const;
    const std::string& lastError() const { return error; }

    bool isValid() const { return !pixels.empty(); }
    int width() const { return pictureWidth; }
    int height() const { return pictureHeight; }
    int bitsPerPixel() const { return bits; }
    // 8 bits per pixel with palette entry i being grey i, so a pixel byte is its grey value.
    bool isGrayScale() const { return bits == 8 && greyPalette; }

    // New pictures start at 90; used when saving as JPEG (and handed to the TIFF writer).
    int jpegQuality() const { return quality; }
    void setJpegQuality(int value);

    // Row 0 is the bottom row; a read outside the picture gives pixel (0, 0).
    ImageColor pixelColor(int x, int y) const;
    // A write outside the picture does nothing; an 8-bit picture takes its nearest palette
    // entry. With setAlpha the colour's alpha goes into the alpha plane, when there is one.
    void setPixelColor(int x, int y, ImageColor color, bool setAlpha = false);
    // (306 R + 601 G + 117 B) >> 10
    uint8_t pixelGray(int x, int y) const;

    ImageColor paletteColor(int index) const;
    void setPaletteColor(int index, ImageColor color);

    bool hasAlpha() const { return !alphaPlane.empty(); }
    // Adds an opaque alpha plane when there is none.
    bool alphaCreate();
    // Alpha 255 without an alpha plane; outside the picture as pixel (0, 0).
    uint8_t alpha(int x, int y) const;
    void setAlpha(int x, int y, uint8_t value);
    // The alpha plane as an 8-bit grey picture of the same size; false without one.
    bool alphaSplit(Image& destination) const;

    // Rows of bytesPerRow() bytes without padding: one grey or palette byte per pixel at 8 bits,
    // blue, green, red at 24 bits. Null outside the picture.
    uint8_t* row(int y);
    const uint8_t* row(int y) const;
    int bytesPerRow() const { return pictureWidth * (bits / 8); }
    // One alpha byte per pixel; null without an alpha plane or outside the picture.
    uint8_t* alphaRow(int y);
    const uint8_t* alphaRow(int y) const;

    bool resample(int newWidth, int newHeight, ResampleMode mode = ResampleMode::Bilinear);
    // 8-bit grey of (306 R + 601 G + 117 B) >> 10; alpha is kept.
    bool grayScale();
    // Every colour value v becomes 255 - v; alpha is kept.
    bool negative();
    // Only 24 is supported: 8-bit pictures take their palette colours.
    bool increaseBpp(int bitsPerPixel);
    // Every colour value v becomes v + brightness, clamped to 0 to 255.
    bool light(int brightness);
    // The mean grey value over all pixels.
    float mean() const;
    // Combines the colour of source into this picture where they overlap, pixel (0, 0) on pixel
    // (0, 0), channel by channel; alpha is left alone. A grey picture takes 24 bits first when
    // the source is not grey.
    bool mix(const Image& source, MixOperation operation);

private:
    void reset();
    bool fail(std::string reason) const;
    bool contains(int x, int y) const
    {
        return x >= 0 && y >= 0 && x < pictureWidth && y < pictureHeight;
    }
    size_t offset(int x, int y) const { return size_t(y) * size_t(pictureWidth) + size_t(x); }
    // The opaque colour of the pixel at offset index.
    ImageColor colourAt(size_t index) const;
    uint8_t nearestPaletteIndex(ImageColor color) const;
    void useGreyPalette();
    void updateGreyPalette();
    bool decode(const uint8_t* data, size_t size, Format format, DecoderWarnings warnings);
    bool encode(Format format, std::vector<uint8_t>& encoded) const;

    int pictureWidth = 0;
    int pictureHeight = 0;
    int bits = 0;
    int quality = 90;
    bool greyPalette = true;
    std::vector<uint8_t> pixels;
    std::vector<uint8_t> alphaPlane;
    std::array<ImageColor, 256> palette;
    mutable std::string error;
};
