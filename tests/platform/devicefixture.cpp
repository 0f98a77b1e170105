/*
 * Creates one Direct3D device per test on a 64x64 back buffer, gives tests helpers that make
 * textures, shaders, render targets and draws, and releases everything afterwards. Objects the
 * helpers make are kept in the fixture's fields (vertex buffers in buffers, the alpha and cube
 * targets in their pointers) so TearDown can release them before the device. TearDown expects the
 * device's last Release to reach zero, so a test must release whatever it made itself. Pixels are
 * read back through d3d9test, and coloursNear compares them channel by channel.
 */
#include "devicefixture.h"

#include <bit>
#include <cstdlib>
#include <cstring>

void DeviceFixture::SetUp()
{
    // d3d9test::resetAll runs here and again at the end of TearDown, so each test's device is made
    // right after a reset of the test layer.
    d3d9test::resetAll();
    direct3D = Direct3DCreate9(D3D_SDK_VERSION);
    ASSERT_NE(direct3D, nullptr);
    D3DPRESENT_PARAMETERS parameters = presentParameters();
    ASSERT_EQ(direct3D->CreateDevice(0, D3DDEVTYPE_HAL, nullptr,
                                     D3DCREATE_HARDWARE_VERTEXPROCESSING, &parameters, &device),
              D3D_OK);
    // With lighting off, vertex diffuse colours reach the pixels as given, and with no culling a
    // quad draws whatever its winding.
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    // An opaque black target and depth 1.0 give each test a known start; untouched pixels read
    // back as 0xFF000000.
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
}

void DeviceFixture::TearDown()
{
    // Everything the fixture made is released before the device, whose count is checked last.
    for (IDirect3DVertexBuffer9* buffer : buffers)
        buffer->Release();
    if (alphaTargetSurface)
        alphaTargetSurface->Release();
    if (alphaTarget)
        alphaTarget->Release();
    if (cubeRenderer)
        cubeRenderer->Release();
    if (cubeTarget)
        cubeTarget->Release();
    if (device) {
        // Any count above zero means something still holds a reference to the device.
        EXPECT_EQ(device->Release(), 0u);
    }
    if (direct3D)
        direct3D->Release();
    d3d9test::resetAll();
}

void DeviceFixture::setUpSized(UINT width, UINT height)
{
    DeviceFixture::SetUp();
    // An ASSERT inside SetUp only returns from SetUp, so the fatal failure is checked here before
    // the device is used.
    if (HasFatalFailure())
        return;
    ASSERT_EQ(reset(width, height), D3D_OK);
    // Reset puts render states back to their defaults (the Reset test reads lighting as TRUE
    // afterwards), so lighting is switched off again.
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
}

D3DPRESENT_PARAMETERS DeviceFixture::presentParameters(UINT width, UINT height)
{
    D3DPRESENT_PARAMETERS parameters{};
    parameters.BackBufferWidth = width;
    parameters.BackBufferHeight = height;
    parameters.BackBufferFormat = D3DFMT_X8R8G8B8;
    parameters.BackBufferCount = 1;
    parameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
    parameters.Windowed = TRUE;
    parameters.EnableAutoDepthStencil = TRUE;
    parameters.AutoDepthStencilFormat = D3DFMT_D24S8;
    return parameters;
}

void DeviceFixture::drawScreenQuad(float x1, float y1, float x2, float y2, D3DCOLOR colour, float z)
{
    // Corners in strip order top-left, top-right, bottom-left, bottom-right make two triangles
    // covering the rectangle; rhw 1 marks them pretransformed and u, v run 0 to 1 across it.
    draw(std::vector<ScreenVertex>{{x1, y1, z, 1, colour, 0, 0},
                                   {x2, y1, z, 1, colour, 1, 0},
                                   {x1, y2, z, 1, colour, 0, 1},
                                   {x2, y2, z, 1, colour, 1, 1}},
         screenFvf);
}

void DeviceFixture::fogEverything(D3DCOLOR colour)
{
    device->SetRenderState(D3DRS_FOGENABLE, TRUE);
    device->SetRenderState(D3DRS_FOGCOLOR, colour);
    device->SetRenderState(D3DRS_FOGTABLEMODE, D3DFOG_LINEAR);
    // With start and end both at 0, no depth lies in front of the fog end, which is what makes
    // everything fogged take the fog colour; bit_cast passes the float's bits, not a converted
    // integer.
    device->SetRenderState(D3DRS_FOGSTART, std::bit_cast<DWORD>(0.0f));
    device->SetRenderState(D3DRS_FOGEND, std::bit_cast<DWORD>(0.0f));
}

