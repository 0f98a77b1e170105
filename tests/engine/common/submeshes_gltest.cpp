// The sub-mesh pool on the headless device: draw order, the states each record sets, the depth
// pass, the state blocks around a pass, creation and its failure, and the pixels of a real mesh
// drawn through the pool.
#include "engine/common/submeshes.h"

#include "engine/camera/camera.h"
#include "engine/recordinglog.h"
#include "fakemesh.h"
#include "platform/devicefixture.h"
#include "squaremesh.h"
#include "support/temporarydirectory.h"

#include <array>
#include <cstring>
#include <fstream>
#include <vector>

namespace {

constexpr float mark = 7.0f;
constexpr D3DCOLOR markColour = 0x07070707;

D3DXMATRIX markMatrix()
{
    D3DXMATRIX matrix;
    std::fill_n(&matrix.m[0][0], 16, mark);
    return matrix;
}

D3DXMATRIX translation(float x, float y, float z)
{
    D3DXMATRIX matrix;
    return *D3DXMatrixTranslation(&matrix, x, y, z);
}

D3DXMATRIX transposed(const D3DXMATRIX& matrix)
{
    D3DXMATRIX result;
    return *D3DXMatrixTranspose(&result, &matrix);
}

D3DXMATRIX product(const D3DXMATRIX& left, const D3DXMATRIX& right)
{
    D3DXMATRIX result;
    return *D3DXMatrixMultiply(&result, &left, &right);
}

// The states a draw found on the device.
struct Draw
{
    DWORD subset = 0;
    D3DXMATRIX world;
    D3DMATERIAL9 material{};
    IDirect3DBaseTexture9* texture = nullptr;
    DWORD factor = 0;
    DWORD ambient = 0;
    DWORD zWrite = 0;
    DWORD alphaBlend = 0;
    DWORD lighting = 0;
    DWORD cull = 0;
    std::array<float, 4> pixelC1{};
    std::array<float, 32> vertexC0toC7{};

    bool worldSet() const { return !(world == markMatrix()); }
    bool materialSet() const { return material.Power != mark; }
    bool constantsSet() const { return vertexC0toC7[0] != mark; }
};

// Records the states each draw finds, then overwrites them with marks: every draw shows exactly
// the states that were set for its own record.
class ProbeMesh : public FakeMesh
{
public:
    HRESULT DrawSubset(DWORD subset) override
    {
        Draw draw;
        draw.subset = subset;
        device->GetTransform(D3DTS_WORLD, &draw.world);
        device->GetMaterial(&draw.material);
        device->GetTexture(0, &draw.texture);
        if (draw.texture)
            draw.texture->Release();
        device->GetRenderState(D3DRS_TEXTUREFACTOR, &draw.factor);
        device->GetRenderState(D3DRS_AMBIENT, &draw.ambient);
        device->GetRenderState(D3DRS_ZWRITEENABLE, &draw.zWrite);
        device->GetRenderState(D3DRS_ALPHABLENDENABLE, &draw.alphaBlend);
        device->GetRenderState(D3DRS_LIGHTING, &draw.lighting);
        device->GetRenderState(D3DRS_CULLMODE, &draw.cull);
        device->GetPixelShaderConstantF(1, draw.pixelC1.data(), 1);
        device->GetVertexShaderConstantF(0, draw.vertexC0toC7.data(), 8);
        draws.push_back(draw);

        const D3DXMATRIX world = markMatrix();
        const D3DCOLORVALUE markValue{mark, mark, mark, mark};
        const D3DMATERIAL9 material{markValue, markValue, markValue, markValue, mark};
        const std::array<float, 32> constants = [] {
            std::array<float, 32> values;
            values.fill(mark);
            return values;
        }();
        device->SetTransform(D3DTS_WORLD, &world);
        device->SetMaterial(&material);
        device->SetTexture(0, markTexture);
        device->SetRenderState(D3DRS_TEXTUREFACTOR, markColour);
        device->SetRenderState(D3DRS_AMBIENT, markColour);
        device->SetPixelShaderConstantF(1, constants.data(), 1);
        device->SetVertexShaderConstantF(0, constants.data(), 8);
        return D3D_OK;
    }

