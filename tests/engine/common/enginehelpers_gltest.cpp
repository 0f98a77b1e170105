// Engine helpers that work through the device: texture loading, and later shaders and meshes.
#include "engine/common/enginehelpers.h"

#include "data/image.h"
#include "platform/devicefixture.h"
#include "support/temporarydirectory.h"

#include "d3dx9.h"

namespace {

class EngineHelpersGLTest : public DeviceFixture
{
protected:
    // A 4 x 4 PNG of one colour in the temporary folder.
    static void writePicture(const char* path, ImageColor colour)
    {
        Image image;
        ASSERT_TRUE(image.create(4, 4, 24));
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                image.setPixelColor(x, y, colour);
        ASSERT_TRUE(image.save(path, Image::Format::Png));
    }

    TemporaryDirectory directory;
};

} // namespace

TEST_F(EngineHelpersGLTest, LoadTextureChecksTheFormatItGot)
{
    writePicture("red.png", {255, 0, 0, 255});
    const D3DFORMAT r8g8b8 = D3DFORMAT(20); // D3DFMT_R8G8B8, a format the layer does not offer
    struct Case
    {
        const char* file;
        D3DFORMAT format;
        bool succeeds;
        bool texture;
        D3DFORMAT loadedFormat;
    } cases[] = {
        {"red.png", D3DFMT_UNKNOWN, true, true, D3DFMT_UNKNOWN},
        {"red.png", D3DFMT_A8R8G8B8, true, true, D3DFMT_A8R8G8B8},
        {"red.png", D3DFMT_DXT1, true, true, D3DFMT_DXT1},
        // The device has no 24-bit format: the loader falls back to A8R8G8B8.
        {"red.png", r8g8b8, false, true, D3DFMT_A8R8G8B8},
        {"missing.png", D3DFMT_UNKNOWN, false, false, D3DFMT_UNKNOWN},
        {"missing.png", D3DFMT_A8R8G8B8, false, false, D3DFMT_UNKNOWN},
    };
    for (const Case& c : cases) {
        IDirect3DTexture9* texture = nullptr;
        const HRESULT result = loadTexture(device, c.file, c.format, &texture);
        EXPECT_EQ(SUCCEEDED(result), c.succeeds) << c.file << ", format " << c.format;
        ASSERT_EQ(texture != nullptr, c.texture) << c.file << ", format " << c.format;
        if (!texture)
            continue;
        D3DSURFACE_DESC description{};
        ASSERT_EQ(texture->GetLevelDesc(0, &description), D3D_OK);
        if (c.loadedFormat != D3DFMT_UNKNOWN) {
            EXPECT_EQ(description.Format, c.loadedFormat) << c.file << ", format " << c.format;
        }
        EXPECT_EQ(texture->GetLevelCount(), 3u) << "full mip chain of a 4 x 4 picture";
        if (!c.succeeds) {
            EXPECT_EQ(result, E_FAIL);
        }
        texture->Release();
    }
}

TEST_F(EngineHelpersGLTest, LoadedTextureDrawsItsPicture)
{
    writePicture("green.png", {0, 200, 0, 255});
    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(loadTexture(device, "green.png", D3DFMT_UNKNOWN, &texture), D3D_OK);
    device->SetTexture(0, texture);
    device->BeginScene();
    drawScreenQuad(0, 0, testSize, testSize, 0xFFFFFFFF);
    device->EndScene();
    device->SetTexture(0, nullptr);
    texture->Release();
    EXPECT_TRUE(coloursNear(pixel(testSize / 2, testSize / 2), qRgb(0, 200, 0)));
}
