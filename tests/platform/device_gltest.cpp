// Drawing through the device on the headless context: clears, pretransformed coverage, culling,
// the texture stage table, alpha test and blending, fog, clip planes, render targets.
#include "devicefixture.h"

#include <cstring>

using DeviceGLTest = DeviceFixture;

namespace {

// A perspective with w = view z, so the eye depth of a vertex is its z, and green fog.
void enableGreenFogByEyeDepth(IDirect3DDevice9* device)
{
    // With row vectors and _44 left 0 by the zeroed initialiser, w = z * _34 = z and depth = (z *
    // _33 + _43) / w = (z - 1) / z. Eye depth 20 gives depth 0.95, and any z of 1 or more stays
    // inside 0..1.
    D3DMATRIX projection{};
    projection._11 = projection._22 = 1.0f;
    projection._33 = 1.0f;
    projection._34 = 1.0f;
    projection._43 = -1.0f;
    device->SetTransform(D3DTS_PROJECTION, &projection);
    device->SetRenderState(D3DRS_FOGENABLE, TRUE);
    // Opaque green, so fully fogged pixels read 0xFF00FF00.
    device->SetRenderState(D3DRS_FOGCOLOR, 0xFF00FF00);
}

// A red quad at the eye depth z; x and y scaled with z keep it on the whole screen.
std::vector<WorldVertex> redScreenAtDepth(float z)
{
    // After the divide by w = z, each corner lands on ±1 in x and y whatever the depth, so pixel
    // 32,32 is covered in every case.
    return {{-z, z, z, 0xFFFF0000, 0, 0},
            {z, z, z, 0xFFFF0000, 0, 0},
            {-z, -z, z, 0xFFFF0000, 0, 0},
            {z, -z, z, 0xFFFF0000, 0, 0}};
}

} // namespace

TEST_F(DeviceGLTest, ClearFillsTheViewportWithTheColour)
{
    // With no rectangles the clear covers the whole viewport, here the full target whose corner
    // pixels 0,0 and 63,63 are checked.
    ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF336699, 1.0f, 0),
              D3D_OK);
    EXPECT_EQ(pixel(0, 0), 0xFF336699u);
    EXPECT_EQ(pixel(63, 63), 0xFF336699u);

    // Viewport at x 8, y 16, 8 by 8: the clear covers columns 8..15 and rows 16..23. Pixels 7,16
    // and 8,24 lie one step outside and keep the first colour.
    D3DVIEWPORT9 viewport = {8, 16, 8, 8, 0.0f, 1.0f};
    ASSERT_EQ(device->SetViewport(&viewport), D3D_OK);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFF0000, 1.0f, 0);
    EXPECT_EQ(pixel(8, 16), 0xFFFF0000u);
    EXPECT_EQ(pixel(15, 23), 0xFFFF0000u);
    EXPECT_EQ(pixel(7, 16), 0xFF336699u);
    EXPECT_EQ(pixel(8, 24), 0xFF336699u);
}

TEST_F(DeviceGLTest, PretransformedQuadCoversExactlyItsPixels)
{
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    // Edges are half-open: the quad from 4,10 to 20,12 fills x 4..19 and y 10..11, 16 by 2 pixels,
    // and every other pixel must stay black.
    drawScreenQuad(4, 10, 20, 12, 0xFFFFFFFF);
    const QImage image = backBuffer();
    for (int y = 0; y < int(testSize); ++y) {
        for (int x = 0; x < int(testSize); ++x) {
            const bool inside = x >= 4 && x < 20 && y >= 10 && y < 12;
            ASSERT_EQ(image.pixel(x, y), inside ? 0xFFFFFFFFu : 0xFF000000u)
                << "at " << x << ", " << y;
        }
    }
}

