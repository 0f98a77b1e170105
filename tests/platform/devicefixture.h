// A small device for the layer's GL tests: a 64x64 X8R8G8B8 back buffer with D24S8 depth, no
// window, plus helpers to draw pretransformed and untransformed quads and read pixels back.
#pragma once

#include "d3d9.h"
#include "d3d9test.h"
#include "d3dx9.h"

#include <gtest/gtest.h>

#include <QImage>

#include <bit>
#include <cstring>
#include <vector>

inline constexpr UINT testSize = 64;

struct ScreenVertex
{
    float x, y, z, rhw;
    D3DCOLOR diffuse;
    float u, v;
};
inline constexpr DWORD screenFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;

struct WorldVertex
{
    float x, y, z;
    D3DCOLOR diffuse;
    float u, v;
};
inline constexpr DWORD worldFvf = D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1;

class DeviceFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // SetUp, then the device reset to a width x height back buffer with the lighting off.
    void setUpSized(UINT width, UINT height);

    static D3DPRESENT_PARAMETERS presentParameters(UINT width = testSize, UINT height = testSize);
    // Resets the device to a width x height back buffer; refused while device objects block it.
    HRESULT reset(UINT width = testSize, UINT height = testSize)
    {
        D3DPRESENT_PARAMETERS parameters = presentParameters(width, height);
        return device->Reset(&parameters);
    }

    // Uploads the vertices into a managed buffer and draws them as a strip or list.
    template <class Vertex>
    void draw(const std::vector<Vertex>& vertices, DWORD fvf,
              D3DPRIMITIVETYPE type = D3DPT_TRIANGLESTRIP);
    // A screen-space rectangle from (x1, y1) to (x2, y2) with one colour and texture 0..1.
    void drawScreenQuad(float x1, float y1, float x2, float y2, D3DCOLOR colour, float z = 0.5f);
    // The linear distance fog a sky with a dust end of 0 leaves on: whatever is drawn with fog
    // takes the fog colour.
    void fogEverything(D3DCOLOR colour);
    // A 2x2-texel A8R8G8B8 managed texture with the given texels (top-left, top-right,
    // bottom-left, bottom-right).
    IDirect3DTexture9* makeTexture(D3DCOLOR topLeft, D3DCOLOR topRight, D3DCOLOR bottomLeft,
                                   D3DCOLOR bottomRight);
    // Shaders made straight from the text of a shader file (what the assembler hands over).
    IDirect3DVertexShader9* makeVertexShader(const char* text);
    IDirect3DPixelShader9* makePixelShader(const char* text);
    // Makes a testSize square A8R8G8B8 render-target texture the draws go to from now on and
    // returns its surface (null on failure); TearDown releases both.
    IDirect3DSurface9* drawIntoAlphaTarget();
    // A size x size X8R8G8B8 render-target cube texture (cubeTarget) and an environment-map
    // helper of that size to draw into it (cubeRenderer); TearDown releases both.
    void makeCubeTarget(UINT size);
    // The faces of the cube target read back, in the order of D3DCUBEMAP_FACES.
    std::vector<QImage> cubeFaces();
    QRgb pixel(int x, int y);
    DWORD renderState(D3DRENDERSTATETYPE state)
    {
        DWORD value = 0;
        device->GetRenderState(state, &value);
        return value;
    }
    QImage backBuffer() { return d3d9test::readBackBuffer(device); }

    IDirect3D9* direct3D = nullptr;
    IDirect3DDevice9* device = nullptr;
    std::vector<IDirect3DVertexBuffer9*> buffers;
    IDirect3DTexture9* alphaTarget = nullptr;
    IDirect3DSurface9* alphaTargetSurface = nullptr;
    IDirect3DCubeTexture9* cubeTarget = nullptr;
    ID3DXRenderToEnvMap* cubeRenderer = nullptr;
};

template <class Vertex>
void DeviceFixture::draw(const std::vector<Vertex>& vertices, DWORD fvf, D3DPRIMITIVETYPE type)
{
    IDirect3DVertexBuffer9* buffer = nullptr;
    const UINT bytes = UINT(vertices.size() * sizeof(Vertex));
    ASSERT_EQ(device->CreateVertexBuffer(bytes, D3DUSAGE_WRITEONLY, fvf, D3DPOOL_MANAGED, &buffer,
                                         nullptr),
              D3D_OK);
    buffers.push_back(buffer);
    void* data = nullptr;
    ASSERT_EQ(buffer->Lock(0, 0, &data, 0), D3D_OK);
    std::memcpy(data, vertices.data(), bytes);
    buffer->Unlock();
    device->SetFVF(fvf);
    device->SetStreamSource(0, buffer, 0, sizeof(Vertex));
    const UINT count =
        type == D3DPT_TRIANGLESTRIP ? UINT(vertices.size()) - 2 : UINT(vertices.size()) / 3;
    ASSERT_EQ(device->DrawPrimitive(type, 0, count), D3D_OK);
}

inline D3DMATRIX identity()
{
    D3DMATRIX m{};
    m._11 = m._22 = m._33 = m._44 = 1.0f;
    return m;
}

// A float render or stage state value as the DWORD the Set calls take.
inline DWORD bits(float value)
{
    return std::bit_cast<DWORD>(value);
}

// Colour comparison with a tolerance for rounding in 8-bit channels.
::testing::AssertionResult coloursNear(QRgb actual, QRgb expected, int tolerance = 2);
