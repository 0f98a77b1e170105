// Engine helpers that work through the device: texture and shader loading and the world
// transform with its shader constants.
#include "engine/common/enginehelpers.h"

#include "data/image.h"
#include "platform/devicefixture.h"
#include "support/temporarydirectory.h"

#include "d3dx9.h"

#include <cstring>
#include <fstream>
#include <initializer_list>
#include <string>

namespace {

// Shared fixture for the helper tests on the device. Pictures and shader sources are written into
// the temporary folder and then loaded back under the same relative names.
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
        // An ASSERT inside a void helper returns only from the helper, so the calling test goes on
        // and fails later at the load.
        ASSERT_TRUE(image.save(path, Image::Format::Png));
    }

    static void writeFile(const char* path, const char* text) { std::ofstream(path) << text; }

    // The file name padded at the front with "./" (and one "/" for an odd count) to length.
    static std::string paddedName(const std::string& name, size_t length)
    {
        std::string padded;
        // Each "./" adds two characters without changing which file is named. For transform.vsh
        // (13 characters) at length 512, the 499 remaining characters get 249 pairs and then one
        // "/", giving ".//transform.vsh" at the end. For colour.psh at 512, 502 characters remain,
        // so the pairs alone fill it.
        while (padded.size() + 2 <= length - name.size())
            padded += "./";
        if (padded.size() < length - name.size())
            padded += "/";
        return padded + name;
    }

    // Lives for the whole test, so every file written through it stays readable until the test
    // ends.
    TemporaryDirectory directory;
};

// Position through the transposed matrix in c0..c3, colour passed on.
const char* transformShader = R"(vs_2_0
void main()
{
    oPos = vec4(dot(POSITION, c[0]), dot(POSITION, c[1]), dot(POSITION, c[2]),
                dot(POSITION, c[3]));
    oD0 = COLOR0;
}
)";

// Pixel shader that writes the interpolated vertex colour v0 unchanged, so a drawn pixel shows
// exactly the vertex colour.
const char* colourShader = R"(ps_2_0
void main() { oC0 = v0; }
)";

