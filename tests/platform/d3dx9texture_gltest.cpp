// Textures from files: picture and DDS formats, requested formats and their texels, default
// sizes and mip chains, filters, and files that cannot be read.
#include "d3dx9.h"
#include "data/image.h"
#include "ddswriter.h"
#include "devicefixture.h"
#include "support/damagedjpeg.h"
#include "support/temporarydirectory.h"

#include <cstdlib>
#include <fstream>

namespace {

// Holds one texture level's description and a copy of its locked bytes, including any padding
// within each row's pitch.
struct Level
{
    UINT width = 0;
    UINT height = 0;
    D3DFORMAT format = D3DFMT_UNKNOWN;
    std::vector<uint8_t> bytes;
};

// Reads a level's size and format, locks it read-only, and copies Pitch times the row count. It
// unlocks before returning, so the copy stays valid after the texture is released.
Level readLevel(IDirect3DTexture9* texture, UINT level)
{
    Level result;
    D3DSURFACE_DESC desc{};
    EXPECT_EQ(texture->GetLevelDesc(level, &desc), D3D_OK);
    result.width = desc.Width;
    result.height = desc.Height;
    result.format = desc.Format;
    D3DLOCKED_RECT locked{};
    EXPECT_EQ(texture->LockRect(level, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    const bool compressed =
        desc.Format == D3DFMT_DXT1 || desc.Format == D3DFMT_DXT3 || desc.Format == D3DFMT_DXT5;
    // DXT rows are 4-texel blocks, so the row count rounds up: height 8 gives 2 block rows and
    // height 3 gives 1.
    const UINT rows = compressed ? (desc.Height + 3) / 4 : desc.Height;
    const auto* bits = static_cast<const uint8_t*>(locked.pBits);
    result.bytes.assign(bits, bits + size_t(locked.Pitch) * rows);
    texture->UnlockRect(level);
    return result;
}

// A 2x2 picture: red, green (top row), blue, white with alpha 128 (bottom row).
Image quadPicture(bool withAlpha)
{
    // The picture is 24-bit, and alphaCreate adds an alpha channel only when asked. Without it,
    // the alpha of 128 set below is not kept, and plain.png loads with an opaque white corner.
    Image image;
    image.create(2, 2, 24);
    if (withAlpha)
        image.alphaCreate();
    // Image rows run bottom-up.
    image.setPixelColor(0, 1, {255, 0, 0, 255}, true);
    image.setPixelColor(1, 1, {0, 255, 0, 255}, true);
    image.setPixelColor(0, 0, {0, 0, 255, 255}, true);
    image.setPixelColor(1, 0, {255, 255, 255, 128}, true);
    return image;
}

// Reads four bytes at texel (x, y), assuming four bytes per texel and a pitch of exactly width ×
// 4. On a little-endian host the B, G, R, A bytes come out as 0xAARRGGBB.
DWORD argbAt(const Level& level, UINT x, UINT y)
{
    DWORD value = 0;
    std::memcpy(&value, level.bytes.data() + (size_t(y) * level.width + x) * 4, 4);
    return value;
}

class D3DXTextureGLTest : public DeviceFixture
{
protected:
    // Loads a square texture of the given size into the managed pool. The same filter is used for
    // the image and its mip levels, and no colour key is applied.
    HRESULT load(const char* file, D3DFORMAT format, IDirect3DTexture9** texture,
                 UINT mipLevels = 0, DWORD filter = D3DX_DEFAULT, UINT size = D3DX_DEFAULT,
                 D3DXIMAGE_INFO* info = nullptr)
    {
        return D3DXCreateTextureFromFileExA(device, file, size, size, mipLevels, 0, format,
                                            D3DPOOL_MANAGED, filter, filter, 0, info, nullptr,
                                            texture);
    }

    TemporaryDirectory folder;
};

} // namespace

TEST_F(D3DXTextureGLTest, PicturesLoadInTheirOwnFormatWithTheTopRowFirst)
{
    ASSERT_TRUE(quadPicture(true).save("alpha.png", Image::Format::Png));
    ASSERT_TRUE(quadPicture(false).save("plain.png", Image::Format::Png));
    ASSERT_TRUE(quadPicture(false).save("plain.bmp", Image::Format::Bmp));
    Image grey;
    grey.create(2, 2, 8);
    // Image rows run bottom-up, so row 1 is the top row. The 77 set there should be the first byte
    // of the L8 texture.
    grey.setPixelColor(0, 1, {77, 77, 77, 255});
    ASSERT_TRUE(grey.save("grey.png", Image::Format::Png));

    struct Case
    {
        const char* file;
        D3DFORMAT format;
        D3DXIMAGE_FILEFORMAT fileFormat;
        DWORD topLeft;
        DWORD bottomRight;
    };
    // Only the picture with an alpha channel keeps A8R8G8B8 and its alpha of 0x80. The others load
    // as X8R8G8B8, whose unused byte reads 0xFF.
    const Case cases[] = {
        {"alpha.png", D3DFMT_A8R8G8B8, D3DXIFF_PNG, 0xFFFF0000, 0x80FFFFFF},
        {"plain.png", D3DFMT_X8R8G8B8, D3DXIFF_PNG, 0xFFFF0000, 0xFFFFFFFF},
        {"plain.bmp", D3DFMT_X8R8G8B8, D3DXIFF_BMP, 0xFFFF0000, 0xFFFFFFFF},
    };
    for (const Case& c : cases) {
        IDirect3DTexture9* texture = nullptr;
        D3DXIMAGE_INFO info{};
        ASSERT_EQ(load(c.file, D3DFMT_UNKNOWN, &texture, 1, D3DX_DEFAULT, D3DX_DEFAULT, &info),
                  D3D_OK)
            << c.file;
        EXPECT_EQ(info.ImageFileFormat, c.fileFormat) << c.file;
        EXPECT_EQ(info.Width, 2u);
        const Level level = readLevel(texture, 0);
        EXPECT_EQ(level.format, c.format) << c.file;
        EXPECT_EQ(argbAt(level, 0, 0), c.topLeft) << c.file;
        // The top byte is masked off, so these two texels are checked on colour alone.
        EXPECT_EQ(argbAt(level, 1, 0) & 0xFFFFFF, 0x00FF00u) << c.file;
        EXPECT_EQ(argbAt(level, 0, 1) & 0xFFFFFF, 0x0000FFu) << c.file;
        EXPECT_EQ(argbAt(level, 1, 1), c.bottomRight) << c.file;
        texture->Release();
    }

    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(load("grey.png", D3DFMT_UNKNOWN, &texture, 1), D3D_OK);
    const Level level = readLevel(texture, 0);
    EXPECT_EQ(level.format, D3DFMT_L8);
    EXPECT_EQ(level.bytes[0], 77);
    EXPECT_EQ(level.bytes[3], 0);
    texture->Release();
}

TEST_F(D3DXTextureGLTest, JpegLoadsOpaqueAndNearItsColours)
{
    Image image;
    image.create(16, 16, 24);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            image.setPixelColor(x, y, {200, 100, 50, 255});
    ASSERT_TRUE(image.save("tile.jpg", Image::Format::Jpeg));
    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(load("tile.jpg", D3DFMT_UNKNOWN, &texture, 1), D3D_OK);
    const Level level = readLevel(texture, 0);
    EXPECT_EQ(level.format, D3DFMT_X8R8G8B8);
    // JPEG is lossy, so each channel may be up to 4 away from 200, 100, 50 (0xC86432).
    EXPECT_TRUE(coloursNear(argbAt(level, 5, 5), 0xFFC86432, 4));
    texture->Release();
}

TEST_F(D3DXTextureGLTest, DefaultSizesRoundUpAndMakeTheFullMipChain)
{
    Image image;
    image.create(5, 3, 24);
    ASSERT_TRUE(image.save("odd.png", Image::Format::Png));
    IDirect3DTexture9* texture = nullptr;
    // Default sizes round 5x3 up to the power-of-two size 8x4. Mip level 0 then asks for the whole
    // chain, halving each side and stopping at 1: 8x4, 4x2, 2x1, 1x1, which is four levels.
    ASSERT_EQ(load("odd.png", D3DFMT_UNKNOWN, &texture, 0), D3D_OK);
    ASSERT_EQ(texture->GetLevelCount(), 4u);
    const UINT expected[4][2] = {{8, 4}, {4, 2}, {2, 1}, {1, 1}};
    for (UINT level = 0; level < 4; ++level) {
        D3DSURFACE_DESC desc{};
        texture->GetLevelDesc(level, &desc);
        EXPECT_EQ(desc.Width, expected[level][0]) << level;
        EXPECT_EQ(desc.Height, expected[level][1]) << level;
    }
    texture->Release();

    // D3DX_DEFAULT_NONPOW2 keeps the picture's size, but DXT1 stores 4x4 blocks, so 5x3 still
    // grows to 8x4.
    ASSERT_EQ(load("odd.png", D3DFMT_DXT1, &texture, 0, D3DX_DEFAULT, D3DX_DEFAULT_NONPOW2),
              D3D_OK);
    D3DSURFACE_DESC desc{};
    texture->GetLevelDesc(0, &desc);
    EXPECT_EQ(desc.Width, 8u) << "DXT sizes are whole blocks";
    EXPECT_EQ(desc.Height, 4u);
    texture->Release();
}

TEST_F(D3DXTextureGLTest, BoxFilterAveragesMipLevelsAndNoneFilterDoesNotScale)
{
    ASSERT_TRUE(quadPicture(true).save("alpha.png", Image::Format::Png));
    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(load("alpha.png", D3DFMT_A8R8G8B8, &texture, 0, D3DX_FILTER_BOX | D3DX_FILTER_MIRROR),
              D3D_OK);
    // A 2x2 picture with a full chain has two levels: 2x2 and 1x1.
    ASSERT_EQ(texture->GetLevelCount(), 2u);
    // (255 + 0 + 0 + 255) / 4, (0 + 255 + 0 + 255) / 4, (0 + 0 + 255 + 255) / 4, alpha 223.
    EXPECT_TRUE(coloursNear(argbAt(readLevel(texture, 1), 0, 0), 0xE0808080, 1));
    texture->Release();

    // With no filter and a requested size of 4, the 2x2 picture is copied unscaled into the
    // top-left corner of a 4x4 level.
    ASSERT_EQ(load("alpha.png", D3DFMT_A8R8G8B8, &texture, 1, D3DX_FILTER_NONE, 4), D3D_OK);
    const Level level = readLevel(texture, 0);
    EXPECT_EQ(level.width, 4u);
    EXPECT_EQ(argbAt(level, 0, 0), 0xFFFF0000u);
    EXPECT_EQ(argbAt(level, 2, 0), 0u) << "outside the picture is transparent black";
    EXPECT_EQ(argbAt(level, 0, 3), 0u);
    texture->Release();
}

TEST_F(D3DXTextureGLTest, RequestedFormatsGiveTheirTexels)
{
    ASSERT_TRUE(quadPicture(true).save("alpha.png", Image::Format::Png));
    struct Case
    {
        D3DFORMAT format;
        std::vector<uint8_t> firstRow; // the two top texels
    };
    // Worked texels for red and green. R5G6B5 gives 0xF800 and 0x07E0, stored low byte first.
    // X1R5G5B5 gives 0x7C00 and 0x03E0 with the top X bit set, so 0xFC00 and 0x83E0. L8 weights
    // red by 306/1024 and green by 601/1024: 78030 >> 10 = 76 and 153255 >> 10 = 149.
    const Case cases[] = {
        {D3DFMT_X8R8G8B8, {0, 0, 255, 255, 0, 255, 0, 255}},
        {D3DFMT_R5G6B5, {0x00, 0xF8, 0xE0, 0x07}},
        {D3DFMT_X1R5G5B5, {0x00, 0xFC, 0xE0, 0x83}},
        {D3DFMT_A8, {255, 255}},
        {D3DFMT_L8, {(306 * 255) >> 10, (601 * 255) >> 10}},
        // Red and green as signed values: 255 is +127, 0 is -128.
        {D3DFMT_V8U8, {0x7F, 0x80, 0x80, 0x7F}},
    };
    for (const Case& c : cases) {
        IDirect3DTexture9* texture = nullptr;
        ASSERT_EQ(load("alpha.png", c.format, &texture, 1), D3D_OK) << c.format;
        const Level level = readLevel(texture, 0);
        EXPECT_EQ(level.format, c.format);
        // Only as many leading bytes as the case lists are compared, so padding and the bottom row
        // are ignored.
        const std::vector<uint8_t> firstRow(level.bytes.begin(),
                                            level.bytes.begin() + long(c.firstRow.size()));
        EXPECT_EQ(firstRow, c.firstRow) << c.format;
        texture->Release();
    }
}

TEST_F(D3DXTextureGLTest, Dxt1IsStoredCompressedAndRoundTripsWithinTolerance)
{
    Image image;
    image.create(8, 8, 24);
    // Each 4x4 block runs along one colour line, as DXT1 can hold it; texel row t is picture
    // row 7 - t.
    auto colour = [](int x, int row) { return qRgb(x * 30, x * 15 + 40, row / 4 * 100 + 50); };
    for (int row = 0; row < 8; ++row) {
        for (int x = 0; x < 8; ++x) {
            const QRgb c = colour(x, row);
            image.setPixelColor(x, 7 - row,
                                {uint8_t(qRed(c)), uint8_t(qGreen(c)), uint8_t(qBlue(c)), 255});
        }
    }
    ASSERT_TRUE(image.save("gradient.png", Image::Format::Png));
    IDirect3DTexture9* compressed = nullptr;
    ASSERT_EQ(load("gradient.png", D3DFMT_DXT1, &compressed, 0), D3D_OK);
    const Level level = readLevel(compressed, 0);
    EXPECT_EQ(level.format, D3DFMT_DXT1);
    // An 8x8 DXT1 level is 2x2 blocks of 8 bytes each, read as two block rows.
    EXPECT_EQ(level.bytes.size(), 4u * 8u) << "four 8-byte blocks";
    EXPECT_EQ(compressed->GetLevelCount(), 4u);

    // Drawn over the whole back buffer with point sampling, each texel shows as an 8x8 patch.
    device->SetTexture(0, compressed);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    drawScreenQuad(0, 0, 64, 64, 0xFFFFFFFF);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            // Each texel covers 8 pixels on a 64-pixel target, so sampling at x * 8 + 4 hits the
            // centre of texel x. Texel row y was picture row 7 - y, which holds colour(x, y). The
            // tolerance of 8 allows for compression.
            EXPECT_TRUE(coloursNear(pixel(x * 8 + 4, y * 8 + 4), colour(x, y), 8)) << x << "," << y;
        }
    }
    device->SetTexture(0, nullptr);
    compressed->Release();
}