TEST_F(DeviceGLTest, CullModesRemoveTrianglesByScreenWinding)
{
    struct Case
    {
        DWORD cullMode;
        bool clockwiseDrawn;
        bool counterClockwiseDrawn;
    };
    // CW removes triangles that are clockwise on screen, CCW removes counter-clockwise ones, and
    // NONE keeps both.
    const Case cases[] = {
        {D3DCULL_NONE, true, true}, {D3DCULL_CW, false, true}, {D3DCULL_CCW, true, false}};
    for (const Case& c : cases) {
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
        device->SetRenderState(D3DRS_CULLMODE, c.cullMode);
        // Left triangle clockwise on screen (y grows downwards), right one counter-clockwise.
        draw(std::vector<ScreenVertex>{{0, 0, 0.5f, 1, 0xFFFF0000, 0, 0},
                                       {30, 0, 0.5f, 1, 0xFFFF0000, 0, 0},
                                       {0, 30, 0.5f, 1, 0xFFFF0000, 0, 0},
                                       {34, 0, 0.5f, 1, 0xFF00FF00, 0, 0},
                                       {34, 30, 0.5f, 1, 0xFF00FF00, 0, 0},
                                       {64, 0, 0.5f, 1, 0xFF00FF00, 0, 0}},
             screenFvf, D3DPT_TRIANGLELIST);
        // Pixel 5,5 lies inside the left triangle; 40,5 lies inside the right one, which spans x
        // 34..59 at row 5.
        EXPECT_EQ(pixel(5, 5), c.clockwiseDrawn ? 0xFFFF0000u : 0xFF000000u) << c.cullMode;
        EXPECT_EQ(pixel(40, 5), c.counterClockwiseDrawn ? 0xFF00FF00u : 0xFF000000u) << c.cullMode;
    }
}

TEST_F(DeviceGLTest, TransformedGeometryUsesRowVectorsAndTheDirect3DClipVolume)
{
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    // World moves the unit quad into the upper-right quarter of clip space.
    D3DMATRIX world = identity();
    // Scale by 0.5, then translate by 0.5 in the fourth row, where row vectors pick it up. x and y
    // go from -1..1 to 0..1: the right half across, and the upper half because clip y grows
    // upwards.
    world._11 = world._22 = 0.5f;
    world._41 = 0.5f;
    world._42 = 0.5f;
    device->SetTransform(D3DTS_WORLD, &world);
    draw(std::vector<WorldVertex>{{-1, 1, 0.5f, 0xFF0000FF, 0, 0},
                                  {1, 1, 0.5f, 0xFF0000FF, 0, 0},
                                  {-1, -1, 0.5f, 0xFF0000FF, 0, 0},
                                  {1, -1, 0.5f, 0xFF0000FF, 0, 0}},
         worldFvf);
    // 48,16 is in that quarter; 16,16 lies left of it and 48,48 below it.
    EXPECT_EQ(pixel(48, 16), 0xFF0000FFu);
    EXPECT_EQ(pixel(16, 16), 0xFF000000u);
    EXPECT_EQ(pixel(48, 48), 0xFF000000u);
}

TEST_F(DeviceGLTest, DepthTestKeepsTheNearerQuad)
{
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    // The red quad at depth 0.2 goes first, so the green one at 0.6 is farther and fails the depth
    // test at 10,10. With depth testing off, the same green draw overwrites it.
    drawScreenQuad(0, 0, 64, 64, 0xFFFF0000, 0.2f);
    drawScreenQuad(0, 0, 32, 64, 0xFF00FF00, 0.6f);
    EXPECT_EQ(pixel(10, 10), 0xFFFF0000u);
    device->SetRenderState(D3DRS_ZENABLE, FALSE);
    drawScreenQuad(0, 0, 32, 64, 0xFF00FF00, 0.6f);
    EXPECT_EQ(pixel(10, 10), 0xFF00FF00u);
}