    // One draw per instance after the instance's states, as the layer promises.
    HRESULT DrawSubsetInstances(DWORD subset, const D3DINSTANCEVALUES* instances,
                                UINT count) override
    {
        for (UINT i = 0; i < count; ++i) {
            device->SetTransform(D3DTS_WORLD, &instances[i].world);
            device->SetRenderState(D3DRS_AMBIENT, instances[i].ambient);
            device->SetRenderState(D3DRS_TEXTUREFACTOR, instances[i].textureFactor);
            DrawSubset(subset);
        }
        ++instancedRuns;
        return D3D_OK;
    }

    std::vector<DWORD> subsets() const
    {
        std::vector<DWORD> result;
        for (const Draw& draw : draws)
            result.push_back(draw.subset);
        return result;
    }

    IDirect3DDevice9* device = nullptr;
    IDirect3DTexture9* markTexture = nullptr;
    int instancedRuns = 0;
    std::vector<Draw> draws;
};

class SubMeshesGLTest : public DeviceFixture
{
protected:
    void SetUp() override
    {
        DeviceFixture::SetUp();
        probe.device = device;
        probe.markTexture = makeTexture(0, 0, 0, 0);
        textureA = makeTexture(0xffffffff, 0xffffffff, 0xffffffff, 0xffffffff);
        textureB = makeTexture(0xff000000, 0xff000000, 0xff000000, 0xff000000);
        materialA.Diffuse = {1, 0, 0, 1};
        materialB.Diffuse = {0, 1, 0, 1};
        ASSERT_EQ(pool.createGeometry(device), D3D_OK);
    }

    void TearDown() override
    {
        pool.destroyGeometry();
        for (IDirect3DTexture9* texture : {probe.markTexture, textureA, textureB})
            if (texture)
                texture->Release();
        DeviceFixture::TearDown();
    }

    // The square mesh, loaded in the working directory; null when it does not load.
    ID3DXMesh* loadSquare()
    {
        std::ofstream("square.x") << squareMesh;
        ID3DXMesh* mesh = nullptr;
        EXPECT_EQ(D3DXLoadMeshFromXA("square.x", D3DXMESH_MANAGED, device, nullptr, nullptr,
                                     nullptr, nullptr, &mesh),
                  D3D_OK);
        return mesh;
    }

    // A record of the probe mesh with the first of each owner value.
    SubMesh record(DWORD subset, bool transparent)
    {
        SubMesh result;
        result.mesh = &probe;
        result.device = device;
        result.subset = subset;
        result.transparent = transparent;
        result.world = &worldA;
        result.material = &materialA;
        result.texture = textureA;
        result.fading = &notFading;
        result.alpha = &half;
        result.ambient = &grey;
        result.centre = &origin;
        return result;
    }