IDirect3DTexture9* DeviceFixture::makeTexture(D3DCOLOR topLeft, D3DCOLOR topRight,
                                              D3DCOLOR bottomLeft, D3DCOLOR bottomRight)
{
    IDirect3DTexture9* texture = nullptr;
    EXPECT_EQ(
        device->CreateTexture(2, 2, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr),
        D3D_OK);
    D3DLOCKED_RECT locked{};
    EXPECT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
    auto* rows = static_cast<BYTE*>(locked.pBits);
    const D3DCOLOR texels[2][2] = {{topLeft, topRight}, {bottomLeft, bottomRight}};
    // Rows are copied one at a time at locked.Pitch, which may be wider than the 8 bytes of two
    // texels.
    for (int row = 0; row < 2; ++row)
        std::memcpy(rows + row * locked.Pitch, texels[row], sizeof(texels[row]));
    texture->UnlockRect(0);
    return texture;
}

namespace {

// The text of a shader file in DWORDs, as the shader creation calls take it.
std::vector<DWORD> shaderWords(const char* text)
{
    // The length includes the terminating zero and rounds up to whole words in a zeroed vector: a
    // 4-character text is 5 bytes, giving 2 words whose last 3 bytes stay zero.
    const size_t length = std::strlen(text) + 1;
    std::vector<DWORD> words((length + 3) / 4, 0);
    std::memcpy(words.data(), text, length);
    return words;
}

} // namespace

IDirect3DVertexShader9* DeviceFixture::makeVertexShader(const char* text)
{
    IDirect3DVertexShader9* shader = nullptr;
    // The temporary word vector lives to the end of the full expression, so it outlives the create
    // call.
    EXPECT_EQ(device->CreateVertexShader(shaderWords(text).data(), &shader), D3D_OK);
    return shader;
}

IDirect3DPixelShader9* DeviceFixture::makePixelShader(const char* text)
{
    IDirect3DPixelShader9* shader = nullptr;
    EXPECT_EQ(device->CreatePixelShader(shaderWords(text).data(), &shader), D3D_OK);
    return shader;
}

IDirect3DSurface9* DeviceFixture::drawIntoAlphaTarget()
{
    // EXPECT rather than ASSERT, so the method still reaches the null return below when creation
    // fails.
    EXPECT_EQ(device->CreateTexture(testSize, testSize, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8,
                                    D3DPOOL_DEFAULT, &alphaTarget, nullptr),
              D3D_OK);
    if (!alphaTarget)
        return nullptr;
    alphaTarget->GetSurfaceLevel(0, &alphaTargetSurface);
    device->SetRenderTarget(0, alphaTargetSurface);
    return alphaTargetSurface;
}

void DeviceFixture::makeCubeTarget(UINT size)
{
    // An ASSERT returns from this void method early, leaving cubeRenderer null if the texture
    // fails; TearDown skips null pointers.
    ASSERT_EQ(D3DXCreateCubeTexture(device, size, 1, D3DUSAGE_RENDERTARGET, D3DFMT_X8R8G8B8,
                                    D3DPOOL_DEFAULT, &cubeTarget),
              D3D_OK);
    ASSERT_EQ(D3DXCreateRenderToEnvMap(device, size, 1, D3DFMT_X8R8G8B8, FALSE, D3DFMT_UNKNOWN,
                                       &cubeRenderer),
              D3D_OK);
}

std::vector<QImage> DeviceFixture::cubeFaces()
{
    std::vector<QImage> faces;
    for (int face = 0; face < 6; ++face) {
        IDirect3DSurface9* surface = nullptr;
        // Face indices 0 to 5 run +X, -X, +Y, -Y, +Z, -Z; each surface is released right after it
        // is read.
        cubeTarget->GetCubeMapSurface(D3DCUBEMAP_FACES(face), 0, &surface);
        faces.push_back(d3d9test::readSurface(surface));
        surface->Release();
    }
    return faces;
}

QRgb DeviceFixture::pixel(int x, int y)
{
    return backBuffer().pixel(x, y);
}

::testing::AssertionResult coloursNear(QRgb actual, QRgb expected, int tolerance)
{
    // Each channel must be within tolerance on its own: with the default 2, 0xFF101010 against
    // 0xFF121212 passes, but against 0xFF131010 it fails on red.
    const int channels[4][2] = {{qRed(actual), qRed(expected)},
                                {qGreen(actual), qGreen(expected)},
                                {qBlue(actual), qBlue(expected)},
                                {qAlpha(actual), qAlpha(expected)}};
    for (const auto& channel : channels) {
        if (std::abs(channel[0] - channel[1]) > tolerance)
            return ::testing::AssertionFailure()
                   << std::hex << "colour 0x" << actual << " is not near 0x" << expected;
    }
    return ::testing::AssertionSuccess();
}
