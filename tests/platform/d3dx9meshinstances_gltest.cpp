// DrawSubsetInstances: one instanced draw gives the picture of the instances' separate draws,
// with blending, fading texture factors, ambient light, clip planes and fog, and leaves the
// device with the last instance's values.
#include "d3dx9.h"
#include "devicefixture.h"
#include "engine/common/squaremesh.h"
#include "support/temporarydirectory.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <vector>

namespace {

// One scene: its name, which becomes the test suffix, plus the optional clip plane, fog and
// texture-coordinate source.
struct InstancingCase
{
    const char* name;
    bool clipPlane;
    bool fog;
    // Camera-space texture coordinates: the layer draws the instances one by one.
    bool cameraSpaceCoordinates;
};

class D3DXMeshInstancesGLTest : public DeviceFixture,
                                public ::testing::WithParamInterface<InstancingCase>
{
protected:
    // Writes squareMesh and loads it. The attribute sort gives subset 0 an attribute table entry,
    // which DrawSubset and DrawSubsetInstances draw from.
    void SetUp() override
    {
        DeviceFixture::SetUp();
        std::ofstream("square.x") << squareMesh;
        ID3DXMesh* loaded = nullptr;
        ASSERT_EQ(D3DXLoadMeshFromXA("square.x", D3DXMESH_SYSTEMMEM, device, nullptr, nullptr,
                                     nullptr, nullptr, &loaded),
                  D3D_OK);
        ASSERT_EQ(loaded->Optimize(D3DXMESHOPT_ATTRSORT, nullptr, nullptr, nullptr, nullptr, &mesh),
                  D3D_OK);
        loaded->Release();
        // Texels of four alphas, so that blending and the alpha test both show.
        texture = makeTexture(0xFFFF8040, 0x80FFFFFF, 0x4040FF80, 0x02FF0000);
    }

    // googletest runs TearDown even when an ASSERT in SetUp returned early, which is why texture
    // and mesh are checked for null. Buffers and the texture are unbound before their objects are
    // released.
    void TearDown() override
    {
        device->SetStreamSource(0, nullptr, 0, 0);
        device->SetIndices(nullptr);
        device->SetTexture(0, nullptr);
        if (texture)
            texture->Release();
        if (mesh)
            mesh->Release();
        DeviceFixture::TearDown();
    }

    // The sub-mesh pool's states: lit by the ambient colour only, texture alpha times the
    // texture factor, blended over what lies behind, the alpha test at 4.
    void setPoolStates(const InstancingCase& scene)
    {
        D3DXMATRIX view, projection;
        D3DXMatrixIdentity(&view);
        // Field of view 1 radian, aspect 1, near plane 0.5 and far plane 20. All instances sit at
        // z 3 to 6, well inside that range.
        D3DXMatrixPerspectiveFovLH(&projection, 1.0f, 1.0f, 0.5f, 20.0f);
        device->SetTransform(D3DTS_VIEW, &view);
        device->SetTransform(D3DTS_PROJECTION, &projection);
        // No lights are enabled, so the lit colour comes from the ambient render state times the
        // material's ambient (1, 1, 1, 1).
        device->SetRenderState(D3DRS_LIGHTING, TRUE);
        D3DMATERIAL9 material{};
        material.Diffuse = {1, 1, 1, 1};
        material.Ambient = {1, 1, 1, 1};
        device->SetMaterial(&material);
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        device->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
        device->SetRenderState(D3DRS_ALPHAREF, 4);
        device->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL);
        device->SetRenderState(D3DRS_ZENABLE, TRUE);
        // Depth is tested but not written, so the blended squares do not hide each other. This
        // makes the result depend on draw order, which both paths must keep.
        device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
        device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        device->SetTexture(0, texture);
        device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
        device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
        device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
        device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
        device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_TFACTOR);
        device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
        device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
        if (scene.clipPlane) {
            // Keeps the world's half above y = -0.3.
            const float plane[4] = {0.0f, 1.0f, 0.0f, 0.3f};
            device->SetClipPlane(0, plane);
            device->SetRenderState(D3DRS_CLIPPLANEENABLE, 1);
        }
        if (scene.fog) {
            device->SetRenderState(D3DRS_FOGENABLE, TRUE);
            device->SetRenderState(D3DRS_FOGCOLOR, 0xFF2040A0);
            device->SetRenderState(D3DRS_FOGTABLEMODE, D3DFOG_LINEAR);
            // The squares sit at depths between 3 and 6, inside the 2 to 8 fog range, so each is
            // partly fogged.
            const float start = 2.0f, end = 8.0f;
            // Float render states take the float's bit pattern stored in a DWORD.
            device->SetRenderState(D3DRS_FOGSTART, std::bit_cast<DWORD>(start));
            device->SetRenderState(D3DRS_FOGEND, std::bit_cast<DWORD>(end));
        }
        // This source makes the layer draw the instances one by one, so the test expects one
        // OpenGL draw per instance.
        if (scene.cameraSpaceCoordinates)
            device->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, D3DTSS_TCI_CAMERASPACEPOSITION);
    }

    // Overlapping squares far to near, turned and scaled, each with its own light and opacity
    // (one of them fully opaque, as a record that does not fade).
    static std::vector<D3DINSTANCEVALUES> instances()
    {
        // Listed far to near, because blending without depth writes depends on the order of the
        // draws.
        const std::array<std::array<float, 5>, 5> placements = {{
            // x, y, z, turn, scale
            {-0.6f, 0.2f, 6.0f, 0.3f, 1.5f},
            {0.5f, -0.4f, 5.0f, -0.6f, 1.2f},
            {0.0f, 0.0f, 4.0f, 0.9f, 1.0f},
            {-0.4f, -0.5f, 3.5f, 0.0f, 0.7f},
            {0.6f, 0.5f, 3.0f, 1.2f, 0.6f},
        }};
        const std::array<D3DCOLOR, 5> ambients = {0xFFFFFFFF, 0xFF80C0FF, 0xFFFF8080, 0xFF40FF40,
                                                  0xFFA0A0A0};
        // Only the alpha byte matters, because it is the second alpha argument. 0xFF leaves the
        // texel's alpha as it is.
        const std::array<D3DCOLOR, 5> factors = {0xFF000000, 0x80000000, 0x40000000, 0xFF000000,
                                                 0xC0000000};
        std::vector<D3DINSTANCEVALUES> values;
        for (size_t i = 0; i < placements.size(); ++i) {
            const auto& [x, y, z, turn, scale] = placements[i];
            D3DXMATRIX scaling, rotation, translation, world;
            D3DXMatrixScaling(&scaling, scale, scale, scale);
            D3DXMatrixRotationY(&rotation, turn);
            D3DXMatrixTranslation(&translation, x, y, z);
            // With row vectors this scales, then turns about y, then moves.
            world = scaling * rotation * translation;
            // The braced fields are world, ambient and textureFactor, in that order, as read back
            // by the draws below.
            values.push_back({world, ambients[i], factors[i]});
        }
        return values;
    }

    // Builds the reference picture by setting each instance's values on the device before a
    // DrawSubset.
    QImage drawnOneByOne(const std::vector<D3DINSTANCEVALUES>& values)
    {
        clear();
        for (const D3DINSTANCEVALUES& instance : values) {
            device->SetTransform(D3DTS_WORLD, &instance.world);
            device->SetRenderState(D3DRS_AMBIENT, instance.ambient);
            device->SetRenderState(D3DRS_TEXTUREFACTOR, instance.textureFactor);
            EXPECT_EQ(mesh->DrawSubset(0), D3D_OK);
        }
        return backBuffer();
    }

    QImage drawnAsInstances(const std::vector<D3DINSTANCEVALUES>& values)
    {
        clear();
        // The draw count is read before and after the call, so the difference counts only this
        // call's OpenGL draws.
        const std::uint64_t drawsBefore = d3d9test::glDrawCount(device);
        EXPECT_EQ(mesh->DrawSubsetInstances(0, values.data(), UINT(values.size())), D3D_OK);
        glDrawsOfInstances = d3d9test::glDrawCount(device) - drawsBefore;
        return backBuffer();
    }

    void clear()
    {
        // Depth is cleared to 1, so every square passes the depth test against the background.
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF302010, 1.0f, 0);
    }

    ID3DXMesh* mesh = nullptr;
    IDirect3DTexture9* texture = nullptr;
    // The OpenGL draws of the last drawnAsInstances.
    std::uint64_t glDrawsOfInstances = 0;
    TemporaryDirectory folder;
};

