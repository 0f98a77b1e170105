// Shader paths the scene modules take: stages set to NULL read (0, 0, 0, 1) in a pixel shader
// whatever was bound to them before, cube samplers in pixel shaders, fog after a vertex shader,
// DrawSubset under a vertex shader and declaration, and pretransformed vertices with a pixel
// shader.
#include "d3dx9.h"
#include "devicefixture.h"
#include "support/temporarydirectory.h"

#include <bit>
#include <fstream>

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

// Reads stage 0's cube texture along the first coordinate set.
const char* readCubeAlongT0 = R"(ps_2_0
dcl_cube s0
void main() { oC0 = texture(s0, t0.xyz); }
)";

// Position through c0..c3 (rows of the transposed matrix), eye depth from c4.x in w; the
// colour is c5, so a draw shows that this shader ran.
const char* depthShader = R"(vs_2_0
void main()
{
    vec4 clip = vec4(dot(POSITION, c[0]), dot(POSITION, c[1]), dot(POSITION, c[2]),
                     dot(POSITION, c[3]));
    oPos = clip * c[4].x;
    oD0 = c[5];
    oT0 = TEXCOORD0;
}
)";

// Passes the interpolated diffuse colour v0 straight to the target, so a draw shows whatever
// colour the vertex stage produced after fog or interpolation.
const char* diffuseShader = R"(ps_2_0
void main() { oC0 = v0; }
)";

// Adds to the device fixture a helper that makes render-target textures filled by a clear, for
// tests that need uploaded or cube textures without locking.
class DeviceShaderGLTest : public DeviceFixture
{
protected:
    // A render-target texture (2D, or cube when cube is set) whose level 0 is filled with the
    // colour by a clear.
    IDirect3DBaseTexture9* filledTarget(D3DCOLOR colour, bool cube, UINT levels = 1)
    {
        // Render target 0 is moved to each surface to clear it, so the current one is kept here
        // and put back at the end; GetRenderTarget adds a reference, released after the restore.
        IDirect3DSurface9* back = nullptr;
        device->GetRenderTarget(0, &back);
        IDirect3DBaseTexture9* texture = nullptr;
        if (cube) {
            IDirect3DCubeTexture9* made = nullptr;
            // Only level 0 of each face is cleared; with levels above 1 the smaller levels keep
            // whatever the driver gives them.
            EXPECT_EQ(device->CreateCubeTexture(8, levels, D3DUSAGE_RENDERTARGET, D3DFMT_X8R8G8B8,
                                                D3DPOOL_DEFAULT, &made, nullptr),
                      D3D_OK);
            // The loop index casts to D3DCUBEMAP_FACES, so 0..5 covers all six faces from +X to
            // -Z.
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
        // Restoring the back buffer lets later draws and pixel() reads land where the test looks.
        device->SetRenderTarget(0, back);
        back->Release();
        return texture;
    }
};

} // namespace

