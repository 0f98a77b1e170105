// Reads and writes JPEG pictures through libjpeg-turbo for Image: grey files load as 8-bit grey,
// colour files as 24 bits; writing drops alpha. Stateless.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class Image;

class JpegCodec
{
public:
    static bool decode(const uint8_t* data, size_t size, Image& image, std::string& error);
    static bool encode(const Image& image, int quality, std::vector<uint8_t>& encoded,
                       std::string& error);
};
