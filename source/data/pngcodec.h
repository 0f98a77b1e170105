// Reads and writes PNG pictures through libpng for Image: grey, palette, colour and their alpha
// variants, all bit depths and interlacing, without gamma changes to the stored values. Stateless.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class Image;

class PngCodec
{
public:
    static bool decode(const uint8_t* data, size_t size, Image& image, std::string& error);
    static bool encode(const Image& image, std::vector<uint8_t>& encoded, std::string& error);
};