// 2D reads of stage 1 and cube reads of stage 2 are checked first with real textures, then with
// the stages set to NULL and other textures made and bound between the draws.
TEST_F(DeviceShaderGLTest, StageSetToNullReadsOpaqueBlackAfterAnotherTextureWasThere)
{
    IDirect3DPixelShader9* flat = makePixelShader(readStageOne);
    IDirect3DPixelShader9* cube = makePixelShader(readCubeStageTwo);
    ASSERT_NE(flat, nullptr);
    ASSERT_NE(cube, nullptr);

    // All four colours red, so any coordinate reads 0xFFFF0000.
    IDirect3DTexture9* red = makeTexture(0xFFFF0000, 0xFFFF0000, 0xFFFF0000, 0xFFFF0000);
    IDirect3DBaseTexture9* greenCube = filledTarget(0xFF00FF00, true);
    device->SetTexture(1, red);
    device->SetTexture(2, greenCube);
    device->SetPixelShader(flat);
    drawScreenQuad(0, 0, 64, 64, 0xFFFFFFFF);
    ASSERT_EQ(pixel(32, 32), 0xFFFF0000u) << "the shader reads stage 1";
    device->SetPixelShader(cube);
    drawScreenQuad(0, 0, 64, 64, 0xFFFFFFFF);
    // 0xFF00FF80 is the green cube face with the shader's 0.5 blue added as 0x80.
    ASSERT_EQ(pixel(32, 32), 0xFF00FF80u) << "the shader reads stage 2";

    // Set to NULL, the stages read (0, 0, 0, 1), even when textures are made, uploaded and
    // given mip levels between the draws.
    device->SetTexture(1, nullptr);
    device->SetTexture(2, nullptr);
    // A level count of 0 asks for a full mip chain, so the 8x8 texture gets levels below level 0
    // for EndScene to fill.
    IDirect3DBaseTexture9* white = filledTarget(0xFFFFFFFF, false, 0);
    ID3DXRenderToSurface* helper = nullptr;
    ASSERT_EQ(
        D3DXCreateRenderToSurface(device, 8, 8, D3DFMT_X8R8G8B8, FALSE, D3DFMT_UNKNOWN, &helper),
        D3D_OK);
    IDirect3DSurface9* whiteLevel = nullptr;
    static_cast<IDirect3DTexture9*>(white)->GetSurfaceLevel(0, &whiteLevel);
    // EndScene with a box filter rebuilds the lower levels from level 0 of the white texture; this
    // upload happens while stages 1 and 2 are NULL.
    helper->BeginScene(whiteLevel, nullptr);
    ASSERT_EQ(helper->EndScene(D3DX_FILTER_BOX), D3D_OK) << "makes the mip levels";
    whiteLevel->Release();
    helper->Release();
    IDirect3DBaseTexture9* whiteCube = filledTarget(0xFFFFFFFF, true);
    IDirect3DTexture9* blue = makeTexture(0xFF0000FF, 0xFF0000FF, 0xFF0000FF, 0xFF0000FF);
    // Stage 0 is read by neither shader, so a blue texture here must not show up in the NULL
    // stages.
    device->SetTexture(0, blue);
    device->SetPixelShader(flat);
    drawScreenQuad(0, 0, 64, 64, 0xFFFFFFFF);
    EXPECT_EQ(pixel(32, 32), 0xFF000000u) << "a 2D sampler of a NULL stage";
    device->SetPixelShader(cube);
    drawScreenQuad(0, 0, 64, 64, 0xFFFFFFFF);
    // 0xFF000080 is opaque black from the NULL cube stage plus the shader's 0x80 blue, proving the
    // draw ran.
    EXPECT_EQ(pixel(32, 32), 0xFF000080u) << "a cube sampler of a NULL stage";

    // A stage holding a 2D texture reads nothing through a cube sampler either.
    device->SetTexture(2, red);
    // The cube shader keeps s2 declared as a cube while stage 2 now holds the 2D red texture, so
    // the expected result is the same black plus blue.
    drawScreenQuad(0, 0, 64, 64, 0xFFFFFFFF);
    EXPECT_EQ(pixel(32, 32), 0xFF000080u) << "a cube sampler of a stage with a 2D texture";

    device->SetPixelShader(nullptr);
    // Stages 0 to 2 are all unbound before the objects are released, so the device keeps no
    // binding to a released texture.
    for (DWORD stage = 0; stage < 3; ++stage)
        device->SetTexture(stage, nullptr);
    for (IUnknown* object :
         std::initializer_list<IUnknown*>{flat, cube, red, greenCube, white, whiteCube, blue})
        object->Release();
}

