// The Direct3D object's checks and fault switches, state blocks, Reset rules and the scripted
// lose-and-reset cycle, read-back surfaces and render-to-texture orientation.
#include "devicefixture.h"

#include <cstring>
#include <thread>

using Direct3DGLTest = DeviceFixture;
using DeviceLifecycleGLTest = DeviceFixture;

// The caps must advertise hardware transform and lighting, bump environment mapping and major
// shader version 2 for both stages, taken from bits 8 to 15 of each version word.
TEST_F(Direct3DGLTest, ReportsCapsFormatsAndModes)
{
    D3DCAPS9 caps{};
    ASSERT_EQ(direct3D->GetDeviceCaps(0, D3DDEVTYPE_HAL, &caps), D3D_OK);
    EXPECT_TRUE(caps.DevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT);
    EXPECT_TRUE(caps.TextureOpCaps & D3DTEXOPCAPS_BUMPENVMAP);
    EXPECT_EQ((caps.VertexShaderVersion >> 8) & 0xFF, 2u);
    EXPECT_EQ((caps.PixelShaderVersion >> 8) & 0xFF, 2u);

    EXPECT_EQ(direct3D->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_R5G6B5, D3DUSAGE_DEPTHSTENCIL,
                                          D3DRTYPE_SURFACE, D3DFMT_D24S8),
              D3D_OK);
    // A8 is accepted as a texture format, but D24S8 is accepted only as a depth-stencil surface
    // and refused as a texture.
    EXPECT_EQ(direct3D->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, 0, D3DRTYPE_TEXTURE,
                                          D3DFMT_A8),
              D3D_OK);
    EXPECT_EQ(direct3D->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, 0, D3DRTYPE_TEXTURE,
                                          D3DFMT_D24S8),
              D3DERR_NOTAVAILABLE);
    // The depth format must also match an R5G6B5 target, and a windowed R5G6B5 back buffer must be
    // accepted on an X8R8G8B8 display.
    EXPECT_EQ(direct3D->CheckDepthStencilMatch(0, D3DDEVTYPE_HAL, D3DFMT_R5G6B5, D3DFMT_R5G6B5,
                                               D3DFMT_D24S8),
              D3D_OK);
    EXPECT_EQ(direct3D->CheckDeviceType(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DFMT_R5G6B5, TRUE),
              D3D_OK);

    D3DDISPLAYMODE display{};
    ASSERT_EQ(direct3D->GetAdapterDisplayMode(0, &display), D3D_OK);
    // Each of the three formats must list at least one mode, and every mode listed must carry that
    // format and fit within the current display mode.
    for (D3DFORMAT format : {D3DFMT_R5G6B5, D3DFMT_X1R5G5B5, D3DFMT_X8R8G8B8}) {
        const UINT count = direct3D->GetAdapterModeCount(0, format);
        ASSERT_GT(count, 0u);
        for (UINT i = 0; i < count; ++i) {
            D3DDISPLAYMODE mode{};
            ASSERT_EQ(direct3D->EnumAdapterModes(0, format, i, &mode), D3D_OK);
            EXPECT_EQ(mode.Format, format);
            EXPECT_LE(mode.Width, display.Width);
            EXPECT_LE(mode.Height, display.Height);
        }
    }
    D3DADAPTER_IDENTIFIER9 identifier{};
    ASSERT_EQ(direct3D->GetAdapterIdentifier(0, 0, &identifier), D3D_OK);
    // Only the presence of a description is checked, not its text.
    EXPECT_GT(std::strlen(identifier.Description), 0u);
}

TEST_F(Direct3DGLTest, MultisampleTypesAreThoseOfTheProfile)
{
    // The profile is read, given four-sample multisampling only and written back, so nothing but
    // the multisample list differs from what the adapter reported.
    AdapterProfile profile = d3d9test::adapterProfile();
    profile.multiSampleTypes = {D3DMULTISAMPLE_4_SAMPLES};
    d3d9test::setAdapterProfile(profile);
    // Types 2 to 15 cover every numbered sample count; only 4 is in the profile, so only it may
    // succeed, and the failing type is printed.
    for (int type = 2; type <= 15; ++type) {
        EXPECT_EQ(direct3D->CheckDeviceMultiSampleType(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, FALSE,
                                                       D3DMULTISAMPLE_TYPE(type), nullptr),
                  type == 4 ? D3D_OK : D3DERR_NOTAVAILABLE)
            << type;
    }
}

