// Render-to-surface and environment-map helpers: their own depth buffer, what they restore,
// the orientation of what they draw, and Reset while they are held.
#include "d3dx9.h"
#include "devicefixture.h"

#include <cmath>

namespace {

class D3DXRenderTargetGLTest : public DeviceFixture
{
protected:
    // Makes a square, single-level X8R8G8B8 render-target texture in the default pool. A failed
    // creation is recorded as a non-fatal expectation, and the caller then gets whatever the out
    // pointer holds, which starts as null.
    IDirect3DTexture9* renderTexture(UINT size)
    {
        IDirect3DTexture9* texture = nullptr;
        EXPECT_EQ(D3DXCreateTexture(device, size, size, 1, D3DUSAGE_RENDERTARGET, D3DFMT_X8R8G8B8,
                                    D3DPOOL_DEFAULT, &texture),
                  D3D_OK);
        return texture;
    }

    // A square of the colour facing the origin, centred on the point, spanning side along the
    // two axes.
    void drawSquare(const D3DXVECTOR3& centre, const D3DXVECTOR3& right, const D3DXVECTOR3& up,
                    float side, D3DCOLOR colour)
    {
        // Half extents: each corner lies side/2 along right and up from the centre. With side 0.4
        // the corners sit 0.2 off along each axis.
        const D3DXVECTOR3 r = right * (side / 2);
        const D3DXVECTOR3 u = up * (side / 2);
        auto vertex = [&](const D3DXVECTOR3& p) {
            return WorldVertex{p.x, p.y, p.z, colour, 0, 0};
        };
        // The corners are listed top-left, top-right, bottom-left, bottom-right, the same zigzag
        // order that drawClipQuad uses. Every vertex carries the same colour, so the square is
        // flat.
        draw(std::vector<WorldVertex>{vertex(centre - r + u), vertex(centre + r + u),
                                      vertex(centre - r - u), vertex(centre + r - u)},
             worldFvf);
    }
};

} // namespace

TEST_F(D3DXRenderTargetGLTest, RenderToSurfaceUsesItsOwnDepthAndRestoresTheDevice)
{
    IDirect3DTexture9* texture = renderTexture(32);
    IDirect3DSurface9* surface = nullptr;
    texture->GetSurfaceLevel(0, &surface);
    ID3DXRenderToSurface* rts = nullptr;
    ASSERT_EQ(D3DXCreateRenderToSurface(device, 32, 32, D3DFMT_X8R8G8B8, TRUE, D3DFMT_D16, &rts),
              D3D_OK);
    IDirect3DSurface9* backBuffer = nullptr;
    IDirect3DSurface9* autoDepth = nullptr;
    device->GetRenderTarget(0, &backBuffer);
    device->GetDepthStencilSurface(&autoDepth);
    // The viewport is offset and smaller than both targets, so the checks after EndScene can tell
    // it was put back rather than reset to a full-surface default.
    const D3DVIEWPORT9 viewport = {8, 8, 16, 16, 0.0f, 1.0f};
    device->SetViewport(&viewport);

    // A null viewport makes the helper cover its whole surface, which is checked below as width 32
    // at X 0.
    ASSERT_EQ(rts->BeginScene(surface, nullptr), D3D_OK);
    IDirect3DSurface9* current = nullptr;
    device->GetRenderTarget(0, &current);
    EXPECT_EQ(current, surface);
    current->Release();
    device->GetDepthStencilSurface(&current);
    // The helper was created with depth on and D3DFMT_D16, so it must bind a depth surface of its
    // own in that format, not the device's automatic one.
    EXPECT_NE(current, autoDepth);
    D3DSURFACE_DESC depthDesc{};
    current->GetDesc(&depthDesc);
    EXPECT_EQ(depthDesc.Format, D3DFMT_D16);
    current->Release();
    D3DVIEWPORT9 inside{};
    device->GetViewport(&inside);
    EXPECT_EQ(inside.Width, 32u);
    EXPECT_EQ(inside.X, 0u);
    // Device BeginScene fails while the helper's scene is open; the scene stays open until
    // rts->EndScene.
    EXPECT_EQ(device->BeginScene(), D3DERR_INVALIDCALL) << "the helper's scene is open";

    // Depth is cleared to 1 so that the first quad passes the depth test everywhere it lands.
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFFFF0000, 1.0f, 0);
    // A near green quad over the top half, then a far blue one over everything.
    drawScreenQuad(0, 0, 32, 16, 0xFF00FF00, 0.2f);
    // In the top half the blue quad at depth 0.8 lies behind the green one at 0.2 and is dropped.
    // In the bottom half only the cleared depth of 1 is there, so blue is drawn.
    drawScreenQuad(0, 0, 32, 32, 0xFF0000FF, 0.8f);
    ASSERT_EQ(rts->EndScene(D3DX_FILTER_NONE), D3D_OK);

    device->GetRenderTarget(0, &current);
    EXPECT_EQ(current, backBuffer);
    current->Release();
    device->GetDepthStencilSurface(&current);
    EXPECT_EQ(current, autoDepth);
    current->Release();
    D3DVIEWPORT9 after{};
    device->GetViewport(&after);
    EXPECT_EQ(after.X, 8u);
    EXPECT_EQ(after.Width, 16u);

    // Row 3 is in the top half (rows 0 to 15) and row 28 in the bottom, so these two pixels also
    // check that the surface is not upside down.
    const QImage image = d3d9test::readSurface(surface);
    EXPECT_EQ(image.pixel(5, 3), 0xFF00FF00u) << "drawn at the top, kept by the depth test";
    EXPECT_EQ(image.pixel(5, 28), 0xFF0000FFu);

    backBuffer->Release();
    autoDepth->Release();
    surface->Release();
    texture->Release();
    rts->Release();
}

