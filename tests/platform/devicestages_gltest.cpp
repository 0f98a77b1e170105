// Fixed-function stage paths the scene modules take: the sea's reflection set-up, MIRROR and
// CLAMP addressing, ALPHAOP LERP, ADDSIGNED in stage 1, wireframe, and anisotropic filtering
// with linear mips.
#include "d3dx9.h"
#include "devicefixture.h"

#include <cstring>

namespace {

constexpr D3DCOLOR red = 0xFFFF0000, green = 0xFF00FF00, blue = 0xFF0000FF, white = 0xFFFFFFFF;

class DeviceStageGLTest : public DeviceFixture
{
protected:
    // A managed A8R8G8B8 texture of the size, every texel of each level set to its colour.
    IDirect3DTexture9* levelTexture(UINT size, const std::vector<D3DCOLOR>& levelColours)
    {
        IDirect3DTexture9* texture = nullptr;
        EXPECT_EQ(device->CreateTexture(size, size, UINT(levelColours.size()), 0, D3DFMT_A8R8G8B8,
                                        D3DPOOL_MANAGED, &texture, nullptr),
                  D3D_OK);
        for (UINT level = 0; level < levelColours.size(); ++level) {
            const UINT side = std::max(1u, size >> level);
            D3DLOCKED_RECT locked{};
            EXPECT_EQ(texture->LockRect(level, &locked, nullptr, 0), D3D_OK);
            for (UINT row = 0; row < side; ++row) {
                auto* line = reinterpret_cast<D3DCOLOR*>(static_cast<BYTE*>(locked.pBits) +
                                                         row * UINT(locked.Pitch));
                std::fill(line, line + side, levelColours[level]);
            }
            texture->UnlockRect(level);
        }
        return texture;
    }

    // A screen rectangle with its own texture coordinate range.
    void drawScreenQuadUv(float x1, float y1, float x2, float y2, D3DCOLOR colour, float u1,
                          float v1, float u2, float v2)
    {
        draw(std::vector<ScreenVertex>{{x1, y1, 0.5f, 1, colour, u1, v1},
                                       {x2, y1, 0.5f, 1, colour, u2, v1},
                                       {x1, y2, 0.5f, 1, colour, u1, v2},
                                       {x2, y2, 0.5f, 1, colour, u2, v2}},
             screenFvf);
    }

    void pointSampling(DWORD stage)
    {
        device->SetSamplerState(stage, D3DSAMP_MINFILTER, D3DTEXF_POINT);
        device->SetSamplerState(stage, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
        device->SetSamplerState(stage, D3DSAMP_MIPFILTER, D3DTEXF_NONE);
    }
};

} // namespace

TEST_F(DeviceStageGLTest, SeaReflectionLerpsAProjectedBumpedMirrorByTheTextureFactor)
{
    // The mirror picture, drawn through render-to-surface with its own D16 depth buffer: a near
    // green quad over the top-left quarter stays in front of a far red one over everything.
    IDirect3DTexture9* mirror = nullptr;
    ASSERT_EQ(device->CreateTexture(64, 64, 1, D3DUSAGE_RENDERTARGET, D3DFMT_X8R8G8B8,
                                    D3DPOOL_DEFAULT, &mirror, nullptr),
              D3D_OK);
    ID3DXRenderToSurface* helper = nullptr;
    ASSERT_EQ(D3DXCreateRenderToSurface(device, 64, 64, D3DFMT_X8R8G8B8, TRUE, D3DFMT_D16, &helper),
              D3D_OK);
    IDirect3DSurface9* mirrorSurface = nullptr;
    mirror->GetSurfaceLevel(0, &mirrorSurface);
    ASSERT_EQ(helper->BeginScene(mirrorSurface, nullptr), D3D_OK);
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, blue, 1.0f, 0);
    drawScreenQuad(0, 0, 32, 32, green, 0.2f);
    drawScreenQuad(0, 0, 64, 64, red, 0.8f);
    ASSERT_EQ(helper->EndScene(D3DX_FILTER_NONE), D3D_OK);
    mirrorSurface->Release();
    helper->Release();

