// Shader files: assembling with error messages, vertex and pixel shaders drawing through the
// register prelude, constants across shader switches and Reset, and the clipping, fog and alpha
// test the layer adds after a shader.
#include "d3dx9.h"
#include "devicefixture.h"
#include "support/temporarydirectory.h"

#include <bit>
#include <fstream>
#include <utility>

namespace {

// Position through the transposed matrix in c0..c3, colour and coordinates passed on.
const char* transformShader = R"(vs_2_0
// c0..c3: transposed world-view-projection
void main()
{
    oPos = vec4(dot(POSITION, c[0]), dot(POSITION, c[1]), dot(POSITION, c[2]),
                dot(POSITION, c[3]));
    oD0 = COLOR0;
    oT0 = TEXCOORD0;
}
)";

const char* tintShader = R"(ps_2_0
void main() { oC0 = v0 * c[2]; }
)";

const char* halfTintShader = R"(ps_2_0
void main() { oC0 = 0.5 * c[2] + vec4(0.0, 0.0, 0.0, 0.5); }
)";

// Two texture coordinate sets from fixed-function pretransformed vertices.
const char* coordinateShader = R"(ps_2_0
dcl_cube s3
vec4 swizzled(vec4 value) { return value.yxzw; }
void main() { oC0 = vec4(swizzled(t1).x, t0.y, c[0].z, v0.a); }
)";

class D3DXShaderGLTest : public DeviceFixture
{
protected:
    void writeFile(const char* name, const char* text) { std::ofstream(name) << text; }

    ID3DXBuffer* assemble(const char* name, const char* text)
    {
        writeFile(name, text);
        ID3DXBuffer* code = nullptr;
        ID3DXBuffer* errors = nullptr;
        EXPECT_EQ(D3DXAssembleShaderFromFileA(name, nullptr, nullptr, 0, &code, &errors), D3D_OK)
            << (errors ? static_cast<const char*>(errors->GetBufferPointer()) : "");
        if (errors)
            errors->Release();
        return code;
    }

    IDirect3DVertexShader9* vertexShader(const char* text)
    {
        ID3DXBuffer* code = assemble("shader.vsh", text);
        IDirect3DVertexShader9* shader = nullptr;
        EXPECT_EQ(device->CreateVertexShader(static_cast<const DWORD*>(code->GetBufferPointer()),
                                             &shader),
                  D3D_OK);
        code->Release();
        return shader;
    }

    IDirect3DPixelShader9* pixelShader(const char* text)
    {
        ID3DXBuffer* code = assemble("shader.psh", text);
        IDirect3DPixelShader9* shader = nullptr;
        EXPECT_EQ(
            device->CreatePixelShader(static_cast<const DWORD*>(code->GetBufferPointer()), &shader),
            D3D_OK);
        code->Release();
        return shader;
    }

    // Identity matrices: the quad's coordinates are clip coordinates.
    void setIdentityConstants()
    {
        const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        device->SetVertexShaderConstantF(0, identity, 4);
    }

    // The transform and tint shaders set, the tint in c2.
    std::pair<IDirect3DVertexShader9*, IDirect3DPixelShader9*> setTintShaders(const float tint[4])
    {
        IDirect3DVertexShader9* vs = vertexShader(transformShader);
        IDirect3DPixelShader9* ps = pixelShader(tintShader);
        device->SetVertexShader(vs);
        device->SetPixelShader(ps);
        setIdentityConstants();
        device->SetPixelShaderConstantF(2, tint, 1);
        return {vs, ps};
    }

    void drawClipQuad(D3DCOLOR colour, float z = 0.5f)
    {
        draw(std::vector<WorldVertex>{{-1, 1, z, colour, 0, 0},
                                      {1, 1, z, colour, 1, 0},
                                      {-1, -1, z, colour, 0, 1},
                                      {1, -1, z, colour, 1, 1}},
             worldFvf);
    }