TEST_F(Direct3DGLTest, FaultSwitchesFailTheirCalls)
{
    // Each switch aims at one call: the caps, the D24S8 format check, the depth match and one
    // device creation.
    d3d9test::faults().getDeviceCapsFails = true;
    d3d9test::faults().unsupportedFormats = {D3DFMT_D24S8};
    d3d9test::faults().depthStencilMatchFails = true;
    d3d9test::faults().createDeviceFailures = 1;
    D3DCAPS9 caps{};
    EXPECT_TRUE(FAILED(direct3D->GetDeviceCaps(0, D3DDEVTYPE_HAL, &caps)));
    EXPECT_TRUE(FAILED(direct3D->CheckDeviceFormat(
        0, D3DDEVTYPE_HAL, D3DFMT_R5G6B5, D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE, D3DFMT_D24S8)));
    EXPECT_TRUE(FAILED(direct3D->CheckDepthStencilMatch(0, D3DDEVTYPE_HAL, D3DFMT_R5G6B5,
                                                        D3DFMT_R5G6B5, D3DFMT_D24S8)));
    D3DPRESENT_PARAMETERS parameters = presentParameters();
    // D16 keeps the new device's depth format off the unsupported list, so the only failure left
    // is the counted one.
    parameters.AutoDepthStencilFormat = D3DFMT_D16;
    IDirect3DDevice9* second = nullptr;
    EXPECT_TRUE(FAILED(direct3D->CreateDevice(
        0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_SOFTWARE_VERTEXPROCESSING, &parameters, &second)));
    // The one counted failure was used up by the first CreateDevice, so this identical call
    // succeeds.
    ASSERT_EQ(direct3D->CreateDevice(0, D3DDEVTYPE_HAL, nullptr,
                                     D3DCREATE_SOFTWARE_VERTEXPROCESSING, &parameters, &second),
              D3D_OK);
    // The second device must reach zero here, since TearDown releases only the fixture's own
    // device.
    EXPECT_EQ(second->Release(), 0u);

    AdapterProfile profile = d3d9test::adapterProfile();
    profile.hardwareTransform = false;
    d3d9test::setAdapterProfile(profile);
    // The caps switch is cleared before reading again; otherwise the call would still fail and the
    // profile change could not be seen.
    d3d9test::faults().getDeviceCapsFails = false;
    ASSERT_EQ(direct3D->GetDeviceCaps(0, D3DDEVTYPE_HAL, &caps), D3D_OK);
    EXPECT_FALSE(caps.DevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT);
}

TEST_F(DeviceLifecycleGLTest, DevicesOfOneThreadDrawInTurnAndOtherThreadsAreRefused)
{
    D3DPRESENT_PARAMETERS parameters = presentParameters();
    IDirect3DDevice9* second = nullptr;
    ASSERT_EQ(direct3D->CreateDevice(0, D3DDEVTYPE_HAL, nullptr,
                                     D3DCREATE_HARDWARE_VERTEXPROCESSING, &parameters, &second),
              D3D_OK);
    // The second device gets the same unlit setup the fixture gives the first.
    second->SetRenderState(D3DRS_LIGHTING, FALSE);
    // Each call goes to its own device's target, whichever device was used last.
    for (int turn = 0; turn < 3; ++turn) {
        // The first device's colour grows by 0x10 a turn in blue and the other's in green: turn 2
        // gives 0xFF000030 and 0xFF003000.
        const D3DCOLOR first = 0xFF000000u | DWORD(0x10 * (turn + 1));
        const D3DCOLOR other = 0xFF000000u | DWORD(0x10 * (turn + 1)) << 8;
        ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, first, 1.0f, 0), D3D_OK);
        ASSERT_EQ(second->Clear(0, nullptr, D3DCLEAR_TARGET, other, 1.0f, 0), D3D_OK);
        // The fixture draws on the first device right after the second one cleared, so the white
        // must land only in the first device's buffer.
        drawScreenQuad(0, 0, 8, 8, 0xFFFFFFFF);
        EXPECT_EQ(pixel(4, 4), 0xFFFFFFFFu) << turn;
        EXPECT_EQ(pixel(32, 32), first) << turn;
        EXPECT_EQ(d3d9test::readBackBuffer(second).pixel(4, 4), other) << turn;
    }
    HRESULT fromWorker = D3D_OK;
    // A call from another thread must be refused and leave the last clear colour, 0xFF000030, in
    // place.
    std::thread worker(
        [&] { fromWorker = device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFFFFFF, 1.0f, 0); });
    worker.join();
    EXPECT_EQ(fromWorker, D3DERR_INVALIDCALL);
    EXPECT_EQ(pixel(32, 32), 0xFF000030u);
    // Releasing the second device must not disturb the first device's buffer, which is read again
    // after it.
    EXPECT_EQ(second->Release(), 0u);
    EXPECT_EQ(pixel(32, 32), 0xFF000030u);
}

