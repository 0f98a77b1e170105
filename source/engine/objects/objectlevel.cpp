/*
 * Loads one level of detail of a terrain object from an .x file and prepares what drawing and ray
 * tests read from it. The mesh is converted to the shared vertex format and sorted by attribute,
 * so each material's faces form one contiguous range in the attribute table. Every material keeps
 * its texture plus a separate 8-bit alpha picture for hit testing. Each range then gets a centre,
 * a radius and a transparency flag. Any failure after loading starts releases the level back to
 * its empty defaults, so a partly loaded level is never kept.
 */
#include "engine/objects/objectlevel.h"

#include "data/log.h"
#include "engine/common/enginehelpers.h"
#include "engine/common/meshlock.h"
#include "engine/common/release.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

constexpr int errorLevel = 32;

// Logs at the caller's line and hands the result back unchanged, so callers can return it
// directly.
HRESULT fail(HRESULT result, const char* message, int line)
{
    gLog->message(__FILE__, line, message, errorLevel);
    return result;
}

Vec3 vertexPosition(const MeshLock& lock, size_t stride, size_t vertex)
{
    Vec3 position;
    std::memcpy(&position, static_cast<const BYTE*>(lock.vertices) + vertex * stride,
                sizeof position);
    return position;
}

void whitenColours(D3DMATERIAL9& material)
{
    // Only the red, green and blue of diffuse and ambient are set to 1; both alphas, specular and
    // emissive keep the file's values.
    material.Diffuse.r = material.Diffuse.g = material.Diffuse.b = 1.0f;
    material.Ambient.r = material.Ambient.g = material.Ambient.b = 1.0f;
}

} // namespace

ObjectLevel::~ObjectLevel()
{
    release();
}

void ObjectLevel::release()
{
    ::release(mesh);
    for (IDirect3DTexture9*& texture : textures)
        ::release(texture);
    textures.clear();
    materials.clear();
    alphaPictures.clear();
    ranges.clear();
    centres.clear();
    radii.clear();
    transparencyFlags.reset();
    minDistance = 0;
    maxDistance = 10000000;
    billboard = false;
}

HRESULT ObjectLevel::load(IDirect3DDevice9* device, const std::string& folder,
                          const std::string& file)
{
    // Releasing first lets load run on a used level without leaking the previous mesh or textures.
    release();
    ID3DXBuffer* materialBuffer = nullptr;
    DWORD materialCount = 0;
    ID3DXMesh* loaded = nullptr;
    HRESULT result = D3DXLoadMeshFromXA((folder + "/" + file).c_str(), D3DXMESH_SYSTEMMEM, device,
                                        nullptr, &materialBuffer, nullptr, &materialCount, &loaded);
    if (FAILED(result))
        return fail(result, "Loading mesh from x-file failed", __LINE__);

    ID3DXMesh* converted = nullptr;
    result =
        loaded->CloneMeshFVF(D3DXMESH_SYSTEMMEM, ObjectLevel::vertexFormat, device, &converted);
    loaded->Release();
    if (FAILED(result)) {
        ::release(materialBuffer);
        return fail(result, "Converting mesh to default FVF failed", __LINE__);
    }
    // Attribute sorting is what lets readRanges read one contiguous face and vertex range per
    // material.
    result = converted->Optimize(D3DXMESHOPT_ATTRSORT, nullptr, nullptr, nullptr, nullptr, &mesh);
    converted->Release();
    if (FAILED(result)) {
        ::release(materialBuffer);
        return fail(result, "Optimizing mesh failed", __LINE__);
    }

    result = loadMaterials(device, folder, materialBuffer, materialCount);
    ::release(materialBuffer);
    if (SUCCEEDED(result))
        result = readRanges();
    if (FAILED(result))
        release();
    return result;
}

HRESULT ObjectLevel::loadMaterials(IDirect3DDevice9* device, const std::string& folder,
                                   ID3DXBuffer* materialBuffer, DWORD materialCount)
{
    // With no buffer there are no materials, so any range in the mesh fails the attribute check in
    // readRanges.
    if (!materialBuffer)
        materialCount = 0;
    const auto* fileMaterials =
        materialBuffer ? static_cast<const D3DXMATERIAL*>(materialBuffer->GetBufferPointer())
                       : nullptr;
    materials.resize(materialCount);
    textures.assign(materialCount, nullptr);
    alphaPictures.resize(materialCount);
    // The first material whose texture or alpha picture fails stops the loop, and load releases
    // the whole level.
    for (DWORD m = 0; m < materialCount; ++m) {
        materials[m] = fileMaterials[m].MatD3D;
        whitenColours(materials[m]);
        // A material without a texture file fails in the texture load, as a missing file does.
        const char* textureFile = fileMaterials[m].pTextureFilename;
        const std::string path = folder + "/" + (textureFile ? textureFile : "");
        HRESULT result = textureFile
                             ? loadTexture(device, path.c_str(), D3DFMT_UNKNOWN, &textures[m])
                             : D3DXERR_INVALIDDATA;
        if (FAILED(result))
            return fail(result, "Loading object texture failed", __LINE__);
        result = loadAlphaPicture(device, path, alphaPictures[m]);
        if (FAILED(result))
            return result;
    }
    return D3D_OK;
}