TEST_P(D3DXMeshInstancesGLTest, OneInstancedDrawGivesThePictureOfTheSeparateDraws)
{
    setPoolStates(GetParam());
    const std::vector<D3DINSTANCEVALUES> values = instances();
    // All instances take a single OpenGL draw, except with camera-space coordinates, where each
    // instance takes one.
    const std::uint64_t expectedDraws = GetParam().cameraSpaceCoordinates ? values.size() : 1;
    const QImage separate = drawnOneByOne(values);
    const QImage instanced = drawnAsInstances(values);
    // The two pictures must be equal pixel for pixel.
    EXPECT_TRUE(instanced == separate);
    EXPECT_EQ(glDrawsOfInstances, expectedDraws);
    // The squares overlap and blend: the picture holds many colours besides the background.
    std::vector<QRgb> colours;
    // Sampling every second pixel keeps the linear search over colours short.
    for (int y = 0; y < separate.height(); y += 2)
        for (int x = 0; x < separate.width(); x += 2)
            if (std::find(colours.begin(), colours.end(), separate.pixel(x, y)) == colours.end())
                colours.push_back(separate.pixel(x, y));
    // Both pictures being blank or flat would also compare equal. More than 20 colours shows that
    // the overlapping squares really blended.
    EXPECT_GT(colours.size(), 20u);
    // The same picture again after a single draw has used the device in between.
    device->SetTransform(D3DTS_WORLD, &values[0].world);
    EXPECT_EQ(mesh->DrawSubset(0), D3D_OK);
    EXPECT_TRUE(drawnAsInstances(values) == separate);
    EXPECT_EQ(glDrawsOfInstances, expectedDraws);
    EXPECT_TRUE(drawnOneByOne(values) == separate);
}