    RecordingLog log;
    Camera camera;
    SubMeshes pool;
    ProbeMesh probe;
    IDirect3DTexture9* textureA = nullptr;
    IDirect3DTexture9* textureB = nullptr;
    D3DXMATRIX worldA = translation(1, 2, 3);
    D3DXMATRIX worldB = translation(-4, 5, 6);
    D3DMATERIAL9 materialA{};
    D3DMATERIAL9 materialB{};
    bool notFading = false;
    bool alsoNotFading = false;
    bool fadingOn = true;
    bool alsoFading = true;
    float half = 0.5f;
    float otherHalf = 0.5f;
    float quarter = 0.25f;
    D3DCOLOR grey = 0xff404040;
    D3DCOLOR sameGrey = 0xff404040;
    D3DCOLOR blue = 0xff0000ff;
    Vec3 origin{0, 0, 0};
};

TEST_F(SubMeshesGLTest, NothingIsDrawnOrSortedBeforeReady)
{
    pool.add(record(1, false));
    const SubMeshes::Handle transparent = pool.add(record(2, true));
    camera.eye = {0, 0, -10};
    for (int pass : {framePass, mirrorPass, depthPass}) {
        ASSERT_EQ(pool.update(), 0);
        ASSERT_EQ(pool.render(pass), 0);
    }
    EXPECT_TRUE(probe.draws.empty());
    EXPECT_EQ(transparent->distance, 0.0f);
    EXPECT_EQ(renderState(D3DRS_CULLMODE), DWORD(D3DCULL_NONE));
}

// Opaque records in their list's order with Z writes, then transparent ones from far to near
// without; hidden and removed records are not drawn.
TEST_F(SubMeshesGLTest, DrawsOpaqueRecordsFirstThenTransparentOnesFarToNear)
{
    camera.eye = {0, 0, 0};
    D3DXMATRIX identity = translation(0, 0, 0);
    // Each record's subset is its distance from the eye.
    std::array<Vec3, 4> centres = {Vec3(0, 0, 5), Vec3(0, 50, 0), Vec3(20, 0, 0), Vec3(0, 0, 7)};
    std::array<SubMeshes::Handle, 4> transparent;
    pool.add(record(1, false));
    for (size_t i = 0; i < centres.size(); ++i) {
        SubMesh farOrNear = record(DWORD(centres[i].x + centres[i].y + centres[i].z), true);
        farOrNear.world = &identity;
        farOrNear.centre = &centres[i];
        transparent[i] = pool.add(farOrNear);
    }
    pool.add(record(2, false));
    pool.setOpaque(transparent[3]);
    pool.hide(pool.add(record(9, false)));
    pool.remove(pool.add(record(8, true)));
    pool.ready = true;

    ASSERT_EQ(pool.update(), 0);
    ASSERT_EQ(pool.render(framePass), 0);
    EXPECT_EQ(probe.subsets(), (std::vector<DWORD>{1, 2, 7, 50, 20, 5}));
    std::vector<DWORD> zWrites;
    for (const Draw& draw : probe.draws)
        zWrites.push_back(draw.zWrite);
    EXPECT_EQ(zWrites, (std::vector<DWORD>{TRUE, TRUE, TRUE, FALSE, FALSE, FALSE}));
    EXPECT_FLOAT_EQ(transparent[1]->distance, 50.0f);

    // The sort runs every frame on the distances of that frame.
    centres[0] = {0, 0, 100};
    probe.draws.clear();
    ASSERT_EQ(pool.update(), 0);
    ASSERT_EQ(pool.render(framePass), 0);
    EXPECT_EQ(probe.subsets(), (std::vector<DWORD>{1, 2, 7, 5, 50, 20}));
}

TEST_F(SubMeshesGLTest, SkipsRecordsWhollyOutsideThePassViewVolume)
{
    // Identity view and projection: the volume is x and y from -1 to 1, z from 0 to 1.
    const D3DXMATRIX identity = translation(0, 0, 0);
    device->SetTransform(D3DTS_VIEW, &identity);
    device->SetTransform(D3DTS_PROJECTION, &identity);
    D3DXMATRIX doubled;
    D3DXMatrixScaling(&doubled, 2, 2, 2);
    Vec3 inside(0, 0, 0.5f), right(5, 0, 0.5f), nearRight(1.5f, 0, 0.1f);
    float small = 0.1f, one = 1, wide = 4.5f, reaching = 1.1f;
    const auto placed = [&](DWORD subset, D3DXMATRIX* world, Vec3* centre, float* radius) {
        SubMesh result = record(subset, false);
        result.world = world;
        result.centre = centre;
        result.radius = radius;
        pool.add(result);
    };
    D3DXMATRIX world = identity;
    placed(1, &world, &inside, &small);
    placed(2, &worldB, &right, &one);
    placed(3, &world, &right, &wide);
    // Doubled, the centre lies at x = 3 and the radius reaches to x = 0.8.
    placed(4, &doubled, &nearRight, &reaching);
    placed(5, &worldB, &right, nullptr);
    placed(6, &world, &right, &one);
    placed(7, &world, &inside, &small);
    pool.ready = true;

    ASSERT_EQ(pool.render(framePass), 0);
    EXPECT_EQ(probe.subsets(), (std::vector<DWORD>{1, 3, 4, 5, 7}));
    // Record 7 is compared with record 5, drawn last, not with the skipped record 6 of its world.
    EXPECT_TRUE(probe.draws.back().worldSet());
    EXPECT_EQ(probe.draws.back().world, world);
}

TEST_F(SubMeshesGLTest, SetsOnlyTheStatesThatDifferFromThePreviousRecord)
{
    struct Expected
    {
        bool world, material, texture;
        D3DCOLOR ambient, factor;
        float pixelAlpha;
        DWORD zWrite;
    };
    SubMesh first = record(0, false);
    SubMesh sharing = record(1, false);
    sharing.ambient = &sameGrey;
    sharing.fading = &alsoNotFading;
    SubMesh other = record(2, false);
    other.world = &worldB;
    other.material = &materialB;
    other.texture = textureB;
    other.ambient = &blue;
    SubMesh fadingHalf = other;
    fadingHalf.subset = 3;
    fadingHalf.transparent = true;
    fadingHalf.fading = &fadingOn;
    SubMesh fadingSameHalf = fadingHalf;
    fadingSameHalf.subset = 4;
    fadingSameHalf.fading = &alsoFading;
    fadingSameHalf.alpha = &otherHalf;
    SubMesh fadingQuarter = fadingHalf;
    fadingQuarter.subset = 5;
    fadingQuarter.alpha = &quarter;
    SubMesh notFadingAgain = fadingHalf;
    notFadingAgain.subset = 6;
    notFadingAgain.fading = &notFading;
    for (const SubMesh* added : {&first, &sharing, &other})
        pool.add(*added);
    // New nodes go to the front of the transparent list; nothing sorts it in this test.
    for (const SubMesh* added : {&notFadingAgain, &fadingQuarter, &fadingSameHalf, &fadingHalf})
        pool.add(*added);
    pool.ready = true;

    ASSERT_EQ(pool.render(framePass), 0);
    const std::vector<Expected> expected = {
        {true, true, true, grey, 0xff000000, 1, TRUE},
        {false, false, false, markColour, markColour, mark, TRUE},
        {true, true, true, blue, markColour, mark, TRUE},
        // The record before did not fade, although its alpha value is the same.
        {false, false, false, markColour, 0x7f000000, 0.5f, FALSE},
        {false, false, false, markColour, markColour, mark, FALSE},
        {false, false, false, markColour, 0x3f000000, 0.25f, FALSE},
        {false, false, false, markColour, 0xff000000, 1, FALSE},
    };
    ASSERT_EQ(probe.subsets(), (std::vector<DWORD>{0, 1, 2, 3, 4, 5, 6}));
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE("record " + std::to_string(i));
        const Draw& draw = probe.draws[i];
        EXPECT_EQ(draw.worldSet(), expected[i].world);
        EXPECT_EQ(draw.materialSet(), expected[i].material);
        EXPECT_EQ(draw.texture != probe.markTexture, expected[i].texture);
        EXPECT_EQ(draw.ambient, expected[i].ambient);
        EXPECT_EQ(draw.factor, expected[i].factor);
        EXPECT_EQ(draw.pixelC1[3], expected[i].pixelAlpha);
        EXPECT_EQ(draw.zWrite, expected[i].zWrite);
    }
    EXPECT_TRUE(probe.draws[0].world == worldA);
    EXPECT_EQ(probe.draws[0].texture, textureA);
    EXPECT_EQ(probe.draws[2].material.Diffuse.g, 1.0f);
}

