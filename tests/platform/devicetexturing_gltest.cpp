// Texture sampling through the device on the headless context: texture transforms and generated
// coordinates, bump mapping into the next stage, and the colour value of each texture format.
#include "devicefixture.h"

#include <cstring>
#include <vector>

namespace {

// One pixel to check after a draw: its back-buffer position and the exact colour it must hold.
struct Probe
{
    int x, y;
    QRgb expected;
};

// Opaque colours, each with alpha byte 0xFF, used both to fill the quarters texture and as exact
// probe results.
constexpr QRgb red = 0xFFFF0000, green = 0xFF00FF00, blue = 0xFF0000FF, white = 0xFFFFFFFF;

} // namespace

// Texturing tests on the fixture's device. The helpers build or bind textures and compare
// back-buffer pixels, and each test unbinds a texture from its stage before releasing it.
class DeviceTexturingGLTest : public DeviceFixture
{
protected:
    // Red, green, blue and white quarters, top-left to bottom-right, sampled as nearest texel.
    IDirect3DTexture9* quarters(DWORD stage)
    {
        IDirect3DTexture9* texture = makeTexture(red, green, blue, white);
        device->SetTexture(stage, texture);
        // Point filtering in both directions keeps every probe on one quarter's own colour. Linear
        // filtering would blend colours near the quarter edges, and the exact probe comparisons
        // would fail.
        device->SetSamplerState(stage, D3DSAMP_MINFILTER, D3DTEXF_POINT);
        device->SetSamplerState(stage, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
        return texture;
    }

    // A managed texture of the format with every texel (or 4x4 block) set to the same bytes.
    IDirect3DTexture9* uniformTexture(D3DFORMAT format, UINT size, const std::vector<BYTE>& unit)
    {
        IDirect3DTexture9* texture = nullptr;
        // This uses EXPECT rather than ASSERT because gtest's ASSERT macros only work in functions
        // returning void. A failed creation is still reported, and the null check below hands
        // nullptr to the caller's ASSERT_NE.
        EXPECT_EQ(
            device->CreateTexture(size, size, 1, 0, format, D3DPOOL_MANAGED, &texture, nullptr),
            D3D_OK);
        if (!texture)
            return nullptr;
        D3DLOCKED_RECT locked{};
        EXPECT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
        // DXT1 stores 8-byte blocks of 4x4 texels, so rows and columns count blocks: size 4 gives
        // one row of one block. Other formats copy the unit once per texel, such as two rows of
        // two 2-byte texels for V8U8 at size 2.
        const bool blocks = format == D3DFMT_DXT1;
        const UINT rows = blocks ? size / 4 : size;
        const UINT columns = blocks ? size / 4 : size;
        for (UINT row = 0; row < rows; ++row) {
            // Each row starts at a multiple of the locked pitch, which can be wider than the
            // texels it holds.
            BYTE* line = static_cast<BYTE*>(locked.pBits) + row * UINT(locked.Pitch);
            for (UINT column = 0; column < columns; ++column)
                std::memcpy(line + column * unit.size(), unit.data(), unit.size());
        }
        texture->UnlockRect(0);
        return texture;
    }

    void checkProbes(const std::vector<Probe>& probes, const char* name)
    {
        // The back buffer is read once and every probe is compared against that one image.
        // Failures carry the case name and the coordinates.
        const QImage image = backBuffer();
        for (const Probe& probe : probes)
            EXPECT_EQ(image.pixel(probe.x, probe.y), probe.expected)
                << name << " at " << probe.x << ", " << probe.y;
    }
};

// Every case draws the same full-target quad, with coordinates running from (0, 0) at the top-left
// to (1, 1) at the bottom-right. On the 64-pixel target, pixel 8 lies at 0.125, 24 at 0.375 and 40
// at 0.625, and coordinates outside 0..1 wrap.
TEST_F(DeviceTexturingGLTest, TextureTransformsMoveAndProjectCoordinates)
{
    struct Case
    {
        const char* name;
        DWORD flags;
        DWORD coordinateIndex;
        D3DMATRIX texture;
        D3DMATRIX view;
        D3DMATRIX projection;
        std::vector<Probe> probes;
    };
    // Two-component coordinates take the translation from the third row: u' = v, v' = u + 0.5.
    D3DMATRIX swapAndShift{};
    // For the probe at (40, 8), the input (0.625, 0.125) becomes (0.125, 1.125), which wraps to
    // the red quarter.
    swapAndShift._21 = swapAndShift._12 = 1.0f;
    swapAndShift._32 = 0.5f;
    // (u + 0.2, v, 0.5) divided by its third component samples at (2u + 0.4, 2v).
    D3DMATRIX halfDepth = identity();
    // At (24, 24), the input (0.375, 0.375) becomes (1.15, 0.75) after the divide and wraps to
    // (0.15, 0.75), the blue quarter. The other three probes all land in green.
    halfDepth._31 = 0.2f;
    halfDepth._33 = 0.5f;
    // Camera space is the clip space moved right by 0.5; the matrix mirrors it onto 0..1.
    D3DMATRIX cameraView = identity();
    cameraView._41 = 0.5f;
    // The projection undoes the view's shift, so the quad still fills the target while
    // camera-space x runs from -0.5 to 1.5.
    D3DMATRIX cameraProjection = identity();
    cameraProjection._41 = -0.5f;
    // Through view and mirror, u = 0.5 - 0.5x and v = 0.5y + 0.5 for clip-space x and y. So (8,
    // 8), at clip (-0.75, 0.75), samples (0.875, 0.875), the white quarter.
    D3DMATRIX mirror{};
    mirror._11 = -0.5f;
    mirror._41 = 0.75f;
    mirror._22 = 0.5f;
    mirror._42 = 0.5f;
    const Case cases[] = {
        {"count 2",
         D3DTTFF_COUNT2,
         0,
         swapAndShift,
         identity(),
         identity(),
         {{8, 8, blue}, {40, 8, red}, {8, 40, white}, {24, 24, blue}}},
        {"count 3 projected",
         D3DTTFF_COUNT3 | D3DTTFF_PROJECTED,
         0,
         halfDepth,
         identity(),
         identity(),
         {{8, 8, green}, {40, 8, green}, {8, 40, green}, {24, 24, blue}}},
        {"camera-space position",
         D3DTTFF_COUNT2,
         D3DTSS_TCI_CAMERASPACEPOSITION,
         mirror,
         cameraView,
         cameraProjection,
         {{8, 8, white}, {40, 8, blue}, {8, 40, green}, {24, 24, white}}},
    };
    IDirect3DTexture9* texture = quarters(0);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    for (const Case& c : cases) {
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        device->SetTransform(D3DTS_VIEW, &c.view);
        device->SetTransform(D3DTS_PROJECTION, &c.projection);
        device->SetTransform(D3DTS_TEXTURE0, &c.texture);
        device->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, c.flags);
        // Index 0 reads the vertex's own u and v. The camera-space flag instead generates
        // coordinates from each position after the view transform.
        device->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, c.coordinateIndex);
        // Corners are in world space at depth 0.5; the last two values are texture coordinates,
        // with (0, 0) at the top-left.
        draw(std::vector<WorldVertex>{{-1, 1, 0.5f, white, 0, 0},
                                      {1, 1, 0.5f, white, 1, 0},
                                      {-1, -1, 0.5f, white, 0, 1},
                                      {1, -1, 0.5f, white, 1, 1}},
             worldFvf);
        checkProbes(c.probes, c.name);
    }
    device->SetTexture(0, nullptr);
    texture->Release();
}