TEST_F(D3DXTextureGLTest, DdsFilesLoadInTheirFormatWithTheirLevels)
{
    // 4x4 A8R8G8B8 with two levels, texel bytes B, G, R, A.
    std::vector<uint8_t> top(64);
    for (size_t i = 0; i < 16; ++i) {
        // Each texel's first byte (blue) is its index from 0 to 15, which lets the filtered levels
        // below be traced.
        top[i * 4 + 0] = uint8_t(i);
        top[i * 4 + 1] = 0x20;
        top[i * 4 + 2] = 0x30;
        top[i * 4 + 3] = 0x40;
    }
    std::vector<uint8_t> second = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    writeDds("argb.dds", D3DFMT_A8R8G8B8, 4, 4, {top, second});
    writeDds("xrgb.dds", D3DFMT_X8R8G8B8, 4, 4, {top});
    // V8U8 with signed bytes and three levels.
    writeDds("waves.dds", D3DFMT_V8U8, 4, 4,
             {std::vector<uint8_t>(32, 0x81), std::vector<uint8_t>(8, 0x7F), {0x00, 0xFF}});
    // One DXT1 block all in colour 0 (pure red), one DXT3 and one DXT5 block.
    const std::vector<uint8_t> dxt1 = {0x00, 0xF8, 0x1F, 0x00, 0, 0, 0, 0};
    writeDds("red.dds", D3DFMT_DXT1, 4, 4, {dxt1});
    std::vector<uint8_t> dxt3(8, 0x88);
    dxt3.insert(dxt3.end(), dxt1.begin(), dxt1.end());
    writeDds("alpha3.dds", D3DFMT_DXT3, 4, 4, {dxt3});
    std::vector<uint8_t> dxt5 = {200, 100, 0, 0, 0, 0, 0, 0};
    dxt5.insert(dxt5.end(), dxt1.begin(), dxt1.end());
    writeDds("alpha5.dds", D3DFMT_DXT5, 4, 4, {dxt5});

    struct Case
    {
        const char* file;
        D3DFORMAT format;
        UINT levels;
    };
    const Case cases[] = {{"argb.dds", D3DFMT_A8R8G8B8, 2}, {"xrgb.dds", D3DFMT_X8R8G8B8, 1},
                          {"waves.dds", D3DFMT_V8U8, 3},    {"red.dds", D3DFMT_DXT1, 1},
                          {"alpha3.dds", D3DFMT_DXT3, 1},   {"alpha5.dds", D3DFMT_DXT5, 1}};
    for (const Case& c : cases) {
        IDirect3DTexture9* texture = nullptr;
        D3DXIMAGE_INFO info{};
        // D3DFMT_FROM_FILE and D3DX_FROM_FILE keep the file's own format and level count, and the
        // none filter leaves the data unscaled.
        ASSERT_EQ(load(c.file, D3DFMT_FROM_FILE, &texture, D3DX_FROM_FILE, D3DX_FILTER_NONE,
                       D3DX_DEFAULT, &info),
                  D3D_OK)
            << c.file;
        EXPECT_EQ(info.ImageFileFormat, D3DXIFF_DDS);
        EXPECT_EQ(info.MipLevels, c.levels);
        EXPECT_EQ(texture->GetLevelCount(), c.levels) << c.file;
        EXPECT_EQ(readLevel(texture, 0).format, c.format) << c.file;
        texture->Release();
    }

    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(load("argb.dds", D3DFMT_FROM_FILE, &texture, D3DX_FROM_FILE), D3D_OK);
    EXPECT_EQ(readLevel(texture, 0).bytes, top);
    EXPECT_EQ(readLevel(texture, 1).bytes, second);
    texture->Release();

    // Levels the file lacks are filtered down from the last level it holds, taken as stored.
    ASSERT_EQ(load("xrgb.dds", D3DFMT_X8R8G8B8, &texture), D3D_OK);
    // Here the file holds only one 4x4 level, so the default full chain adds 2x2 and 1x1 levels.
    ASSERT_EQ(texture->GetLevelCount(), 3u);
    EXPECT_EQ(argbAt(readLevel(texture, 0), 1, 0), 0x40302001u) << "level 0 as the file holds it";
    const Level half = readLevel(texture, 1);
    // Level 1 averages 2x2 texel blocks and rounds halves up: indices 0, 1, 4, 5 average 2.5,
    // giving 3. Likewise 2, 3, 6, 7 give 5, 8, 9, 12, 13 give 11 (0x0B), and 10, 11, 14, 15 give
    // 13 (0x0D). The filtered levels read 0xFF in the top byte.
    EXPECT_EQ(argbAt(half, 0, 0), 0xFF302003u);
    EXPECT_EQ(argbAt(half, 1, 0), 0xFF302005u);
    EXPECT_EQ(argbAt(half, 0, 1), 0xFF30200Bu);
    EXPECT_EQ(argbAt(half, 1, 1), 0xFF30200Du);
    // All texels average 7.5, and so do 3, 5, 11, 13 from level 1; either way the result rounds to
    // 8.
    EXPECT_EQ(argbAt(readLevel(texture, 2), 0, 0), 0xFF302008u);
    texture->Release();

    // Signs survive: 0x81 is -127, 0x7F is +127.
    ASSERT_EQ(load("waves.dds", D3DFMT_V8U8, &texture, 0), D3D_OK);
    EXPECT_EQ(readLevel(texture, 0).bytes, std::vector<uint8_t>(32, 0x81));
    EXPECT_EQ(readLevel(texture, 1).bytes, std::vector<uint8_t>(8, 0x7F));
    EXPECT_EQ(readLevel(texture, 2).bytes, (std::vector<uint8_t>{0x00, 0xFF}));
    texture->Release();

    // Compressed files convert to other formats.
    ASSERT_EQ(load("red.dds", D3DFMT_A8R8G8B8, &texture, 1), D3D_OK);
    // Every texel of the block uses colour 0, so the far corner (3, 3) is opaque red as well.
    EXPECT_EQ(argbAt(readLevel(texture, 0), 3, 3), 0xFFFF0000u);
    texture->Release();
    ASSERT_EQ(load("alpha3.dds", D3DFMT_A8R8G8B8, &texture, 1), D3D_OK);
    // DXT3 alpha bytes of 0x88 hold the 4-bit value 8 for every texel, which widens to 0x88.
    EXPECT_EQ(argbAt(readLevel(texture, 0), 1, 2), 0x88FF0000u);
    texture->Release();
    ASSERT_EQ(load("alpha5.dds", D3DFMT_A8R8G8B8, &texture, 1), D3D_OK);
    // The DXT5 block's first alpha byte, 200, appears as 0xC8 at the texel checked here.
    EXPECT_EQ(argbAt(readLevel(texture, 0), 0, 0), 0xC8FF0000u);
    texture->Release();

    // A V8U8 texture samples signed: 0x81 reads as -127/127 = -1, shown here through a
    // half-offset so the sign is visible.
    ASSERT_EQ(load("waves.dds", D3DFMT_V8U8, &texture, 1), D3D_OK);
    device->SetTexture(0, texture);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_ADDSIGNED);
    device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    drawScreenQuad(0, 0, 64, 64, 0xFF808080);
    // red: 128/255 + (-1) - 0.5 clamps to 0; blue reads 1: 0.5 + 1 - 0.5 = 1.
    EXPECT_TRUE(coloursNear(pixel(10, 10), qRgb(0, 0, 255), 3));
    device->SetTexture(0, nullptr);
    texture->Release();
}

