/*
 * Turns a CreateFontA request into a QFont. The requested face goes first in the family list, and
 * a bundled metric-compatible face, chosen by name or by the pitch and family bits, goes second.
 * The style hint, weight, decorations and antialiasing are copied over. A positive height is a
 * cell height, found by measuring the font at trial pixel sizes; a negative one is used directly
 * as the pixel size. systemFont takes the same path with an empty face and the swiss family.
 */
#include "gdifont.h"

#include "win32gdi.h"

#include <QFontMetrics>
#include <QStringList>

#include <algorithm>
#include <array>
#include <utility>

namespace {

// Pixel size used when the request's height is 0.
constexpr int defaultCharacterHeight = 12;
// Trial pixel size whose measured cell height gives the ratio for the first guess in
// pixelSizeForCell.
constexpr int measuringPixelSize = 100;

struct FaceFallback
{
    const char* face;
    const char* installed;
};

// Faces of Windows systems and their metric-compatible counterparts shipped with the program.
constexpr std::array<FaceFallback, 6> faceFallbacks{{
    {"Times New Roman", "Liberation Serif"},
    {"Times", "Liberation Serif"},
    {"Arial", "Liberation Sans"},
    {"Helvetica", "Liberation Sans"},
    {"Courier New", "Liberation Mono"},
    {"Courier", "Liberation Mono"},
}};

// Only the three bundled families get a style hint; any other fallback, the empty one included,
// leaves the choice to the toolkit.
QFont::StyleHint styleHintFor(const QString& family)
{
    if (family == QLatin1String("Liberation Serif"))
        return QFont::Serif;
    if (family == QLatin1String("Liberation Sans"))
        return QFont::SansSerif;
    if (family == QLatin1String("Liberation Mono"))
        return QFont::TypeWriter;
    return QFont::AnyStyle;
}

int cellHeightAt(QFont font, int pixelSize)
{
    // The font is taken by value, so setting a trial size never changes the caller's font.
    font.setPixelSize(pixelSize);
    return QFontMetrics(font).height();
}

// The largest pixel size whose ascent + descent fits the cell height, as GDI maps a positive
// height.
int pixelSizeForCell(const QFont& font, int cellHeight)
{
    // Example: if the face measures 115 px tall at size 100 and the cell is 23, the guess is 23 *
    // 100 / 115 = 20. The loops then step down while 20 is too tall and up while 21 still fits.
    // The max of 1 avoids dividing by a zero height.
    const int measured = std::max(1, cellHeightAt(font, measuringPixelSize));
    int size = std::max(1, cellHeight * measuringPixelSize / measured);
    while (size > 1 && cellHeightAt(font, size) > cellHeight)
        --size;
    // Bounded: a face without metrics must not keep the loop going.
    while (size < 4 * cellHeight && cellHeightAt(font, size + 1) <= cellHeight)
        ++size;
    return size;
}

} // namespace

GdiFont::GdiFont(const FontRequest& request)
{
    const QString fallback = fallbackFamily(request.face, request.pitchAndFamily);
    QStringList families;
    // An empty face adds nothing, so the font relies on the fallback alone, or on no family at all
    // when none is known.
    if (!request.face.isEmpty())
        families << request.face;
    if (!fallback.isEmpty())
        families << fallback;
    chosen.setFamilies(families);
    chosen.setStyleHint(styleHintFor(fallback));
    // FW_DONTCARE becomes normal weight; any other value is clamped to 1..1000 and used unchanged
    // as the toolkit weight.
    chosen.setWeight(QFont::Weight(
        request.weight == FW_DONTCARE ? FW_NORMAL : std::clamp(request.weight, 1, 1000)));
    chosen.setItalic(request.italic);
    chosen.setUnderline(request.underline);
    chosen.setStrikeOut(request.strikeOut);
    // The low two bits hold the pitch, and only FIXED_PITCH asks for a fixed-pitch font.
    chosen.setFixedPitch((request.pitchAndFamily & 0x03) == FIXED_PITCH);
    // Subpixel antialiasing is turned off in every antialiased case.
    chosen.setStyleStrategy(
        request.quality == NONANTIALIASED_QUALITY
            ? QFont::NoAntialias
            : QFont::StyleStrategy(QFont::PreferAntialias | QFont::NoSubpixelAntialias));
    // A positive height counts the whole cell and goes through the measuring search; a negative
    // one is the character height, used as the pixel size, so -16 gives 16 px.
    if (request.height > 0)
        chosen.setPixelSize(pixelSizeForCell(chosen, request.height));
    else
        chosen.setPixelSize(request.height < 0 ? -request.height : defaultCharacterHeight);
}

QFont GdiFont::systemFont()
{
    // Height 0 gives the default size, and with an empty face FF_SWISS makes Liberation Sans the
    // only family.
    return GdiFont(
               FontRequest{0, FW_NORMAL, false, false, false, DEFAULT_QUALITY, FF_SWISS, QString()})
        .font();
}

QString GdiFont::fallbackFamily(const QString& face, DWORD pitchAndFamily)
{
    // Known names are matched whole, ignoring case, before the family bits are looked at, so
    // "arial" with FF_ROMAN still gets Liberation Sans.
    for (const FaceFallback& known : faceFallbacks) {
        if (face.compare(QLatin1String(known.face), Qt::CaseInsensitive) == 0)
            return QLatin1String(known.installed);
    }
    // Fixed pitch outranks the family bits: FIXED_PITCH | FF_ROMAN yields Liberation Mono.
    if ((pitchAndFamily & 0x03) == FIXED_PITCH)
        return QStringLiteral("Liberation Mono");
    // The family sits in the high four bits; any family value other than the three below gives an
    // empty fallback.
    switch (pitchAndFamily & 0xF0) {
    case FF_ROMAN:
        return QStringLiteral("Liberation Serif");
    case FF_SWISS:
        return QStringLiteral("Liberation Sans");
    case FF_MODERN:
        return QStringLiteral("Liberation Mono");
    default:
        return QString();
    }
}
