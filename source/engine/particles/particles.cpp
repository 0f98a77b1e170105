/*
 * Keeps the module's particle types in a list and passes update and creation on to them. addType
 * creates a type with the device kept by createGeometry, so a type added before createGeometry
 * gets a null device.
 */
#include "engine/particles/particles.h"

#include <algorithm>

Particles* gParticles = nullptr;

Particles::Particles() : Module("Particles")
{
    gParticles = this;
}

Particles::~Particles()
{
    // Destroying the types frees their device resources but leaves their pool records untouched.
    types.clear();
    gParticles = nullptr;
}

int Particles::createGeometry(IDirect3DDevice9* newDevice)
{
    device = newDevice;
    return Module::createGeometry(device);
}

int Particles::update()
{
    for (const std::unique_ptr<ParticleType>& type : types) {
        const int result = type->update();
        if (FAILED(result))
            return result;
    }
    return Module::update();
}

int Particles::addType(const std::string& textureFile, ParticleType** handle)
{
    // The type is appended before it is created, so the handle points at the list's copy from the
    // start.
    types.push_back(std::make_unique<ParticleType>());
    *handle = types.back().get();
    const int result = (*handle)->create(device, textureFile);
    if (FAILED(result)) {
        // Removing it destroys the type; create has already released what it loaded.
        types.pop_back();
        *handle = nullptr;
    }
    return result;
}

int Particles::removeType(ParticleType* handle)
{
    const auto found = std::find_if(types.begin(), types.end(),
                                    [&](const auto& type) { return type.get() == handle; });
    if (found == types.end())
        return 0;
    (*found)->release();
    types.erase(found);
    return 0;
}