// The pool's states hold while it draws in passes 0 and 1, and the device's come back after.
TEST_F(SubMeshesGLTest, StateBlocksFrameTheNormalAndMirrorPasses)
{
    pool.add(record(0, false));
    pool.ready = true;
    for (int pass : {framePass, mirrorPass}) {
        SCOPED_TRACE(pass);
        probe.draws.clear();
        ASSERT_EQ(pool.render(pass), 0);
        ASSERT_EQ(probe.draws.size(), 1u);
        EXPECT_EQ(probe.draws[0].alphaBlend, DWORD(TRUE));
        EXPECT_EQ(probe.draws[0].lighting, DWORD(TRUE));
        EXPECT_EQ(probe.draws[0].cull, DWORD(D3DCULL_CCW));
        EXPECT_EQ(renderState(D3DRS_ALPHABLENDENABLE), DWORD(FALSE));
        EXPECT_EQ(renderState(D3DRS_LIGHTING), DWORD(FALSE));
        EXPECT_EQ(renderState(D3DRS_CULLMODE), DWORD(D3DCULL_NONE));
        EXPECT_EQ(renderState(D3DRS_ZWRITEENABLE), DWORD(TRUE));
        std::array<float, 4> c1{};
        device->GetPixelShaderConstantF(1, c1.data(), 1);
        EXPECT_EQ(c1, (std::array<float, 4>{0, 0, 0, 1}));
    }
}

