// A 32-bit top-down DIB section: zeroed pixel memory the caller reads through its bits pointer, and
// the toolkit image over the same memory that text is drawn into. Shared by the object table and
// the contexts it is selected into.
#pragma once

#include <QImage>

#include <cstdint>
#include <vector>

class GdiBitmap
{
public:
    GdiBitmap(int width, int height);
    GdiBitmap(const GdiBitmap&) = delete;
    GdiBitmap& operator=(const GdiBitmap&) = delete;

    void* bits() { return pixels.data(); }
    QImage& image() { return view; }

private:
    std::vector<std::uint32_t> pixels;
    QImage view;
};
