/*
 * Draws text from a texture of glyphs rendered ahead of time. rasterise draws the character range
 * with GDI into a bitmap, and createTexture turns that bitmap's coverage into alpha. GlyphWriter
 * uses each glyph's texture coordinates to emit two screen-space triangles per character. drawText
 * streams glyphs through one dynamic vertex buffer in batches, while createStaticText builds a
 * buffer the caller owns, which drawStaticText draws in part or whole. Every draw captures the
 * states the font changes into savedStates, applies drawStates, then applies savedStates again.
 */
#include "engine/texturefont.h"

#include "engine/common/filledvertexbuffer.h"
#include "engine/common/release.h"

#include "win32.h"
#include "win32gdi.h"

#include <algorithm>
#include <memory>

namespace {

struct FontVertex
{
    // A pre-transformed screen position (rhw set), a diffuse colour and one texture coordinate
    // pair.
    float x, y, z, rhw;
    D3DCOLOR colour;
    float u, v;
};
static_assert(sizeof(FontVertex) == TextureFont::vertexSize);

// The bytes of one glyph's six vertices; buffer sizes are counted in these.
constexpr UINT glyphBytes = TextureFont::verticesPerGlyph * TextureFont::vertexSize;
// Dynamic and write-only, so drawText can refill the buffer for each batch with a discarding lock.
constexpr DWORD bufferUsage = D3DUSAGE_WRITEONLY | D3DUSAGE_DYNAMIC;
// Space between neighbouring glyphs in the texture, so that filtering never mixes them.
constexpr int glyphSpacing = 10;

bool isGlyph(unsigned char character)
{
    return character >= TextureFont::firstCharacter && character <= TextureFont::lastCharacter;
}

int textureSizeFor(int pointSize)
{
    // Above 40 points the texture is 1024 texels per side, above 20 points 512, otherwise 256.
    if (pointSize > 40)
        return 1024;
    if (pointSize > 20)
        return 512;
    return 256;
}

} // namespace

// Turns characters into glyph quads from a start point, moving along lines as the text goes.
class TextureFont::GlyphWriter
{
public:
    GlyphWriter(const TextureFont& font, float x, float y, D3DCOLOR colour)
        : font(font), startX(x), x(x), y(y), colour(colour)
    {
    }

    // Writes six vertices for a glyph and returns true; a newline moves to the next line, and
    // other characters are skipped, both writing nothing.
    bool write(unsigned char character, FontVertex* vertices)
    {
        const float size = float(font.textureSize);
        if (character == '\n') {
            const GlyphCoordinates& space = font.texCoords[0];
            x = startX;
            // Moves down by the first glyph's height in pixels, truncated: a height of 0.0625 in a
            // 256 texture gives 16.
            y += float(int((space.bottom - space.top) * size));
            return false;
        }
        if (!isGlyph(character))
            return false;
        const GlyphCoordinates& glyph = font.texCoords[character - firstCharacter];
        // Texture extent times texture size, so each glyph is drawn at one pixel per texel.
        const float width = (glyph.right - glyph.left) * size;
        const float height = (glyph.bottom - glyph.top) * size;
        // Two triangles, (0, 1, 2) and (3, 4, 5), cover the quad whose top-left corner is (x, y).
        vertices[0] = {x, y + height, 1, 1, colour, glyph.left, glyph.bottom};
        vertices[1] = {x, y, 1, 1, colour, glyph.left, glyph.top};
        vertices[2] = {x + width, y, 1, 1, colour, glyph.right, glyph.top};
        vertices[3] = vertices[2];
        vertices[4] = {x + width, y + height, 1, 1, colour, glyph.right, glyph.bottom};
        vertices[5] = vertices[0];
        // The next glyph starts at this one's right edge; the spacing left between glyphs in the
        // texture is not added.
        x += width;
        return true;
    }

    float currentX() const { return x; }
    float currentY() const { return y; }

private:
    const TextureFont& font;
    const float startX;
    float x;
    float y;
    const D3DCOLOR colour;
};

TextureFont::~TextureFont()
{
    invalidateDeviceObjects();
}

int TextureFont::initDeviceObjects(IDirect3DDevice9* newDevice, const char* faceName, int pointSize)
{
    // Releases any earlier objects first, so a second call replaces them. After a failure,
    // whatever was made stays until the next release; drawText checks each object before use.
    invalidateDeviceObjects();
    device = newDevice;
    std::vector<BYTE> coverage;
    if (!rasterise(faceName, pointSize, coverage) || !createTexture(coverage))
        return E_FAIL;
    if (FAILED(device->CreateVertexBuffer(glyphsPerBatch * glyphBytes, bufferUsage, vertexFormat,
                                          D3DPOOL_DEFAULT, &vertexBuffer, nullptr))) {
        vertexBuffer = nullptr;
        return E_FAIL;
    }
    // Both blocks record the same states. drawStates keeps the font's values, and savedStates is
    // recaptured before each draw so that it holds the caller's values.
    drawStates = recordStates();
    savedStates = recordStates();
    return 0;
}

