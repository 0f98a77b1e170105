// The six planes of a camera's view volume, normals pointing outwards, and the classification of
// boxes and spheres against them. A plain value, copied freely; allocates nothing.
#pragma once

#include "data/vec3.h"
#include "engine/common/boundingbox.h"

#include "d3dx9math.h"

class Frustum
{
public:
    enum Classification
    {
        Inside = 0,
        Outside = 1,
        Intersecting = 2,
    };

    // Planes left, right, top, bottom, near, far of view x projection, each normalised.
    void build(const D3DXMATRIX& view, const D3DXMATRIX& projection);
    int classifyBox(const BoundingBox& box) const;
    int classifySphere(const Vec3& centre, float radius) const;
    // Whether the sphere lies wholly outside one of the planes.
    bool excludesSphere(const Vec3& centre, float radius) const;

    // A point lies outside plane i when a x + b y + c z + d > 0. Zero until built, which
    // classifies every box as intersecting.
    D3DXPLANE planes[6]{};
};