    // Stage 0 bump-maps by (1, 0) through a matrix that makes it a shift of 0.25 in u.
    IDirect3DTexture9* bump = nullptr;
    ASSERT_EQ(device->CreateTexture(2, 2, 1, 0, D3DFMT_V8U8, D3DPOOL_MANAGED, &bump, nullptr),
              D3D_OK);
    D3DLOCKED_RECT locked{};
    bump->LockRect(0, &locked, nullptr, 0);
    for (int row = 0; row < 2; ++row) {
        const BYTE texels[4] = {127, 0, 127, 0};
        std::memcpy(static_cast<BYTE*>(locked.pBits) + row * locked.Pitch, texels, 4);
    }
    bump->UnlockRect(0);
    device->SetTexture(0, bump);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_BUMPENVMAP);
    device->SetTextureStageState(0, D3DTSS_BUMPENVMAT00, bits(0.25f));
    device->SetTextureStageState(0, D3DTSS_BUMPENVMAT01, bits(0.0f));
    device->SetTextureStageState(0, D3DTSS_BUMPENVMAT10, bits(0.0f));
    device->SetTextureStageState(0, D3DTSS_BUMPENVMAT11, bits(0.0f));
    pointSampling(0);

    // Stage 1 projects the camera-space position onto the mirror: (u, v, w) = (x / 4 + z / 2,
    // -y / 4 + z / 2, z), divided by w; with the quad at z = 0.5 that is the screen's own
    // position. It lerps the mirror and the diffuse colour by the texture factor.
    D3DMATRIX projector{};
    projector._11 = 0.25f;
    projector._31 = 0.5f;
    projector._22 = -0.25f;
    projector._32 = 0.5f;
    projector._33 = 1.0f;
    device->SetTransform(D3DTS_TEXTURE1, &projector);
    device->SetTexture(1, mirror);
    device->SetTextureStageState(1, D3DTSS_TEXCOORDINDEX, D3DTSS_TCI_CAMERASPACEPOSITION);
    device->SetTextureStageState(1, D3DTSS_TEXTURETRANSFORMFLAGS,
                                 D3DTTFF_COUNT3 | D3DTTFF_PROJECTED);
    device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_LERP);
    device->SetTextureStageState(1, D3DTSS_COLORARG0, D3DTA_TFACTOR);
    device->SetTextureStageState(1, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(1, D3DTSS_COLORARG2, D3DTA_CURRENT);
    device->SetRenderState(D3DRS_TEXTUREFACTOR, 0x80808080);
    pointSampling(1);
    device->SetSamplerState(1, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
    device->SetSamplerState(1, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);

    draw(std::vector<WorldVertex>{{-1, 1, 0.5f, blue, 0, 0},
                                  {1, 1, 0.5f, blue, 1, 0},
                                  {-1, -1, 0.5f, blue, 0, 1},
                                  {1, -1, 0.5f, blue, 1, 1}},
         worldFvf);
    // Half the mirror over half the blue water; the bump moves the mirror a quarter left.
    const QRgb greenOverWater = qRgb(0, 0x80, 0x7F);
    const QRgb redOverWater = qRgb(0x80, 0, 0x7F);
    EXPECT_TRUE(coloursNear(pixel(4, 16), greenOverWater)) << "u 0.06 + 0.25 is in the green";
    EXPECT_TRUE(coloursNear(pixel(20, 16), redOverWater)) << "u 0.31 + 0.25 is past it";
    EXPECT_TRUE(coloursNear(pixel(4, 48), redOverWater)) << "the lower half is red";
    EXPECT_TRUE(coloursNear(pixel(60, 16), redOverWater)) << "clamped at the right edge";

    for (DWORD stage = 0; stage < 2; ++stage) {
        device->SetTexture(stage, nullptr);
        device->SetTextureStageState(stage, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE);
    }
    device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    bump->Release();
    mirror->Release();
}

TEST_F(DeviceStageGLTest, MirrorAndClampAddressingRepeatTheEdgesTheirWay)
{
    // Red, green / blue, white; u runs 0..2 across the quad, so its right half is outside.
    IDirect3DTexture9* texture = makeTexture(red, green, blue, white);
    device->SetTexture(0, texture);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    pointSampling(0);
    struct Case
    {
        DWORD address;
        QRgb leftOfCentre, farRight;
    };
    // At x 40 u is 1.25, at x 60 it is 1.875.
    const Case cases[] = {{D3DTADDRESS_WRAP, red, green},
                          {D3DTADDRESS_MIRROR, green, red},
                          {D3DTADDRESS_CLAMP, green, green}};
    for (const Case& c : cases) {
        device->SetSamplerState(0, D3DSAMP_ADDRESSU, c.address);
        device->SetSamplerState(0, D3DSAMP_ADDRESSV, c.address);
        drawScreenQuadUv(0, 0, 64, 32, white, 0, 0, 2, 0.5f);
        EXPECT_EQ(pixel(8, 8), red) << c.address;
        EXPECT_EQ(pixel(24, 8), green) << c.address;
        EXPECT_EQ(pixel(40, 8), c.leftOfCentre) << c.address;
        EXPECT_EQ(pixel(60, 8), c.farRight) << c.address;
    }
    // v beyond 1 in the lower half: MIRROR comes back up through the bottom row, CLAMP stays.
    device->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_MIRROR);
    drawScreenQuadUv(0, 32, 64, 64, white, 0, 1, 1, 2);
    EXPECT_EQ(pixel(8, 36), blue) << "v 1.06 mirrors to the bottom row";
    EXPECT_EQ(pixel(8, 60), red) << "v 1.94 mirrors to the top row";
    device->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
    drawScreenQuadUv(0, 32, 64, 64, white, 0, 1, 1, 2);
    EXPECT_EQ(pixel(8, 60), blue) << "clamped to the bottom row";
    device->SetTexture(0, nullptr);
    texture->Release();
}