TEST_F(D3DXRenderTargetGLTest, ResetIsRefusedWhileAHelperIsHeld)
{
    ID3DXRenderToSurface* rts = nullptr;
    ASSERT_EQ(D3DXCreateRenderToSurface(device, 16, 16, D3DFMT_X8R8G8B8, TRUE, D3DFMT_D24S8, &rts),
              D3D_OK);
    ID3DXRenderToEnvMap* envMap = nullptr;
    ASSERT_EQ(
        D3DXCreateRenderToEnvMap(device, 16, 1, D3DFMT_X8R8G8B8, FALSE, D3DFMT_UNKNOWN, &envMap),
        D3D_OK);
    D3DPRESENT_PARAMETERS parameters = presentParameters();
    // Reset keeps failing until every helper is released: first with both held, then with only the
    // environment-map helper held.
    EXPECT_EQ(device->Reset(&parameters), D3DERR_INVALIDCALL);
    rts->Release();
    EXPECT_EQ(device->Reset(&parameters), D3DERR_INVALIDCALL);
    envMap->Release();
    EXPECT_EQ(device->Reset(&parameters), D3D_OK);
}

TEST_F(D3DXRenderTargetGLTest, EnvironmentMapFacesComeOutAsTheCubeFaceViewsSeeThem)
{
    constexpr UINT size = 32;
    makeCubeTarget(size);
    ASSERT_FALSE(HasFatalFailure());
    // The look and up directions of each face, as the engine's cube-face views use them.
    const D3DXVECTOR3 looks[6] = {{1, 0, 0},  {-1, 0, 0}, {0, 1, 0},
                                  {0, -1, 0}, {0, 0, 1},  {0, 0, -1}};
    const D3DXVECTOR3 ups[6] = {{0, 1, 0}, {0, 1, 0}, {0, 0, -1}, {0, 0, 1}, {0, 1, 0}, {0, 1, 0}};
    D3DXMATRIX projection;
    // A 90-degree field of view with aspect 1 makes each face's view cover exactly one cube face.
    D3DXMatrixPerspectiveFovLH(&projection, float(M_PI) / 2, 1.0f, 0.1f, 100.0f);
    device->SetTransform(D3DTS_PROJECTION, &projection);

    ASSERT_EQ(cubeRenderer->BeginCube(cubeTarget), D3D_OK);
    for (int face = 0; face < 6; ++face) {
        ASSERT_EQ(cubeRenderer->Face(D3DCUBEMAP_FACES(face), 0), D3D_OK);
        D3DXMATRIX view;
        const D3DXVECTOR3 eye(0, 0, 0);
        const D3DXVECTOR3 at = looks[face];
        D3DXMatrixLookAtLH(&view, &eye, &at, &ups[face]);
        device->SetTransform(D3DTS_VIEW, &view);
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
        // A marker in the upper right of the view: up and to the right of the look direction.
        const D3DXVECTOR3& u = ups[face];
        const D3DXVECTOR3& l = looks[face];
        // right is the cross product up × look. For face 0 (look +x, up +y) this gives (0, 0, -1).
        const D3DXVECTOR3 right(u.y * l.z - u.z * l.y, u.z * l.x - u.x * l.z,
                                u.x * l.y - u.y * l.x);
        // The centre lies on the plane at distance 1, half a unit up and right. With the 90-degree
        // projection this maps to NDC (0.5, 0.5), pixel (24, 8) of 32. The 0.4 side spans about
        // pixels 20.8 to 27.2 across and 4.8 to 11.2 down.
        drawSquare(looks[face] + ups[face] * 0.5f + right * 0.5f, right, ups[face], 0.4f,
                   0xFF00FF00);
    }
    ASSERT_EQ(cubeRenderer->End(D3DX_FILTER_NONE), D3D_OK);

    const std::vector<QImage> faces = cubeFaces();
    for (int face = 0; face < 6; ++face) {
        const QImage& image = faces[size_t(face)];
        // Green must be at the upper right (24, 8) and black at the upper left and lower right, so
        // a face that is mirrored or flipped in either direction fails.
        EXPECT_EQ(image.pixel(3 * size / 4, size / 4), 0xFF00FF00u) << "face " << face;
        EXPECT_EQ(image.pixel(size / 4, size / 4), 0xFF000000u) << "face " << face;
        EXPECT_EQ(image.pixel(3 * size / 4, 3 * size / 4), 0xFF000000u) << "face " << face;
    }
    IDirect3DSurface9* target = nullptr;
    device->GetRenderTarget(0, &target);
    D3DSURFACE_DESC desc{};
    target->GetDesc(&desc);
    // After End the device must render to the back buffer again, recognised by its width of
    // testSize.
    EXPECT_EQ(desc.Width, testSize) << "the back buffer is the target again";
    target->Release();
}
