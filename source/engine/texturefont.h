// Text in screen pixels drawn with Direct3D from one texture that holds the glyphs 32 to 126 of a
// font. Each owner (the console, the status line) keeps an instance of its own and releases its
// device objects before the device is reset; static text buffers belong to the caller.
#pragma once

#include "d3d9.h"

#include <array>
#include <string_view>
#include <vector>

class TextureFont
{
public:
    static constexpr int firstCharacter = 32;
    static constexpr int lastCharacter = 126;
    // Glyphs the shared buffer of drawText holds; longer texts are drawn in batches.
    static constexpr int glyphsPerBatch = 100;
    static constexpr int verticesPerGlyph = 6;
    static constexpr UINT vertexSize = 28;
    static constexpr DWORD vertexFormat = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;

    TextureFont() = default;
    // Releases whatever the owner did not invalidate.
    virtual ~TextureFont();
    TextureFont(const TextureFont&) = delete;
    TextureFont& operator=(const TextureFont&) = delete;

    // Rasterises the font and builds the texture, the shared buffer and the state blocks.
    // Returns 0, or E_FAIL when the font, the texture or the buffer cannot be created.
    int initDeviceObjects(IDirect3DDevice9* device, const char* faceName, int pointSize);
    void invalidateDeviceObjects();

    // Draws the text with its top-left corner at (x, y); '\n' starts a new line.
    void drawText(float x, float y, const char* text, D3DCOLOR colour);
    // A buffer of the text's glyphs at (x, y), owned by the caller; width and height (when not
    // null) receive the extent reached from (x, y). None when the text has no glyph or the buffer
    // cannot be created.
    IDirect3DVertexBuffer9* createStaticText(float x, float y, const char* text, D3DCOLOR colour,
                                             float* width, float* height);
    // Draws glyphCount glyphs of a static buffer from glyph firstGlyph; glyphs beyond the buffer
    // are not drawn.
    void drawStaticText(IDirect3DVertexBuffer9* buffer, int firstGlyph, int glyphCount);
    static void releaseStaticText(IDirect3DVertexBuffer9* buffer);

    // The number of characters of text that become glyphs: those from 32 to 126.
    static int glyphCount(std::string_view text);

    int getTextureSize() const { return textureSize; }

private:
    struct GlyphCoordinates
    {
        float left, top, right, bottom;
    };
    class GlyphWriter;

    bool rasterise(const char* faceName, int pointSize, std::vector<BYTE>& coverage);
    bool createTexture(const std::vector<BYTE>& coverage);
    IDirect3DStateBlock9* recordStates();

    int textureSize = 0;
    std::array<GlyphCoordinates, 96> texCoords{};
    IDirect3DTexture9* texture = nullptr;
    IDirect3DVertexBuffer9* vertexBuffer = nullptr;
    IDirect3DDevice9* device = nullptr;
    IDirect3DStateBlock9* drawStates = nullptr;
    IDirect3DStateBlock9* savedStates = nullptr;
};