INSTANTIATE_TEST_SUITE_P(
    Scenes, D3DXMeshInstancesGLTest,
    ::testing::Values(InstancingCase{"Blended", false, false, false},
                      InstancingCase{"ClippedAsInTheMirror", true, false, false},
                      InstancingCase{"Fogged", false, true, false},
                      InstancingCase{"CameraSpaceCoordinatesOneByOne", false, false, true}),
    [](const ::testing::TestParamInfo<InstancingCase>& info) { return info.param.name; });

TEST_F(D3DXMeshInstancesGLTest, TheDeviceKeepsTheLastInstancesValues)
{
    setPoolStates({"Blended", false, false, false});
    const std::vector<D3DINSTANCEVALUES> values = instances();
    ASSERT_EQ(mesh->DrawSubsetInstances(0, values.data(), UINT(values.size())), D3D_OK);
    D3DMATRIX world;
    device->GetTransform(D3DTS_WORLD, &world);
    // The world matrix is compared bit for bit with the last instance's matrix.
    EXPECT_EQ(std::memcmp(&world, &values.back().world, sizeof world), 0);
    EXPECT_EQ(renderState(D3DRS_AMBIENT), values.back().ambient);
    EXPECT_EQ(renderState(D3DRS_TEXTUREFACTOR), values.back().textureFactor);

    // A count of zero with a null array draws nothing and succeeds. A nonzero count with a null
    // array is rejected.
    EXPECT_EQ(mesh->DrawSubsetInstances(0, nullptr, 0), D3D_OK) << "no instances draw nothing";
    EXPECT_EQ(mesh->DrawSubsetInstances(0, nullptr, 2), D3DERR_INVALIDCALL);
}

} // namespace
