// A picture held in memory with its own pixels: 8-bit grey or palette, 24-bit RGB, optionally
// with an alpha plane. Row 0 is the bottom row. Always owned by value by its user.
#pragma once

#include <cstdint>
#include <string>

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

    Image();
    // 8 = grey palette, 24 = RGB; all black.
    bool create(int width, int height, int bitsPerPixel);
    // Unknown: the format is taken from the file's magic bytes.
    bool load(const std::string& path, Format format = Format::Unknown);
    bool save(const std::string& path, Format format) const;
    bool isValid() const;
    int width() const;
    int height() const;
    // Row 0 is the bottom row; a read outside the picture gives pixel (0, 0).
    ImageColor pixelColor(int x, int y) const;
    // A write outside the picture does nothing.
    void setPixelColor(int x, int y, ImageColor color, bool setAlpha = false);
    // (306 R + 601 G + 117 B) >> 10
    uint8_t pixelGray(int x, int y) const;

private:
    int pictureWidth = 0;
    int pictureHeight = 0;
};
