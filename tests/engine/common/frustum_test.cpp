#include "engine/common/frustum.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

float planeValue(const D3DXPLANE& plane, const Vec3& p)
{
    return plane.a * p.x + plane.b * p.y + plane.c * p.z + plane.d;
}

// The cube from (-10, -10, -10) to (10, 10, 10) as a frustum, planes in the built order.
Frustum cubeFrustum()
{
    Frustum frustum;
    frustum.planes[0] = {-1, 0, 0, -10}; // left
    frustum.planes[1] = {1, 0, 0, -10};  // right
    frustum.planes[2] = {0, 1, 0, -10};  // top
    frustum.planes[3] = {0, -1, 0, -10}; // bottom
    frustum.planes[4] = {0, 0, -1, -10}; // near
    frustum.planes[5] = {0, 0, 1, -10};  // far
    return frustum;
}

} // namespace

TEST(FrustumTest, BuildGivesUnitPlanesInOrderFacingOutwards)
{
    // A camera at (5, 0, 5) looking along x with a 90 degree field of view, near 1, far 100.
    const D3DXVECTOR3 eye(5, 0, 5), at(6, 0, 5), up(0, 1, 0);
    D3DXMATRIX view, projection;
    D3DXMatrixLookAtLH(&view, &eye, &at, &up);
    D3DXMatrixPerspectiveFovLH(&projection, std::numbers::pi_v<float> / 2, 1, 1, 100);
    Frustum frustum;
    frustum.build(view, projection);

    for (const D3DXPLANE& plane : frustum.planes)
        EXPECT_NEAR(std::sqrt(plane.a * plane.a + plane.b * plane.b + plane.c * plane.c), 1, 1e-5);
    const Vec3 ahead(55, 0, 5);
    for (const D3DXPLANE& plane : frustum.planes)
        EXPECT_LT(planeValue(plane, ahead), 0);

    // Each point lies beyond exactly the one named plane.
    struct Case
    {
        Vec3 point;
        int plane;
    } cases[] = {
        {{55, 0, 65}, 0}, // left of the view is +z when looking along +x
        {{55, 0, -55}, 1}, {{55, 60, 5}, 2},
        {{55, -60, 5}, 3}, {{5.25f, 0, 5}, 4}, // between the eye and the near plane
        {{120, 0, 5}, 5},
    };
    for (const Case& c : cases)
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(planeValue(frustum.planes[i], c.point) > 0, i == c.plane)
                << "point beyond plane " << c.plane << ", testing plane " << i;
}

TEST(FrustumTest, ClassifiesBoxes)
{
    struct Case
    {
        const char* name;
        BoundingBox box;
        int expected;
    } cases[] = {
        {"inside", {{-1, -1, -1}, {1, 1, 1}}, Frustum::Inside},
        {"filling the volume exactly", {{-10, -10, -10}, {10, 10, 10}}, Frustum::Intersecting},
        {"straddling the left plane", {{-12, -1, -1}, {-8, 1, 1}}, Frustum::Intersecting},
        {"wholly right", {{11, -1, -1}, {12, 1, 1}}, Frustum::Outside},
        {"beyond far, straddling left", {{-12, -1, 11}, {-8, 1, 12}}, Frustum::Outside},
        {"touching the right plane from outside",
         {{10, -1, -1}, {12, 1, 1}},
         Frustum::Intersecting},
        {"around the whole volume", {{-20, -20, -20}, {20, 20, 20}}, Frustum::Intersecting},
    };
    const Frustum frustum = cubeFrustum();
    for (const Case& c : cases)
        EXPECT_EQ(frustum.classifyBox(c.box), c.expected) << c.name;
}

TEST(FrustumTest, ExcludesSpheresWhollyOutsideAnyPlane)
{
    struct Case
    {
        const char* name;
        Vec3 centre;
        float radius;
        bool excluded;
    } cases[] = {
        {"inside", {0, 0, 0}, 1, false},
        {"wholly right", {20, 0, 0}, 1, true},
        {"straddling right", {10, 0, 0}, 1, false},
        {"touching left from outside", {-12, 0, 0}, 2, false},
        // Straddling one plane does not hide that it lies beyond another.
        {"straddling left, beyond far", {-10, 0, 30}, 2, true},
        {"large enough to reach in", {0, 0, 30}, 25, false},
    };
    const Frustum frustum = cubeFrustum();
    for (const Case& c : cases)
        EXPECT_EQ(frustum.excludesSphere(c.centre, c.radius), c.excluded) << c.name;
}

TEST(FrustumTest, ClassifiesSpheres)
{
    struct Case
    {
        const char* name;
        Vec3 centre;
        float radius;
        int expected;
    } cases[] = {
        {"inside", {0, 0, 0}, 1, Frustum::Inside},
        {"wholly right", {20, 0, 0}, 1, Frustum::Outside},
        {"straddling right", {10, 0, 0}, 1, Frustum::Intersecting},
        {"touching left from inside", {-8, 0, 0}, 2, Frustum::Inside},
        {"touching left from outside", {-12, 0, 0}, 2, Frustum::Inside},
        // The first straddled plane decides; the far plane is not looked at any more.
        {"straddling left, beyond far", {-10, 0, 30}, 2, Frustum::Intersecting},
        {"beyond far, straddling nothing before", {0, 0, 30}, 2, Frustum::Outside},
    };
    const Frustum frustum = cubeFrustum();
    for (const Case& c : cases)
        EXPECT_EQ(frustum.classifySphere(c.centre, c.radius), c.expected) << c.name;
}
