// A particle type: the particle mesh "./enginefiles/particle.x" with one texture and a material,
// and the emitters that throw its particles. The particle module owns its types; the type owns
// its emitters, its mesh and its texture. Engine thread only.
#pragma once

#include "engine/particles/emitter.h"

#include "d3d9.h"
#include "d3dx9.h"

#include <list>
#include <memory>
#include <string>

class ParticleType
{
public:
    static constexpr const char* meshFile = "./enginefiles/particle.x";

    ParticleType() = default;
    ~ParticleType();
    ParticleType(const ParticleType&) = delete;
    ParticleType& operator=(const ParticleType&) = delete;

    // Loads the mesh and the texture. A failure is logged and returned after what was loaded has
    // been released again.
    int create(IDirect3DDevice9* device, const std::string& textureFile);
    // Appends an emitter of the values; values that would divide by zero are refused with
    // E_INVALIDARG and leave handle null.
    int addEmitter(const EmitterValues& values, Emitter** handle);
    // Updates the emitters in order; the first failure is returned.
    int update();
    // Releases the emitters with their particles' records, then the mesh and the texture that
    // exist.
    void release();

    const std::list<std::unique_ptr<Emitter>>& getEmitters() const { return emitters; }
    const D3DMATERIAL9& getMaterial() const { return material; }
    bool hasResources() const { return mesh && texture; }

private:
    int loadMesh();

    IDirect3DDevice9* device = nullptr;
    ID3DXMesh* mesh = nullptr;
    D3DMATERIAL9 material{};
    IDirect3DTexture9* texture = nullptr;
    std::list<std::unique_ptr<Emitter>> emitters;
};
