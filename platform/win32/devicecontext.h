// A memory device context: the selected font (null for the system font) and bitmap with their
// handles, text and background colours, text alignment, and text measured and drawn with the
// toolkit. Owned by the object table behind its HDC.
#pragma once

#include "gdibitmap.h"
#include "gdifont.h"
#include "win32gdi.h"

#include <QString>

#include <memory>

class DeviceContext
{
public:
    DeviceContext(HGDIOBJ fontHandle, std::shared_ptr<GdiFont> font, HGDIOBJ bitmapHandle,
                  std::shared_ptr<GdiBitmap> bitmap);

    // Each returns the handle of the object it replaces.
    HGDIOBJ selectFont(HGDIOBJ handle, std::shared_ptr<GdiFont> font);
    HGDIOBJ selectBitmap(HGDIOBJ handle, std::shared_ptr<GdiBitmap> bitmap);

    COLORREF setTextColour(COLORREF colour) { return std::exchange(textColour, colour); }
    COLORREF setBackgroundColour(COLORREF colour)
    {
        return std::exchange(backgroundColour, colour);
    }
    UINT setAlignment(UINT align) { return std::exchange(alignment, align); }

    SIZE textExtent(const QString& text) const;
    void drawText(int x, int y, UINT options, const RECT* rect, const QString& text);

private:
    QFont currentFont() const { return font ? font->font() : GdiFont::systemFont(); }

    HGDIOBJ fontHandle;
    std::shared_ptr<GdiFont> font;
    HGDIOBJ bitmapHandle;
    std::shared_ptr<GdiBitmap> bitmap;
    COLORREF textColour = RGB(0, 0, 0);
    COLORREF backgroundColour = RGB(255, 255, 255);
    UINT alignment = TA_LEFT | TA_TOP;
};