    TemporaryDirectory folder;
};

} // namespace

TEST_F(D3DXShaderGLTest, BrokenOrMissingShadersFailWithAMessage)
{
    struct Case
    {
        const char* text;
        const char* expectedInMessage;
    };
    const Case cases[] = {
        {"ps_2_0\nvoid main() {\n    oC0 = undefinedThing;\n}\n", "3"},
        {"void main() { oC0 = vec4(1.0); }\n", "version"},
        {"vs_2_0\ndcl_cube s0\nvoid main() {}\n", "dcl_cube"},
    };
    for (const Case& c : cases) {
        writeFile("broken.psh", c.text);
        ID3DXBuffer* code = nullptr;
        ID3DXBuffer* errors = nullptr;
        EXPECT_EQ(D3DXAssembleShaderFromFileA("broken.psh", nullptr, nullptr, 0, &code, &errors),
                  D3DXERR_INVALIDDATA)
            << c.text;
        EXPECT_EQ(code, nullptr);
        ASSERT_NE(errors, nullptr) << c.text;
        const std::string message = static_cast<const char*>(errors->GetBufferPointer());
        EXPECT_NE(message.find("broken.psh"), std::string::npos) << message;
        EXPECT_NE(message.find(c.expectedInMessage), std::string::npos) << message;
        errors->Release();
    }
    // A folder opens like a file but cannot be read.
    for (const char* unreadable : {"missing.vsh", "."}) {
        ID3DXBuffer* code = nullptr;
        ID3DXBuffer* errors = nullptr;
        EXPECT_EQ(D3DXAssembleShaderFromFileA(unreadable, nullptr, nullptr, 0, &code, &errors),
                  D3DXERR_INVALIDDATA)
            << unreadable;
        ASSERT_NE(errors, nullptr) << unreadable;
        const std::string message = static_cast<const char*>(errors->GetBufferPointer());
        EXPECT_NE(message.find("cannot be read"), std::string::npos) << message;
        errors->Release();
    }

    // Code for one stage is refused by the other's create call.
    ID3DXBuffer* pixelCode = assemble("tint.psh", tintShader);
    IDirect3DVertexShader9* wrong = nullptr;
    EXPECT_EQ(device->CreateVertexShader(static_cast<const DWORD*>(pixelCode->GetBufferPointer()),
                                         &wrong),
              D3DERR_INVALIDCALL);
    EXPECT_EQ(wrong, nullptr);
    pixelCode->Release();
}

TEST_F(D3DXShaderGLTest, ShadersDrawThroughTheRegisterPrelude)
{
    const float tint[4] = {1.0f, 0.5f, 0.0f, 1.0f};
    const auto [vs, ps] = setTintShaders(tint);
    drawClipQuad(0xFF80FF40);
    EXPECT_TRUE(coloursNear(pixel(32, 32), qRgb(0x80, 0x80, 0)));

    // The constant keeps its value across a switch to another shader and back.
    IDirect3DPixelShader9* half = pixelShader(halfTintShader);
    device->SetPixelShader(half);
    drawClipQuad(0xFFFFFFFF);
    EXPECT_TRUE(coloursNear(pixel(32, 32), qRgb(0x80, 0x40, 0)));
    device->SetPixelShader(ps);
    drawClipQuad(0xFFFFFFFF);
    EXPECT_TRUE(coloursNear(pixel(32, 32), qRgb(0xFF, 0x80, 0)));

    // The vertex shader with fixed-function pixels.
    device->SetPixelShader(nullptr);
    drawClipQuad(0xFF0000FF);
    EXPECT_EQ(pixel(32, 32), 0xFF0000FFu);
    // The fixed-function stages read the texture factor of each draw.
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TFACTOR);
    for (const D3DCOLOR factor : {0xFF00FF00u, 0xFFFF0000u}) {
        device->SetRenderState(D3DRS_TEXTUREFACTOR, factor);
        drawClipQuad(0xFFFFFFFF);
        EXPECT_EQ(pixel(32, 32), factor);
    }
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);

    device->SetVertexShader(nullptr);
    device->SetStreamSource(0, nullptr, 0, 0);
    vs->Release();
    ps->Release();
    half->Release();
}

