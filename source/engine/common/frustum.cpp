/*
 * Extracts six clipping planes from view x projection and tests boxes and spheres against them;
 * build must run before any test. Each plane combination is negated so its normal points outwards,
 * then scaled to a unit normal. This makes a plane's value at a point a signed distance that can
 * be compared directly with a radius.
 */
#include "engine/common/frustum.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

D3DXPLANE column(const D3DXMATRIX& m, int j)
{
    return {m.m[0][j], m.m[1][j], m.m[2][j], m.m[3][j]};
}

D3DXPLANE sum(const D3DXPLANE& p, const D3DXPLANE& q)
{
    return {p.a + q.a, p.b + q.b, p.c + q.c, p.d + q.d};
}

D3DXPLANE difference(const D3DXPLANE& p, const D3DXPLANE& q)
{
    return {p.a - q.a, p.b - q.b, p.c - q.c, p.d - q.d};
}

float value(const D3DXPLANE& plane, float x, float y, float z)
{
    return plane.a * x + plane.b * y + plane.c * z + plane.d;
}

} // namespace

void Frustum::build(const D3DXMATRIX& view, const D3DXMATRIX& projection)
{
    D3DXMATRIX m;
    D3DXMatrixMultiply(&m, &view, &projection);
    // With row-vector points, clip x, y, z and w are the point's products with columns 1 to 4. For
    // example, visible x lies between -w and w, so c4 + c1 >= 0 and c4 - c1 >= 0, and negating
    // these gives outward left and right planes.
    const D3DXPLANE c1 = column(m, 0), c2 = column(m, 1), c3 = column(m, 2), c4 = column(m, 3);
    planes[0] = -sum(c1, c4);
    planes[1] = -difference(c4, c1);
    planes[2] = -difference(c4, c2);
    planes[3] = -sum(c2, c4);
    planes[4] = -sum(c3, c4);
    planes[5] = -difference(c4, c3);
    for (D3DXPLANE& plane : planes)
        plane *= 1 / std::sqrt(plane.a * plane.a + plane.b * plane.b + plane.c * plane.c);
}

int Frustum::classifyBox(const BoundingBox& box) const
{
    bool intersects = false;
    for (const D3DXPLANE& plane : planes) {
        // The near corner is the box corner lowest along the plane normal, picked per axis by the
        // sign of the normal. If even this corner is outside, the whole box is.
        const float nearValue = value(plane, plane.a >= 0 ? box.minimum.x : box.maximum.x,
                                      plane.b >= 0 ? box.minimum.y : box.maximum.y,
                                      plane.c >= 0 ? box.minimum.z : box.maximum.z);
        if (nearValue > 0)
            return Outside;
        // The opposite corner lies farthest along the normal. When it reaches the plane, the box
        // straddles that plane.
        const float farValue = value(plane, plane.a >= 0 ? box.maximum.x : box.minimum.x,
                                     plane.b >= 0 ? box.maximum.y : box.minimum.y,
                                     plane.c >= 0 ? box.maximum.z : box.minimum.z);
        if (farValue >= 0)
            intersects = true;
    }
    return intersects ? Intersecting : Inside;
}

bool Frustum::excludesSphere(const Vec3& centre, float radius) const
{
    return std::any_of(std::begin(planes), std::end(planes), [&](const D3DXPLANE& plane) {
        return value(plane, centre.x, centre.y, centre.z) > radius;
    });
}

int Frustum::classifySphere(const Vec3& centre, float radius) const
{
    for (const D3DXPLANE& plane : planes) {
        const float distance = value(plane, centre.x, centre.y, centre.z);
        if (distance > radius)
            return Outside;
        // Returns at the first plane the sphere straddles, before the later planes are looked at.
        if (std::fabs(distance) < radius)
            return Intersecting;
    }
    return Inside;
}