TEST_F(D3DXTextureGLTest, MissingOrBrokenFilesFailWithInvalidData)
{
    {
        std::ofstream("garbage.png") << "not a picture";
        const std::vector<uint8_t> truncated =
            ddsBytes(D3DFMT_A8R8G8B8, 4, 4, {std::vector<uint8_t>(60, 0)});
        std::ofstream("short.dds", std::ios::binary)
            .write(reinterpret_cast<const char*>(truncated.data()),
                   std::streamsize(truncated.size()));
        std::vector<uint8_t> cube = ddsBytes(D3DFMT_A8R8G8B8, 4, 4, {std::vector<uint8_t>(64)});
        cube[112] = 0x00;
        cube[113] = 0x02; // cube map flag in caps2
        std::ofstream("cube.dds", std::ios::binary)
            .write(reinterpret_cast<const char*>(cube.data()), std::streamsize(cube.size()));
        // Its decoder warns and would make up the rest of the picture.
        std::ofstream("damaged.jpg", std::ios::binary)
            << damagedJpeg(JpegDamage::SecondFrameHeader);
    }
    for (const char* file :
         {"missing.jpg", "garbage.png", "short.dds", "cube.dds", "damaged.jpg"}) {
        // The pointer starts non-null, so the check below proves that a failed load writes null.
        IDirect3DTexture9* texture = reinterpret_cast<IDirect3DTexture9*>(0x1);
        EXPECT_EQ(load(file, D3DFMT_UNKNOWN, &texture), D3DXERR_INVALIDDATA) << file;
        EXPECT_EQ(texture, nullptr) << file;
    }
}