TEST_F(D3DXShaderGLTest, ResetClearsConstantsAndUnbindsShaders)
{
    IDirect3DVertexShader9* vs = vertexShader(transformShader);
    device->SetVertexShader(vs);
    const float values[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    device->SetVertexShaderConstantF(254, values, 2);
    device->SetPixelShaderConstantF(31, values, 1);
    float read[8] = {};
    device->GetVertexShaderConstantF(254, read, 2);
    EXPECT_EQ(read[7], 8.0f);
    EXPECT_EQ(device->SetVertexShaderConstantF(255, values, 2), D3DERR_INVALIDCALL);
    EXPECT_EQ(device->SetPixelShaderConstantF(32, values, 1), D3DERR_INVALIDCALL);

    ASSERT_EQ(reset(), D3D_OK) << "shaders do not block Reset";
    device->GetVertexShaderConstantF(254, read, 2);
    device->GetPixelShaderConstantF(31, read + 4, 1);
    for (float value : read)
        EXPECT_EQ(value, 0.0f);
    IDirect3DVertexShader9* bound = vs;
    device->GetVertexShader(&bound);
    EXPECT_EQ(bound, nullptr);
    vs->Release();
}

TEST_F(D3DXShaderGLTest, StateBlocksRecordShadersAndConstants)
{
    IDirect3DPixelShader9* ps = pixelShader(tintShader);
    const float before[4] = {0, 0, 0, 0};
    device->SetPixelShaderConstantF(2, before, 1);
    device->BeginStateBlock();
    device->SetPixelShader(ps);
    const float recorded[4] = {0.25f, 0.5f, 0.75f, 1.0f};
    device->SetPixelShaderConstantF(2, recorded, 1);
    IDirect3DStateBlock9* block = nullptr;
    ASSERT_EQ(device->EndStateBlock(&block), D3D_OK);
    IDirect3DPixelShader9* bound = nullptr;
    device->GetPixelShader(&bound);
    EXPECT_EQ(bound, nullptr) << "recording does not apply";
    block->Apply();
    device->GetPixelShader(&bound);
    EXPECT_EQ(bound, ps);
    bound->Release();
    float read[4] = {};
    device->GetPixelShaderConstantF(2, read, 1);
    EXPECT_EQ(read[2], 0.75f);
    device->SetPixelShader(nullptr);
    block->Release();
    ps->Release();
}

TEST_F(D3DXShaderGLTest, PixelShaderTakesFixedFunctionCoordinatesThenFogAndAlphaTest)
{
    IDirect3DPixelShader9* ps = pixelShader(coordinateShader);
    device->SetPixelShader(ps);
    const float blue[4] = {0, 0, 0.5f, 0};
    device->SetPixelShaderConstantF(0, blue, 1);
    struct TwoCoordVertex
    {
        float x, y, z, rhw;
        float u0, v0, u1, v1;
    };
    // t0.y runs down the quad, t1.y (shown in red through the swizzle) across it.
    auto vertex = [](float x, float y) {
        return TwoCoordVertex{x, y, 0.5f, 1.0f, 0.0f, y / 64.0f, 0.0f, x / 64.0f};
    };
    draw(std::vector<TwoCoordVertex>{vertex(0, 0), vertex(64, 0), vertex(0, 64), vertex(64, 64)},
         D3DFVF_XYZRHW | D3DFVF_TEX2);
    EXPECT_TRUE(coloursNear(pixel(48, 16), qRgb(0xC0, 0x40, 0x80), 3));
    EXPECT_TRUE(coloursNear(pixel(16, 48), qRgb(0x40, 0xC0, 0x80), 3));

    // Alpha test on the shader's output (v0.a = 1 without a diffuse colour, so it passes) and
    // fog over it: linear fog from 0 to 2 at depth w = 1 is half.
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    device->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
    device->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL);
    device->SetRenderState(D3DRS_ALPHAREF, 255);
    device->SetRenderState(D3DRS_FOGENABLE, TRUE);
    device->SetRenderState(D3DRS_FOGTABLEMODE, D3DFOG_LINEAR);
    device->SetRenderState(D3DRS_FOGCOLOR, 0xFFFFFFFF);
    device->SetRenderState(D3DRS_FOGSTART, std::bit_cast<DWORD>(0.0f));
    device->SetRenderState(D3DRS_FOGEND, std::bit_cast<DWORD>(2.0f));
    draw(std::vector<TwoCoordVertex>{vertex(0, 0), vertex(64, 0), vertex(0, 64), vertex(64, 64)},
         D3DFVF_XYZRHW | D3DFVF_TEX2);
    EXPECT_TRUE(coloursNear(pixel(48, 16), qRgb(0xE0, 0xA0, 0xC0), 3));
    // Fog ending before it starts is a step at the end: nothing nearer, full fog beyond.
    device->SetRenderState(D3DRS_FOGSTART, std::bit_cast<DWORD>(3.0f));
    for (float end : {2.0f, 0.5f}) {
        device->SetRenderState(D3DRS_FOGEND, std::bit_cast<DWORD>(end));
        draw(
            std::vector<TwoCoordVertex>{vertex(0, 0), vertex(64, 0), vertex(0, 64), vertex(64, 64)},
            D3DFVF_XYZRHW | D3DFVF_TEX2);
        const QRgb expected = end > 1 ? qRgb(0xC0, 0x40, 0x80) : qRgb(0xFF, 0xFF, 0xFF);
        EXPECT_TRUE(coloursNear(pixel(48, 16), expected, 3)) << "fog ending at " << end;
    }
    device->SetRenderState(D3DRS_FOGSTART, std::bit_cast<DWORD>(0.0f));
    device->SetRenderState(D3DRS_FOGEND, std::bit_cast<DWORD>(2.0f));

    IDirect3DPixelShader9* half = pixelShader(halfTintShader);
    device->SetPixelShader(half);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    draw(std::vector<TwoCoordVertex>{vertex(0, 0), vertex(64, 0), vertex(0, 64), vertex(64, 64)},
         D3DFVF_XYZRHW | D3DFVF_TEX2);
    EXPECT_EQ(pixel(32, 32), 0xFF000000u) << "alpha 0.5 fails the test against 255";
    device->SetPixelShader(nullptr);
    ps->Release();
    half->Release();
}

