// The texture font on the headless device: glyph texture sizes, text extents, characters that
// draw nothing, batches of immediate text and the caller's states around drawing.
#include "engine/texturefont.h"

#include "platform/devicefixture.h"

#include "win32.h"
#include "win32gdi.h"

#include <string>

namespace {

// Draws on a 640 × 256 back buffer cleared to opaque black, so anyLit finds only pixels that text
// has drawn.
class TextureFontGLTest : public DeviceFixture
{
protected:
    static constexpr UINT width = 640;
    static constexpr UINT height = 256;

    void SetUp() override
    {
        setUpSized(width, height);
        // A fatal failure inside setUpSized only returns from that helper, so SetUp must stop here
        // itself before it uses the device.
        ASSERT_FALSE(HasFatalFailure());
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    }

    void TearDown() override
    {
        // Releases the font's device objects before the fixture tears the device down.
        font.invalidateDeviceObjects();
        DeviceFixture::TearDown();
    }

    // The cell height of a 12-point font on this screen, the height of one text line.
    static int lineHeight()
    {
        // 12 points converted to pixels with the screen's vertical DPI; at 96 DPI this is 12 · 96
        // / 72 = 16, and the memory context is deleted once it has been read.
        HDC context = CreateCompatibleDC(nullptr);
        const int pixels = MulDiv(12, GetDeviceCaps(context, LOGPIXELSY), 72);
        DeleteDC(context);
        return pixels;
    }

    // Whether any pixel of the rectangle is brighter than black.
    bool anyLit(const QImage& image, int left, int top, int right, int bottom)
    {
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
                if (qGray(image.pixel(x, y)) > 64)
                    return true;
        return false;
    }

    TextureFont font;
};

// The size in bytes that the buffer reports for itself, used to count the glyphs a static text
// holds.
UINT bufferBytes(IDirect3DVertexBuffer9* buffer)
{
    D3DVERTEXBUFFER_DESC description{};
    buffer->GetDesc(&description);
    return description.Size;
}

} // namespace

TEST_F(TextureFontGLTest, TextureSizeFollowsThePointSize)
{
    // The texture side doubles past 20 and again past 40 points.
    const std::pair<int, int> cases[] = {{12, 256}, {20, 256}, {21, 512}, {40, 512}, {41, 1024}};
    for (const auto& [points, size] : cases) {
        EXPECT_EQ(font.initDeviceObjects(device, "Times New Roman", points), 0);
        EXPECT_EQ(font.getTextureSize(), size) << points;
        // Each case releases the texture so the next size is made afresh.
        font.invalidateDeviceObjects();
    }
}

TEST_F(TextureFontGLTest, StaticTextExtentGrowsWithNewlinesAndTheWidestLine)
{
    ASSERT_EQ(font.initDeviceObjects(device, "Times New Roman", 12), 0);
    float firstWidth = 0;
    // Starting at −1 shows that the call writes 0 for a text of a single line.
    float firstHeight = -1;
    IDirect3DVertexBuffer9* first = font.createStaticText(5, 5, "WW", 0, &firstWidth, &firstHeight);
    float secondWidth = 0;
    // The height output is optional and may be null.
    IDirect3DVertexBuffer9* second = font.createStaticText(5, 5, "i", 0, &secondWidth, nullptr);
    float width = 0;
    float textHeight = 0;
    IDirect3DVertexBuffer9* both = font.createStaticText(5, 5, "WW\ni", 0, &width, &textHeight);

    EXPECT_GT(firstWidth, secondWidth);
    EXPECT_EQ(firstHeight, 0.0f);
    // The width of a text of several lines is that of its widest line, here "WW".
    EXPECT_EQ(width, firstWidth);
    // One newline adds one line height.
    EXPECT_EQ(textHeight, float(lineHeight()));
    // Three printable glyphs at the 168 bytes per glyph that the test expects; the newline takes
    // no space.
    EXPECT_EQ(bufferBytes(both), 3u * 168u);
    for (IDirect3DVertexBuffer9* buffer : {first, second, both})
        TextureFont::releaseStaticText(buffer);
}