TEST_F(DeviceGLTest, DrawCallsRefuseCountsThatWrapOrLeaveTheIndexBuffer)
{
    drawScreenQuad(0, 0, 64, 64, 0xFFFFFFFF); // binds four vertices as stream 0
    IDirect3DIndexBuffer9* indices = nullptr;
    ASSERT_EQ(device->CreateIndexBuffer(6 * sizeof(WORD), 0, D3DFMT_INDEX16, D3DPOOL_MANAGED,
                                        &indices, nullptr),
              D3D_OK);
    void* data = nullptr;
    ASSERT_EQ(indices->Lock(0, 0, &data, 0), D3D_OK);
    // Six indices: two triangles over the four vertices already bound.
    const WORD quad[6] = {0, 1, 2, 2, 1, 3};
    std::memcpy(data, quad, sizeof(quad));
    indices->Unlock();
    device->SetIndices(indices);
    // Start 0 with 2 triangles reads indices 0..5, exactly the buffer. Start 1 needs index 6, one
    // past its end, and start 0x80000000 lies far beyond it.
    struct Case
    {
        UINT startIndex;
        UINT primitiveCount;
        HRESULT expected;
    };
    // 0x55555556 triangles are 0x100000002 indices: 2 once wrapped to 32 bits.
    const Case cases[] = {{0, 2, D3D_OK},
                          {1, 2, D3DERR_INVALIDCALL},
                          {0x80000000u, 1, D3DERR_INVALIDCALL},
                          {0, 0x55555556u, D3DERR_INVALIDCALL}};
    for (const Case& c : cases) {
        EXPECT_EQ(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, c.startIndex,
                                               c.primitiveCount),
                  c.expected)
            << c.startIndex << " + " << c.primitiveCount;
    }
    // The non-indexed draw must refuse the same wrapping count against the four vertices bound as
    // stream 0.
    EXPECT_EQ(device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 0x55555556u), D3DERR_INVALIDCALL);
    device->SetIndices(nullptr);
    indices->Release();
}

TEST_F(DeviceGLTest, TextureStageCombinationsGiveDirect3DResults)
{
    // Diffuse 0x80 grey with alpha 0x40; texel red with alpha 0xC0; factor blue with alpha 0x20.
    struct Case
    {
        const char* name;
        DWORD colorOp, colorArg1, colorArg2, alphaOp, alphaArg1, alphaArg2;
        bool bound;
        QRgb expected;
    };
    // Worked values: modulate gives red 0xFF × 0x80 / 255 = 0x80. Factor times texture alpha gives
    // 0x20 × 0xC0 / 255 ≈ 0x18. Add signed is texture + diffuse − 0.5, so red 0xFF + 0x80 − 0x80
    // stays 0xFF and green 0 + 0x80 − 0x80 is 0. A disabled alpha op at stage 0 passes the diffuse
    // alpha 0x40 on. Modulating an unbound texture with diffuse leaves the diffuse colour.
    const Case cases[] = {
        {"default modulate", D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_CURRENT, D3DTOP_SELECTARG1,
         D3DTA_TEXTURE, D3DTA_CURRENT, true, qRgba(0x80, 0, 0, 0xC0)},
        {"select texture", D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_CURRENT, D3DTOP_SELECTARG1,
         D3DTA_TEXTURE, D3DTA_CURRENT, true, qRgba(0xFF, 0, 0, 0xC0)},
        {"select diffuse", D3DTOP_SELECTARG1, D3DTA_DIFFUSE, D3DTA_CURRENT, D3DTOP_SELECTARG1,
         D3DTA_DIFFUSE, D3DTA_CURRENT, true, qRgba(0x80, 0x80, 0x80, 0x40)},
        {"factor times texture alpha", D3DTOP_SELECTARG1, D3DTA_TFACTOR, D3DTA_CURRENT,
         D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_TFACTOR, true, qRgba(0, 0, 0xFF, 0x18)},
        {"add signed", D3DTOP_ADDSIGNED, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTOP_DISABLE,
         D3DTA_TEXTURE, D3DTA_CURRENT, true, qRgba(0xFF, 0x00, 0x00, 0x40)},
        {"alpha disabled keeps diffuse alpha", D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_CURRENT,
         D3DTOP_DISABLE, D3DTA_TEXTURE, D3DTA_CURRENT, true, qRgba(0xFF, 0, 0, 0x40)},
        {"unbound texture passes diffuse on", D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_DIFFUSE,
         D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_CURRENT, false, qRgba(0x80, 0x80, 0x80, 0x40)},
    };
    // All four texels are alike, so where the stage samples does not change the result.
    IDirect3DTexture9* red = makeTexture(0xC0FF0000, 0xC0FF0000, 0xC0FF0000, 0xC0FF0000);
    device->SetRenderState(D3DRS_TEXTUREFACTOR, 0x200000FF);
    // Every case reads its result back through this surface at 32,32, alpha included.
    IDirect3DSurface9* surface = drawIntoAlphaTarget();
    ASSERT_NE(surface, nullptr);
    for (const Case& c : cases) {
        // Cleared to transparent black each time, so nothing from the previous case remains.
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
        // Only the last case binds no texture, to check what D3DTA_TEXTURE yields then.
        device->SetTexture(0, c.bound ? red : nullptr);
        device->SetTextureStageState(0, D3DTSS_COLOROP, c.colorOp);
        device->SetTextureStageState(0, D3DTSS_COLORARG1, c.colorArg1);
        device->SetTextureStageState(0, D3DTSS_COLORARG2, c.colorArg2);
        device->SetTextureStageState(0, D3DTSS_ALPHAOP, c.alphaOp);
        device->SetTextureStageState(0, D3DTSS_ALPHAARG1, c.alphaArg1);
        device->SetTextureStageState(0, D3DTSS_ALPHAARG2, c.alphaArg2);
        drawScreenQuad(0, 0, 64, 64, 0x40808080);
        EXPECT_TRUE(coloursNear(d3d9test::readSurface(surface).pixel(32, 32), c.expected))
            << c.name;
    }
    device->SetTexture(0, nullptr);
    red->Release();
}

