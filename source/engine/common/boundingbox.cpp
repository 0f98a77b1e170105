/*
 * Keeps an axis-aligned box's centre in step with its corners and answers distance, containment
 * and ray questions about it. The constructor and fromVertices recompute the centre, translate
 * shifts it along with the corners, and maxDistanceTo relies on it. Writing minimum or maximum
 * directly leaves the centre stale.
 */
#include "engine/common/boundingbox.h"

#include <algorithm>
#include <cmath>

namespace {

float component(const Vec3& v, int axis)
{
    return axis == 0 ? v.x : axis == 1 ? v.y : v.z;
}

// How far value lies outside [low, high], 0 inside.
float outside(float value, float low, float high)
{
    if (value < low)
        return low - value;
    if (value > high)
        return value - high;
    return 0;
}

} // namespace

BoundingBox::BoundingBox(const Vec3& minimum, const Vec3& maximum)
    : minimum(minimum), maximum(maximum)
{
    updateCentre();
}

void BoundingBox::updateCentre()
{
    centre = (minimum + maximum) * 0.5f;
}

BoundingBox BoundingBox::merge(const BoundingBox& other) const
{
    return BoundingBox(
        Vec3(std::min(minimum.x, other.minimum.x), std::min(minimum.y, other.minimum.y),
             std::min(minimum.z, other.minimum.z)),
        Vec3(std::max(maximum.x, other.maximum.x), std::max(maximum.y, other.maximum.y),
             std::max(maximum.z, other.maximum.z)));
}

void BoundingBox::fromVertices(std::span<const Vec3> points)
{
    if (points.empty())
        return;
    minimum = maximum = points[0];
    // Both corners start at the first point, so the remaining points only widen them.
    for (const Vec3& p : points.subspan(1)) {
        minimum =
            Vec3(std::min(minimum.x, p.x), std::min(minimum.y, p.y), std::min(minimum.z, p.z));
        maximum =
            Vec3(std::max(maximum.x, p.x), std::max(maximum.y, p.y), std::max(maximum.z, p.z));
    }
    updateCentre();
}

void BoundingBox::translate(const Vec3& offset)
{
    minimum = minimum + offset;
    maximum = maximum + offset;
    centre = centre + offset;
}

void BoundingBox::distanceTo(const Vec3& point, float* distance) const
{
    const float dx = outside(point.x, minimum.x, maximum.x);
    const float dy = outside(point.y, minimum.y, maximum.y);
    const float dz = outside(point.z, minimum.z, maximum.z);
    // Outside along one axis at most, the gap on that axis is the distance. Along more axes the
    // gaps combine as a length: box 0 to 1 and point (3, 4, 0.5) give sqrt(4 + 9) ≈ 3.6.
    const int axesOutside = (dx > 0) + (dy > 0) + (dz > 0);
    if (axesOutside <= 1)
        *distance = dx + dy + dz;
    else
        *distance = std::sqrt(dx * dx + dy * dy + dz * dz);
}

void BoundingBox::maxDistanceTo(const Vec3& point, float* distance) const
{
    // On each axis the farther bound is the one across the centre from the point.
    const Vec3 corner(point.x <= centre.x ? maximum.x : minimum.x,
                      point.y < centre.y ? maximum.y : minimum.y,
                      point.z > centre.z ? minimum.z : maximum.z);
    *distance = vec3Length(corner - point);
}

// Slab test with one candidate plane per axis: the face the origin lies outside of.
bool BoundingBox::intersectsRay(const Vec3& origin, const Vec3& direction, bool segment) const
{
    float candidate[3] = {0, 0, 0};
    // -1 stays for axes the origin lies within or does not move along, so those axes lose the
    // choice below.
    float t[3] = {-1, -1, -1};
    bool inside = true;
    for (int axis = 0; axis < 3; ++axis) {
        const float o = component(origin, axis);
        const float low = component(minimum, axis), high = component(maximum, axis);
        if (o < low)
            candidate[axis] = low;
        else if (o > high)
            candidate[axis] = high;
        else
            continue;
        inside = false;
        const float d = component(direction, axis);
        if (d != 0)
            t[axis] = (candidate[axis] - o) / d;
    }
    if (inside)
        return true;

    // The largest t marks the last slab the ray enters, the only face the hit can lie on. Origin
    // (-2, 0.5, 0.5) along (1, 0, 0) into the box 0 to 1 gives t 2 on x and -1 elsewhere, so x is
    // chosen.
    int k = t[1] > t[0] ? 1 : 0;
    if (t[2] > t[k])
        k = 2;
    if (std::signbit(t[k]))
        return false;

    float hit[3];
    for (int axis = 0; axis < 3; ++axis) {
        if (axis == k) {
            hit[axis] = candidate[k];
            continue;
        }
        hit[axis] = component(origin, axis) + t[k] * component(direction, axis);
        // A small tolerance keeps hits on an edge from failing by rounding.
        if (hit[axis] < component(minimum, axis) - 0.00001f ||
            hit[axis] > component(maximum, axis) + 0.00001f)
            return false;
    }
    // The segment ends at origin + direction, so the hit must be no farther away than direction is
    // long; comparing squares spares two roots.
    if (segment) {
        const Vec3 toHit = Vec3(hit[0], hit[1], hit[2]) - origin;
        const float hitSquared = toHit.x * toHit.x + toHit.y * toHit.y + toHit.z * toHit.z;
        const float lengthSquared =
            direction.x * direction.x + direction.y * direction.y + direction.z * direction.z;
        if (hitSquared > lengthSquared)
            return false;
    }
    return true;
}

bool BoundingBox::contains(const Vec3& point) const
{
    return point.x >= minimum.x && point.x <= maximum.x && point.y >= minimum.y &&
           point.y <= maximum.y && point.z >= minimum.z && point.z <= maximum.z;
}