TEST_F(D3DXTextureGLTest, CreateTextureAndCubeTextureTakeD3DXDefaults)
{
    IDirect3DTexture9* texture = nullptr;
    // Zero width and height take the default of 256. D3DX_DEFAULT levels make the full chain from
    // 256 down to 1, which is nine levels, and D3DFMT_UNKNOWN becomes A8R8G8B8.
    ASSERT_EQ(
        D3DXCreateTexture(device, 0, 0, D3DX_DEFAULT, 0, D3DFMT_UNKNOWN, D3DPOOL_MANAGED, &texture),
        D3D_OK);
    D3DSURFACE_DESC desc{};
    texture->GetLevelDesc(0, &desc);
    EXPECT_EQ(desc.Width, 256u);
    EXPECT_EQ(desc.Format, D3DFMT_A8R8G8B8);
    EXPECT_EQ(texture->GetLevelCount(), 9u);
    texture->Release();

    IDirect3DCubeTexture9* cube = nullptr;
    ASSERT_EQ(D3DXCreateCubeTexture(device, 32, 1, D3DUSAGE_RENDERTARGET, D3DFMT_X8R8G8B8,
                                    D3DPOOL_DEFAULT, &cube),
              D3D_OK);
    EXPECT_EQ(cube->GetLevelCount(), 1u);
    cube->Release();
}
