// Buffer and mesh paths the scene modules take: dynamic vertex buffers refilled with DISCARD and
// NOOVERWRITE within a frame, base vertex index and stream offset, a device made and used on a
// worker thread with meshes, and CloneMeshFVF adding normals to a mesh without them.
#include "d3dx9.h"
#include "devicefixture.h"
#include "support/temporarydirectory.h"

#include <cstring>
#include <fstream>
#include <thread>

namespace {

// A quad in clip coordinates (x 0..1 right of the centre or -1..0 left), without normals.
const char* texturedQuadMesh = R"(xof 0303txt 0032
Mesh quad {
  4;
  -1.0;1.0;0.5;,
  1.0;1.0;0.5;,
  -1.0;-1.0;0.5;,
  1.0;-1.0;0.5;;
  2;
  3;0,1,2;,
  3;1,3,2;;
  MeshTextureCoords {
    4;
    0.0;0.0;,
    1.0;0.0;,
    0.0;1.0;,
    1.0;1.0;;
  }
}
)";

// Corners in triangle-strip order (top-left, top-right, bottom-left, bottom-right), at z 0.5 and
// rhw 1, with coordinates spanning 0..1.
std::vector<ScreenVertex> screenQuad(float x1, float y1, float x2, float y2, D3DCOLOR colour)
{
    return {{x1, y1, 0.5f, 1, colour, 0, 0},
            {x2, y1, 0.5f, 1, colour, 1, 0},
            {x1, y2, 0.5f, 1, colour, 0, 1},
            {x2, y2, 0.5f, 1, colour, 1, 1}};
}

class DeviceBufferGLTest : public DeviceFixture
{
protected:
    // Locks exactly the quad's bytes at the byte offset, copies the quad in and unlocks. The flags
    // choose DISCARD or NOOVERWRITE.
    void fill(IDirect3DVertexBuffer9* buffer, UINT offset, const std::vector<ScreenVertex>& quad,
              DWORD flags)
    {
        void* data = nullptr;
        const UINT bytes = UINT(quad.size() * sizeof(ScreenVertex));
        ASSERT_EQ(buffer->Lock(offset, bytes, &data, flags), D3D_OK);
        std::memcpy(data, quad.data(), bytes);
        buffer->Unlock();
    }

    TemporaryDirectory folder;
};

} // namespace