TEST_F(DeviceGLTest, SecondStageLerpsByTheFactorColour)
{
    IDirect3DTexture9* red = makeTexture(0xFFFF0000, 0xFFFF0000, 0xFFFF0000, 0xFFFF0000);
    IDirect3DTexture9* blue = makeTexture(0xFF0000FF, 0xFF0000FF, 0xFF0000FF, 0xFF0000FF);
    device->SetTexture(0, red);
    device->SetTexture(1, blue);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    // Stage 1 reads coordinate set 0, the only one the quad's vertices carry.
    device->SetTextureStageState(1, D3DTSS_TEXCOORDINDEX, 0);
    // Lerp is arg0 × arg1 + (1 − arg0) × arg2. Here arg0 = factor 0x40 ≈ 0.25, arg1 = blue texel
    // and arg2 = red from stage 0, giving red 0xFF × 0.75 = 0xBF and blue 0xFF × 0.25 = 0x40.
    device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_LERP);
    device->SetTextureStageState(1, D3DTSS_COLORARG0, D3DTA_TFACTOR);
    device->SetTextureStageState(1, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(1, D3DTSS_COLORARG2, D3DTA_CURRENT);
    device->SetRenderState(D3DRS_TEXTUREFACTOR, 0x00404040);
    drawScreenQuad(0, 0, 64, 64, 0xFFFFFFFF);
    EXPECT_TRUE(coloursNear(pixel(10, 10), qRgb(0xBF, 0, 0x40)));
    device->SetTexture(0, nullptr);
    device->SetTexture(1, nullptr);
    red->Release();
    blue->Release();
}

TEST_F(DeviceGLTest, TextureRowZeroIsTheTopOfTheQuad)
{
    // Texels in the order the checks expect them by quarter: top-left, top-right, bottom-left,
    // bottom-right. Red at 8,8 shows row 0 maps to the top.
    IDirect3DTexture9* texture = makeTexture(0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF);
    device->SetTexture(0, texture);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    drawScreenQuad(0, 0, 64, 64, 0xFFFFFFFF);
    EXPECT_EQ(pixel(8, 8), 0xFFFF0000u);
    EXPECT_EQ(pixel(56, 8), 0xFF00FF00u);
    EXPECT_EQ(pixel(8, 56), 0xFF0000FFu);
    EXPECT_EQ(pixel(56, 56), 0xFFFFFFFFu);
    device->SetTexture(0, nullptr);
    texture->Release();
}