// A pixel shader drawn with fog off runs code without the fog (the fog's arithmetic costs every
// fragment): its own program, made once, beside the one with fog; both draw as before.
TEST_F(D3DXShaderGLTest, PixelShaderWithFogOffHasItsOwnProgram)
{
    const float white[4] = {1, 1, 1, 1};
    const auto [vs, ps] = setTintShaders(white);
    // Linear fog from 0 to 2 at w = 1: half way to the fog colour.
    device->SetRenderState(D3DRS_FOGTABLEMODE, D3DFOG_LINEAR);
    device->SetRenderState(D3DRS_FOGCOLOR, 0xFF000000);
    device->SetRenderState(D3DRS_FOGSTART, std::bit_cast<DWORD>(0.0f));
    device->SetRenderState(D3DRS_FOGEND, std::bit_cast<DWORD>(2.0f));
    const UINT before = d3d9test::shaderProgramCount(device);
    for (int frame = 0; frame < 2; ++frame) {
        for (const bool fog : {false, true}) {
            device->SetRenderState(D3DRS_FOGENABLE, fog);
            device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF0000FF, 1.0f, 0);
            drawClipQuad(0xFF40C0FF);
            const QRgb expected = fog ? qRgb(0x20, 0x60, 0x80) : qRgb(0x40, 0xC0, 0xFF);
            EXPECT_TRUE(coloursNear(pixel(32, 32), expected, 2))
                << "fog " << fog << ", frame " << frame << ": " << std::hex << pixel(32, 32);
        }
    }
    EXPECT_EQ(d3d9test::shaderProgramCount(device) - before, 2u);
    device->SetRenderState(D3DRS_FOGENABLE, FALSE);
    device->SetPixelShader(nullptr);
    device->SetVertexShader(nullptr);
    ps->Release();
    vs->Release();
}

