#include "gdibitmap.h"

#include <bit>

static_assert(std::endian::native == std::endian::little, "DIB pixels are RGB32 words");

// Blue, green, red and an unused byte per pixel are QImage's RGB32 words on little-endian machines.
GdiBitmap::GdiBitmap(int width, int height)
    : pixels(std::size_t(width) * std::size_t(height), 0u),
      view(reinterpret_cast<uchar*>(pixels.data()), width, height,
           qsizetype(width) * qsizetype(sizeof(std::uint32_t)), QImage::Format_RGB32)
{
}
