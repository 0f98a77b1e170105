/*
 * Loads a particle type's mesh and texture, lends them to its emitters and gives them back. create
 * must succeed before emitters are added, since each emitter borrows the mesh, the texture and the
 * type's material by pointer. release removes the emitters' pool records first; the destructor
 * frees only device resources.
 */
#include "engine/particles/particletype.h"

#include "data/log.h"
#include "engine/common/enginehelpers.h"
#include "engine/common/release.h"

namespace {

constexpr int errorLevel = 32;
constexpr int successLevel = 18;

D3DMATERIAL9 whiteMaterial()
{
    D3DMATERIAL9 material{};
    // White diffuse and ambient; every other field, alpha included, stays zero from the value
    // initialisation.
    material.Diffuse.r = material.Diffuse.g = material.Diffuse.b = 1;
    material.Ambient.r = material.Ambient.g = material.Ambient.b = 1;
    return material;
}

} // namespace

ParticleType::~ParticleType()
{
    // The pool is gone or going when the types die with the module; the records are not
    // touched, only the device resources are given back.
    emitters.clear();
    ::release(mesh);
    ::release(texture);
}

int ParticleType::create(IDirect3DDevice9* newDevice, const std::string& textureFile)
{
    device = newDevice;
    HRESULT result = loadMesh();
    if (FAILED(result))
        return result;
    material = whiteMaterial();
    result = loadTexture(device, textureFile.c_str(), D3DFMT_UNKNOWN, &texture);
    if (FAILED(result)) {
        ::release(texture);
        ::release(mesh);
        LOG_MESSAGE("Loading particle texture failed", errorLevel);
        return result;
    }
    LOG_MESSAGE("Texture loaded OK", successLevel);
    return 0;
}

int ParticleType::loadMesh()
{
    ID3DXMesh* loaded = nullptr;
    HRESULT result = D3DXLoadMeshFromXA(meshFile, D3DXMESH_SYSTEMMEM, device, nullptr, nullptr,
                                        nullptr, nullptr, &loaded);
    if (FAILED(result)) {
        LOG_MESSAGE("Loading particle mesh from x-file failed", errorLevel);
        return result;
    }
    // Sorting by attribute writes a new mesh; the loaded copy is released whether or not this
    // succeeds.
    result = loaded->Optimize(D3DXMESHOPT_ATTRSORT, nullptr, nullptr, nullptr, nullptr, &mesh);
    loaded->Release();
    if (FAILED(result)) {
        // Nulled so that later releases leave alone the output of a failed call.
        mesh = nullptr;
        LOG_MESSAGE("Optimizing mesh failed", errorLevel);
        return result;
    }
    LOG_MESSAGE("Mesh loaded OK", successLevel);
    return 0;
}

int ParticleType::addEmitter(const EmitterValues& values, Emitter** handle)
{
    *handle = nullptr;
    if (!Emitter::valid(values)) {
        LOG_MESSAGE("Invalid emitter values", errorLevel);
        return E_INVALIDARG;
    }
    // The material is passed by address; the type lives behind a unique_ptr, so that address stays
    // fixed while the emitter uses it.
    emitters.push_back(std::make_unique<Emitter>(device, mesh, &material, texture, values));
    *handle = emitters.back().get();
    return 0;
}

int ParticleType::update()
{
    for (const std::unique_ptr<Emitter>& emitter : emitters) {
        const int result = emitter->update();
        if (FAILED(result))
            return result;
    }
    return 0;
}

void ParticleType::release()
{
    // Each emitter's records leave the pool before the emitters are destroyed, which the
    // destructor does not do.
    for (const std::unique_ptr<Emitter>& emitter : emitters)
        emitter->release();
    emitters.clear();
    ::release(mesh);
    ::release(texture);
}