TEST_F(DeviceGLTest, AlphaTestAndBlending)
{
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF0000FF, 1.0f, 0);
    device->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
    device->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL);
    // GREATEREQUAL keeps alpha equal to the reference, so the right quad's exactly 0x80 draws
    // while the left half keeps the blue clear.
    device->SetRenderState(D3DRS_ALPHAREF, 0x80);
    drawScreenQuad(0, 0, 32, 64, 0x7FFF0000); // one below the reference: discarded
    drawScreenQuad(32, 0, 64, 64, 0x80FF0000);
    EXPECT_EQ(pixel(10, 10), 0xFF0000FFu);
    EXPECT_EQ(pixel(50, 10), 0xFFFF0000u);

    device->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    // Source alpha 0x40 ≈ 0.25 over the blue clear gives red 0xFF × 0.25 = 0x40 and blue 0xFF ×
    // 0.75 = 0xBF.
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF0000FF, 1.0f, 0);
    drawScreenQuad(0, 0, 64, 64, 0x40FF0000);
    EXPECT_TRUE(coloursNear(pixel(10, 10), qRgb(0x40, 0, 0xBF)));

    // Multiplying blend of the light-map layer.
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_DESTCOLOR);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ZERO);
    // Source times destination: red 0x80 × 0x80 / 255 = 0x40, green 0xFF × 0x80 / 255 = 0x80, blue
    // 0 × 0xFF = 0.
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF8080FF, 1.0f, 0);
    drawScreenQuad(0, 0, 64, 64, 0xFF80FF00);
    EXPECT_TRUE(coloursNear(pixel(10, 10), qRgb(0x40, 0x80, 0)));
}

TEST_F(DeviceGLTest, TableFogUsesEyeDepth)
{
    enableGreenFogByEyeDepth(device);
    struct Case
    {
        DWORD mode;
        float z;
        QRgb expected;
    };
    // Linear fog from 10 to 30; exp2 with density 0.05: f = exp(-(0.05 * 20)^2) = 0.368.
    const Case cases[] = {{D3DFOG_LINEAR, 5.0f, qRgb(0xFF, 0, 0)},
                          {D3DFOG_LINEAR, 20.0f, qRgb(0x80, 0x7F, 0)},
                          {D3DFOG_LINEAR, 40.0f, qRgb(0, 0xFF, 0)},
                          {D3DFOG_EXP2, 20.0f, qRgb(0x5E, 0xA1, 0)}};
    // Fog render states take the float's bit pattern as a DWORD. Linear f = (end − depth) / (end −
    // start): depth 20 gives 0.5, so red 0x80 with green 0x7F. Depth 5 is before the start (f = 1,
    // red) and 40 beyond the end (f = 0, green). Exp2's 0.368 gives red 0.368 × 255 ≈ 0x5E and
    // green 0xA1.
    device->SetRenderState(D3DRS_FOGSTART, bits(10.0f));
    device->SetRenderState(D3DRS_FOGEND, bits(30.0f));
    device->SetRenderState(D3DRS_FOGDENSITY, bits(0.05f));
    for (const Case& c : cases) {
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        // Each case changes only the mode; start, end and density keep the values set above.
        device->SetRenderState(D3DRS_FOGTABLEMODE, c.mode);
        draw(redScreenAtDepth(c.z), worldFvf);
        EXPECT_TRUE(coloursNear(pixel(32, 32), c.expected, 3)) << c.mode << " at " << c.z;
    }
    // Pretransformed vertices with rhw 1 lie at depth 1: before linear fog starts.
    device->SetRenderState(D3DRS_FOGTABLEMODE, D3DFOG_LINEAR);
    drawScreenQuad(0, 0, 64, 64, 0xFFFF0000);
    EXPECT_EQ(pixel(32, 32), 0xFFFF0000u);
}

// Linear fog whose end does not lie beyond its start divides by nothing: unfogged nearer than the
// end, fully fogged beyond it.
TEST_F(DeviceGLTest, LinearFogWithoutRangeIsAStepAtItsEnd)
{
    enableGreenFogByEyeDepth(device);
    device->SetRenderState(D3DRS_FOGTABLEMODE, D3DFOG_LINEAR);
    struct Case
    {
        float start, end, z;
        QRgb expected;
    };
    // Equal start and end at 20: depth 10 is nearer and unfogged, 30 is beyond and fully fogged.
    // For the reversed range 30 to 10 the step falls at the end, 10, not at the start: depth 5
    // stays unfogged and 20 is fully fogged.
    const Case cases[] = {{20, 20, 10, qRgb(0xFF, 0, 0)},
                          {20, 20, 30, qRgb(0, 0xFF, 0)},
                          {30, 10, 5, qRgb(0xFF, 0, 0)},
                          {30, 10, 20, qRgb(0, 0xFF, 0)}};
    for (const Case& c : cases) {
        device->SetRenderState(D3DRS_FOGSTART, bits(c.start));
        device->SetRenderState(D3DRS_FOGEND, bits(c.end));
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        draw(redScreenAtDepth(c.z), worldFvf);
        EXPECT_EQ(pixel(32, 32), c.expected | 0xFF000000u)
            << c.start << " to " << c.end << " at " << c.z;
    }
}

