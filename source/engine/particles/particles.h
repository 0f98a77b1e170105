// The particle module: the list of particle types that other modules add and remove (the rivers'
// steam). It draws nothing itself; the sub-mesh pool draws the particles. The engine owns the
// one module, reached through gParticles; the module owns its types. Engine thread only.
#pragma once

#include "engine/module.h"
#include "engine/particles/particletype.h"

#include "d3d9.h"

#include <list>
#include <memory>
#include <string>

class Particles : public Module
{
public:
    Particles();
    ~Particles() override;

    // Keeps the device for the types added later.
    int createGeometry(IDirect3DDevice9* device) override;
    // Updates every type in order; the first failure is returned.
    int update() override;

    // Appends a type with the texture and creates it. A type whose creation fails is released
    // and removed again, handle becomes null and the failure is returned.
    int addType(const std::string& textureFile, ParticleType** handle);
    // Releases the type and removes it; a null or unknown handle changes nothing. Returns 0.
    int removeType(ParticleType* handle);

    const std::list<std::unique_ptr<ParticleType>>& getTypes() const { return types; }

private:
    IDirect3DDevice9* device = nullptr;
    std::list<std::unique_ptr<ParticleType>> types;
};

extern Particles* gParticles;