// Stage 0 takes du and dv from the V8U8 bump texture and stage 1 samples the quarters with an
// offset: u gains 00*du + 10*dv and v gains 01*du + 11*dv. A du of 127 reads as about 1, so in "du
// along u" (8, 8) moves from u 0.125 to 0.625, the green quarter.
TEST_F(DeviceTexturingGLTest, BumpMapShiftsTheNextStageByItsMatrix)
{
    struct Case
    {
        const char* name;
        float matrix[4]; // 00, 01, 10, 11
        // Signed bytes: 127 reads as about +1 and -127 as about -1. In the "negative dv" cases a
        // coordinate of 0.125 moves to -0.375 and wraps to 0.625.
        signed char du, dv;
        std::vector<Probe> probes;
    };
    // With a zero matrix the offset vanishes, so the probes see the quarters unmoved: red at (8,
    // 8) and white at (40, 40).
    const Case cases[] = {
        {"du along u", {0.5f, 0, 0, 0.5f}, 127, 0, {{8, 8, green}, {40, 40, blue}}},
        {"du along v", {0, 0.5f, 0, 0}, 127, 0, {{8, 8, blue}, {40, 40, green}}},
        {"negative dv along u", {0, 0, 0.5f, 0}, 0, -127, {{8, 8, green}, {40, 40, blue}}},
        {"negative dv along v", {0.5f, 0, 0, 0.5f}, 0, -127, {{8, 8, blue}, {40, 40, green}}},
        {"zero matrix", {0, 0, 0, 0}, 127, 127, {{8, 8, red}, {40, 40, white}}},
    };
    IDirect3DTexture9* texture = quarters(1);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_BUMPENVMAP);
    device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    device->SetTextureStageState(1, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    // Stage 1 uses coordinate set 0, the same set stage 0 uses for the bump texture.
    device->SetTextureStageState(1, D3DTSS_TEXCOORDINDEX, 0);
    for (const Case& c : cases) {
        // Each case gets a fresh, uniform 2x2 bump texture, so the offset is the same at every
        // pixel.
        IDirect3DTexture9* bump = uniformTexture(D3DFMT_V8U8, 2, {BYTE(c.du), BYTE(c.dv)});
        ASSERT_NE(bump, nullptr);
        device->SetTexture(0, bump);
        // The four matrix states are consecutive enum values in the order 00, 01, 10, 11, matching
        // the array. Each state holds a float's bit pattern in its DWORD.
        for (DWORD i = 0; i < 4; ++i)
            device->SetTextureStageState(0, D3DTEXTURESTAGESTATETYPE(D3DTSS_BUMPENVMAT00 + i),
                                         bits(c.matrix[i]));
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
        drawScreenQuad(0, 0, 64, 64, white);
        checkProbes(c.probes, c.name);
        device->SetTexture(0, nullptr);
        bump->Release();
    }
    device->SetTexture(1, nullptr);
    texture->Release();
}

