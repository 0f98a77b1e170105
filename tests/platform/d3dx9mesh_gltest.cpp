// Meshes from text and binary .x files: counts, vertices as the file holds them, materials,
// attribute sort, cloning, and DrawSubset with the mesh's own vertex format.
#include "binaryxwriter.h"
#include "d3dx9.h"
#include "devicefixture.h"
#include "support/temporarydirectory.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Two triangles under a frame moved 10 along x; face 0 uses material 0, face 1 material 1: the
// text form of binaryQuadMesh.
const char* textMesh = R"(xof 0303txt 0032
Frame Root {
  FrameTransformMatrix {
    1.0,0.0,0.0,0.0, 0.0,1.0,0.0,0.0, 0.0,0.0,1.0,0.0, 10.0,0.0,0.0,1.0;;
  }
  Mesh quad {
    4;
    0.0;0.0;0.0;,
    1.0;0.0;0.0;,
    0.0;1.0;0.0;,
    1.0;1.0;1.0;;
    2;
    3;0,2,1;,
    3;1,2,3;;
    MeshNormals {
      1;
      0.0;0.0;-1.0;;
      2;
      3;0,0,0;,
      3;0,0,0;;
    }
    MeshTextureCoords {
      4;
      0.0;1.0;,
      1.0;1.0;,
      0.0;0.0;,
      1.0;0.25;;
    }
    MeshMaterialList {
      2;
      2;
      0,
      1;;
      Material {
        1.0;0.0;0.0;1.0;;
        5.0;
        0.1;0.2;0.3;;
        0.0;0.0;0.0;;
      }
      Material {
        0.0;1.0;0.0;0.5;;
        0.0;
        0.0;0.0;0.0;;
        0.0;0.0;0.0;;
        TextureFilename {
          "stone.jpg";
        }
      }
    }
  }
}
)";

// One .x file and the name that becomes the test's suffix. A std::string can hold embedded zero
// bytes, and writing it with << writes its whole size.
struct MeshFileCase
{
    const char* name;
    std::string contents;
};

// One vertex of the XYZ | NORMAL | TEX1 format: 3 + 3 + 2 floats, which is 32 bytes. Reading the
// locked buffer as an array of these relies on the per-vertex size checked in the test.
struct MeshVertex
{
    float x, y, z;
    float nx, ny, nz;
    float u, v;
};

class D3DXMeshGLTest : public DeviceFixture
{
protected:
    // Loads into system memory and passes null for adjacency and effect instances. materials and
    // count are optional outputs. A failed load is only a non-fatal EXPECT, so the result can be
    // null and callers must check it before use. The caller releases the mesh.
    ID3DXMesh* load(const char* file, ID3DXBuffer** materials = nullptr, DWORD* count = nullptr)
    {
        ID3DXMesh* mesh = nullptr;
        EXPECT_EQ(D3DXLoadMeshFromXA(file, D3DXMESH_SYSTEMMEM, device, nullptr, materials, nullptr,
                                     count, &mesh),
                  D3D_OK);
        return mesh;
    }

    TemporaryDirectory folder;
};

// Parameterised over the same quad written in each file format.
class D3DXMeshFileGLTest : public D3DXMeshGLTest, public ::testing::WithParamInterface<MeshFileCase>
{
};

} // namespace