TEST_F(DeviceShaderGLTest, CubeSamplerInAPixelShaderReadsEachFace)
{
    // Colours follow D3DCUBEMAP_FACES order (+X, -X, +Y, -Y, +Z, -Z), the same order as the axes
    // below, so face i should read colours[i].
    const D3DCOLOR colours[6] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF,
                                 0xFFFFFF00, 0xFF00FFFF, 0xFFFF00FF};
    IDirect3DCubeTexture9* cube = nullptr;
    // The managed pool lets each face be locked and written directly; one 4x4 level is enough
    // because every texel of a face is one colour.
    ASSERT_EQ(device->CreateCubeTexture(4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &cube, nullptr),
              D3D_OK);
    for (int face = 0; face < 6; ++face) {
        D3DLOCKED_RECT locked{};
        ASSERT_EQ(cube->LockRect(D3DCUBEMAP_FACES(face), 0, &locked, nullptr, 0), D3D_OK);
        for (int row = 0; row < 4; ++row) {
            // Rows start Pitch bytes apart, which may be more than 4 texels of 4 bytes, so each
            // row is found from pBits plus row times Pitch.
            auto* line =
                reinterpret_cast<D3DCOLOR*>(static_cast<BYTE*>(locked.pBits) + row * locked.Pitch);
            std::fill(line, line + 4, colours[face]);
        }
        cube->UnlockRect(D3DCUBEMAP_FACES(face), 0);
    }
    IDirect3DPixelShader9* shader = makePixelShader(readCubeAlongT0);
    device->SetPixelShader(shader);
    device->SetTexture(0, cube);
    struct Vertex
    {
        float x, y, z, rhw;
        float u, v, w;
    };
    const float axes[6][3] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (int face = 0; face < 6; ++face) {
        const float* a = axes[face];
        // All four pretransformed corners carry the same direction, so every pixel looks along one
        // axis and reads that face's colour; TEXCOORDSIZE3(0) makes set 0 three floats, matching
        // u, v, w.
        draw(std::vector<Vertex>{{0, 0, 0.5f, 1, a[0], a[1], a[2]},
                                 {64, 0, 0.5f, 1, a[0], a[1], a[2]},
                                 {0, 64, 0.5f, 1, a[0], a[1], a[2]},
                                 {64, 64, 0.5f, 1, a[0], a[1], a[2]}},
             D3DFVF_XYZRHW | D3DFVF_TEX1 | D3DFVF_TEXCOORDSIZE3(0));
        EXPECT_EQ(pixel(32, 32), colours[face]) << "face " << face;
    }
    device->SetPixelShader(nullptr);
    device->SetTexture(0, nullptr);
    shader->Release();
    cube->Release();
}