TEST_F(DeviceBufferGLTest, DynamicBufferRefilledWithinAFrameDrawsEachFilling)
{
    // Room for four quads: vertices 0..3, 4..7, 8..11 and 12..15.
    const UINT quadBytes = 4 * sizeof(ScreenVertex);
    IDirect3DVertexBuffer9* buffer = nullptr;
    ASSERT_EQ(device->CreateVertexBuffer(4 * quadBytes, D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY,
                                         screenFvf, D3DPOOL_DEFAULT, &buffer, nullptr),
              D3D_OK);
    device->SetFVF(screenFvf);
    device->SetStreamSource(0, buffer, 0, sizeof(ScreenVertex));
    device->BeginScene();
    // DISCARD, draw; NOOVERWRITE after it, draw both; DISCARD again over the start, draw.
    fill(buffer, 0, screenQuad(0, 0, 16, 16, 0xFFFF0000), D3DLOCK_DISCARD);
    ASSERT_EQ(device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3D_OK);
    fill(buffer, quadBytes, screenQuad(16, 0, 32, 16, 0xFF00FF00), D3DLOCK_NOOVERWRITE);
    ASSERT_EQ(device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 4, 2), D3D_OK);
    // This DISCARD rewrites vertices 0..3 after the first draw was issued. That draw must keep its
    // red, which the check at 8,8 tests.
    fill(buffer, 0, screenQuad(32, 0, 48, 16, 0xFF0000FF), D3DLOCK_DISCARD);
    ASSERT_EQ(device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3D_OK);
    device->EndScene();
    EXPECT_EQ(pixel(8, 8), 0xFFFF0000u) << "the first filling, drawn before the discard";
    EXPECT_EQ(pixel(24, 8), 0xFF00FF00u) << "the appended filling";
    EXPECT_EQ(pixel(40, 8), 0xFF0000FFu) << "the refilling";
    // No quad reaches x 56, so that pixel stays black.
    EXPECT_EQ(pixel(56, 8), 0xFF000000u);

    // Indexed draws from the same buffer through a base vertex index and a stream offset.
    fill(buffer, 2 * quadBytes, screenQuad(0, 32, 16, 48, 0xFFFFFF00), D3DLOCK_NOOVERWRITE);
    fill(buffer, 3 * quadBytes, screenQuad(16, 32, 32, 48, 0xFF00FFFF), D3DLOCK_NOOVERWRITE);
    IDirect3DIndexBuffer9* indices = nullptr;
    // 12 bytes hold six 16-bit indices, two triangles over one quad.
    ASSERT_EQ(device->CreateIndexBuffer(12, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_MANAGED,
                                        &indices, nullptr),
              D3D_OK);
    void* data = nullptr;
    indices->Lock(0, 0, &data, 0);
    const WORD strip[6] = {0, 1, 2, 1, 3, 2};
    std::memcpy(data, strip, sizeof(strip));
    indices->Unlock();
    device->SetIndices(indices);
    // Base vertex 8 shifts indices 0..3 onto vertices 8..11.
    ASSERT_EQ(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 8, 0, 4, 0, 2), D3D_OK);
    EXPECT_EQ(pixel(8, 40), 0xFFFFFF00u) << "base vertex 8 is the third quad";
    // An offset of 3 × quadBytes makes the stream's vertex 0 the buffer's vertex 12.
    device->SetStreamSource(0, buffer, 3 * quadBytes, sizeof(ScreenVertex));
    ASSERT_EQ(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 0, 2), D3D_OK);
    EXPECT_EQ(pixel(24, 40), 0xFF00FFFFu) << "the stream offset starts at the fourth quad";
    // The offset adds to the start vertex and to the base vertex index.
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    // quadBytes is four vertices, so start 4 reads vertex 8 and base 8 reads vertex 12.
    device->SetStreamSource(0, buffer, quadBytes, sizeof(ScreenVertex));
    ASSERT_EQ(device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 4, 2), D3D_OK);
    EXPECT_EQ(pixel(8, 40), 0xFFFFFF00u) << "offset 4 and start 4 reach the third quad";
    ASSERT_EQ(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 8, 0, 4, 0, 2), D3D_OK);
    EXPECT_EQ(pixel(24, 40), 0xFF00FFFFu) << "offset 4 and base 8 reach the fourth quad";
    // The clear removed the top row of quads and nothing drew there again.
    EXPECT_EQ(pixel(8, 8), 0xFF000000u);
    device->SetStreamSource(0, nullptr, 0, 0);
    device->SetIndices(nullptr);
    indices->Release();
    buffer->Release();
}

TEST_F(DeviceBufferGLTest, DeviceMadeOnAWorkerThreadDrawsMeshesThere)
{
    // Written to the working directory; both mesh tests load it back by this relative name.
    std::ofstream("quad.x") << texturedQuadMesh;
    QImage picture;
    DWORD faces = 0;
    // The lambda captures faces and picture by reference. join happens before the checks, so its
    // writes are visible there. If any step fails, faces stays 0 and picture stays null, and the
    // expectations fail.
    std::thread worker([&] {
        IDirect3D9* direct3D = Direct3DCreate9(D3D_SDK_VERSION);
        if (!direct3D)
            return;
        // The worker makes its own Direct3D object and 32 by 32 device and uses them only on this
        // thread.
        D3DPRESENT_PARAMETERS parameters = presentParameters(32, 32);
        IDirect3DDevice9* workerDevice = nullptr;
        if (SUCCEEDED(direct3D->CreateDevice(0, D3DDEVTYPE_HAL, nullptr,
                                             D3DCREATE_HARDWARE_VERTEXPROCESSING, &parameters,
                                             &workerDevice))) {
            ID3DXMesh* mesh = nullptr;
            if (SUCCEEDED(D3DXLoadMeshFromXA("quad.x", D3DXMESH_MANAGED, workerDevice, nullptr,
                                             nullptr, nullptr, nullptr, &mesh))) {
                faces = mesh->GetNumFaces();
                // Lighting off and no culling, so the factor colour reaches every pixel of both
                // faces whatever their winding.
                workerDevice->SetRenderState(D3DRS_LIGHTING, FALSE);
                workerDevice->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
                workerDevice->SetRenderState(D3DRS_TEXTUREFACTOR, 0xFF20C040);
                workerDevice->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
                workerDevice->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TFACTOR);
                workerDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000,
                                    1.0f, 0);
                workerDevice->BeginScene();
                mesh->DrawSubset(0);
                workerDevice->EndScene();
                workerDevice->Present(nullptr, nullptr, nullptr, nullptr);
                // Taken after Present, from the frame the device presented; it must be 32 by 32.
                picture = d3d9test::lastPresentedFrame(workerDevice);
                mesh->Release();
            }
            workerDevice->Release();
        }
        direct3D->Release();
    });
    worker.join();
    EXPECT_EQ(faces, 2u);
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.size(), QSize(32, 32));
    EXPECT_EQ(picture.pixel(4, 4), 0xFF20C040u);
    EXPECT_EQ(picture.pixel(28, 28), 0xFF20C040u);
}