TEST_P(D3DXMeshFileGLTest, LoadsAsTheFileHoldsIt)
{
    // Binary mode keeps the binary form's bytes unchanged by newline translation. The temporary
    // stream is destroyed at the end of the statement, which flushes and closes the file before
    // load reads it.
    std::ofstream("quad.x", std::ios::binary) << GetParam().contents;
    ID3DXBuffer* materials = nullptr;
    DWORD count = 0;
    ID3DXMesh* mesh = load("quad.x", &materials, &count);
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->GetNumVertices(), 4u);
    EXPECT_EQ(mesh->GetNumFaces(), 2u);
    // The format follows from the file's MeshNormals and single MeshTextureCoords set. Its size is
    // 3*4 + 3*4 + 2*4 = 32 bytes.
    EXPECT_EQ(mesh->GetFVF(), DWORD(D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1));
    EXPECT_EQ(mesh->GetNumBytesPerVertex(), 32u);

    // This is an ASSERT rather than an EXPECT because records[1] is read below.
    ASSERT_EQ(count, 2u);
    // The buffer holds count D3DXMATERIAL records. pTextureFilename is null for the material
    // without a TextureFilename.
    const auto* records = static_cast<const D3DXMATERIAL*>(materials->GetBufferPointer());
    EXPECT_FLOAT_EQ(records[0].MatD3D.Diffuse.r, 1.0f);
    EXPECT_FLOAT_EQ(records[0].MatD3D.Power, 5.0f);
    EXPECT_FLOAT_EQ(records[0].MatD3D.Specular.b, 0.3f);
    EXPECT_EQ(records[0].pTextureFilename, nullptr);
    EXPECT_FLOAT_EQ(records[1].MatD3D.Diffuse.a, 0.5f);
    ASSERT_NE(records[1].pTextureFilename, nullptr);
    EXPECT_STREQ(records[1].pTextureFilename, "stone.jpg");
    materials->Release();

    void* data = nullptr;
    // data is reused: the vertex pointer is taken first, then the index lock overwrites data. Both
    // locks stay held until the unlocks at the end. The indices are 16-bit because no 32-bit
    // option was passed.
    ASSERT_EQ(mesh->LockVertexBuffer(D3DLOCK_READONLY, &data), D3D_OK);
    const auto* vertices = static_cast<const MeshVertex*>(data);
    ASSERT_EQ(mesh->LockIndexBuffer(D3DLOCK_READONLY, &data), D3D_OK);
    const auto* indices = static_cast<const WORD*>(data);
    // The first face keeps the file's corner order 0, 2, 1 (the frame moves x by 10).
    const MeshVertex& a = vertices[indices[0]];
    const MeshVertex& b = vertices[indices[1]];
    const MeshVertex& c = vertices[indices[2]];
    // a is file vertex 0 at (0, 0, 0); the frame adds 10 to x. b is vertex 2 at (0, 1, 0). c is
    // vertex 1 at (1, 0, 0), which becomes x 11.
    EXPECT_FLOAT_EQ(a.x, 10.0f);
    EXPECT_FLOAT_EQ(a.y, 0.0f);
    EXPECT_FLOAT_EQ(b.y, 1.0f);
    EXPECT_FLOAT_EQ(c.x, 11.0f);
    EXPECT_FLOAT_EQ(a.nz, -1.0f);
    // File vertex 0 has uv (0, 1), so v = 1 shows that the coordinate was not flipped.
    EXPECT_FLOAT_EQ(a.v, 1.0f) << "texture coordinates as in the file";
    // Index 5 is face 1's third corner, file vertex 3 at (1, 1, 1) with uv (1, 0.25).
    const MeshVertex& d = vertices[indices[5]];
    EXPECT_FLOAT_EQ(d.z, 1.0f);
    EXPECT_FLOAT_EQ(d.v, 0.25f);
    mesh->UnlockIndexBuffer();
    mesh->UnlockVertexBuffer();
    mesh->Release();
}