TEST_F(DeviceLifecycleGLTest, StateBlocksRecordWithoutApplyingAndTouchOnlyWhatTheyRecorded)
{
    // Recording starts here: the two Set calls go into the block instead of changing the device.
    ASSERT_EQ(device->BeginStateBlock(), D3D_OK);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    IDirect3DStateBlock9* block = nullptr;
    ASSERT_EQ(device->EndStateBlock(&block), D3D_OK);

    DWORD value = 0;
    device->GetRenderState(D3DRS_ALPHABLENDENABLE, &value);
    EXPECT_EQ(value, DWORD(FALSE)); // recording applied nothing

    // ZWRITEENABLE is set outside the recording so that Apply can show it leaves unrecorded states
    // alone.
    device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    block->Apply();
    device->GetRenderState(D3DRS_ALPHABLENDENABLE, &value);
    EXPECT_EQ(value, DWORD(TRUE));
    device->GetTextureStageState(0, D3DTSS_COLOROP, &value);
    EXPECT_EQ(value, DWORD(D3DTOP_SELECTARG1));
    device->GetRenderState(D3DRS_ZWRITEENABLE, &value);
    EXPECT_EQ(value, DWORD(FALSE)); // not recorded, so untouched

    // Capture takes the current values of the recorded states only.
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    // Capture stores FALSE and MODULATE in the block; Apply must then overwrite the values set
    // afterwards, while ZWRITEENABLE keeps TRUE.
    block->Capture();
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_LERP);
    device->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
    block->Apply();
    device->GetRenderState(D3DRS_ALPHABLENDENABLE, &value);
    EXPECT_EQ(value, DWORD(FALSE));
    device->GetTextureStageState(0, D3DTSS_COLOROP, &value);
    EXPECT_EQ(value, DWORD(D3DTOP_MODULATE));
    device->GetRenderState(D3DRS_ZWRITEENABLE, &value);
    EXPECT_EQ(value, DWORD(TRUE));
    // Release must reach zero, so nothing else holds the block.
    EXPECT_EQ(block->Release(), 0u);
}

TEST_F(DeviceLifecycleGLTest, StateBlockKeepsItsTextureAlive)
{
    // An all-red texture, so any texel the quad samples reads 0xFFFF0000.
    IDirect3DTexture9* texture = makeTexture(0xFFFF0000, 0xFFFF0000, 0xFFFF0000, 0xFFFF0000);
    device->BeginStateBlock();
    device->SetTexture(0, texture);
    // SELECTARG1 with its default first argument passes the texture colour straight through.
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    IDirect3DStateBlock9* block = nullptr;
    device->EndStateBlock(&block);
    // The test's own reference is gone here; the red draw after Apply shows that the block's
    // binding keeps the texture usable.
    EXPECT_EQ(texture->Release(), 0u);
    block->Apply();
    drawScreenQuad(0, 0, 64, 64, 0xFFFFFFFF);
    EXPECT_EQ(pixel(5, 5), 0xFFFF0000u);
    // The device binding is cleared before the block, the texture's last holder, is released.
    device->SetTexture(0, nullptr);
    block->Release();
}

