// Reads and writes JPEG pictures through libjpeg-turbo for Image: grey files load as 8-bit grey,
// colour files as 24 bits; writing drops alpha. CMYK files are left to the caller. Stateless.
#pragma once

#include "data/image.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class JpegCodec
{
public:
    // True for a JPEG file whose header names CMYK or YCCK colours.
    static bool isCmyk(const uint8_t* data, size_t size);
    static bool decode(const uint8_t* data, size_t size, Image& image, std::string& error,
                       Image::DecoderWarnings warnings);
    // Whether the file is whole, without decoding it: the header reads and names a size within
    // the limits, and the end marker follows the data.
    static bool probe(const uint8_t* data, size_t size, std::string& error);
    // From this quality on colour is saved at full resolution (4:4:4), below it at half the
    // resolution in both directions (4:2:0).
    static constexpr int fullColourQuality = 90;

    static bool encode(const Image& image, int quality, std::vector<uint8_t>& encoded,
                       std::string& error);
};