// The name generator turns each case's name into the suffix, for example .../Text and .../Binary.
INSTANTIATE_TEST_SUITE_P(Formats, D3DXMeshFileGLTest,
                         ::testing::Values(MeshFileCase{"Text", textMesh},
                                           MeshFileCase{"Binary", binaryQuadMesh()}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(D3DXMeshGLTest, AttributeSortBuildsTheTableAndDrawSubsetDrawsOneSubset)
{
    std::ofstream("quad.x") << textMesh;
    ID3DXMesh* mesh = load("quad.x");
    ASSERT_NE(mesh, nullptr);
    DWORD entries = 0;
    // A null table asks only for the entry count.
    mesh->GetAttributeTable(nullptr, &entries);
    EXPECT_EQ(entries, 0u) << "no table before the sort";
    ID3DXMesh* sorted = nullptr;
    // The sort yields a separate mesh, so the loaded one can be released right away.
    ASSERT_EQ(mesh->Optimize(D3DXMESHOPT_ATTRSORT, nullptr, nullptr, nullptr, nullptr, &sorted),
              D3D_OK);
    mesh->Release();
    ASSERT_EQ(sorted->GetAttributeTable(nullptr, &entries), D3D_OK);
    ASSERT_EQ(entries, 2u);
    // Sized for the two entries asserted above.
    D3DXATTRIBUTERANGE table[2] = {};
    sorted->GetAttributeTable(table, &entries);
    // The two vertices both faces share are duplicated so each range is contiguous.
    EXPECT_EQ(sorted->GetNumVertices(), 6u);
    // Face 1 uses material 1, so it forms the second range. Its three vertices follow face 0's
    // three, giving start 3 and count 3.
    EXPECT_EQ(table[1].AttribId, 1u);
    EXPECT_EQ(table[1].FaceStart, 1u);
    EXPECT_EQ(table[1].VertexStart, 3u);
    EXPECT_EQ(table[1].VertexCount, 3u);

    // World: the quad from (10, 0)..(11, 1) onto the clip square; view and projection identity.
    D3DXMATRIX world;
    // With row vectors, world = T * S translates first and then scales. For example, corner (11,
    // 1, 1) becomes (0.5, 0.5, 1) and then (1, 1, 0.5). The quad's z of 0..1 maps to depth 0..0.5.
    D3DXMatrixTranslation(&world, -10.5f, -0.5f, 0.0f);
    D3DXMATRIX scale;
    D3DXMatrixScaling(&scale, 2.0f, 2.0f, 0.5f);
    world *= scale;
    device->SetTransform(D3DTS_WORLD, &world);
    // A different format is set here so the check below shows that DrawSubset installs the mesh's
    // own format.
    device->SetFVF(D3DFVF_XYZ | D3DFVF_TEX1);
    ASSERT_EQ(sorted->DrawSubset(1), D3D_OK);
    DWORD fvf = 0;
    device->GetFVF(&fvf);
    EXPECT_EQ(fvf, DWORD(D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1)) << "the mesh's own format";
    // Face 1 is the triangle (1,0), (0,1), (1,1), the upper right half of the clip square. Screen
    // rows grow downward, so upper right means a large x and a small y.
    EXPECT_EQ(pixel(56, 8), 0xFFFFFFFFu) << "face 1 covers the upper right";
    EXPECT_EQ(pixel(8, 56), 0xFF000000u) << "face 0 is not drawn";
    // DrawSubset left the mesh's buffers bound. Unbinding them means the device holds no binding
    // to the buffers of the mesh released next.
    device->SetStreamSource(0, nullptr, 0, 0);
    device->SetIndices(nullptr);
    sorted->Release();
}

// The engine keeps a clone of a sorted mesh locked for reading for as long as it tests rays
// against it, after the mesh it came from is gone.
TEST_F(D3DXMeshGLTest, ClonesConvertTheVertexFormatAndKeepTheirOwnStorage)
{
    std::ofstream("quad.x") << textMesh;
    ID3DXMesh* mesh = load("quad.x");
    ASSERT_NE(mesh, nullptr);
    ID3DXMesh* sorted = nullptr;
    ASSERT_EQ(mesh->Optimize(D3DXMESHOPT_ATTRSORT, nullptr, nullptr, nullptr, nullptr, &sorted),
              D3D_OK);
    mesh->Release();

    ID3DXMesh* slim = nullptr;
    // Dropping the normals gives 3*4 + 2*4 = 20 bytes per vertex.
    ASSERT_EQ(sorted->CloneMeshFVF(D3DXMESH_SYSTEMMEM, D3DFVF_XYZ | D3DFVF_TEX1, device, &slim),
              D3D_OK);
    EXPECT_EQ(slim->GetNumBytesPerVertex(), 20u);
    ID3DXMesh* clone = nullptr;
    // Cloning back to the full format adds a normal field. The slim mesh held no normals, so the
    // loop below expects zeros there.
    ASSERT_EQ(slim->CloneMeshFVF(D3DXMESH_SYSTEMMEM, D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1,
                                 device, &clone),
              D3D_OK);
    slim->Release();
    EXPECT_EQ(clone->GetNumVertices(), sorted->GetNumVertices());
    EXPECT_EQ(clone->GetNumFaces(), 2u);
    D3DXATTRIBUTERANGE sortedTable[2] = {}, cloneTable[2] = {};
    // entries goes in as the capacity of the table array and comes back as the number written.
    DWORD entries = 2;
    ASSERT_EQ(sorted->GetAttributeTable(sortedTable, &entries), D3D_OK);
    ASSERT_EQ(clone->GetAttributeTable(cloneTable, &entries), D3D_OK);
    ASSERT_EQ(entries, 2u);
    // Comparing bytes is exact here because both arrays start zero-initialised.
    EXPECT_EQ(std::memcmp(sortedTable, cloneTable, sizeof sortedTable), 0);

    struct Vertex
    {
        float position[3];
        float normal[3];
        float uv[2];
    };
    void* data = nullptr;
    ASSERT_EQ(sorted->LockVertexBuffer(D3DLOCK_READONLY, &data), D3D_OK);
    // Six vertices and six indices: the sorted quad has 6 vertices and 2 faces of 3 indices each.
    // They are copied out while sorted still exists.
    const std::vector<Vertex> original(static_cast<const Vertex*>(data),
                                       static_cast<const Vertex*>(data) + 6);
    sorted->UnlockVertexBuffer();
    ASSERT_EQ(sorted->LockIndexBuffer(D3DLOCK_READONLY, &data), D3D_OK);
    const std::vector<WORD> originalIndices(static_cast<const WORD*>(data),
                                            static_cast<const WORD*>(data) + 6);
    sorted->UnlockIndexBuffer();
    // The source is released before the clone is locked, so the clone's data must live in its own
    // buffers.
    sorted->Release();

    const Vertex* vertices = nullptr;
    const WORD* indices = nullptr;
    ASSERT_EQ(clone->LockVertexBuffer(D3DLOCK_READONLY, &data), D3D_OK);
    vertices = static_cast<const Vertex*>(data);
    ASSERT_EQ(clone->LockIndexBuffer(D3DLOCK_READONLY, &data), D3D_OK);
    indices = static_cast<const WORD*>(data);
    // The source is gone while both locks are held.
    for (size_t v = 0; v < original.size(); ++v) {
        // memcmp checks exact bits: 12 bytes for three position floats and 8 bytes for two uv
        // floats.
        EXPECT_EQ(std::memcmp(vertices[v].position, original[v].position, 12), 0) << v;
        EXPECT_EQ(std::memcmp(vertices[v].uv, original[v].uv, 8), 0) << v;
        for (float component : vertices[v].normal)
            EXPECT_EQ(component, 0.0f) << "the slim format had no normal";
    }
    for (size_t i = 0; i < originalIndices.size(); ++i)
        EXPECT_EQ(indices[i], originalIndices[i]) << i;
    clone->UnlockIndexBuffer();
    clone->UnlockVertexBuffer();
    clone->Release();
}

// A truncated file fails too, but Assimp leaks a few hundred bytes on it, which the
// sanitizer build reports; the fuzz target covers broken files.
TEST_F(D3DXMeshGLTest, MissingOrUnreadableMeshFileFails)
{
    // "." names a directory: a path that exists but is not a readable mesh file.
    for (const char* file : {"missing.x", "."}) {
        // A non-null value is set first, so the check after the call shows that a failed load
        // writes null.
        ID3DXMesh* mesh = reinterpret_cast<ID3DXMesh*>(0x1);
        EXPECT_EQ(D3DXLoadMeshFromXA(file, D3DXMESH_SYSTEMMEM, device, nullptr, nullptr, nullptr,
                                     nullptr, &mesh),
                  D3DXERR_INVALIDDATA)
            << file;
        EXPECT_EQ(mesh, nullptr);
    }
}