TEST_F(DeviceShaderGLTest, FogFollowsTheVertexShadersDepth)
{
    IDirect3DVertexShader9* shader = makeVertexShader(depthShader);
    device->SetVertexShader(shader);
    // Identity rows in c0..c3 make clip equal POSITION, so only c4.x changes the output.
    const float rows[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    device->SetVertexShaderConstantF(0, rows, 4);
    const float black[4] = {0, 0, 0, 1};
    // Black in c5 makes the shader's colour black, so any grey comes from fog alone.
    device->SetVertexShaderConstantF(5, black, 1);
    device->SetRenderState(D3DRS_FOGENABLE, TRUE);
    device->SetRenderState(D3DRS_FOGTABLEMODE, D3DFOG_LINEAR);
    device->SetRenderState(D3DRS_FOGCOLOR, 0xFFFFFFFF);
    // D3D takes fog start and end as float bit patterns in a DWORD.
    device->SetRenderState(D3DRS_FOGSTART, bits(0.0f));
    device->SetRenderState(D3DRS_FOGEND, bits(4.0f));
    // Scaling the whole position by w keeps the screen position and depth after the divide but
    // sets w, which linear fog uses: the factor is (4 - w) / 4, and the colour mixes toward white
    // by 1 minus it. At w = 1 that is 0.25 white, 0x40; at w = 3, 0.75, 0xBF; at w = 2, 0x80.
    auto drawAtDepth = [&](float w) {
        const float depth[4] = {w, 0, 0, 0};
        device->SetVertexShaderConstantF(4, depth, 1);
        // The quad spans -1..1 in clip space, covering the whole target; its black vertex colour
        // is ignored because oD0 comes from c5.
        draw(std::vector<WorldVertex>{{-1, 1, 0.5f, 0xFF000000, 0, 0},
                                      {1, 1, 0.5f, 0xFF000000, 1, 0},
                                      {-1, -1, 0.5f, 0xFF000000, 0, 1},
                                      {1, -1, 0.5f, 0xFF000000, 1, 1}},
             worldFvf);
        return pixel(32, 32);
    };
    // Fixed-function pixels after the shader: a quarter of the way to the fog end at w = 1,
    // three quarters at w = 3.
    EXPECT_TRUE(coloursNear(drawAtDepth(1.0f), qRgb(0x40, 0x40, 0x40), 3));
    EXPECT_TRUE(coloursNear(drawAtDepth(3.0f), qRgb(0xBF, 0xBF, 0xBF), 3));
    // And with a pixel shader after it.
    IDirect3DPixelShader9* pixels = makePixelShader(diffuseShader);
    device->SetPixelShader(pixels);
    // The pixel shader only passes v0 through, so fog must still be applied after it to reach mid
    // grey at w = 2.
    EXPECT_TRUE(coloursNear(drawAtDepth(2.0f), qRgb(0x80, 0x80, 0x80), 3));
    device->SetRenderState(D3DRS_FOGENABLE, FALSE);
    EXPECT_EQ(drawAtDepth(2.0f), 0xFF000000u) << "no fog when it is off";
    device->SetPixelShader(nullptr);
    device->SetVertexShader(nullptr);
    pixels->Release();
    shader->Release();
}

TEST_F(DeviceShaderGLTest, DrawSubsetDrawsThroughTheVertexShaderAndDeclarationSet)
{
    // Two faces, attribute 0 on the left triangle and 1 on the right one, in clip coordinates.
    const char* mesh = R"(xof 0303txt 0032
Mesh halves {
  4;
  -1.0;1.0;0.5;,
  1.0;1.0;0.5;,
  -1.0;-1.0;0.5;,
  1.0;-1.0;0.5;;
  2;
  3;0,1,2;,
  3;1,3,2;;
  MeshNormals {
    1;
    0.0;0.0;-1.0;;
    2;
    3;0,0,0;,
    3;0,0,0;;
  }
  MeshTextureCoords {
    4;
    0.0;0.0;,
    1.0;0.0;,
    0.0;1.0;,
    1.0;1.0;;
  }
  MeshMaterialList {
    2;
    2;
    0,
    1;;
    Material { 1.0;1.0;1.0;1.0;; 0.0; 0.0;0.0;0.0;; 0.0;0.0;0.0;; }
    Material { 1.0;1.0;1.0;1.0;; 0.0; 0.0;0.0;0.0;; 0.0;0.0;0.0;; }
  }
}
)";
    // The mesh file is written and loaded by a relative name, in the current directory.
    TemporaryDirectory folder;
    std::ofstream("halves.x") << mesh;
    ID3DXMesh* loaded = nullptr;
    ASSERT_EQ(D3DXLoadMeshFromXA("halves.x", D3DXMESH_MANAGED, device, nullptr, nullptr, nullptr,
                                 nullptr, &loaded),
              D3D_OK);
    // Offsets 0, 12 and 24 lay out a float3 position, float3 normal and float2 coordinate, 32
    // bytes a vertex, the layout expected of the loaded mesh's vertices.
    const D3DVERTEXELEMENT9 elements[] = {
        {0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
        {0, 12, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_NORMAL, 0},
        {0, 24, D3DDECLTYPE_FLOAT2, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 0},
        D3DDECL_END()};
    IDirect3DVertexDeclaration9* declaration = nullptr;
    ASSERT_EQ(device->CreateVertexDeclaration(elements, &declaration), D3D_OK);
    IDirect3DVertexShader9* shader = makeVertexShader(depthShader);
    device->SetVertexShader(shader);
    device->SetVertexDeclaration(declaration);
    const float rows[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    device->SetVertexShaderConstantF(0, rows, 4);
    // c4.x of 1 gives w = 1, so the file's clip coordinates land on screen as written.
    const float one[4] = {1, 0, 0, 0};
    device->SetVertexShaderConstantF(4, one, 1);
    // Orange (1, 0.5, 0, 1) reads back as 0xFF, 0x80, 0, which the checks below expect.
    const float orange[4] = {1, 0.5f, 0, 1};
    device->SetVertexShaderConstantF(5, orange, 1);

    // Subset 1 is face 1, 3, 2, the lower-right triangle, so pixel (56, 56) is inside it and (8,
    // 8), in the upper-left face 0, stays clear until subset 0 is drawn.
    ASSERT_EQ(loaded->DrawSubset(1), D3D_OK);
    EXPECT_TRUE(coloursNear(pixel(56, 56), qRgb(0xFF, 0x80, 0))) << "subset 1, shaded by c5";
    EXPECT_EQ(pixel(8, 8), 0xFF000000u) << "subset 0 is not drawn";
    ASSERT_EQ(loaded->DrawSubset(0), D3D_OK);
    EXPECT_TRUE(coloursNear(pixel(8, 8), qRgb(0xFF, 0x80, 0)));
    IDirect3DVertexShader9* bound = nullptr;
    device->GetVertexShader(&bound);
    // GetVertexShader adds a reference, dropped on the next line.
    EXPECT_EQ(bound, shader) << "the shader stays set";
    bound->Release();

    device->SetVertexShader(nullptr);
    device->SetVertexDeclaration(nullptr);
    // The stream and index bindings that DrawSubset may leave are cleared before the mesh is
    // released.
    device->SetStreamSource(0, nullptr, 0, 0);
    device->SetIndices(nullptr);
    declaration->Release();
    shader->Release();
    loaded->Release();
}

TEST_F(DeviceShaderGLTest, PretransformedVerticesWithAPixelShaderCoverTheirPixelsAtTheirDepth)
{
    IDirect3DPixelShader9* shader = makePixelShader(diffuseShader);
    device->SetPixelShader(shader);
    // Depth testing keeps the nearest quad: red at 0.6 fails inside the green square drawn at 0.3,
    // and blue at 0.1 passes over the red.
    device->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
    drawScreenQuad(16, 16, 48, 48, 0xFF00FF00, 0.3f);
    drawScreenQuad(0, 0, 64, 64, 0xFFFF0000, 0.6f);
    drawScreenQuad(4, 40, 12, 44, 0xFF0000FF, 0.1f);
    const QImage image = backBuffer();
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            QRgb expected = 0xFFFF0000u;
            // Quads cover half-open ranges, so the one drawn 16..48 fills x and y 16 to 47.
            if (x >= 16 && x < 48 && y >= 16 && y < 48)
                expected = 0xFF00FF00u;
            if (x >= 4 && x < 12 && y >= 40 && y < 44)
                expected = 0xFF0000FFu;
            ASSERT_EQ(image.pixel(x, y), expected) << "at " << x << ", " << y;
        }
    }
    device->SetPixelShader(nullptr);
    shader->Release();
}