// The depth pass: world matrices as shader constants, textures only for transparent records,
// compared with the texture stage 0 really holds.
TEST_F(SubMeshesGLTest, DepthPassSetsShaderConstantsAndTexturesOfTransparentRecords)
{
    const D3DXMATRIX view = translation(0, 0, 5);
    D3DXMATRIX projection;
    D3DXMatrixScaling(&projection, 2, 3, 0.5f);
    device->SetTransform(D3DTS_VIEW, &view);
    device->SetTransform(D3DTS_PROJECTION, &projection);
    const D3DXMATRIX viewProjection = product(view, projection);
    device->SetTexture(0, textureB);

    pool.add(record(0, false));
    SubMesh transparent = record(1, true);
    transparent.world = &worldB;
    const SubMeshes::Handle sharing = pool.add(transparent);
    transparent.subset = 2;
    pool.add(transparent);
    pool.ready = true;
    ASSERT_EQ(pool.render(depthPass), 0);

    ASSERT_EQ(probe.subsets(), (std::vector<DWORD>{0, 2, 1}));
    const auto constants = [](const D3DXMATRIX& world, const D3DXMATRIX& viewProjection) {
        std::array<float, 32> values;
        const D3DXMATRIX combined = transposed(product(world, viewProjection));
        const D3DXMATRIX worldOnly = transposed(world);
        std::memcpy(values.data(), &combined.m[0][0], 16 * sizeof(float));
        std::memcpy(values.data() + 16, &worldOnly.m[0][0], 16 * sizeof(float));
        return values;
    };
    EXPECT_EQ(probe.draws[0].vertexC0toC7, constants(worldA, viewProjection));
    EXPECT_EQ(probe.draws[1].vertexC0toC7, constants(worldB, viewProjection));
    EXPECT_FALSE(probe.draws[2].constantsSet());
    EXPECT_TRUE(sharing->worldViewProjection == product(worldB, viewProjection));

    EXPECT_EQ(probe.draws[0].texture, textureB);
    EXPECT_EQ(probe.draws[1].texture, textureA);
    EXPECT_EQ(probe.draws[2].texture, probe.markTexture);

    EXPECT_EQ(probe.draws[0].cull, DWORD(D3DCULL_CCW));
    EXPECT_EQ(probe.draws[0].alphaBlend, DWORD(FALSE));
    IDirect3DBaseTexture9* stageTexture = nullptr;
    device->GetTexture(0, &stageTexture);
    EXPECT_EQ(stageTexture, nullptr);
    EXPECT_EQ(renderState(D3DRS_CULLMODE), DWORD(D3DCULL_CCW));
    EXPECT_EQ(renderState(D3DRS_ZWRITEENABLE), DWORD(TRUE));
}

TEST_F(SubMeshesGLTest, CreatingAgainErasesEveryRecordAndKeepsNoOldStateBlock)
{
    EXPECT_EQ(pool.created, 1);
    EXPECT_TRUE(log.has({"State block created OK", 18}));
    pool.add(record(0, true));
    pool.hide(pool.add(record(1, false)));
    pool.ready = true;

    ASSERT_EQ(pool.createGeometry(device), D3D_OK);
    EXPECT_FALSE(pool.ready);
    EXPECT_EQ(pool.getStatusText(), "Submeshes vis-a: 00000, vis-nona: 00000, invis: 00000");
    EXPECT_NE(reset(), D3D_OK);
    ASSERT_EQ(pool.destroyGeometry(), 0);
    EXPECT_EQ(pool.created, 0);
    EXPECT_EQ(reset(), D3D_OK);
}

