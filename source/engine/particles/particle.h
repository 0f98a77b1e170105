// One particle of an emitter, with the values its render record in the sub-mesh pool points to.
// The emitter owns its particles and keeps them in a list, so those values never move.
#pragma once

#include "data/vec3.h"
#include "engine/common/submeshes.h"

#include "d3d9.h"
#include "d3dx9math.h"

struct Particle
{
    float size = 0;
    float gravity = 0;
    Vec3 velocity;
    Vec3 position;
    // Seconds left.
    float life = 0;
    float inverseInitialLife = 0;
    SubMeshes::Handle handle{};

    // What the record points to.
    D3DXMATRIX world{};
    float opacity = 1;
    D3DCOLOR ambient = 0;
    bool fading = true;
    bool transparencySource = true;
    Vec3 centre{0, 0, 0};
};