TEST_F(DeviceStageGLTest, AlphaOpLerpMixesTheAlphaArgumentsByTheFactor)
{
    // Texture alpha 1, diffuse alpha 0, factor alpha 0.25: the alpha is 0.25, seen by blending
    // white over the black target.
    IDirect3DTexture9* texture = makeTexture(white, white, white, white);
    device->SetTexture(0, texture);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_LERP);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG0, D3DTA_TFACTOR);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    device->SetRenderState(D3DRS_TEXTUREFACTOR, 0x40000000);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    drawScreenQuad(0, 0, 64, 64, 0x00FFFFFF);
    EXPECT_TRUE(coloursNear(pixel(32, 32), qRgb(0x40, 0x40, 0x40)));

    // A factor alpha of 0.75 leans the other way.
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    device->SetRenderState(D3DRS_TEXTUREFACTOR, 0xC0000000);
    drawScreenQuad(0, 0, 64, 64, 0x00FFFFFF);
    EXPECT_TRUE(coloursNear(pixel(32, 32), qRgb(0xC0, 0xC0, 0xC0)));
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    device->SetTexture(0, nullptr);
    texture->Release();
}

TEST_F(DeviceStageGLTest, SecondStageAddSignedAddsTheTextureLessAHalf)
{
    IDirect3DTexture9* first = makeTexture(0xFF4080C0, 0xFF4080C0, 0xFF4080C0, 0xFF4080C0);
    IDirect3DTexture9* second = makeTexture(0xFFFF8000, 0xFFFF8000, 0xFFFF8000, 0xFFFF8000);
    device->SetTexture(0, first);
    device->SetTexture(1, second);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_ADDSIGNED);
    device->SetTextureStageState(1, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(1, D3DTSS_COLORARG2, D3DTA_CURRENT);
    device->SetTextureStageState(1, D3DTSS_TEXCOORDINDEX, 0);
    drawScreenQuad(0, 0, 64, 64, white);
    // 0x40 + 0xFF - 0x80, 0x80 + 0x80 - 0x80, 0xC0 + 0x00 - 0x80.
    EXPECT_TRUE(coloursNear(pixel(32, 32), qRgb(0xBF, 0x80, 0x40)));
    device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    device->SetTexture(0, nullptr);
    device->SetTexture(1, nullptr);
    first->Release();
    second->Release();
}

