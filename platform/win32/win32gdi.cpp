// The GDI calls of win32gdi.h over the object table.
#include "win32gdi.h"

#include "gdiobjecttable.h"

#include <QGuiApplication>
#include <QScreen>

namespace {

// Reported by GetDeviceCaps when there is no primary screen.
constexpr int defaultDotsPerInch = 96;
// Limit on each bitmap side, which keeps width × height × 4 bytes at 1 GiB or less.
constexpr LONG largestBitmapSide = 16384;
// The alignment bits SetTextAlign accepts; TA_LEFT and TA_TOP are zero, so they always pass.
constexpr UINT offeredAlignment = TA_RIGHT | TA_CENTER | TA_BOTTOM | TA_BASELINE;

GdiObjectTable& table()
{
    return GdiObjectTable::instance();
}

std::shared_ptr<DeviceContext> contextOf(HDC context)
{
    return table().find<DeviceContext>(context);
}

bool hasGuiApplication()
{
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

QString eightBitText(LPCSTR text, int count)
{
    // Each byte becomes the code point of the same value whatever the locale, unlike the dialog
    // and window calls, which use the local 8-bit encoding.
    return QString::fromLatin1(text, count);
}

} // namespace

HFONT CreateFontA(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                  DWORD underline, DWORD strikeOut, DWORD, DWORD, DWORD, DWORD quality,
                  DWORD pitchAndFamily, LPCSTR faceName)
{
    // Width, escapement and orientation must all be 0, so only upright fonts of natural width are
    // built; a GUI application is needed because building a font measures it.
    if (!hasGuiApplication() || width != 0 || escapement != 0 || orientation != 0 || weight < 0 ||
        weight > 1000)
        return nullptr;
    const FontRequest request{height,         weight,
                              italic != 0,    underline != 0,
                              strikeOut != 0, quality,
                              pitchAndFamily, faceName ? QString::fromLatin1(faceName) : QString()};
    return static_cast<HFONT>(table().add(std::make_shared<GdiFont>(request)));
}

HBITMAP CreateDIBSection(HDC context, const BITMAPINFO* info, UINT usage, void** bits, HANDLE,
                         DWORD)
{
    // bits is cleared first so that every failure leaves it null.
    if (bits)
        *bits = nullptr;
    // A null context is allowed, but a non-null one must be a known context.
    if ((context && !contextOf(context)) || !info || usage != DIB_RGB_COLORS)
        return nullptr;
    const BITMAPINFOHEADER& header = info->bmiHeader;
    // Only 32-bit uncompressed top-down DIBs are built: a negative biHeight means top-down, so
    // -480 gives a bitmap of 480 rows whose first row is the top.
    if (header.biSize < sizeof(BITMAPINFOHEADER) || header.biPlanes != 1 ||
        header.biBitCount != 32 || header.biCompression != BI_RGB || header.biWidth <= 0 ||
        header.biWidth > largestBitmapSide || header.biHeight >= 0 ||
        header.biHeight < -largestBitmapSide)
        return nullptr;
    auto bitmap = std::make_shared<GdiBitmap>(int(header.biWidth), int(-header.biHeight));
    // The pointer handed out stays valid while the bitmap lives, since its pixel vector is never
    // resized.
    if (bits)
        *bits = bitmap->bits();
    return static_cast<HBITMAP>(table().add(std::move(bitmap)));
}

HDC CreateCompatibleDC(HDC context)
{
    if (context && !contextOf(context))
        return nullptr;
    // The source context is only validated; the new context always starts with the stock font and
    // bitmap.
    return static_cast<HDC>(table().add(table().newContext()));
}

BOOL DeleteDC(HDC context)
{
    // The lookup limits DeleteDC to contexts, so a font or bitmap handle fails here.
    return contextOf(context) && table().remove(context) ? TRUE : FALSE;
}

HGDIOBJ SelectObject(HDC context, HGDIOBJ object)
{
    const std::shared_ptr<DeviceContext> target = contextOf(context);
    if (!target)
        return nullptr;
    // The stock font has no table entry, so it is matched by handle and selected as null, which
    // makes the context use the system font.
    if (object == table().stockFont())
        return target->selectFont(object, nullptr);
    if (auto font = table().find<GdiFont>(object))
        return target->selectFont(object, std::move(font));
    if (auto bitmap = table().find<GdiBitmap>(object))
        return target->selectBitmap(object, std::move(bitmap));
    // Contexts and unknown handles cannot be selected; they return null and leave the selection
    // unchanged.
    return nullptr;
}

BOOL DeleteObject(HGDIOBJ object)
{
    // Only fonts, bitmaps and the stock font can be deleted, and for a stock object remove reports
    // success without erasing anything. A deleted object that is still selected lives on through
    // its contexts' shared pointers.
    if (!table().find<GdiFont>(object) && !table().find<GdiBitmap>(object) &&
        object != table().stockFont())
        return FALSE;
    return table().remove(object) ? TRUE : FALSE;
}

COLORREF SetTextColor(HDC context, COLORREF colour)
{
    const std::shared_ptr<DeviceContext> target = contextOf(context);
    // The top byte is cleared before storing, so 0x01FF0000 is stored as 0x00FF0000; the previous
    // colour is returned.
    return target ? target->setTextColour(colour & 0x00FFFFFF) : CLR_INVALID;
}

COLORREF SetBkColor(HDC context, COLORREF colour)
{
    const std::shared_ptr<DeviceContext> target = contextOf(context);
    return target ? target->setBackgroundColour(colour & 0x00FFFFFF) : CLR_INVALID;
}

UINT SetTextAlign(HDC context, UINT align)
{
    const std::shared_ptr<DeviceContext> target = contextOf(context);
    // Any bit outside offeredAlignment fails without touching the context.
    if (!target || (align & ~offeredAlignment) != 0)
        return GDI_ERROR;
    return target->setAlignment(align);
}

int SetMapMode(HDC context, int mode)
{
    // MM_TEXT is the only mode, so it is also returned as the previous one.
    return contextOf(context) && mode == MM_TEXT ? MM_TEXT : 0;
}

int GetDeviceCaps(HDC context, int index)
{
    // Only horizontal and vertical dots per inch are answered; every other index gives 0.
    if (!contextOf(context) || (index != LOGPIXELSX && index != LOGPIXELSY))
        return 0;
    const QScreen* screen = hasGuiApplication() ? QGuiApplication::primaryScreen() : nullptr;
    if (!screen)
        return defaultDotsPerInch;
    return qRound(index == LOGPIXELSX ? screen->logicalDotsPerInchX()
                                      : screen->logicalDotsPerInchY());
}

BOOL GetTextExtentPoint32A(HDC context, LPCSTR text, int count, SIZE* size)
{
    const std::shared_ptr<DeviceContext> target = contextOf(context);
    // A null text is accepted only with count 0, which measures the empty string.
    if (!target || !size || count < 0 || (count > 0 && !text))
        return FALSE;
    *size = target->textExtent(eightBitText(text, count));
    return TRUE;
}

BOOL ExtTextOutA(HDC context, int x, int y, UINT options, const RECT* rect, LPCSTR text, UINT count,
                 const INT* spacing)
{
    const std::shared_ptr<DeviceContext> target = contextOf(context);
    // Per-character spacing and any option other than ETO_OPAQUE and ETO_CLIPPED are refused.
    if (!target || spacing || (count > 0 && !text) || (options & ~(ETO_OPAQUE | ETO_CLIPPED)))
        return FALSE;
    target->drawText(x, y, options, rect, eightBitText(text, int(count)));
    return TRUE;
}
