/*
 * Tests of the engine's geometry and texture helpers that need no device. They cover ray heights,
 * plane and triangle intersection, 2D point tests, point-to-ray distance, texture coordinate
 * interpolation and conversion to pixels, cube face view matrices, seeded random floats, and the
 * transparency scan of a mesh subset. Most tests are tables of hand-traced cases. The transparency
 * tests build a FakeMesh with one separate vertex triple per face and a 16 x 16 alpha Image. They
 * then check the result and that the mesh's lock counters read zero after the call.
 */
#include "engine/common/enginehelpers.h"

#include "data/image.h"
#include "data/log.h"
#include "fakemesh.h"
#include "support/temporarydirectory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

namespace {

void expectVec3(const Vec3& actual, const Vec3& expected, const char* label)
{
    // Absolute tolerance of 1e-5; the label names the failing case.
    EXPECT_NEAR(actual.x, expected.x, 1e-5) << label;
    EXPECT_NEAR(actual.y, expected.y, 1e-5) << label;
    EXPECT_NEAR(actual.z, expected.z, 1e-5) << label;
}

} // namespace

TEST(EngineHelpersTest, RayHeightAtFollowsTheLongerHorizontalAxis)
{
    struct Case
    {
        Vec3 direction;
        float height;
    } cases[] = {
        {{2, 1, 1}, 5},     // |z| < |x|: t from x = (10 - 0) / 2
        {{1, 1, 2}, 12.5f}, // t from z = (25 - 0) / 2
        {{1, -1, 1}, -25},  // tie: z decides
    };
    // The helper takes t from whichever of x and z moves more and returns origin.y + t *
    // direction.y. For (1, -1, 1) the tie picks z, so t = 25 / 1 = 25 and the height is -25.
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(rayHeightAt(Vec3(0, 0, 0), c.direction, 10, 25), c.height)
            << c.direction.x << ", " << c.direction.z;
}

TEST(EngineHelpersTest, HorizontalPlaneIntersection)
{
    float x = -7, z = -7;
    // A horizontal direction never meets the plane: the call returns false and the outputs keep
    // -7.
    EXPECT_FALSE(intersectHorizontalPlane(Vec3(1, 5, 1), Vec3(1, 0, 1), &x, 0, &z));
    EXPECT_EQ(x, -7);
    EXPECT_EQ(z, -7);

    // t = (0 - 5) / -1 = 5, so x = 1 + 2 * 5 = 11 and z = 1 + 3 * 5 = 16.
    EXPECT_TRUE(intersectHorizontalPlane(Vec3(1, 5, 1), Vec3(2, -1, 3), &x, 0, &z));
    EXPECT_FLOAT_EQ(x, 11);
    EXPECT_FLOAT_EQ(z, 16);
    // A plane above a descending ray lies behind the origin.
    EXPECT_TRUE(intersectHorizontalPlane(Vec3(1, 5, 1), Vec3(2, -1, 3), &x, 7, &z));
    // t = (7 - 5) / -1 = -2, giving x = 1 - 4 = -3 and z = 1 - 6 = -5; a negative t still returns
    // true.
    EXPECT_FLOAT_EQ(x, -3);
    EXPECT_FLOAT_EQ(z, -5);
}

TEST(EngineHelpersTest, RayTriangleIntersection)
{
    // The triangle (0, 0, 0), (4, 0, 0), (0, 0, 4) in the ground plane.
    const Vec3 a(0, 0, 0), b(4, 0, 0), c(0, 0, 4);
    struct Case
    {
        const char* name;
        Vec3 origin;
        Vec3 direction;
        bool segment;
        bool hit;
    } cases[] = {
        {"straight down", {1, 5, 1}, {0, -1, 0}, false, true},
        {"from below", {1, -5, 1}, {0, 1, 0}, false, true},
        {"segment ends short", {1, 5, 1}, {0, -4, 0}, true, false},
        {"segment twice as long", {1, 5, 1}, {0, -8, 0}, true, true},
        {"exactly on the long edge", {2, 5, 2}, {0, -1, 0}, false, true},
        {"on a corner", {4, 5, 0}, {0, -1, 0}, false, true},
        {"beside the long edge", {2.1f, 5, 2.1f}, {0, -1, 0}, false, false},
        {"outside left", {-0.1f, 5, 1}, {0, -1, 0}, false, false},
        {"parallel", {1, 5, 1}, {1, 0, 0}, false, false},
        {"behind the origin, ray", {1, 5, 1}, {0, 1, 0}, false, true},
        {"behind the origin, segment", {1, 5, 1}, {0, 1, 0}, true, false},
    };
    // Every hit lies in y = 0 straight above or below the origin, so the expected point is
    // (origin.x, 0, origin.z). A segment reaches only to origin plus direction, while a ray also
    // counts hits behind the origin.
    for (const Case& test : cases) {
        Vec3 hit(-9, -9, -9);
        EXPECT_EQ(intersectRayTriangle(test.origin, test.direction, a, b, c, test.segment, &hit),
                  test.hit)
            << test.name;
        if (test.hit)
            expectVec3(hit, Vec3(test.origin.x, 0, test.origin.z), test.name);
    }

    Vec3 hit(-9, -9, -9);
    // c at (8, 0, 0) lies on the line through a and b, so the triangle has no area and nothing
    // hits it.
    EXPECT_FALSE(
        intersectRayTriangle(Vec3(1, 5, 1), Vec3(0, -1, 0), a, b, Vec3(8, 0, 0), false, &hit))
        << "degenerate";
    // A miss beside the triangle still reports where the plane was met.
    EXPECT_FALSE(intersectRayTriangle(Vec3(5, 5, 5), Vec3(0, -1, 0), a, b, c, false, &hit));
    expectVec3(hit, Vec3(5, 0, 5), "plane hit of a miss");
}