// Each format's texture is drawn over the whole target and the centre pixel is compared within the
// case's tolerance. Every texel is identical, so any pixel would do.
TEST_F(DeviceTexturingGLTest, TextureFormatsSampleTheirTexelValue)
{
    struct Case
    {
        D3DFORMAT format;
        UINT size;
        std::vector<BYTE> unit; // one texel, or one 4x4 block
        QRgb expected;
        // Largest allowed difference per channel; 0 means exact, as in the transparent DXT1 case.
        int tolerance;
    };
    // Channel fractions scale to 255: 32/63 gives 129.5, 16/31 gives 131.6 and 64/127 gives 128.5,
    // so a tolerance of 1 accepts either rounding. The DXT1 thirds give 170 and 85. A8 has no
    // colour, so it reads as black, while L8 repeats its value in red, green and blue.
    const Case cases[] = {
        // r 31/31, g 32/63, b 8/31
        {D3DFMT_R5G6B5, 2, {0x08, 0xFC}, qRgba(255, 130, 66, 255), 1},
        // unused top bit clear, r 16/31, g 31/31, b 4/31; alpha reads as one
        {D3DFMT_X1R5G5B5, 2, {0xE4, 0x43}, qRgba(132, 255, 33, 255), 1},
        {D3DFMT_A8, 2, {0x80}, qRgba(0, 0, 0, 0x80), 1},
        {D3DFMT_L8, 2, {0x40}, qRgba(0x40, 0x40, 0x40, 255), 1},
        // du 64/127, dv negative (clamped to 0 in the target); the missing channels read as one
        {D3DFMT_V8U8, 2, {0x40, 0xC0}, qRgba(129, 0, 255, 255), 1},
        // red over blue, every texel two thirds of the way to red
        {D3DFMT_DXT1,
         4,
         {0x00, 0xF8, 0x1F, 0x00, 0xAA, 0xAA, 0xAA, 0xAA},
         qRgba(170, 0, 85, 255),
         3},
        // colour 0 not above colour 1: index 3 is transparent black
        {D3DFMT_DXT1, 4, {0x1F, 0x00, 0x00, 0xF8, 0xFF, 0xFF, 0xFF, 0xFF}, qRgba(0, 0, 0, 0), 0},
    };
    IDirect3DSurface9* surface = drawIntoAlphaTarget();
    ASSERT_NE(surface, nullptr);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    for (const Case& c : cases) {
        IDirect3DTexture9* texture = uniformTexture(c.format, c.size, c.unit);
        ASSERT_NE(texture, nullptr) << c.format;
        device->SetTexture(0, texture);
        // Clearing to mid grey with mid alpha before each draw means a 0 or 255 in any channel can
        // only come from the texel.
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0x7F7F7F7F, 1.0f, 0);
        drawScreenQuad(0, 0, 64, 64, white);
        EXPECT_TRUE(
            coloursNear(d3d9test::readSurface(surface).pixel(32, 32), c.expected, c.tolerance))
            << "format " << c.format;
        device->SetTexture(0, nullptr);
        texture->Release();
    }
}