// Also the blocks of the creation before are gone: they would keep the device from a reset.
TEST_F(SubMeshesGLTest, FailedStateBlockLeavesThePoolUncreatedWithoutBlocks)
{
    // A block still being recorded makes the device refuse to begin another.
    ASSERT_EQ(device->BeginStateBlock(), D3D_OK);
    EXPECT_EQ(pool.createGeometry(device), D3DERR_INVALIDCALL);
    EXPECT_TRUE(log.has({"Beginning state block failed", 32}));
    EXPECT_EQ(pool.created, 0);
    IDirect3DStateBlock9* ownBlock = nullptr;
    ASSERT_EQ(device->EndStateBlock(&ownBlock), D3D_OK);
    ownBlock->Release();
    EXPECT_EQ(reset(), D3D_OK);
}

// View and projection are the identity, so world space is clip space. A red opaque square on the
// left half behind two half-faded transparent ones: blue over everything, green nearer on the
// top half. New transparent records go to the front of their list: only the sort draws the
// farther blue before green.
TEST_F(SubMeshesGLTest, MeshDrawnThroughThePoolBlendsTransparentRecordsOverOpaqueOnes)
{
    TemporaryDirectory directory;
    ID3DXMesh* mesh = loadSquare();
    ASSERT_NE(mesh, nullptr);
    camera.eye = {0, 0, -10};

    struct Square
    {
        D3DXMATRIX world;
        D3DMATERIAL9 material{};
        bool fading;
        bool transparent;
    };
    D3DXMATRIX leftHalf, topHalf;
    D3DXMatrixScaling(&leftHalf, 0.5f, 1, 1);
    D3DXMatrixScaling(&topHalf, 1, 0.5f, 1);
    std::array<Square, 3> squares = {
        Square{product(leftHalf, translation(-0.5f, 0, 0.6f)), {}, false, false},
        Square{translation(0, 0, 0.5f), {}, true, true},
        Square{product(topHalf, translation(0, 0.5f, 0.3f)), {}, true, true},
    };
    squares[0].material.Emissive = {1, 0, 0, 1};
    squares[1].material.Emissive = {0, 0, 1, 1};
    squares[2].material.Emissive = {0, 1, 0, 1};
    D3DCOLOR black = 0;
    for (Square& square : squares) {
        square.material.Diffuse = {1, 1, 1, 1};
        SubMesh added = record(0, square.transparent);
        added.mesh = mesh;
        added.world = &square.world;
        added.material = &square.material;
        added.fading = &square.fading;
        added.ambient = &black;
        pool.add(added);
    }
    pool.ready = true;
    ASSERT_EQ(pool.update(), 0);
    ASSERT_EQ(pool.render(framePass), 0);

    const QImage image = backBuffer();
    mesh->Release();
    // Half opacity is 127 / 255 of the source over 128 / 255 of what lies below.
    EXPECT_TRUE(coloursNear(image.pixel(48, 48), qRgb(0, 0, 127), 3));
    EXPECT_TRUE(coloursNear(image.pixel(16, 48), qRgb(128, 0, 127), 3));
    EXPECT_TRUE(coloursNear(image.pixel(48, 16), qRgb(0, 127, 64), 3));
    EXPECT_TRUE(coloursNear(image.pixel(16, 16), qRgb(64, 127, 64), 3));
}

