// The axis-aligned box of tiles, quad-tree nodes, meshes, clouds and emitters: smallest and
// largest corner and the centre between them. A plain value, copied freely; allocates nothing.
#pragma once

#include "data/vec3.h"

#include <span>

class BoundingBox
{
public:
    BoundingBox() = default;
    BoundingBox(const Vec3& minimum, const Vec3& maximum);

    // The box around both boxes; neither changes.
    BoundingBox merge(const BoundingBox& other) const;
    // The box around the points; an empty span leaves the box unchanged.
    void fromVertices(std::span<const Vec3> points);
    void translate(const Vec3& offset);
    // Distance from the point to the nearest point of the box, 0 inside or on it.
    void distanceTo(const Vec3& point, float* distance) const;
    // Distance from the point to the corner of the box farthest from it.
    void maxDistanceTo(const Vec3& point, float* distance) const;
    // The ray from origin along direction, or with segment set the segment from origin to
    // origin + direction; an origin inside the box always hits.
    bool intersectsRay(const Vec3& origin, const Vec3& direction, bool segment) const;
    // Bounds included.
    bool contains(const Vec3& point) const;

    Vec3 minimum;
    Vec3 maximum;
    Vec3 centre;

private:
    void updateCentre();
};