TEST(EngineHelpersTest, RayTriangleUVIsTwoSided)
{
    const Vec3 a(0, 0, 0), b(4, 0, 0), c(0, 0, 4);
    struct Case
    {
        const char* name;
        Vec3 origin;
        Vec3 direction;
        bool hit;
        float t, u, v;
    } cases[] = {
        {"front", {1, 5, 2}, {0, -1, 0}, true, 5, 0.25f, 0.5f},
        {"back", {1, -5, 2}, {0, 1, 0}, true, 5, 0.25f, 0.5f},
        {"behind the origin", {1, 5, 2}, {0, 2, 0}, true, -2.5f, 0.25f, 0.5f},
        {"on the edge b-c", {2, 5, 2}, {0, -1, 0}, true, 5, 0.5f, 0.5f},
        {"outside", {3, 5, 3}, {0, -1, 0}, false, 0, 0, 0},
        {"parallel", {1, 5, 2}, {1, 0, 0}, false, 0, 0, 0},
    };
    // Both sides hit. t is measured in lengths of direction, so the plane 5 behind with a
    // direction of length 2 gives t = -2.5. The point equals a + u(b - a) + v(c - a) = (4u, 0,
    // 4v), so (1, 0, 2) gives u 0.25 and v 0.5.
    for (const Case& test : cases) {
        float t = 0, u = 0, v = 0;
        ASSERT_EQ(intersectRayTriangleUV(test.origin, test.direction, a, b, c, &t, &u, &v),
                  test.hit)
            << test.name;
        if (!test.hit)
            continue;
        EXPECT_FLOAT_EQ(t, test.t) << test.name;
        EXPECT_FLOAT_EQ(u, test.u) << test.name;
        EXPECT_FLOAT_EQ(v, test.v) << test.name;
    }
}

TEST(EngineHelpersTest, PointInTriangle2D)
{
    const D3DXVECTOR2 a(0, 0), b(4, 0), c(0, 4);
    struct Case
    {
        D3DXVECTOR2 point;
        bool inside;
    } cases[] = {
        {{1, 1}, true},     {{0, 0}, true},      {{2, 2}, true},      {{4, 0}, true},
        {{2.1f, 2}, false}, {{-0.1f, 1}, false}, {{1, -0.1f}, false},
    };
    for (const Case& test : cases) {
        // Points on an edge or a corner, such as (2, 2) or (4, 0), count as inside.
        EXPECT_EQ(pointInTriangle2D(a, b, c, test.point), test.inside)
            << test.point.x << ", " << test.point.y;
        // The winding does not matter.
        EXPECT_EQ(pointInTriangle2D(a, c, b, test.point), test.inside)
            << test.point.x << ", " << test.point.y;
    }
    // A triangle with no area contains nothing, not even a point on its line.
    EXPECT_FALSE(pointInTriangle2D(a, b, D3DXVECTOR2(8, 0), D3DXVECTOR2(2, 0)));
}

TEST(EngineHelpersTest, DistancePointToRay)
{
    const Vec3 origin(1, 1, 1), direction(0, 0, 2);
    // The axis runs along z, and the point is 3 and 4 off it, so the distance is 5; the length of
    // direction plays no part.
    EXPECT_FLOAT_EQ(distancePointToRay(Vec3(4, 5, 10), origin, direction), 5);
    EXPECT_FLOAT_EQ(distancePointToRay(Vec3(1, 1, 7), origin, direction), 0);
    // Behind the origin: the distance from the origin itself.
    EXPECT_FLOAT_EQ(distancePointToRay(Vec3(4, 1, -3), origin, direction), 5);
}