TEST_F(DeviceLifecycleGLTest, ResetIsRefusedWhileDefaultPoolObjectsAreHeld)
{
    IDirect3DVertexBuffer9* dynamic = nullptr;
    // One default-pool and one managed buffer of 96 bytes, four 24-byte vertices; only the
    // default-pool one should block Reset.
    ASSERT_EQ(device->CreateVertexBuffer(96, D3DUSAGE_WRITEONLY | D3DUSAGE_DYNAMIC, 0x104,
                                         D3DPOOL_DEFAULT, &dynamic, nullptr),
              D3D_OK);
    IDirect3DVertexBuffer9* managed = nullptr;
    device->CreateVertexBuffer(96, D3DUSAGE_WRITEONLY, 0x104, D3DPOOL_MANAGED, &managed, nullptr);
    device->BeginStateBlock();
    // The block records the stream binding of the default-pool buffer.
    device->SetStreamSource(0, dynamic, 0, 24);
    IDirect3DStateBlock9* block = nullptr;
    device->EndStateBlock(&block);
    device->SetStreamSource(0, dynamic, 0, 24);
    EXPECT_EQ(d3d9test::liveDefaultPoolResources(device), 2u);

    D3DPRESENT_PARAMETERS parameters = presentParameters(32, 16);
    // Refused while the application still holds the dynamic buffer; 32x16 is asked for so that a
    // successful Reset shows in the viewport and back buffer.
    EXPECT_EQ(device->Reset(&parameters), D3DERR_INVALIDCALL);
    dynamic->Release();
    EXPECT_EQ(device->Reset(&parameters), D3DERR_INVALIDCALL); // the block is still held
    block->Release();
    // The count is zero once the block is gone, although the device's stream source was never
    // cleared, so that binding alone does not block Reset.
    EXPECT_EQ(d3d9test::liveDefaultPoolResources(device), 0u);
    ASSERT_EQ(device->Reset(&parameters), D3D_OK);

    // The new back buffer and the defaults are in place; managed objects survive.
    D3DVIEWPORT9 viewport{};
    device->GetViewport(&viewport);
    EXPECT_EQ(viewport.Width, 32u);
    EXPECT_EQ(viewport.Height, 16u);
    DWORD lighting = 0;
    device->GetRenderState(D3DRS_LIGHTING, &lighting);
    // Reset put the render states back to their defaults, undoing the fixture's lighting off.
    EXPECT_EQ(lighting, DWORD(TRUE));
    EXPECT_EQ(backBuffer().width(), 32);
    void* data = nullptr;
    EXPECT_EQ(managed->Lock(0, 0, &data, 0), D3D_OK);
    managed->Unlock();
    managed->Release();
}

TEST_F(DeviceLifecycleGLTest, LossScriptDrivesAFullLoseAndResetCycle)
{
    // The checks below fix the scripted sequence: one Present succeeds, later ones report loss,
    // TestCooperativeLevel reports lost twice and then not-reset, and the first Reset is refused
    // before the second succeeds.
    ASSERT_EQ(d3d9test::scriptDeviceLoss(device, 1, 2, 1), D3D_OK);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF00FF00, 1.0f, 0);
    EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    // The green frame was presented before the loss began.
    EXPECT_EQ(d3d9test::lastPresentedFrame(device).pixel(0, 0), 0xFF00FF00u);
    EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_DEVICELOST);

    // While lost, drawing and clearing do nothing and succeed; presenting keeps failing.
    EXPECT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFF0000, 1.0f, 0), D3D_OK);
    EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_DEVICELOST);
    EXPECT_EQ(device->TestCooperativeLevel(), D3DERR_DEVICELOST);
    EXPECT_EQ(device->TestCooperativeLevel(), D3DERR_DEVICELOST);
    // The third check moves from lost to not-reset, the point at which Reset may be tried.
    EXPECT_EQ(device->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
    D3DPRESENT_PARAMETERS parameters = presentParameters();
    EXPECT_EQ(device->Reset(&parameters), D3DERR_DEVICELOST);
    // The refused Reset leaves the device not-reset rather than sending it back to lost.
    EXPECT_EQ(device->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
    EXPECT_EQ(device->Reset(&parameters), D3D_OK);
    EXPECT_EQ(device->TestCooperativeLevel(), D3D_OK);
    EXPECT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF0000FF, 1.0f, 0), D3D_OK);
    EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    // The last presented frame is the blue one; the red clear made while lost never reached a
    // presented frame.
    EXPECT_EQ(d3d9test::lastPresentedFrame(device).pixel(0, 0), 0xFF0000FFu);
}

TEST_F(DeviceLifecycleGLTest, PresentFailureSwitchReturnsItsCode)
{
    // The counter allows one failing Present with the chosen code, and the next call succeeds.
    d3d9test::faults().presentFailures = 1;
    d3d9test::faults().presentFailureCode = D3DERR_DRIVERINTERNALERROR;
    EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_DRIVERINTERNALERROR);
    EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
}

