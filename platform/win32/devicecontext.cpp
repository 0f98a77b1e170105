/*
 * Emulates a GDI device context over toolkit painting. It holds the selected font and bitmap with
 * their handles, and each select returns the previous handle, as SelectObject does, so callers can
 * restore it. drawText positions text from the alignment flags, fills and clips to the optional
 * rectangle as the options ask, then paints an opaque background cell and the text into the
 * selected bitmap's image.
 */
#include "devicecontext.h"

#include <QColor>
#include <QFontMetrics>
#include <QPainter>

#include <utility>

namespace {

// TA_LEFT and TA_TOP are zero, so an alignment matching neither masked value keeps x as the left
// edge and y as the top.
constexpr UINT horizontalAlignment = TA_RIGHT | TA_CENTER;
constexpr UINT verticalAlignment = TA_BOTTOM | TA_BASELINE;

// COLORREF keeps red in the low byte: 0x00FF8000 gives red 0, green 0x80, blue 0xFF.
QColor toColour(COLORREF colour)
{
    return QColor(int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF));
}

// RECT's right and bottom are exclusive while QRect's corner form is inclusive, so {0,0,10,5}
// becomes a 10x5 rectangle.
QRect toRect(const RECT& rect)
{
    return QRect(QPoint(rect.left, rect.top), QPoint(rect.right - 1, rect.bottom - 1));
}

} // namespace

DeviceContext::DeviceContext(HGDIOBJ fontHandle, std::shared_ptr<GdiFont> font,
                             HGDIOBJ bitmapHandle, std::shared_ptr<GdiBitmap> bitmap)
    : fontHandle(fontHandle), font(std::move(font)), bitmapHandle(bitmapHandle),
      bitmap(std::move(bitmap))
{
}

HGDIOBJ DeviceContext::selectFont(HGDIOBJ handle, std::shared_ptr<GdiFont> newFont)
{
    font = std::move(newFont);
    return std::exchange(fontHandle, handle);
}

HGDIOBJ DeviceContext::selectBitmap(HGDIOBJ handle, std::shared_ptr<GdiBitmap> newBitmap)
{
    bitmap = std::move(newBitmap);
    return std::exchange(bitmapHandle, handle);
}

SIZE DeviceContext::textExtent(const QString& text) const
{
    const QFontMetrics metrics(currentFont());
    return SIZE{LONG(metrics.horizontalAdvance(text)), LONG(metrics.height())};
}

void DeviceContext::drawText(int x, int y, UINT options, const RECT* rect, const QString& text)
{
    const QFont drawn = currentFont();
    const QFontMetrics metrics(drawn);
    const SIZE extent = textExtent(text);
    int left = x;
    if ((alignment & horizontalAlignment) == TA_RIGHT)
        left = x - extent.cx;
    else if ((alignment & horizontalAlignment) == TA_CENTER)
        left = x - extent.cx / 2;
    int top = y;
    if ((alignment & verticalAlignment) == TA_BOTTOM)
        top = y - extent.cy;
    else if ((alignment & verticalAlignment) == TA_BASELINE)
        top = y - metrics.ascent();

    // A bitmap must be selected; the painter draws straight into its image.
    QPainter painter(&bitmap->image());
    if (rect && (options & ETO_OPAQUE))
        painter.fillRect(toRect(*rect), toColour(backgroundColour));
    if (rect && (options & ETO_CLIPPED))
        painter.setClipRect(toRect(*rect));
    // The background mode is always opaque: the text's cell takes the background colour.
    painter.fillRect(QRect(left, top, extent.cx, extent.cy), toColour(backgroundColour));
    painter.setFont(drawn);
    painter.setPen(toColour(textColour));
    // QPainter::drawText takes the baseline point, hence top plus ascent.
    painter.drawText(QPoint(left, top + metrics.ascent()), text);
}