TEST_F(DeviceGLTest, ClipPlanesCutInWorldSpace)
{
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    D3DMATRIX world = identity();
    world._41 = 0.5f; // the plane must see world positions, not object positions
    device->SetTransform(D3DTS_WORLD, &world);
    const float keepLeftOfHalf[4] = {-1.0f, 0.0f, 0.0f, 0.5f}; // kept where x <= 0.5
    device->SetClipPlane(0, keepLeftOfHalf);
    device->SetRenderState(D3DRS_CLIPPLANEENABLE, 1);
    // Object x −1.5..0.5 shifts to world x −1..1 and covers the screen. Judged on object positions
    // every vertex has x ≤ 0.5 and nothing would be cut, so a black 56,32 shows the plane sees
    // world space.
    draw(std::vector<WorldVertex>{{-1.5f, 1, 0.5f, 0xFFFFFFFF, 0, 0},
                                  {0.5f, 1, 0.5f, 0xFFFFFFFF, 0, 0},
                                  {-1.5f, -1, 0.5f, 0xFFFFFFFF, 0, 0},
                                  {0.5f, -1, 0.5f, 0xFFFFFFFF, 0, 0}},
         worldFvf);
    EXPECT_EQ(pixel(40, 32), 0xFFFFFFFFu); // world x = 0.25
    EXPECT_EQ(pixel(56, 32), 0xFF000000u); // world x = 0.75
    DWORD enabled = 0;
    // The enable mask reads back as it was set: bit 0, for plane 0.
    device->GetRenderState(D3DRS_CLIPPLANEENABLE, &enabled);
    EXPECT_EQ(enabled, 1u);
}

TEST_F(DeviceGLTest, LightingWithoutLightsIsEmissivePlusAmbient)
{
    // With no lights, colour is emissive + material ambient × the ambient state (0x40 ≈ 0.25): red
    // 1 × 0.25 = 0x40, green 0.5 × 0.25 = 0x20, blue 0 + 0.25 = 0x40. Alpha 0.5 = 0x80 comes from
    // the material diffuse, since the diffuse source is the material and not the white vertex
    // colour.
    device->SetRenderState(D3DRS_LIGHTING, TRUE);
    device->SetRenderState(D3DRS_AMBIENT, 0xFF404040);
    device->SetRenderState(D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_MATERIAL);
    D3DMATERIAL9 material{};
    material.Diffuse = {1.0f, 1.0f, 1.0f, 0.5f};
    material.Ambient = {1.0f, 0.5f, 0.0f, 1.0f};
    material.Emissive = {0.0f, 0.0f, 0.25f, 0.0f};
    device->SetMaterial(&material);
    // Stage 0 passes the lit diffuse colour and alpha straight through, with no texture.
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
    IDirect3DSurface9* surface = drawIntoAlphaTarget();
    ASSERT_NE(surface, nullptr);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
    draw(std::vector<WorldVertex>{{-1, 1, 0.5f, 0xFFFFFFFF, 0, 0},
                                  {1, 1, 0.5f, 0xFFFFFFFF, 0, 0},
                                  {-1, -1, 0.5f, 0xFFFFFFFF, 0, 0},
                                  {1, -1, 0.5f, 0xFFFFFFFF, 0, 0}},
         worldFvf);
    EXPECT_TRUE(
        coloursNear(d3d9test::readSurface(surface).pixel(32, 32), qRgba(0x40, 0x20, 0x40, 0x80)));
}