void TextureFont::invalidateDeviceObjects()
{
    release(drawStates);
    release(savedStates);
    release(vertexBuffer);
    release(texture);
}

bool TextureFont::rasterise(const char* faceName, int pointSize, std::vector<BYTE>& coverage)
{
    const std::unique_ptr<HDC__, BOOL (*)(HDC)> context(CreateCompatibleDC(nullptr), DeleteDC);
    if (!context)
        return false;
    SetTextColor(context.get(), RGB(255, 255, 255));
    SetBkColor(context.get(), RGB(0, 0, 0));
    SetTextAlign(context.get(), TA_LEFT | TA_TOP);
    SetMapMode(context.get(), MM_TEXT);

    // Converts points to pixels at the context's dpi: 12 points at 96 dpi give 16.
    const int fontHeight = MulDiv(pointSize, GetDeviceCaps(context.get(), LOGPIXELSY), 72);
    // The deleters free the bitmap, the font and the context when the function returns, on every
    // path.
    const auto deleteObject = [](void* object) { DeleteObject(object); };
    const std::unique_ptr<HFONT__, decltype(deleteObject)> font(
        CreateFontA(fontHeight, 0, 0, 0, FW_DONTCARE, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                    OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, VARIABLE_PITCH,
                    faceName),
        deleteObject);
    if (!font)
        return false;

    textureSize = textureSizeFor(pointSize);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = textureSize;
    // A negative height makes the section top-down, so its row 0 is the texture's first row.
    info.bmiHeader.biHeight = -textureSize;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    const std::unique_ptr<HBITMAP__, decltype(deleteObject)> bitmap(
        CreateDIBSection(context.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0), deleteObject);
    if (!bitmap)
        return false;
    SelectObject(context.get(), bitmap.get());
    SelectObject(context.get(), font.get());

    int x = 0;
    int y = 0;
    for (int character = firstCharacter; character <= lastCharacter; ++character) {
        const char text = char(character);
        SIZE extent{};
        GetTextExtentPoint32A(context.get(), &text, 1, &extent);
        // Wraps to a new row when the glyph plus one texel would pass the right edge; rows are
        // fontHeight + 1 apart.
        if (x + extent.cx + 1 > textureSize) {
            x = 0;
            y += fontHeight + 1;
        }
        // ETO_OPAQUE fills the glyph's cell with the black background.
        ExtTextOutA(context.get(), x, y, ETO_OPAQUE, nullptr, &text, 1, nullptr);
        const float size = float(textureSize);
        // Coordinates from 0 to 1 of the glyph's cell; GlyphWriter also derives the glyph's
        // on-screen size from them.
        texCoords[character - firstCharacter] = {float(x) / size, float(y) / size,
                                                 float(x + extent.cx) / size,
                                                 float(y + extent.cy) / size};
        x += extent.cx + glyphSpacing;
    }

    // The glyphs are white on black: any one colour byte carries the coverage.
    const auto* pixels = static_cast<const BYTE*>(bits);
    coverage.resize(size_t(textureSize) * size_t(textureSize));
    for (size_t i = 0; i < coverage.size(); ++i)
        coverage[i] = pixels[4 * i];
    return true;
}

bool TextureFont::createTexture(const std::vector<BYTE>& coverage)
{
    if (FAILED(device->CreateTexture(UINT(textureSize), UINT(textureSize), 1, 0, D3DFMT_A8R8G8B8,
                                     D3DPOOL_MANAGED, &texture, nullptr))) {
        texture = nullptr;
        return false;
    }
    D3DLOCKED_RECT locked{};
    if (FAILED(texture->LockRect(0, &locked, nullptr, 0)))
        return false;
    for (int row = 0; row < textureSize; ++row) {
        // Rows start Pitch bytes apart, and Pitch can be more than four bytes per texel times the
        // size.
        BYTE* texel = static_cast<BYTE*>(locked.pBits) + ptrdiff_t(row) * locked.Pitch;
        const BYTE* source = coverage.data() + size_t(row) * size_t(textureSize);
        for (int column = 0; column < textureSize; ++column, texel += 4)
            std::fill_n(texel, 4, source[column]);
    }
    texture->UnlockRect(0);
    return true;
}

IDirect3DStateBlock9* TextureFont::recordStates()
{
    IDirect3DStateBlock9* block = nullptr;
    device->BeginStateBlock();
    device->SetTexture(0, texture);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    device->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
    // With the test below, texels whose alpha is under 0x10 are discarded.
    device->SetRenderState(D3DRS_ALPHAREF, 0x10);
    device->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL);
    // With stage 0's default first argument, alpha comes from the texture alone.
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    device->SetRenderState(D3DRS_ZENABLE, FALSE);
    device->SetRenderState(D3DRS_FOGENABLE, FALSE);
    device->SetVertexShader(nullptr);
    device->SetFVF(vertexFormat);
    // Records the font's own buffer; drawStaticText sets its own buffer after applying the block.
    device->SetStreamSource(0, vertexBuffer, 0, vertexSize);
    if (FAILED(device->EndStateBlock(&block)))
        return nullptr;
    return block;
}