// The mirror pass leaves planes set; once CLIPPLANEENABLE drops them they clip nothing, with a
// vertex shader and with fixed-function vertices, and switching them every frame makes no
// program after the first frame.
TEST_F(D3DXShaderGLTest, ClipPlanesSwitchedOffClipNothing)
{
    IDirect3DVertexShader9* vs = vertexShader(transformShader);
    setIdentityConstants();
    // Plane 0 keeps everything, plane 1 nothing: in world space and in clip space alike.
    const float keepAll[4] = {0, 0, 0, 1};
    const float keepNothing[4] = {0, 0, 0, -1};
    device->SetClipPlane(0, keepAll);
    device->SetClipPlane(1, keepNothing);
    struct Case
    {
        bool vertexShader;
        DWORD enabled;
        bool drawn;
    };
    const Case cases[] = {{true, 2, false},  {true, 0, true},  {true, 1, true},
                          {false, 2, false}, {false, 0, true}, {false, 1, true}};
    // The programs made in the first frame serve every later one.
    std::pair<UINT, UINT> programs;
    const auto programCounts = [this] {
        return std::pair(d3d9test::shaderProgramCount(device),
                         d3d9test::fixedFunctionProgramCount(device));
    };
    for (int frame = 0; frame < 3; ++frame) {
        for (const Case& c : cases) {
            device->SetVertexShader(c.vertexShader ? vs : nullptr);
            device->SetRenderState(D3DRS_CLIPPLANEENABLE, c.enabled);
            device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
            drawClipQuad(0xFFFFFFFF);
            for (const QPoint& point : {QPoint(2, 2), QPoint(32, 32), QPoint(61, 61)})
                EXPECT_EQ(pixel(point.x(), point.y()), c.drawn ? 0xFFFFFFFFu : 0xFF000000u)
                    << "shader " << c.vertexShader << ", planes " << c.enabled << " at "
                    << point.x() << ", " << point.y();
        }
        if (frame == 0)
            programs = programCounts();
        EXPECT_EQ(programCounts(), programs) << "frame " << frame;
    }
    EXPECT_EQ(programs.first, 1u) << "one program of the vertex shader for every set of planes";
    device->SetRenderState(D3DRS_CLIPPLANEENABLE, 0);
    device->SetVertexShader(nullptr);
    vs->Release();
}

TEST_F(D3DXShaderGLTest, ClipPlanesCutInClipSpaceWithAVertexShader)
{
    IDirect3DVertexShader9* vs = vertexShader(transformShader);
    device->SetVertexShader(vs);
    setIdentityConstants();
    // Keep x >= 0 in clip space: the right half of the target.
    const float plane[4] = {1, 0, 0, 0};
    device->SetClipPlane(0, plane);
    device->SetRenderState(D3DRS_CLIPPLANEENABLE, 1);
    drawClipQuad(0xFFFFFFFF);
    EXPECT_EQ(pixel(48, 32), 0xFFFFFFFFu);
    EXPECT_EQ(pixel(16, 32), 0xFF000000u);
    device->SetRenderState(D3DRS_CLIPPLANEENABLE, 0);
    device->SetVertexShader(nullptr);
    vs->Release();
}
