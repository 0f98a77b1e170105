// The D3DX mesh loader: .x files through MeshFile into a Mesh, with the materials buffer.
#include "d3dx9.h"

#include "data/wholefile.h"

#include "databuffer.h"
#include "device.h"
#include "layerlog.h"
#include "mesh.h"
#include "meshfile.h"

#include <cstring>

namespace {

// Position is always present; a normal and one 2D texture coordinate are added when the file has
// any. With both, the FVF is XYZ|NORMAL|TEX1 with a 32-byte stride.
DWORD fvfOf(const MeshFile& file)
{
    DWORD fvf = D3DFVF_XYZ;
    if (!file.normals.empty())
        fvf |= D3DFVF_NORMAL;
    if (!file.texCoords.empty())
        fvf |= D3DFVF_TEX1;
    return fvf;
}

void fillMesh(const MeshFile& file, Mesh& mesh)
{
    void* data = nullptr;
    mesh.LockVertexBuffer(0, &data);
    auto* out = static_cast<BYTE*>(data);
    // Each vertex is written in FVF order: position, normal, then texture coordinate. Normals and
    // coordinates are indexed per position, so a non-empty list is taken to hold one entry per
    // vertex.
    for (size_t v = 0; v < file.positions.size(); ++v) {
        std::memcpy(out, file.positions[v].data(), 12);
        out += 12;
        if (!file.normals.empty()) {
            std::memcpy(out, file.normals[v].data(), 12);
            out += 12;
        }
        if (!file.texCoords.empty()) {
            std::memcpy(out, file.texCoords[v].data(), 8);
            out += 8;
        }
    }
    mesh.UnlockVertexBuffer();
    mesh.LockIndexBuffer(0, &data);
    // The faces are copied byte for byte into the 16-bit index buffer that Mesh::create sized at
    // six bytes per face.
    std::memcpy(data, file.faces.data(), file.faces.size() * sizeof(file.faces[0]));
    mesh.UnlockIndexBuffer();
    DWORD* attributes = nullptr;
    mesh.LockAttributeBuffer(0, &attributes);
    // One subset id per face. Locking clears the mesh's attribute table, so DrawSubset draws by
    // runs of ids until the mesh is attribute-sorted.
    std::copy(file.attributes.begin(), file.attributes.end(), attributes);
    mesh.UnlockAttributeBuffer();
}

// D3DXMATERIAL records followed by their texture names, the records pointing into the buffer.
DataBuffer* materialBuffer(const std::vector<MeshFileMaterial>& materials)
{
    // Example: two materials, one naming "a.dds", take two records plus six bytes for the name and
    // its zero.
    size_t size = materials.size() * sizeof(D3DXMATERIAL);
    for (const MeshFileMaterial& m : materials)
        size += m.textureFilename.empty() ? 0 : m.textureFilename.size() + 1;
    auto* buffer = new DataBuffer(std::vector<BYTE>(size, 0));
    auto* records = static_cast<D3DXMATERIAL*>(buffer->GetBufferPointer());
    // Names are packed right after the last record. A material without a texture keeps a null
    // filename and takes no bytes.
    char* names = reinterpret_cast<char*>(records + materials.size());
    for (size_t i = 0; i < materials.size(); ++i) {
        records[i].MatD3D = materials[i].material;
        records[i].pTextureFilename = nullptr;
        const std::string& name = materials[i].textureFilename;
        if (name.empty())
            continue;
        std::memcpy(names, name.c_str(), name.size() + 1);
        records[i].pTextureFilename = names;
        names += name.size() + 1;
    }
    return buffer;
}

} // namespace

HRESULT D3DXLoadMeshFromXA(LPCSTR filename, DWORD options, IDirect3DDevice9* device,
                           ID3DXBuffer** adjacency, ID3DXBuffer** materials,
                           ID3DXBuffer** effectInstances, DWORD* numMaterials, ID3DXMesh** mesh)
{
    // Requests for adjacency or effect instances are refused rather than left unfilled.
    if (!filename || !device || !mesh || adjacency || effectInstances)
        return D3DERR_INVALIDCALL;
    *mesh = nullptr;
    if (materials)
        *materials = nullptr;
    const std::optional<std::vector<uint8_t>> bytes = readWholeFile(filename);
    // This message is logged when readWholeFile fails; otherwise it is handed to MeshFile::read to
    // report a parse failure.
    std::string error = "the file cannot be read";
    const std::optional<MeshFile> file =
        bytes ? MeshFile::read(bytes->data(), bytes->size(), error) : std::nullopt;
    if (!file) {
        LAYER_LOG(std::string("Mesh file ") + filename + ": " + error, 24);
        return D3DXERR_INVALIDDATA;
    }
    // Mesh::create returns null for an unsupported FVF, an empty mesh, more than 65535 vertices or
    // the 32-bit option; all are reported as an invalid call.
    Mesh* created = Mesh::create(static_cast<Device&>(*device), options, fvfOf(*file),
                                 DWORD(file->faces.size()), DWORD(file->positions.size()));
    if (!created)
        return D3DERR_INVALIDCALL;
    fillMesh(*file, *created);
    if (materials)
        *materials = materialBuffer(file->materials);
    if (numMaterials)
        *numMaterials = DWORD(file->materials.size());
    *mesh = created;
    return D3D_OK;
}
