// An emitter of a particle type: throws particles out of a box, lets them fly under a scaled
// gravity, fades them and throws them out again in place. Every particle is one transparent
// record of the sub-mesh pool. The type owns its emitters; an emitter borrows the type's mesh,
// material and texture. Engine thread only.
#pragma once

#include "data/vec3.h"
#include "engine/common/boundingbox.h"
#include "engine/particles/particle.h"

#include "d3d9.h"
#include "d3dx9.h"

#include <list>

// The 22 values an emitter is made with, in the order addEmitter takes them.
struct EmitterValues
{
    Vec3 spawnMin, spawnMax;
    Vec3 velocityMin, velocityMax;
    float lifeMin = 0, lifeMax = 0;
    float gravityMin = 0, gravityMax = 0;
    float sizeMin = 0, sizeMax = 0;
    float sizeGrowth = 0;
    float fadeBase = 0;
    float intervalMin = 0, intervalMax = 0;
};

class Emitter
{
public:
    static constexpr float gravityAcceleration = 9.81f;
    // Farther than this from spawn min the camera sees no particles of the emitter.
    static constexpr float activityDistance = 100;

    Emitter(IDirect3DDevice9* device, ID3DXMesh* mesh, D3DMATERIAL9* material,
            IDirect3DTexture9* texture, const EmitterValues& values);
    Emitter(const Emitter&) = delete;
    Emitter& operator=(const Emitter&) = delete;

    // Whether the values make an emitter: a positive fade base and a positive interval sum.
    static bool valid(const EmitterValues& values);

    // One frame: hides or shows the particles by the camera's view, moves, fades and re-emits
    // them and emits a new one when the timer has run out. Returns 0.
    int update();
    // Removes every particle's record from the pool and forgets the particles.
    void release();

    // The opacity of a particle with life seconds left of its initial life.
    static float opacity(float life, float inverseInitialLife, float fadeBase);

    const std::list<Particle>& getParticles() const { return particles; }
    int maximumParticles() const { return maxParticles; }
    bool isVisible() const { return visible; }
    float emissionTimer() const { return timer; }
    const BoundingBox& bounds() const { return box; }

private:
    bool isActive() const;
    void showRecords(bool show);
    void emit(Particle& particle);
    void addParticle();
    void place(Particle& particle);

    IDirect3DDevice9* device;
    ID3DXMesh* mesh;
    D3DMATERIAL9* material;
    IDirect3DTexture9* texture;
    std::list<Particle> particles;
    EmitterValues values;
    float timer = 0;
    int maxParticles = 0;
    BoundingBox box;
    bool visible = false;
};