TEST_F(DeviceLifecycleGLTest, RenderTargetDataAndFrontBufferCopies)
{
    IDirect3DSurface9* back = nullptr;
    ASSERT_EQ(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back), D3D_OK);
    // Columns 0 to 31 get 0x123456 over the full height; the right half keeps the cleared black.
    drawScreenQuad(0, 0, 32, 64, 0xFF123456);
    IDirect3DSurface9* copy = nullptr;
    ASSERT_EQ(device->CreateOffscreenPlainSurface(testSize, testSize, D3DFMT_X8R8G8B8,
                                                  D3DPOOL_SYSTEMMEM, &copy, nullptr),
              D3D_OK);
    ASSERT_EQ(device->GetRenderTargetData(back, copy), D3D_OK);
    D3DLOCKED_RECT locked{};
    // Locking only row 5 makes pBits point at that row's first texel, so index 10 falls inside the
    // quad and index 40 outside it.
    RECT row = {0, 5, 64, 6};
    ASSERT_EQ(copy->LockRect(&locked, &row, D3DLOCK_READONLY), D3D_OK);
    const auto* texels = static_cast<const DWORD*>(locked.pBits);
    // The top byte is masked because the X8 byte is not a colour channel.
    EXPECT_EQ(texels[10] & 0xFFFFFF, 0x123456u);
    EXPECT_EQ(texels[40] & 0xFFFFFF, 0u);
    copy->UnlockRect();

    // The front buffer copy is display-sized and holds the presented frame at the window.
    device->Present(nullptr, nullptr, nullptr, nullptr);
    D3DDISPLAYMODE display{};
    direct3D->GetAdapterDisplayMode(0, &display);
    IDirect3DSurface9* screen = nullptr;
    // The front-buffer copy takes a display-sized A8R8G8B8 surface; the 64x64 X8R8G8B8 copy
    // surface is refused below.
    ASSERT_EQ(device->CreateOffscreenPlainSurface(display.Width, display.Height, D3DFMT_A8R8G8B8,
                                                  D3DPOOL_SYSTEMMEM, &screen, nullptr),
              D3D_OK);
    ASSERT_EQ(device->GetFrontBufferData(0, screen), D3D_OK);
    const QImage desktop = d3d9test::readSurface(screen);
    // The presented frame shows at the same (10, 5) as in the back buffer, and the display's far
    // corner reads opaque black.
    EXPECT_EQ(desktop.pixel(10, 5), 0xFF123456u);
    EXPECT_EQ(desktop.pixel(int(display.Width) - 1, int(display.Height) - 1), 0xFF000000u);
    EXPECT_EQ(device->GetFrontBufferData(0, copy), D3DERR_INVALIDCALL);
    screen->Release();
    copy->Release();
    back->Release();
}

TEST_F(DeviceLifecycleGLTest, RenderedTexturesKeepTheirTopRowAtVZero)
{
    IDirect3DTexture9* target = nullptr;
    // A 32x32 render-target texture is drawn into directly, then sampled across the whole 64x64
    // back buffer.
    ASSERT_EQ(device->CreateTexture(32, 32, 1, D3DUSAGE_RENDERTARGET, D3DFMT_X8R8G8B8,
                                    D3DPOOL_DEFAULT, &target, nullptr),
              D3D_OK);
    IDirect3DSurface9* surface = nullptr;
    target->GetSurfaceLevel(0, &surface);
    IDirect3DSurface9* back = nullptr;
    device->GetRenderTarget(0, &back);
    device->SetRenderTarget(0, surface);
    // The depth buffer is unbound while drawing into the texture and stays unbound for the rest of
    // the test.
    device->SetDepthStencilSurface(nullptr);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF0000FF, 1.0f, 0);
    drawScreenQuad(0, 0, 32, 8, 0xFFFF0000); // red band along the top
    // Reading the surface confirms the band sits in its top rows before it is used as a texture.
    EXPECT_EQ(d3d9test::readSurface(surface).pixel(16, 2), 0xFFFF0000u);

    device->SetRenderTarget(0, back);
    device->SetTexture(0, target);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    // The full-screen quad maps v 0 to its top, so red at y 4 and blue at y 60 show the texture is
    // not flipped vertically.
    drawScreenQuad(0, 0, 64, 64, 0xFFFFFFFF);
    EXPECT_EQ(pixel(32, 4), 0xFFFF0000u);
    EXPECT_EQ(pixel(32, 60), 0xFF0000FFu);
    device->SetTexture(0, nullptr);
    back->Release();
    surface->Release();
    target->Release();
}