// Position (3 floats) and colour, as in WorldVertex.
const D3DVERTEXELEMENT9 positionColourElements[] = {
    {0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
    {0, 12, D3DDECLTYPE_D3DCOLOR, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_COLOR, 0},
    D3DDECL_END(),
};

// Adds shader loading, a quad drawn through the loaded objects, and their release. Each test calls
// releaseShaders itself, because TearDown only unbinds and does not release.
class ShaderHelpersGLTest : public EngineHelpersGLTest
{
protected:
    void TearDown() override
    {
        // Unbinds shaders, declaration and stream before the device fixture tears down, so no
        // object made by this test stays bound to the device.
        device->SetVertexShader(nullptr);
        device->SetPixelShader(nullptr);
        device->SetVertexDeclaration(nullptr);
        device->SetStreamSource(0, nullptr, 0, 0);
        EngineHelpersGLTest::TearDown();
    }

    // Loads both shaders, expecting the codes given; the debugger output of the calls is kept
    // in debugOutput.
    void load(const char* vertexFile, const char* pixelFile, HRESULT vertexResult,
              HRESULT pixelResult)
    {
        // Both loads run inside one capture, so debugOutput holds the text of both calls together;
        // the tests search it for a file name or a message from either stage.
        testing::internal::CaptureStderr();
        // The vertex loader also builds declaration from positionColourElements, which is why that
        // pointer is passed here.
        const HRESULT vertex = loadVertexShader(device, positionColourElements, vertexFile,
                                                &vertexShader, &declaration);
        const HRESULT pixel = loadPixelShader(device, pixelFile, &pixelShader);
        debugOutput = testing::internal::GetCapturedStderr();
        EXPECT_EQ(vertex, vertexResult) << vertexFile;
        EXPECT_EQ(pixel, pixelResult) << pixelFile;
    }

    void releaseShaders()
    {
        // Releases only the objects that exist and then nulls all three. It can therefore follow a
        // failed load, and each loop pass starts from null members.
        for (IUnknown* object :
             std::initializer_list<IUnknown*>{vertexShader, pixelShader, declaration})
            if (object)
                object->Release();
        vertexShader = nullptr;
        pixelShader = nullptr;
        declaration = nullptr;
    }

    // The quad from (-1, -1) to (1, 1) at z 0.5 through the loaded shaders and declaration.
    void drawQuad(D3DCOLOR colour)
    {
        // Strip order is top-left, top-right, bottom-left, bottom-right, covering the whole clip
        // square. The declaration stops after the colour at offset 12, so the last two fields are
        // never read.
        const WorldVertex vertices[] = {{-1, 1, 0.5f, colour, 0, 0},
                                        {1, 1, 0.5f, colour, 0, 0},
                                        {-1, -1, 0.5f, colour, 0, 0},
                                        {1, -1, 0.5f, colour, 0, 0}};
        IDirect3DVertexBuffer9* buffer = nullptr;
        ASSERT_EQ(device->CreateVertexBuffer(sizeof vertices, D3DUSAGE_WRITEONLY, 0,
                                             D3DPOOL_MANAGED, &buffer, nullptr),
                  D3D_OK);
        // Kept rather than released here, since the stream source still points at the buffer until
        // TearDown unbinds it.
        buffers.push_back(buffer);
        void* data = nullptr;
        ASSERT_EQ(buffer->Lock(0, 0, &data, 0), D3D_OK);
        std::memcpy(data, vertices, sizeof vertices);
        buffer->Unlock();
        device->SetVertexDeclaration(declaration);
        device->SetVertexShader(vertexShader);
        device->SetPixelShader(pixelShader);
        // The stride is the full WorldVertex size, even though the declaration describes only its
        // first 16 bytes.
        device->SetStreamSource(0, buffer, 0, sizeof(WorldVertex));
        device->BeginScene();
        // Four strip vertices make two triangles.
        ASSERT_EQ(device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3D_OK);
        device->EndScene();
    }

    IDirect3DVertexShader9* vertexShader = nullptr;
    IDirect3DPixelShader9* pixelShader = nullptr;
    IDirect3DVertexDeclaration9* declaration = nullptr;
    std::string debugOutput;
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
        // With UNKNOWN the loader picks the format, so only an explicit request has its format
        // checked.
        if (c.loadedFormat != D3DFMT_UNKNOWN) {
            EXPECT_EQ(description.Format, c.loadedFormat) << c.file << ", format " << c.format;
        }
        // A 4 x 4 picture gives levels of 4, 2 and 1 texels per side, hence three levels, and this
        // holds even when the load reported a failure.
        EXPECT_EQ(texture->GetLevelCount(), 3u) << "full mip chain of a 4 x 4 picture";
        // With an unsupported format the texture still exists and holds the picture, but the
        // result must be exactly E_FAIL.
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
    // The quad fills the target; the centre pixel lies well inside it, away from any edge effects
    // of filtering.
    drawScreenQuad(0, 0, testSize, testSize, 0xFFFFFFFF);
    device->EndScene();
    device->SetTexture(0, nullptr);
    texture->Release();
    EXPECT_TRUE(coloursNear(pixel(testSize / 2, testSize / 2), qRgb(0, 200, 0)));
}

TEST_F(ShaderHelpersGLTest, LoadedShadersDrawAtTheWorldTransform)
{
    writeFile("transform.vsh", transformShader);
    writeFile("colour.psh", colourShader);
    load("transform.vsh", "colour.psh", D3D_OK, D3D_OK);
    ASSERT_NE(vertexShader, nullptr);
    ASSERT_NE(pixelShader, nullptr);
    ASSERT_NE(declaration, nullptr);
    // A clean load writes nothing to the captured debug output.
    EXPECT_EQ(debugOutput, "");

    // The quad squeezed into the right half of the screen by the world matrix alone.
    D3DXMATRIX identity, world;
    D3DXMatrixIdentity(&identity);
    device->SetTransform(D3DTS_VIEW, &identity);
    device->SetTransform(D3DTS_PROJECTION, &identity);
    // x' = 0.5x + 0.5 maps the quad's -1..1 to 0..1 in clip space. View and projection are
    // identity, so only the world matrix, passed through c0..c3, moves the quad.
    D3DXMatrixScaling(&world, 0.5f, 1, 1);
    world._41 = 0.5f;
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    // true asks for the shader constants that the vertex shader reads; without them the quad would
    // not be moved.
    EXPECT_EQ(setWorldTransform(device, world, true), 0);
    drawQuad(0xFF20C040);
    // One pixel in each half: the right half shows the vertex colour, and the left keeps the black
    // clear colour.
    EXPECT_TRUE(coloursNear(pixel(48, 32), qRgb(0x20, 0xC0, 0x40)));
    EXPECT_TRUE(coloursNear(pixel(16, 32), qRgb(0, 0, 0)));
    releaseShaders();
}

TEST_F(ShaderHelpersGLTest, FailuresPassTheCodeOnAndTheMessageToTheDebugger)
{
    writeFile("transform.vsh", transformShader);
    writeFile("colour.psh", colourShader);
    writeFile("broken.vsh", "vs_2_0\nvoid main() { oPos = undefinedThing; }\n");
    writeFile("broken.psh", "ps_2_0\nvoid main() { oC0 = undefinedThing; }\n");
    struct Case
    {
        const char* vertexFile;
        const char* pixelFile;
        HRESULT vertexResult;
        HRESULT pixelResult;
        const char* expectedInOutput; // null: nothing written
    } cases[] = {
        {"missing.vsh", "missing.psh", D3DXERR_INVALIDDATA, D3DXERR_INVALIDDATA, "missing.psh"},
        {"broken.vsh", "broken.psh", D3DXERR_INVALIDDATA, D3DXERR_INVALIDDATA, "undefinedThing"},
        // Code of the other stage assembles but is refused by the create call.
        {"colour.psh", "transform.vsh", D3DERR_INVALIDCALL, D3DERR_INVALIDCALL, nullptr},
    };
    for (const Case& c : cases) {
        // Every failing case must leave both shader pointers null. The third case shows that
        // source assembling without error is still refused when it belongs to the other stage.
        load(c.vertexFile, c.pixelFile, c.vertexResult, c.pixelResult);
        EXPECT_EQ(vertexShader, nullptr) << c.vertexFile;
        EXPECT_EQ(pixelShader, nullptr) << c.pixelFile;
        if (c.expectedInOutput) {
            EXPECT_NE(debugOutput.find(c.expectedInOutput), std::string::npos) << debugOutput;
        } else {
            EXPECT_EQ(debugOutput, "");
        }
        // Each pass releases whatever the loads left behind, so the next pass starts from null
        // members.
        releaseShaders();
    }
}

TEST_F(ShaderHelpersGLTest, FileNamesLongerThan511CharactersAreRefused)
{
    writeFile("transform.vsh", transformShader);
    writeFile("colour.psh", colourShader);
    const std::string vertex511 = paddedName("transform.vsh", 511);
    const std::string pixel511 = paddedName("colour.psh", 511);
    ASSERT_EQ(vertex511.size(), 511u);
    ASSERT_EQ(pixel511.size(), 511u);
    // 511 characters is the longest name accepted; a name of 512 characters must fail with
    // E_INVALIDARG and write no debugger text.
    load(vertex511.c_str(), pixel511.c_str(), D3D_OK, D3D_OK);
    EXPECT_NE(vertexShader, nullptr);
    EXPECT_NE(pixelShader, nullptr);
    releaseShaders();

    const std::string vertex512 = paddedName("transform.vsh", 512);
    const std::string pixel512 = paddedName("colour.psh", 512);
    load(vertex512.c_str(), pixel512.c_str(), E_INVALIDARG, E_INVALIDARG);
    EXPECT_EQ(vertexShader, nullptr);
    EXPECT_EQ(pixelShader, nullptr);
    EXPECT_EQ(declaration, nullptr) << "refused before anything is created";
    EXPECT_EQ(debugOutput, "");
}

TEST_F(ShaderHelpersGLTest, WorldTransformSetsTransposedMatricesAsConstants)
{
    // World: scale (2, 3, 4), then move by (1, 2, 3); view: move by (0, 0, 5); a projection that
    // writes z into w.
    const D3DXMATRIX world(2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 1, 2, 3, 1);
    const D3DXMATRIX view(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 5, 1);
    const D3DXMATRIX projection(0.5f, 0, 0, 0, 0, 0.25f, 0, 0, 0, 0, 2, 1, 0, 0, -1, 0);
    device->SetTransform(D3DTS_VIEW, &view);
    device->SetTransform(D3DTS_PROJECTION, &projection);
    // world x view = (2 0 0 0, 0 3 0 0, 0 0 4 0, 1 2 8 1); times projection =
    // (1 0 0 0, 0 0.75 0 0, 0 0 8 4, 0.5 0.5 15 8); c0..c3 hold its columns, c4..c7 the world's.
    const float expected[32] = {1, 0, 0, 0.5f, 0, 0.75f, 0, 0.5f, 0, 0, 8, 15, 0, 0, 4, 8,
                                2, 0, 0, 1,    0, 3,     0, 2,    0, 0, 4, 3,  0, 0, 0, 1};
    const float untouched[32] = {-7, -7, -7, -7, -7, -7, -7, -7, -7, -7, -7, -7, -7, -7, -7, -7,
                                 -7, -7, -7, -7, -7, -7, -7, -7, -7, -7, -7, -7, -7, -7, -7, -7};
    for (bool shaderConstants : {false, true}) {
        // Filling c0..c7 with -7 before each pass shows which constants the call wrote; without
        // shader constants, all 32 floats must still read -7.
        ASSERT_EQ(device->SetVertexShaderConstantF(0, untouched, 8), D3D_OK);
        D3DXMATRIX identity;
        D3DXMatrixIdentity(&identity);
        // Resetting the world transform to identity makes the later GetTransform check prove that
        // this call set the matrix.
        device->SetTransform(D3DTS_WORLD, &identity);

        EXPECT_EQ(setWorldTransform(device, world, shaderConstants), 0);
        D3DXMATRIX worldSet;
        device->GetTransform(D3DTS_WORLD, &worldSet);
        // Compared byte for byte: in both modes the world matrix must be stored exactly as given.
        EXPECT_EQ(std::memcmp(&worldSet, &world, sizeof world), 0);
        float constants[32] = {};
        ASSERT_EQ(device->GetVertexShaderConstantF(0, constants, 8), D3D_OK);
        const float* wanted = shaderConstants ? expected : untouched;
        for (int i = 0; i < 32; ++i)
            EXPECT_FLOAT_EQ(constants[i], wanted[i])
                << "c" << i / 4 << "[" << i % 4 << "], shader constants " << shaderConstants;
    }
}