TEST_F(DeviceStageGLTest, WireframeDrawsTheEdgesAndLeavesTheInside)
{
    device->SetRenderState(D3DRS_FILLMODE, D3DFILL_WIREFRAME);
    drawScreenQuad(8, 8, 56, 56, white);
    const QImage image = backBuffer();
    EXPECT_EQ(image.pixel(20, 20), 0xFF000000u) << "inside the first triangle";
    EXPECT_EQ(image.pixel(44, 44), 0xFF000000u) << "inside the second triangle";
    int lit = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            lit += image.pixel(x, y) == 0xFFFFFFFFu;
    }
    EXPECT_GT(lit, 4 * 40) << "the four sides and the diagonal are drawn";
    EXPECT_LT(lit, 6 * 56) << "and no more";
    bool topEdge = false;
    for (int y = 7; y <= 9; ++y)
        topEdge = topEdge || image.pixel(32, y) == 0xFFFFFFFFu;
    EXPECT_TRUE(topEdge);

    device->SetRenderState(D3DRS_FILLMODE, D3DFILL_SOLID);
    drawScreenQuad(8, 8, 56, 56, white);
    EXPECT_EQ(pixel(20, 20), 0xFFFFFFFFu) << "solid again";
}

TEST_F(DeviceStageGLTest, AnisotropicFilteringWithLinearMipsPicksTheMinorAxisLevel)
{
    // 128 texels across levels red, green, blue, white, then black. The quad shows u 0..1 over
    // 64 pixels (2 texels a pixel) and v 0..4 (8 texels a pixel): isotropic filtering takes
    // level 3 for the major axis, anisotropic filtering of 4 level 1 for the minor one.
    IDirect3DTexture9* texture =
        levelTexture(128, {red, green, blue, white, 0xFF000000, 0xFF000000, 0xFF000000, 0xFF000000});
    device->SetTexture(0, texture);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    device->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_LINEAR);

    device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    drawScreenQuadUv(0, 0, 64, 64, white, 0, 0, 1, 4);
    EXPECT_TRUE(coloursNear(pixel(32, 32), qRgb(0xFF, 0xFF, 0xFF), 24)) << "level 3";

    device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_ANISOTROPIC);
    device->SetSamplerState(0, D3DSAMP_MAXANISOTROPY, 4);
    drawScreenQuadUv(0, 0, 64, 64, white, 0, 0, 1, 4);
    const QRgb anisotropic = pixel(32, 32);
    EXPECT_GT(qGreen(anisotropic), 0xA0) << std::hex << anisotropic << ": mostly level 1";
    EXPECT_LT(qBlue(anisotropic), 0x60) << std::hex << anisotropic;

    // Linear mips: a square quad at 2.83 texels a pixel mixes levels 1 and 2 about evenly.
    device->SetSamplerState(0, D3DSAMP_MAXANISOTROPY, 1);
    drawScreenQuadUv(0, 0, 64, 64, white, 0, 0, 1.41421f, 1.41421f);
    const QRgb mixed = pixel(32, 32);
    EXPECT_GT(qGreen(mixed), 0x50) << std::hex << mixed;
    EXPECT_GT(qBlue(mixed), 0x50) << std::hex << mixed;
    EXPECT_LT(qRed(mixed), 0x20) << std::hex << mixed;
    device->SetTexture(0, nullptr);
    texture->Release();
}