TEST(EngineHelpersTest, InterpolateTexCoord)
{
    D3DXVECTOR2 out;
    // out = first + u(second - first) + v(third - first): x = 0.5 + 0.25 * 0.5 = 0.625, and y =
    // 0.5 + 0.5 * 1 = 1.
    interpolateTexCoord({0.5f, 0.5f}, {1, 0.5f}, {0.5f, 1.5f}, 0.25f, 0.5f, &out);
    EXPECT_FLOAT_EQ(out.x, 0.625f);
    EXPECT_FLOAT_EQ(out.y, 1);
}

TEST(EngineHelpersTest, TexCoordToPixel)
{
    struct Case
    {
        float u;
        int mode;
        int pixel;
    } cases[] = {
        {0.5f, TexCoordUnbounded, 128},
        {1, TexCoordUnbounded, 256},
        {-0.25f, TexCoordUnbounded, -64},
        {-0.001f, TexCoordUnbounded, 0}, // truncated towards zero
        {1, TexCoordClamp, 255},
        {-0.25f, TexCoordClamp, 0},
        {0.5f, TexCoordClamp, 128},
        {-0.25f, TexCoordWrap, 192},
        {1, TexCoordWrap, 0},
        {2.25f, TexCoordWrap, 64},
        {-3.5f, TexCoordWrap, 128},
        {1, 7, 256},
    };
    // The pixel is u times the width; y = 0.5 * 64 = 32. Clamp limits the pixel to 0..255. Wrap
    // folds it into 0..255, so -0.25 * 256 = -64 becomes 192 and -3.5 * 256 = -896 becomes 128.
    // Mode 7 gives 256 for u 1, as unbounded does.
    for (const Case& c : cases) {
        int x = -1, y = -1;
        texCoordToPixel({c.u, 0.5f}, 256, 64, &x, &y, c.mode);
        EXPECT_EQ(x, c.pixel) << "u " << c.u << ", mode " << c.mode;
        EXPECT_EQ(y, 32);
    }
    int x = -1, y = -1;
    // A texture of zero size with wrapping yields (0, 0).
    texCoordToPixel({0.5f, 0.5f}, 0, 0, &x, &y, TexCoordWrap);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
}

TEST(EngineHelpersTest, CubeFaceViewMatricesLookAlongTheFaceAxes)
{
    struct Case
    {
        D3DXVECTOR3 direction;
        D3DXVECTOR3 up;
    } faces[] = {
        {{1, 0, 0}, {0, 1, 0}},  {{-1, 0, 0}, {0, 1, 0}}, {{0, 1, 0}, {0, 0, -1}},
        {{0, -1, 0}, {0, 0, 1}}, {{0, 0, 1}, {0, 1, 0}},  {{0, 0, -1}, {0, 1, 0}},
    };
    const D3DXVECTOR3 eye(3, 4, 5);
    // A point 2 ahead along each face direction must land at (0, 0, 2) in view space, and the
    // listed up vector at view y 1. Face 6 is out of range and gives the identity.
    for (int face = 0; face < 6; ++face) {
        const D3DXMATRIX view = cubeFaceViewMatrix(face, eye);
        D3DXVECTOR3 ahead, above;
        const D3DXVECTOR3 aheadWorld = eye + faces[face].direction * 2;
        const D3DXVECTOR3 aboveWorld = eye + faces[face].up;
        D3DXVec3TransformCoord(&ahead, &aheadWorld, &view);
        D3DXVec3TransformCoord(&above, &aboveWorld, &view);
        EXPECT_NEAR(ahead.x, 0, 1e-5) << face;
        EXPECT_NEAR(ahead.y, 0, 1e-5) << face;
        EXPECT_NEAR(ahead.z, 2, 1e-5) << face;
        EXPECT_NEAR(above.y, 1, 1e-5) << face;
    }
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    EXPECT_TRUE(cubeFaceViewMatrix(6, eye) == identity);
}

TEST(EngineHelpersTest, RandomFloatsSpanTheRangeFromTheEngineGenerator)
{
    // Seeding makes the run repeatable. 20000 draws must stay inside [-3, 5] and come within 0.01
    // of both ends.
    engineRandom().setSeed(7);
    float low = 100, high = -100;
    for (int i = 0; i < 20000; ++i) {
        const float value = randomFloat(-3, 5);
        ASSERT_GE(value, -3);
        ASSERT_LE(value, 5);
        low = std::min(low, value);
        high = std::max(high, value);
    }
    EXPECT_LT(low, -2.99f);
    EXPECT_GT(high, 4.99f);
    // A range with equal ends returns its single value.
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(randomFloat(2, 2), 2);

    // The same seed draws the same numbers.
    engineRandom().setSeed(11);
    const float first = randomFloat(0, 1);
    engineRandom().setSeed(11);
    EXPECT_EQ(randomFloat(0, 1), first);
    // The first draw must equal the generator's next value divided by 32767, so a separate
    // generator with the same seed predicts it.
    RandomGenerator reference(11);
    EXPECT_FLOAT_EQ(first, float(reference.next()) / 32767);
}