TEST_F(TextureFontGLTest, CharactersOutsideThePrintableRangeAddNothing)
{
    ASSERT_EQ(font.initDeviceObjects(device, "Times New Roman", 12), 0);
    float plainWidth = 0;
    IDirect3DVertexBuffer9* plain = font.createStaticText(0, 0, "ab", 0, &plainWidth, nullptr);
    float width = 0;
    float textHeight = 0;
    IDirect3DVertexBuffer9* mixed =
        font.createStaticText(0, 0, "a\x01\t\x7f\x80\xff\rb", 0, &width, &textHeight);
    EXPECT_EQ(width, plainWidth);
    EXPECT_EQ(textHeight, 0.0f);
    EXPECT_EQ(bufferBytes(mixed), bufferBytes(plain));
    // Only a, b, ~ and the space count, so the printable range runs from the space to ~.
    EXPECT_EQ(TextureFont::glyphCount("a\x01\t\x7f\x80\xff\rb~ "), 4);

    // A text without glyphs gives no buffer, and drawing none draws nothing.
    EXPECT_EQ(font.createStaticText(0, 0, "\x05\x90", 0, nullptr, nullptr), nullptr);
    font.drawStaticText(nullptr, 0, 4);
    // Asking for more glyphs than the buffer holds draws only those it holds.
    font.drawStaticText(mixed, 1, 50);
    EXPECT_FALSE(anyLit(backBuffer(), 0, 0, int(width), lineHeight()));
    TextureFont::releaseStaticText(plain);
    TextureFont::releaseStaticText(mixed);
}

TEST_F(TextureFontGLTest, LongImmediateTextIsDrawnInBatches)
{
    ASSERT_EQ(font.initDeviceObjects(device, "Times New Roman", 12), 0);
    // Ten lines of 25 glyphs: lines 1 to 4 lie in the first batch of 100, line 10 in the third.
    std::string text;
    // 250 glyphs in all, so the text spans three batches.
    for (int line = 0; line < 10; ++line)
        text += std::string(25, 'H') + "\n";
    font.drawText(0, 0, text.c_str(), 0xFFFFFFFF);
    const QImage image = backBuffer();
    const int rowHeight = lineHeight();
    // Each line's band of pixel rows must hold lit pixels, which fails if a later batch is
    // dropped.
    for (int line = 0; line < 10; ++line)
        EXPECT_TRUE(anyLit(image, 0, line * rowHeight, int(width), (line + 1) * rowHeight))
            << "line " << line + 1;
    // Two rows of margin below the tenth line; nothing may be drawn further down.
    EXPECT_FALSE(anyLit(image, 0, 10 * rowHeight + 2, int(width), int(height)));
}

TEST_F(TextureFontGLTest, DrawingKeepsTheCallersStates)
{
    TextureFont empty;
    // A font whose device objects were never made must draw nothing.
    empty.drawText(0, 0, "nothing without a texture", 0xFFFFFFFF);
    EXPECT_FALSE(anyLit(backBuffer(), 0, 0, int(width), int(height)));

    ASSERT_EQ(font.initDeviceObjects(device, "Times New Roman", 12), 0);
    // These states differ from what drawing text needs, so the checks below show that the font
    // restores them.
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    device->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
    device->SetRenderState(D3DRS_ZENABLE, TRUE);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
    device->SetFVF(D3DFVF_XYZ);
    IDirect3DVertexBuffer9* text =
        font.createStaticText(0, 20, "static", 0xFFFFFFFF, nullptr, nullptr);
    font.drawText(0, 0, "immediate", 0xFFFFFFFF);
    font.drawStaticText(text, 0, 6);
    TextureFont::releaseStaticText(text);

    DWORD value = 0;
    device->GetRenderState(D3DRS_ALPHABLENDENABLE, &value);
    EXPECT_EQ(value, DWORD(FALSE));
    device->GetRenderState(D3DRS_ALPHATESTENABLE, &value);
    EXPECT_EQ(value, DWORD(FALSE));
    device->GetRenderState(D3DRS_ZENABLE, &value);
    EXPECT_EQ(value, DWORD(TRUE));
    device->GetTextureStageState(0, D3DTSS_ALPHAOP, &value);
    EXPECT_EQ(value, DWORD(D3DTOP_DISABLE));
    device->GetFVF(&value);
    EXPECT_EQ(value, DWORD(D3DFVF_XYZ));
    IDirect3DBaseTexture9* bound = nullptr;
    device->GetTexture(0, &bound);
    // The font leaves no texture bound in stage 0.
    EXPECT_EQ(bound, nullptr);
    const QImage image = backBuffer();
    // Both the immediate and the static text still reached the back buffer.
    EXPECT_TRUE(anyLit(image, 0, 0, int(width), lineHeight()));
    EXPECT_TRUE(anyLit(image, 0, 20, int(width), 20 + lineHeight()));
}