TEST_F(DeviceBufferGLTest, CloneMeshFvfAddsZeroNormalsAndKeepsPositionsAndCoordinates)
{
    std::ofstream("quad.x") << texturedQuadMesh;
    ID3DXMesh* mesh = nullptr;
    ASSERT_EQ(D3DXLoadMeshFromXA("quad.x", D3DXMESH_MANAGED, device, nullptr, nullptr, nullptr,
                                 nullptr, &mesh),
              D3D_OK);
    EXPECT_EQ(mesh->GetFVF(), DWORD(D3DFVF_XYZ | D3DFVF_TEX1)) << "the file has no normals";
    const DWORD fvf = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1;
    ID3DXMesh* clone = nullptr;
    ASSERT_EQ(mesh->CloneMeshFVF(D3DXMESH_MANAGED, fvf, device, &clone), D3D_OK);
    mesh->Release();
    EXPECT_EQ(clone->GetFVF(), fvf);
    // 32 bytes are eight floats: position, normal and one 2D coordinate, in the FVF order that
    // Vertex below mirrors.
    EXPECT_EQ(clone->GetNumBytesPerVertex(), 32u);
    ASSERT_EQ(clone->GetNumVertices(), 4u);
    struct Vertex
    {
        float x, y, z, nx, ny, nz, u, v;
    };
    void* data = nullptr;
    ASSERT_EQ(clone->LockVertexBuffer(D3DLOCK_READONLY, &data), D3D_OK);
    const auto* vertices = static_cast<const Vertex*>(data);
    // Vertex 1 is the file's second, (1, 1, 0.5) with coordinates (1, 0), and vertex 2 has v = 1,
    // so the clone kept the source order and values.
    EXPECT_EQ(vertices[1].x, 1.0f);
    EXPECT_EQ(vertices[1].y, 1.0f);
    EXPECT_EQ(vertices[1].z, 0.5f);
    EXPECT_EQ(vertices[1].u, 1.0f);
    EXPECT_EQ(vertices[2].v, 1.0f);
    // A squared length of 0 holds only when all three components are 0.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(vertices[i].nx * vertices[i].nx + vertices[i].ny * vertices[i].ny +
                      vertices[i].nz * vertices[i].nz,
                  0.0f);
    clone->UnlockVertexBuffer();

    // The clone draws with its coordinates: the quarters texture over the clip square.
    IDirect3DTexture9* texture = makeTexture(0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF);
    device->SetTexture(0, texture);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    // Point filtering keeps each texel a solid quarter, so the four sample pixels read exact
    // colours.
    device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
    device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
    ASSERT_EQ(clone->DrawSubset(0), D3D_OK);
    EXPECT_EQ(pixel(16, 16), 0xFFFF0000u);
    EXPECT_EQ(pixel(48, 16), 0xFF00FF00u);
    EXPECT_EQ(pixel(16, 48), 0xFF0000FFu);
    EXPECT_EQ(pixel(48, 48), 0xFFFFFFFFu);
    device->SetTexture(0, nullptr);
    // Unbinds the stream and index buffer the mesh draw may have bound, before the clone is
    // released.
    device->SetStreamSource(0, nullptr, 0, 0);
    device->SetIndices(nullptr);
    texture->Release();
    clone->Release();
}