// For each format and level count, every level is written through a lock and the texture is drawn.
// Afterwards the image must be held only in OpenGL, read locks must still return the written
// bytes, and a later write lock's change must survive a second draw.
TEST_F(DeviceTexturingGLTest, DrawnTexturesLeaveMemoryAndLockBackWhatTheyHeld)
{
    struct Case
    {
        D3DFORMAT format;
        UINT levels;
    };
    for (const Case c : {Case{D3DFMT_A8R8G8B8, 3}, Case{D3DFMT_DXT1, 2}, Case{D3DFMT_R5G6B5, 1}}) {
        IDirect3DTexture9* texture = nullptr;
        ASSERT_EQ(
            device->CreateTexture(8, 8, c.levels, 0, c.format, D3DPOOL_MANAGED, &texture, nullptr),
            D3D_OK);
        std::vector<std::vector<BYTE>> written;
        for (UINT level = 0; level < c.levels; ++level) {
            D3DLOCKED_RECT locked{};
            ASSERT_EQ(texture->LockRect(level, &locked, nullptr, 0), D3D_OK);
            D3DSURFACE_DESC desc{};
            texture->GetLevelDesc(level, &desc);
            // DXT1 rows are rows of blocks: the 8x8 level has 2 and its 4x4 level has 1. The max
            // keeps one block row for any level under 4 texels tall.
            const UINT rows = c.format == D3DFMT_DXT1 ? std::max(1u, desc.Height / 4) : desc.Height;
            // Pitch times rows includes any padding at row ends, and the whole span is compared
            // later.
            written.emplace_back(size_t(locked.Pitch) * rows);
            for (size_t i = 0; i < written.back().size(); ++i)
                written.back()[i] = BYTE(i * 7 + level * 31 + 1);
            std::memcpy(locked.pBits, written.back().data(), written.back().size());
            texture->UnlockRect(level);
        }
        EXPECT_GT(d3d9test::imageBytesInMemory(texture), 0u) << "held until drawn";
        device->SetTexture(0, texture);
        drawScreenQuad(0, 0, 8, 8, white);
        device->SetTexture(0, nullptr);
        EXPECT_EQ(d3d9test::imageBytesInMemory(texture), 0u) << c.format << ": only in OpenGL";

        // A read lock brings each level back as it was written.
        for (UINT level = 0; level < c.levels; ++level) {
            D3DLOCKED_RECT locked{};
            ASSERT_EQ(texture->LockRect(level, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
            EXPECT_EQ(std::memcmp(locked.pBits, written[level].data(), written[level].size()), 0)
                << c.format << " level " << level;
            texture->UnlockRect(level);
        }
        // A write lock's change is drawn, then the image leaves memory again.
        D3DLOCKED_RECT locked{};
        texture->LockRect(0, &locked, nullptr, 0);
        // Inverting every bit of byte 0 makes it differ from what was written, whatever that byte
        // held.
        static_cast<BYTE*>(locked.pBits)[0] ^= 0xFF;
        texture->UnlockRect(0);
        device->SetTexture(0, texture);
        drawScreenQuad(0, 0, 8, 8, white);
        device->SetTexture(0, nullptr);
        EXPECT_EQ(d3d9test::imageBytesInMemory(texture), 0u);
        texture->LockRect(0, &locked, nullptr, D3DLOCK_READONLY);
        // The read after the second draw returns the inverted byte, so the write lock's change was
        // kept when the image left memory.
        EXPECT_EQ(static_cast<BYTE*>(locked.pBits)[0], BYTE(written[0][0] ^ 0xFF));
        texture->UnlockRect(0);
        texture->Release();
    }
}
