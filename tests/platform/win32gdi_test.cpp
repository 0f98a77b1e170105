/*
 * Tests the GDI font, bitmap and text calls that the glyph texture is drawn with. GdiTextTest
 * builds a memory context the way the texture font does in SetUp, draws or measures in each test,
 * and deletes the bitmap, font and context in TearDown. Pixel checks read the DIB section's memory
 * directly through channel, so the bitmap has to be selected before any text is drawn. The
 * GdiFontTest cases compare fonts with Qt's through win32test::fontOf. The bitmap and context
 * suites make their own handles and test GDI's refusal and deletion rules.
 */
#include "win32.h"
#include "win32gdi.h"
#include "win32test.h"

#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <string>

namespace {

// Width and height of the glyph bitmap in pixels; channel indexes rows by this width, so the
// section has to be created exactly this wide.
constexpr int textureSize = 256;

// Only height, face and pitch-and-family vary; width, angles and weight stay 0 and quality stays
// antialiased, as the texture font asks.
HFONT createFont(int height, LPCSTR face, DWORD pitchAndFamily = VARIABLE_PITCH)
{
    return CreateFontA(height, 0, 0, 0, 0, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                       CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, pitchAndFamily, face);
}

BITMAPINFO topDown32(LONG width, LONG height)
{
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    // A negative height makes the rows run top-down, so the first row in memory is the top one;
    // channel depends on this.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}

// A memory context set up as the texture font sets it up: white text on black, top-left,
// MM_TEXT, Times New Roman at 12 points, a top-down 32-bit bitmap selected.
class GdiTextTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        context = CreateCompatibleDC(nullptr);
        ASSERT_NE(context, nullptr);
        SetTextColor(context, RGB(255, 255, 255));
        SetBkColor(context, RGB(0, 0, 0));
        SetTextAlign(context, TA_TOP | TA_LEFT);
        ASSERT_EQ(SetMapMode(context, MM_TEXT), MM_TEXT);
        // Points to pixels: MulDiv(12, 96, 72) gives 16 at 96 dots per inch, and MulDiv(12, 120,
        // 72) gives 20 at 120.
        fontHeight = MulDiv(12, GetDeviceCaps(context, LOGPIXELSY), 72);
        font = createFont(fontHeight, "Times New Roman");
        ASSERT_NE(font, nullptr);
        const BITMAPINFO info = topDown32(textureSize, textureSize);
        bitmap = CreateDIBSection(context, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        ASSERT_NE(bitmap, nullptr);
        // The bitmap is selected first so that drawing lands in bits; the stock objects returned
        // by both selections are not kept.
        SelectObject(context, bitmap);
        SelectObject(context, font);
    }

    void TearDown() override
    {
        // Deleted while still selected, as the texture font does; the context keeps them alive.
        EXPECT_TRUE(DeleteObject(bitmap));
        EXPECT_TRUE(DeleteObject(font));
        EXPECT_TRUE(DeleteDC(context));
    }

    SIZE extent(const std::string& text)
    {
        // The -1 sentinel shows through only when the call fails, because a successful call
        // overwrites both fields.
        SIZE size{-1, -1};
        EXPECT_TRUE(GetTextExtentPoint32A(context, text.data(), int(text.size()), &size));
        return size;
    }

    // Byte channel (0 blue, 1 green, 2 red) of a pixel, rows from the top.
    BYTE channel(int x, int y, int byte) const
    {
        // Each pixel is four bytes in blue, green, red order; for example, pixel (1, 2) byte 2
        // sits at (2 * 256 + 1) * 4 + 2 = 2054.
        return static_cast<const BYTE*>(bits)[(y * textureSize + x) * 4 + byte];
    }

    HDC context = nullptr;
    HFONT font = nullptr;
    HBITMAP bitmap = nullptr;
    void* bits = nullptr;
    int fontHeight = 0;
};

TEST_F(GdiTextTest, TwelvePointsAreSixteenPixelsAtTheScreensDensity)
{
    const int dpi = qRound(QGuiApplication::primaryScreen()->logicalDotsPerInchY());
    EXPECT_EQ(GetDeviceCaps(context, LOGPIXELSY), dpi);
    EXPECT_EQ(fontHeight, MulDiv(12, dpi, 72));
    // HORZRES is passed by its number; the memory context reports a width of 0.
    EXPECT_EQ(GetDeviceCaps(context, 8 /* HORZRES */), 0);
}

TEST_F(GdiTextTest, GlyphExtentsAreSaneAndStable)
{
    const SIZE empty = extent("");
    EXPECT_EQ(empty.cx, 0);
    // Empty text has no width but keeps the full cell height, which may be up to 2 pixels under
    // the request.
    EXPECT_LE(empty.cy, fontHeight) << "the cell fits the requested height";
    EXPECT_GE(empty.cy, fontHeight - 2);

    // Every printable ASCII code from space to tilde needs a positive advance below twice the
    // height and the same cell height as empty text.
    for (int c = 32; c <= 126; ++c) {
        const SIZE glyph = extent(std::string(1, char(c)));
        EXPECT_GT(glyph.cx, 0) << c;
        EXPECT_LT(glyph.cx, fontHeight * 2) << c;
        EXPECT_EQ(glyph.cy, empty.cy) << c;
    }
    EXPECT_GT(extent("W").cx, extent("i").cx) << "a proportional face";
    const SIZE line = extent("Loading module Terrain OK");
    EXPECT_GT(line.cx, extent("Loading module").cx);

    // The same request gives the same font.
    const HFONT again = createFont(fontHeight, "Times New Roman");
    // Selecting the second font hands back the fixture's font, and the equal widths show that two
    // equal requests give matching metrics.
    const HGDIOBJ previous = SelectObject(context, again);
    EXPECT_EQ(previous, font);
    EXPECT_EQ(extent("Loading module Terrain OK").cx, line.cx);
    // The fixture's font is restored before the copy is deleted, so TearDown still finds it
    // selected.
    SelectObject(context, previous);
    DeleteObject(again);
}

TEST_F(GdiTextTest, PrintableCharactersFitTheSmallestGlyphTexture)
{
    // Packs glyphs into rows as a glyph atlas would: a row wraps when the glyph plus one pixel
    // would pass 256, rows are fontHeight + 1 apart (17 at a 16 pixel font), and each glyph moves
    // x on by its width plus 10.
    int x = 0;
    int y = 0;
    for (int c = 32; c <= 126; ++c) {
        const SIZE glyph = extent(std::string(1, char(c)));
        if (x + glyph.cx + 1 > textureSize) {
            x = 0;
            y += fontHeight + 1;
        }
        x += glyph.cx + 10;
        // The bottom of every glyph has to stay inside the texture, or the smallest texture is too
        // small.
        ASSERT_LE(y + glyph.cy, textureSize) << "character " << c;
    }
}

TEST_F(GdiTextTest, TextIsDrawnInItsColourOverItsCell)
{
    SetTextColor(context, RGB(255, 0, 0));
    SetBkColor(context, RGB(0, 0, 255));
    const int left = 20;
    const int top = 30;
    // ETO_OPAQUE fills the cell with the blue background before the red glyph goes on top.
    ASSERT_TRUE(ExtTextOutA(context, left, top, ETO_OPAQUE, nullptr, "W", 1, nullptr));
    const SIZE cell = extent("W");

    // Glyphs may overhang their advance a little, as in GDI; the background fills the cell only.
    const int overhang = 3;
    int inked = 0;
    int partial = 0;
    for (int y = 0; y < 80; ++y) {
        for (int x = 0; x < 80; ++x) {
            // inCell is the measured box starting at (20, 30); nearCell widens it sideways only,
            // by the overhang.
            const bool inCell = x >= left && x < left + cell.cx && y >= top && y < top + cell.cy;
            const bool nearCell = x >= left - overhang && x < left + cell.cx + overhang &&
                                  y >= top && y < top + cell.cy;
            const BYTE red = channel(x, y, 2);
            const BYTE blue = channel(x, y, 0);
            // Neither colour has any green, so green anywhere would mean the channel order is
            // wrong.
            EXPECT_EQ(channel(x, y, 1), 0);
            if (!inCell) {
                ASSERT_EQ(blue, 0) << "background outside the cell at " << x << "," << y;
                ASSERT_TRUE(nearCell || red == 0) << "ink far from the cell at " << x << "," << y;
                continue;
            }
            // Inside the cell, ink blends the two colours so that red plus blue stays at 255
            // within rounding; a half-covered pixel is about 128 red and 127 blue.
            EXPECT_NEAR(red + blue, 255, 1) << "text over the background at " << x << "," << y;
            inked += red > 128;
            partial += red > 0 && red < 255;
        }
    }
    // More than ten mostly red pixels shows that a glyph was drawn, not just the background.
    EXPECT_GT(inked, 10);
    EXPECT_GT(partial, 0) << "antialiased edges";
}

TEST_F(GdiTextTest, AlignmentMovesTheCell)
{
    const SIZE cell = extent("W");
    // SetTextAlign returns the previous flags, which are the fixture's TA_TOP | TA_LEFT.
    EXPECT_EQ(SetTextAlign(context, TA_RIGHT | TA_BOTTOM), TA_TOP | TA_LEFT);
    SetBkColor(context, RGB(0, 0, 255));
    // With right and bottom alignment the cell ends at (100, 100), so it spans from 100 - cx to 99
    // across; its top-left pixel must hold background or ink that sums to 255.
    ASSERT_TRUE(ExtTextOutA(context, 100, 100, 0, nullptr, "W", 1, nullptr));
    EXPECT_EQ(channel(100 - cell.cx, 100 - cell.cy, 0) + channel(100 - cell.cx, 100 - cell.cy, 2),
              255);
    // The anchor pixel itself and the column just left of the cell fall outside the cell, so
    // neither holds any blue.
    EXPECT_EQ(channel(100, 100, 0), 0);
    EXPECT_EQ(channel(99 - cell.cx, 100 - cell.cy, 0), 0);
    // The current-position flag is refused with GDI_ERROR.
    EXPECT_EQ(SetTextAlign(context, 1 /* TA_UPDATECP */), GDI_ERROR);
}

TEST(GdiFontTest, FacesTheSystemLacksFallBackToSimilarOnes)
{
    struct Case
    {
        const char* face;
        DWORD pitchAndFamily;
        const char* fallback;
        bool fixedPitch;
    };
    const Case cases[] = {
        {"Times New Roman", VARIABLE_PITCH, "Liberation Serif", false},
        {"Arial", VARIABLE_PITCH, "Liberation Sans", false},
        {"Courier New", FIXED_PITCH, "Liberation Mono", true},
        {"No Such Face", VARIABLE_PITCH | FF_ROMAN, "Liberation Serif", false},
        {"No Such Face", FIXED_PITCH, "Liberation Mono", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.face);
        const HFONT font = createFont(16, c.face, c.pitchAndFamily);
        ASSERT_NE(font, nullptr);
        const QFontInfo info(win32test::fontOf(font));
        // The requested face is expected when Qt has it installed; otherwise the listed substitute
        // of the same kind is expected.
        const QString expected = QFontDatabase::hasFamily(QString::fromLatin1(c.face))
                                     ? QString::fromLatin1(c.face)
                                     : QString::fromLatin1(c.fallback);
        EXPECT_EQ(info.family(), expected);
        // Fixed pitch follows the requested pitch, unknown faces included.
        EXPECT_EQ(info.fixedPitch(), c.fixedPitch);
        DeleteObject(font);
    }
}

TEST(GdiFontTest, HeightsFollowTheGdiConvention)
{
    const HFONT cell = createFont(20, "Times New Roman");
    const HFONT character = createFont(-20, "Times New Roman");
    // A negative height asks for the character height without internal leading, so -20 gives a 20
    // pixel font; a positive 20 is the whole cell and leaves a smaller character.
    EXPECT_EQ(win32test::fontOf(character).pixelSize(), 20);
    EXPECT_LT(win32test::fontOf(cell).pixelSize(), 20) << "the cell includes the leading";
    EXPECT_EQ(createFont(16, "Times New Roman") != nullptr, true);
    // An escapement and orientation of 900 tenths of a degree ask for rotated text, and creation
    // gives null.
    EXPECT_EQ(CreateFontA(16, 0, 900, 900, 0, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Arial"),
              nullptr)
        << "rotated text is not offered";
    // A nonzero width also gives null.
    EXPECT_EQ(CreateFontA(16, 8, 0, 0, 0, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Arial"), nullptr);
    DeleteObject(cell);
    DeleteObject(character);
}

TEST(GdiBitmapTest, OnlyTopDown32BitSectionsAreOffered)
{
    // bits starts as a non-null marker, so each check sees whether the call wrote it.
    void* bits = reinterpret_cast<void*>(std::intptr_t(1));
    BITMAPINFO valid = topDown32(8, 4);
    const HBITMAP bitmap = CreateDIBSection(nullptr, &valid, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(bitmap, nullptr);
    ASSERT_NE(bits, nullptr);
    const auto* bytes = static_cast<const BYTE*>(bits);
    // 8 by 4 pixels at 4 bytes each is 128 bytes, and all of them start zeroed.
    EXPECT_TRUE(std::all_of(bytes, bytes + 8 * 4 * 4, [](BYTE b) { return b == 0; }));
    EXPECT_TRUE(DeleteObject(bitmap));
    // Deleting the same handle a second time fails.
    EXPECT_FALSE(DeleteObject(bitmap)) << "already deleted";

    BITMAPINFO bottomUp = valid;
    bottomUp.bmiHeader.biHeight = 4;
    BITMAPINFO colours24 = valid;
    colours24.bmiHeader.biBitCount = 24;
    BITMAPINFO compressed = valid;
    // 3 is a compression other than BI_RGB.
    compressed.bmiHeader.biCompression = 3;
    BITMAPINFO empty = topDown32(0, 4);
    // 100000 by 100000 pixels at 4 bytes each would need 40 billion bytes.
    BITMAPINFO huge = topDown32(100000, 100000);
    for (const BITMAPINFO* info : {&bottomUp, &colours24, &compressed, &empty, &huge}) {
        bits = reinterpret_cast<void*>(std::intptr_t(1));
        EXPECT_EQ(CreateDIBSection(nullptr, info, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
        // Each refused request also sets bits to null.
        EXPECT_EQ(bits, nullptr);
    }
}

TEST(GdiContextTest, SelectionAndDeletionFollowGdiRules)
{
    const HDC context = CreateCompatibleDC(nullptr);
    const HFONT font = createFont(16, "Arial");
    // The first selection returns the stock font the context started with, and swapping back and
    // forth returns each font in turn.
    const HGDIOBJ stockFont = SelectObject(context, font);
    ASSERT_NE(stockFont, nullptr);
    EXPECT_EQ(SelectObject(context, stockFont), font);
    EXPECT_EQ(SelectObject(context, font), stockFont);
    SIZE size{};
    EXPECT_TRUE(GetTextExtentPoint32A(context, "abc", 3, &size));
    EXPECT_TRUE(DeleteObject(font));
    // A font deleted while selected can still be measured with, because the context holds it.
    EXPECT_TRUE(GetTextExtentPoint32A(context, "abc", 3, &size)) << "a selected font lives on";

    // A handle that was never created returns null and leaves the current selection as it was.
    EXPECT_EQ(SelectObject(context, reinterpret_cast<HGDIOBJ>(std::intptr_t(0x12345))), nullptr);
    // Only MM_TEXT is taken; other modes return 0.
    EXPECT_EQ(SetMapMode(context, 2 /* MM_LOMETRIC */), 0);
    // The previous colour returned here is the context's default, black.
    EXPECT_EQ(SetTextColor(context, RGB(1, 2, 3)), RGB(0, 0, 0));
    const INT spacing[] = {5, 5};
    // Per-character spacing arrays are refused.
    EXPECT_FALSE(ExtTextOutA(context, 0, 0, 0, nullptr, "ab", 2, spacing));
    EXPECT_TRUE(DeleteDC(context));
    EXPECT_FALSE(DeleteDC(context));
    // Once the context is deleted its handle is dead: SetTextColor gives CLR_INVALID and measuring
    // fails.
    EXPECT_EQ(SetTextColor(context, 0), CLR_INVALID);
    EXPECT_FALSE(GetTextExtentPoint32A(context, "abc", 3, &size));
}

} // namespace