namespace {

// A 16 x 16 alpha picture, opaque but for one texel at (8, 8).
Image alphaPicture(uint8_t texel)
{
    // In this 8-bit picture, the value given to the texel at (8, 8), not the 255 passed as alpha,
    // is what the transparency cases vary.
    Image picture;
    picture.create(16, 16, 8);
    picture.clear(255);
    picture.setPixelColor(8, 8, {texel, texel, texel, 255});
    return picture;
}

// One face per texture triangle, three vertices each.
FakeMesh meshOfFaces(const std::vector<std::array<D3DXVECTOR2, 3>>& faces)
{
    FakeMesh mesh;
    for (const auto& face : faces)
        for (const D3DXVECTOR2& uv : face) {
            // Vertices are never shared, so face n owns vertices 3n to 3n + 2, and only their
            // texture coordinates differ.
            mesh.indices.push_back(WORD(mesh.vertices.size()));
            mesh.vertices.push_back({0, 0, 0, 0, 1, 0, uv.x, uv.y});
        }
    return mesh;
}

bool transparent(FakeMesh& mesh, const Image& picture, DWORD faceStart, DWORD faceCount)
{
    // result starts true, so a call that never writes it fails the cases that expect false.
    bool result = true;
    const D3DXATTRIBUTERANGE range{0, faceStart, faceCount, 0, 0};
    EXPECT_EQ(subsetHasTransparency(&mesh, range, picture, &result), 0);
    EXPECT_EQ(mesh.vertexLocks, 0);
    EXPECT_EQ(mesh.indexLocks, 0);
    return result;
}

} // namespace

TEST(EngineHelpersTest, SubsetTransparencyLooksInsideTheFacesOfTheRange)
{
    using Face = std::array<D3DXVECTOR2, 3>;
    const Face whole = {{{0, 0}, {1, 0}, {0, 1}}};          // (8, 8) on its long edge
    const Face corner = {{{0, 0}, {0.25f, 0}, {0, 0.25f}}}; // far from (8, 8)
    const Face tiny = {{{0.5f, 0.5f}, {0.55f, 0.5f}, {0.5f, 0.55f}}};
    const Face wrapped = {{{1, 1}, {2, 1}, {1, 2}}};
    struct Case
    {
        const char* name;
        std::vector<Face> faces;
        DWORD faceStart, faceCount;
        uint8_t texel;
        bool transparent;
    } cases[] = {
        {"face over the texel", {whole}, 0, 1, 100, true},
        {"texel of 250 counts", {whole}, 0, 1, 250, true},
        {"texel of 251 does not", {whole}, 0, 1, 251, false},
        {"face elsewhere", {corner}, 0, 1, 0, false},
        {"face smaller than two pixels", {tiny}, 0, 1, 0, false},
        {"texture repeated", {wrapped}, 0, 1, 0, true},
        {"second face outside the range", {corner, whole}, 0, 1, 0, false},
        {"second face in the range", {corner, whole}, 1, 1, 0, true},
        {"range beyond the mesh", {corner, whole}, 1, 40, 0, true},
    };
    // A face counts when a texel of 250 or less lies in it on the 16 x 16 picture. The whole
    // face's long edge runs through (8, 8). The tiny face spans 0.05 * 16 = 0.8 pixels and finds
    // nothing. The wrapped face at 1..2 repeats onto the texture. A count past the last face still
    // reaches face 1.
    for (Case& c : cases) {
        FakeMesh mesh = meshOfFaces(c.faces);
        EXPECT_EQ(transparent(mesh, alphaPicture(c.texel), c.faceStart, c.faceCount), c.transparent)
            << c.name;
    }
}

TEST(EngineHelpersTest, SubsetTransparencyFindsNothingInAMeshItCannotRead)
{
    TemporaryDirectory directory;
    Log log;
    // gLog points at a local Log for this test only and is reset to null before that Log goes out
    // of scope.
    gLog = &log;
    const Image picture = alphaPicture(0);
    FakeMesh broken = meshOfFaces({{{{0, 0}, {1, 0}, {0, 1}}}});
    // An index past the vertices, a failed vertex lock and a failed index lock each still return
    // 0, with no transparency reported.
    broken.indices[1] = 99; // no such vertex
    EXPECT_FALSE(transparent(broken, picture, 0, 1));

    FakeMesh locked = meshOfFaces({{{{0, 0}, {1, 0}, {0, 1}}}});
    locked.vertexLockFails = true;
    EXPECT_FALSE(transparent(locked, picture, 0, 1));
    locked.vertexLockFails = false;
    locked.indexLockFails = true;
    EXPECT_FALSE(transparent(locked, picture, 0, 1));
    gLog = nullptr;
}