// Records next to each other that draw the same subset with the same material and texture go
// to the mesh as one run of instances in the normal and mirror passes, each with its own world,
// light and opacity; the depth pass draws them one by one.
TEST_F(SubMeshesGLTest, RecordsThatDrawAlikeGoTogetherAsOneRunOfInstances)
{
    SubMesh first = record(0, false);
    SubMesh moved = record(0, false);
    moved.world = &worldB;
    moved.ambient = &blue;
    SubMesh fading = record(0, false);
    fading.fading = &fadingOn;
    fading.alpha = &quarter;
    // Fading alike, it leaves the factor and constant as the run's last record left them.
    SubMesh otherMaterial = record(0, false);
    otherMaterial.material = &materialB;
    otherMaterial.fading = &alsoFading;
    otherMaterial.alpha = &quarter;
    for (const SubMesh* added : {&first, &moved, &fading, &otherMaterial, &first})
        pool.add(*added);
    pool.ready = true;

    ASSERT_EQ(pool.render(framePass), 0);
    EXPECT_EQ(probe.instancedRuns, 1);
    ASSERT_EQ(probe.draws.size(), 5u);
    EXPECT_TRUE(probe.draws[1].world == worldB);
    EXPECT_EQ(probe.draws[1].ambient, blue);
    EXPECT_EQ(probe.draws[2].factor, 0x3f000000u);
    EXPECT_TRUE(probe.draws[3].materialSet());
    // The run left the last record's opacity in the constant, as the record's own draw would.
    EXPECT_EQ(probe.draws[3].pixelC1[3], 0.25f);

    ASSERT_EQ(pool.render(depthPass), 0);
    EXPECT_EQ(probe.instancedRuns, 1);
    EXPECT_EQ(probe.draws.size(), 10u);
}

// A cross-fade seen through the pool: squares of one mesh, material and texture fading over an
// opaque one give the same picture as one draw per square.
TEST_F(SubMeshesGLTest, RunsOfInstancesGiveThePictureOfSeparateDraws)
{
    TemporaryDirectory directory;
    ID3DXMesh* mesh = loadSquare();
    ASSERT_NE(mesh, nullptr);
    // Sorted by attribute, as the objects' meshes are: only then does a run become one draw.
    ASSERT_EQ(mesh->OptimizeInplace(D3DXMESHOPT_ATTRSORT, nullptr, nullptr, nullptr, nullptr),
              D3D_OK);
    camera.eye = {0, 0, -10};
    D3DXMATRIX scale;
    D3DXMatrixScaling(&scale, 0.6f, 0.6f, 1);
    const std::array<D3DXMATRIX, 4> worlds = {
        translation(0, 0, 0.9f), product(scale, translation(-0.3f, 0.2f, 0.7f)),
        product(scale, translation(0.3f, 0, 0.5f)), product(scale, translation(0, -0.3f, 0.3f))};
    const std::array<D3DCOLOR, 4> lights = {0xff808080, 0xffff4040, 0xff40ff40, 0xff4040ff};
    std::array<bool, 4> fadings = {false, true, true, true};
    std::array<float, 4> alphas = {1.0f, 0.75f, 0.5f, 0.25f};
    // Lit by the ambient colour alone; records with their own copy never share a draw.
    D3DMATERIAL9 lit{};
    lit.Diffuse = {1, 1, 1, 1};
    lit.Ambient = {1, 1, 1, 1};
    std::array<D3DMATERIAL9, 4> copies;
    copies.fill(lit);

    auto drawSquares = [&](bool separate) {
        pool.destroyGeometry();
        EXPECT_EQ(pool.createGeometry(device), D3D_OK);
        for (size_t i = 0; i < worlds.size(); ++i) {
            SubMesh square = record(0, fadings[i]);
            square.mesh = mesh;
            square.world = const_cast<D3DXMATRIX*>(&worlds[i]);
            square.ambient = const_cast<D3DCOLOR*>(&lights[i]);
            square.fading = &fadings[i];
            square.alpha = &alphas[i];
            square.material = separate ? &copies[i] : &lit;
            pool.add(square);
        }
        pool.ready = true;
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xff000000, 1.0f, 0);
        EXPECT_EQ(pool.update(), 0);
        EXPECT_EQ(pool.render(framePass), 0);
        return backBuffer();
    };
    const QImage separate = drawSquares(true);
    const QImage together = drawSquares(false);
    pool.destroyGeometry();
    mesh->Release();
    EXPECT_TRUE(together == separate);
    // Where all four overlap, each fading square has let some of those below show through.
    EXPECT_NE(separate.pixel(32, 32), separate.pixel(8, 8));
}

} // namespace