TEST_F(DeviceShaderGLTest, ReleasedShadersTakeTheirProgramsWithThem)
{
    // One program is expected for each vertex and pixel shader pair drawn, counting a NULL pixel
    // shader as a pairing, so three draws add three.
    const UINT before = d3d9test::shaderProgramCount(device);
    IDirect3DVertexShader9* vertex = makeVertexShader(depthShader);
    IDirect3DPixelShader9* first = makePixelShader(diffuseShader);
    IDirect3DPixelShader9* second = makePixelShader(readStageOne);
    // Twenty floats fill c0..c4: identity rows, then c4 = (1, 0, 0, 0) for w = 1.
    const float rows[20] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 1, 0, 0, 0};
    device->SetVertexShaderConstantF(0, rows, 5);
    const float white[4] = {1, 1, 1, 1};
    device->SetVertexShaderConstantF(5, white, 1);
    device->SetVertexShader(vertex);
    auto drawQuad = [&] {
        draw(std::vector<WorldVertex>{{-1, 1, 0.5f, 0xFFFFFFFF, 0, 0},
                                      {1, 1, 0.5f, 0xFFFFFFFF, 1, 0},
                                      {-1, -1, 0.5f, 0xFFFFFFFF, 0, 1},
                                      {1, -1, 0.5f, 0xFFFFFFFF, 1, 1}},
             worldFvf);
    };
    for (IDirect3DPixelShader9* pixels :
         {first, second, static_cast<IDirect3DPixelShader9*>(nullptr)}) {
        device->SetPixelShader(pixels);
        drawQuad();
    }
    EXPECT_EQ(d3d9test::shaderProgramCount(device), before + 3);
    device->SetPixelShader(nullptr);
    first->Release();
    // Releasing the first pixel shader drops only its pairing with the vertex shader.
    EXPECT_EQ(d3d9test::shaderProgramCount(device), before + 2) << "the pair with the first";
    device->SetVertexShader(nullptr);
    vertex->Release();
    // Both remaining programs used the released vertex shader, so the count returns to where it
    // began.
    EXPECT_EQ(d3d9test::shaderProgramCount(device), before) << "every program had it";

    // The remaining shader still draws, with fixed-function vertices now.
    device->SetPixelShader(second);
    drawQuad();
    // The shader reads stage 1, which has no texture, so it writes opaque black.
    EXPECT_EQ(pixel(32, 32), 0xFF000000u) << "stage 1 is NULL";
    // Fixed-function vertices with the second shader form a new pairing, adding one program that
    // goes away when that shader is released.
    EXPECT_EQ(d3d9test::shaderProgramCount(device), before + 1);
    device->SetPixelShader(nullptr);
    second->Release();
    EXPECT_EQ(d3d9test::shaderProgramCount(device), before);
}