HRESULT ObjectLevel::loadAlphaPicture(IDirect3DDevice9* device, const std::string& path,
                                      Image& alpha)
{
    IDirect3DTexture9* uncompressed = nullptr;
    // The same file is loaded a second time in a fixed 32-bit ARGB format so its alpha can be read
    // texel by texel.
    HRESULT result = loadTexture(device, path.c_str(), D3DFMT_A8R8G8B8, &uncompressed);
    if (FAILED(result)) {
        ::release(uncompressed);
        return fail(result, "Loading object texture (uncompressed) failed", __LINE__);
    }
    D3DSURFACE_DESC description{};
    uncompressed->GetLevelDesc(0, &description);
    D3DLOCKED_RECT locked{};
    result = uncompressed->LockRect(0, &locked, nullptr, D3DLOCK_READONLY);
    if (FAILED(result)) {
        uncompressed->Release();
        return fail(result, "Locking of uncompressed texture for intersecting testing failed",
                    __LINE__);
    }
    Image picture;
    // Texel row 0 stays picture row 0, which is the row the ray test and the checks read.
    const bool converted =
        picture.createFromArray(static_cast<const uint8_t*>(locked.pBits), int(description.Width),
                                int(description.Height), 32, locked.Pitch, false);
    uncompressed->UnlockRect(0);
    uncompressed->Release();
    if (!converted)
        return fail(E_FAIL, "Converting object texture for intersection failed", __LINE__);
    if (!picture.alphaSplit(alpha)) {
        // When the split fails, a single texel of 255 stands in for the whole texture.
        alpha.create(1, 1, 8);
        alpha.clear(255);
    }
    return D3D_OK;
}

HRESULT ObjectLevel::readRanges()
{
    DWORD rangeTotal = 0;
    // First call asks only for the range count; the second fills the array sized from it.
    HRESULT result = mesh->GetAttributeTable(nullptr, &rangeTotal);
    if (FAILED(result))
        return fail(result, "Retrieving attribute table (1) failed", __LINE__);
    ranges.resize(rangeTotal);
    result = mesh->GetAttributeTable(ranges.data(), &rangeTotal);
    if (FAILED(result))
        return fail(result, "Retrieving attribute table (2) failed", __LINE__);

    for (const D3DXATTRIBUTERANGE& range : ranges) {
        // Attribute ids index materials, textures and alphaPictures, so any id beyond them fails
        // the whole level.
        if (range.AttribId >= materials.size())
            return fail(E_FAIL, "Retrieving attribute table (2) failed", __LINE__);
    }
    readCentres();
    transparencyFlags = std::make_unique<bool[]>(rangeTotal);
    for (DWORD r = 0; r < rangeTotal; ++r) {
        result = subsetHasTransparency(mesh, ranges[r], alphaPictures[ranges[r].AttribId],
                                       &transparencyFlags[r]);
        if (FAILED(result))
            return fail(result, "Checking alpha of submesh failed", __LINE__);
    }
    return D3D_OK;
}

void ObjectLevel::readCentres()
{
    centres.assign(ranges.size(), Vec3());
    // Unmeasured, a range is never taken for lying outside the view.
    radii.assign(ranges.size(), std::numeric_limits<float>::infinity());
    MeshLock lock(mesh);
    if (!lock.vertices)
        return;
    const size_t stride = mesh->GetNumBytesPerVertex();
    for (size_t r = 0; r < ranges.size(); ++r) {
        const D3DXATTRIBUTERANGE& range = ranges[r];
        Vec3 sum;
        // The centre is the plain average of the range's vertices; a range with no vertices keeps
        // the origin.
        for (DWORD v = range.VertexStart; v < range.VertexStart + range.VertexCount; ++v)
            sum = sum + vertexPosition(lock, stride, v);
        if (range.VertexCount > 0)
            centres[r] = sum * (1.0f / float(range.VertexCount));
    }
    if (lock.indices)
        readRadii(lock, stride);
}

void ObjectLevel::readRadii(const MeshLock& lock, size_t stride)
{
    for (size_t r = 0; r < ranges.size(); ++r) {
        const D3DXATTRIBUTERANGE& range = ranges[r];
        radii[r] = 0;
        // Walks three indices per face of the range. Example: centre (0, 0, 0) and a referenced
        // vertex at (3, 4, 0) give radius 5.
        for (DWORD i = range.FaceStart * 3; i < (range.FaceStart + range.FaceCount) * 3; ++i) {
            // Indices beyond the locked vertex count are skipped rather than read.
            if (int(lock.indices[i]) >= lock.vertexCount)
                continue;
            const Vec3 offset = vertexPosition(lock, stride, lock.indices[i]) - centres[r];
            radii[r] = std::max(radii[r], vec3Length(offset));
        }
    }
}
