// Shader paths the scene modules take: stages set to NULL read (0, 0, 0, 1) in a pixel shader
// whatever was bound to them before.
#include "d3dx9.h"
#include "devicefixture.h"

namespace {

// Reads stage 1's 2D texture at the quad's coordinates.
const char* readStageOne = R"(ps_2_0
void main() { oC0 = texture(s1, t0.xy); }
)";

// Reads stage 2's cube texture along +x, with blue added so that a draw shows it ran.
const char* readCubeStageTwo = R"(ps_2_0
dcl_cube s2
void main() { oC0 = texture(s2, vec3(1.0, 0.0, 0.0)) + vec4(0.0, 0.0, 0.5, 0.0); }
)";

class DeviceShaderGLTest : public DeviceFixture
{
protected:
    // A render-target texture (2D, or cube when cube is set) whose level 0 is filled with the
    // colour by a clear.
    IDirect3DBaseTexture9* filledTarget(D3DCOLOR colour, bool cube, UINT levels = 1)
    {
        IDirect3DSurface9* back = nullptr;
        device->GetRenderTarget(0, &back);
        IDirect3DBaseTexture9* texture = nullptr;
        if (cube) {
            IDirect3DCubeTexture9* made = nullptr;
            EXPECT_EQ(device->CreateCubeTexture(8, levels, D3DUSAGE_RENDERTARGET, D3DFMT_X8R8G8B8,
                                                D3DPOOL_DEFAULT, &made, nullptr),
                      D3D_OK);
            for (int face = 0; face < 6; ++face) {
                IDirect3DSurface9* surface = nullptr;
                made->GetCubeMapSurface(D3DCUBEMAP_FACES(face), 0, &surface);
                device->SetRenderTarget(0, surface);
                device->Clear(0, nullptr, D3DCLEAR_TARGET, colour, 1.0f, 0);
                surface->Release();
            }
            texture = made;
        } else {
            IDirect3DTexture9* made = nullptr;
            EXPECT_EQ(device->CreateTexture(8, 8, levels, D3DUSAGE_RENDERTARGET, D3DFMT_X8R8G8B8,
                                            D3DPOOL_DEFAULT, &made, nullptr),
                      D3D_OK);
            IDirect3DSurface9* surface = nullptr;
            made->GetSurfaceLevel(0, &surface);
            device->SetRenderTarget(0, surface);
            device->Clear(0, nullptr, D3DCLEAR_TARGET, colour, 1.0f, 0);
            surface->Release();
            texture = made;
        }
        device->SetRenderTarget(0, back);
        back->Release();
        return texture;
    }
};

} // namespace

TEST_F(DeviceShaderGLTest, StageSetToNullReadsOpaqueBlackAfterAnotherTextureWasThere)
{
    IDirect3DPixelShader9* flat = makePixelShader(readStageOne);
    IDirect3DPixelShader9* cube = makePixelShader(readCubeStageTwo);
    ASSERT_NE(flat, nullptr);
    ASSERT_NE(cube, nullptr);

    IDirect3DTexture9* red = makeTexture(0xFFFF0000, 0xFFFF0000, 0xFFFF0000, 0xFFFF0000);
    IDirect3DBaseTexture9* greenCube = filledTarget(0xFF00FF00, true);
    device->SetTexture(1, red);
    device->SetTexture(2, greenCube);
    device->SetPixelShader(flat);
    drawScreenQuad(0, 0, 64, 64, 0xFFFFFFFF);
    ASSERT_EQ(pixel(32, 32), 0xFFFF0000u) << "the shader reads stage 1";
    device->SetPixelShader(cube);
    drawScreenQuad(0, 0, 64, 64, 0xFFFFFFFF);
    ASSERT_EQ(pixel(32, 32), 0xFF00FF80u) << "the shader reads stage 2";

    // Set to NULL, the stages read (0, 0, 0, 1), even when textures are made, uploaded and
    // given mip levels between the draws.
    device->SetTexture(1, nullptr);
    device->SetTexture(2, nullptr);
    IDirect3DBaseTexture9* white = filledTarget(0xFFFFFFFF, false, 0);
    ID3DXRenderToSurface* helper = nullptr;
    ASSERT_EQ(D3DXCreateRenderToSurface(device, 8, 8, D3DFMT_X8R8G8B8, FALSE, D3DFMT_UNKNOWN,
                                        &helper),
              D3D_OK);
    IDirect3DSurface9* whiteLevel = nullptr;
    static_cast<IDirect3DTexture9*>(white)->GetSurfaceLevel(0, &whiteLevel);
    helper->BeginScene(whiteLevel, nullptr);
    ASSERT_EQ(helper->EndScene(D3DX_FILTER_BOX), D3D_OK) << "makes the mip levels";
    whiteLevel->Release();
    helper->Release();
    IDirect3DBaseTexture9* whiteCube = filledTarget(0xFFFFFFFF, true);
    IDirect3DTexture9* blue = makeTexture(0xFF0000FF, 0xFF0000FF, 0xFF0000FF, 0xFF0000FF);
    device->SetTexture(0, blue);
    device->SetPixelShader(flat);
    drawScreenQuad(0, 0, 64, 64, 0xFFFFFFFF);
    EXPECT_EQ(pixel(32, 32), 0xFF000000u) << "a 2D sampler of a NULL stage";
    device->SetPixelShader(cube);
    drawScreenQuad(0, 0, 64, 64, 0xFFFFFFFF);
    EXPECT_EQ(pixel(32, 32), 0xFF000080u) << "a cube sampler of a NULL stage";

    // A stage holding a 2D texture reads nothing through a cube sampler either.
    device->SetTexture(2, red);
    drawScreenQuad(0, 0, 64, 64, 0xFFFFFFFF);
    EXPECT_EQ(pixel(32, 32), 0xFF000080u) << "a cube sampler of a stage with a 2D texture";

    device->SetPixelShader(nullptr);
    for (DWORD stage = 0; stage < 3; ++stage)
        device->SetTexture(stage, nullptr);
    for (IUnknown* object : std::initializer_list<IUnknown*>{flat, cube, red, greenCube, white,
                                                             whiteCube, blue})
        object->Release();
}