void TextureFont::drawText(float x, float y, const char* text, D3DCOLOR colour)
{
    if (!texture || !vertexBuffer || !drawStates || !savedStates || !text)
        return;
    // Captures the current values of the states the blocks record, so that they return after
    // drawing.
    savedStates->Capture();
    drawStates->Apply();

    GlyphWriter writer(*this, x, y, colour);
    void* data = nullptr;
    int glyphs = 0;
    // A discarding lock hands over fresh memory, so a batch already submitted is not overwritten.
    bool locked = SUCCEEDED(vertexBuffer->Lock(0, 0, &data, D3DLOCK_DISCARD));
    for (const char* character = text; locked && *character; ++character) {
        auto* vertices = static_cast<FontVertex*>(data) + glyphs * verticesPerGlyph;
        // Newlines and characters outside the range take no slot in the buffer.
        if (!writer.write(static_cast<unsigned char>(*character), vertices))
            continue;
        // A full buffer is drawn and locked again; a failed lock ends the text but the states are
        // still restored.
        if (++glyphs == glyphsPerBatch) {
            vertexBuffer->Unlock();
            device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2 * glyphs);
            glyphs = 0;
            locked = SUCCEEDED(vertexBuffer->Lock(0, 0, &data, D3DLOCK_DISCARD));
        }
    }
    if (locked) {
        vertexBuffer->Unlock();
        if (glyphs > 0)
            device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2 * glyphs);
    }
    savedStates->Apply();
}

IDirect3DVertexBuffer9* TextureFont::createStaticText(float x, float y, const char* text,
                                                      D3DCOLOR colour, float* width, float* height)
{
    if (!text)
        text = "";
    // Sized by the glyphs alone, so that no vertex of the buffer is left unwritten.
    std::vector<FontVertex> vertices(size_t(glyphCount(text)) * verticesPerGlyph);
    GlyphWriter writer(*this, x, y, colour);
    float largestX = x;
    float largestY = y;
    size_t glyphs = 0;
    for (const char* character = text; *character; ++character) {
        if (writer.write(static_cast<unsigned char>(*character),
                         vertices.data() + glyphs * verticesPerGlyph))
            ++glyphs;
        // The extent: width is the furthest x reached, and height is how far the newlines moved
        // down from y.
        largestX = std::max(largestX, writer.currentX());
        largestY = std::max(largestY, writer.currentY());
    }
    if (width)
        *width = largestX - x;
    if (height)
        *height = largestY - y;

    // With no glyphs, no device or no texture size yet, no buffer is made, though the extent is
    // still reported. The caller owns a returned buffer and frees it with releaseStaticText.
    if (vertices.empty() || !device || textureSize == 0)
        return nullptr;
    IDirect3DVertexBuffer9* buffer = nullptr;
    createFilledVertexBuffer(device, vertices.data(), UINT(vertices.size() * sizeof(FontVertex)),
                             vertexFormat, &buffer);
    return buffer;
}

void TextureFont::drawStaticText(IDirect3DVertexBuffer9* buffer, int firstGlyph, int glyphCount)
{
    if (!texture || !buffer || !drawStates || !savedStates || firstGlyph < 0)
        return;
    D3DVERTEXBUFFER_DESC description{};
    if (FAILED(buffer->GetDesc(&description)))
        return;
    // Glyphs stored in the buffer, from its byte size. With 10 stored, firstGlyph 8 and glyphCount
    // 5, two glyphs are drawn.
    const int storedGlyphs = int(description.Size / glyphBytes);
    glyphCount = std::min(glyphCount, storedGlyphs - firstGlyph);
    if (glyphCount <= 0)
        return;
    savedStates->Capture();
    drawStates->Apply();
    device->SetStreamSource(0, buffer, 0, vertexSize);
    // Six vertices per glyph give the start vertex, and two triangles per glyph give the count.
    device->DrawPrimitive(D3DPT_TRIANGLELIST, UINT(verticesPerGlyph * firstGlyph),
                          UINT(2 * glyphCount));
    savedStates->Apply();
}

void TextureFont::releaseStaticText(IDirect3DVertexBuffer9* buffer)
{
    if (buffer)
        buffer->Release();
}

int TextureFont::glyphCount(std::string_view text)
{
    // Counts the characters that write turns into glyphs, using the same test that sizes
    // createStaticText's vertices.
    return int(
        std::count_if(text.begin(), text.end(), [](char character) { return isGlyph(character); }));
}