TEST_F(DeviceLifecycleGLTest, EachCubeFaceIsSampledAlongItsAxis)
{
    IDirect3DCubeTexture9* cube = nullptr;
    // Six 16x16 faces, each cleared to its own colour with rows 0 to 7 painted white.
    ASSERT_EQ(device->CreateCubeTexture(16, 1, D3DUSAGE_RENDERTARGET, D3DFMT_X8R8G8B8,
                                        D3DPOOL_DEFAULT, &cube, nullptr),
              D3D_OK);
    const D3DCOLOR colours[6] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF,
                                 0xFFFFFF00, 0xFF00FFFF, 0xFFFF00FF};
    IDirect3DSurface9* back = nullptr;
    device->GetRenderTarget(0, &back);
    device->SetDepthStencilSurface(nullptr);
    for (int face = 0; face < 6; ++face) {
        IDirect3DSurface9* surface = nullptr;
        cube->GetCubeMapSurface(D3DCUBEMAP_FACES(face), 0, &surface);
        device->SetRenderTarget(0, surface);
        device->Clear(0, nullptr, D3DCLEAR_TARGET, colours[face], 1.0f, 0);
        // The top half of each face is white, so the test also sees each face's up direction.
        drawScreenQuad(0, 0, 16, 8, 0xFFFFFFFF);
        surface->Release();
    }
    device->SetRenderTarget(0, back);
    device->SetTexture(0, cube);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    struct Vertex
    {
        float x, y, z, rhw;
        float u, v, w;
    };
    // Face axis and a direction leaning towards the face's bottom row: -y for the side faces,
    // +z for +Y and -z for -Y (Direct3D's face layout).
    const float directions[6][2][3] = {{{1, 0, 0}, {1, -0.5f, 0}}, {{-1, 0, 0}, {-1, -0.5f, 0}},
                                       {{0, 1, 0}, {0, 1, 0.5f}},  {{0, -1, 0}, {0, -1, -0.5f}},
                                       {{0, 0, 1}, {0, -0.5f, 1}}, {{0, 0, -1}, {0, -0.5f, -1}}};
    // TEXCOORDSIZE3 makes texture set 0 three floats, matching u, v, w in Vertex and giving the
    // cube lookup a direction.
    const DWORD fvf = D3DFVF_XYZRHW | D3DFVF_TEX1 | D3DFVF_TEXCOORDSIZE3(0);
    for (int face = 0; face < 6; ++face) {
        // d leans from the face axis by 0.5 towards the bottom row: for +X, (1, -0.5, 0) lands at
        // t = (0.5 + 1) / 2 = 0.75, row 12 of 16, in the coloured half.
        const float* d = directions[face][1];
        draw(std::vector<Vertex>{{0, 0, 0.5f, 1, d[0], d[1], d[2]},
                                 {64, 0, 0.5f, 1, d[0], d[1], d[2]},
                                 {0, 64, 0.5f, 1, d[0], d[1], d[2]},
                                 {64, 64, 0.5f, 1, d[0], d[1], d[2]}},
             fvf);
        // Every corner carries the same direction, so the whole quad samples one spot and the
        // centre pixel shows that face's colour.
        EXPECT_EQ(pixel(32, 32), colours[face]) << "face " << face;
        const float* up = directions[face][0];
        // Reflecting d about the face axis (2 × axis − d) moves the lean to the top row: for +X it
        // gives (1, 0.5, 0), t = 0.25, row 4, which is white.
        const float towardsTop[3] = {up[0] - (d[0] - up[0]), up[1] - (d[1] - up[1]),
                                     up[2] - (d[2] - up[2])};
        draw(std::vector<Vertex>{{0, 0, 0.5f, 1, towardsTop[0], towardsTop[1], towardsTop[2]},
                                 {64, 0, 0.5f, 1, towardsTop[0], towardsTop[1], towardsTop[2]},
                                 {0, 64, 0.5f, 1, towardsTop[0], towardsTop[1], towardsTop[2]},
                                 {64, 64, 0.5f, 1, towardsTop[0], towardsTop[1], towardsTop[2]}},
             fvf);
        EXPECT_EQ(pixel(32, 32), 0xFFFFFFFFu) << "top of face " << face;
    }
    // The cube binding is cleared before the cube is released.
    device->SetTexture(0, nullptr);
    back->Release();
    cube->Release();
}
