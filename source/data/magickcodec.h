// Reads and writes the formats other than PNG and JPEG (BMP, ICO, TIFF, TGA, PCX, JPEG 2000 file
// and code stream, PNM, Sun raster) through Magick++ for Image. The coder is always the one the
// caller names, never one ImageMagick guesses, and size and memory limits are set before any
// file is read. Stateless; safe to use from several threads.
#pragma once

#include "data/image.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class MagickCodec
{
public:
    static bool decode(const uint8_t* data, size_t size, Image::Format format, Image& image,
                       std::string& error);
    static bool encode(const Image& image, Image::Format format, std::vector<uint8_t>& encoded,
                       std::string& error);
};
