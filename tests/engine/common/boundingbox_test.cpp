/*
 * Unit tests of BoundingBox against one constant box from (0, 0, 0) to (2, 4, 6). Each test builds
 * a table of inputs with hand-worked corners, distances or hit results. The two helpers check
 * every component with float tolerance, and they also check the centre as the midpoint of the
 * expected corners. The tests share nothing but that constant box, which merge, distance, ray and
 * containment calls only read, so the tests can run in any order.
 */
#include "engine/common/boundingbox.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

void expectVec3(const Vec3& actual, const Vec3& expected)
{
    EXPECT_FLOAT_EQ(actual.x, expected.x);
    EXPECT_FLOAT_EQ(actual.y, expected.y);
    EXPECT_FLOAT_EQ(actual.z, expected.z);
}

// The centre is checked against the midpoint of the expected corners, so any operation that moves
// or reshapes the box must keep centre in step; for unitBox that midpoint is (1, 2, 3).
void expectBox(const BoundingBox& box, const Vec3& minimum, const Vec3& maximum)
{
    expectVec3(box.minimum, minimum);
    expectVec3(box.maximum, maximum);
    expectVec3(box.centre, (minimum + maximum) * 0.5f);
}

// The box from (0, 0, 0) to (2, 4, 6), centre (1, 2, 3).
const BoundingBox unitBox(Vec3(0, 0, 0), Vec3(2, 4, 6));

} // namespace

TEST(BoundingBoxTest, DefaultBoxIsAllZero)
{
    expectBox(BoundingBox(), Vec3(), Vec3());
}

TEST(BoundingBoxTest, MergeTakesBothBoxesAndChangesNeither)
{
    const BoundingBox other(Vec3(-1, 1, 2), Vec3(1, 5, 9));
    // Both orders must give the per-axis minimum and maximum, for example x from min(0, -1) = -1
    // to max(2, 1) = 2, and z up to max(6, 9) = 9.
    expectBox(unitBox.merge(other), Vec3(-1, 0, 0), Vec3(2, 5, 9));
    expectBox(other.merge(unitBox), Vec3(-1, 0, 0), Vec3(2, 5, 9));
    expectBox(unitBox, Vec3(0, 0, 0), Vec3(2, 4, 6));
    expectBox(other, Vec3(-1, 1, 2), Vec3(1, 5, 9));
    // Merging a box with itself must give the same box back.
    expectBox(unitBox.merge(unitBox), Vec3(0, 0, 0), Vec3(2, 4, 6));
}

TEST(BoundingBoxTest, FromVerticesSpansThePointsAndIgnoresAnEmptyList)
{
    BoundingBox box;
    const std::vector<Vec3> points = {{3, -1, 2}, {-2, 5, 2}, {0, 0, 7}};
    box.fromVertices(points);
    expectBox(box, Vec3(-2, -1, 2), Vec3(3, 5, 7));

    // An empty list must leave the previous extent as it was rather than collapsing the box to
    // zero.
    box.fromVertices({});
    expectBox(box, Vec3(-2, -1, 2), Vec3(3, 5, 7));

    const Vec3 single(4, 5, 6);
    // A single point gives a box of zero size on every axis, with the centre on the point.
    box.fromVertices({&single, 1});
    expectBox(box, single, single);
}

TEST(BoundingBoxTest, TranslateMovesCornersAndCentre)
{
    BoundingBox box = unitBox;
    box.translate(Vec3(10, -1, 0.5f));
    expectBox(box, Vec3(10, -1, 0.5f), Vec3(12, 3, 6.5f));
}

TEST(BoundingBoxTest, DistancesFromPoints)
{
    struct Case
    {
        Vec3 point;
        float distance;
        float farthest;
    } cases[] = {
        {{1, 2, 3}, 0, 3.7416574f},     // centre: half the diagonal
        {{2, 4, 6}, 0, 7.4833148f},     // on a corner, farthest is the opposite one
        {{1, 7, 3}, 3, 7.6811457f},     // 3 above the middle of the top face
        {{6, 7, 3}, 5, 9.6953597f},     // 3 above and 4 beside one top edge
        {{-1, -2, -2}, 3, 10.4403065f}, // outside a corner: (1, 2, 2)
        {{1, 2, -10}, 10, 16.1554944f}, // in front of a face
        {{0.5f, 3, 5}, 0, 6.0207973f},  // inside, off centre
    };
    // distance is the gap to the nearest point of the box, which is 0 inside or on it; farthest is
    // the distance to the farthest corner. For (6, 7, 3) the nearest box point is (2, 4, 3),
    // giving sqrt(16 + 9) = 5. The farthest corner differs by 6, 7 and 3, giving sqrt(94) ≈
    // 9.6954.
    for (const Case& c : cases) {
        // Both outputs start at -1, so a call that writes nothing fails the check.
        float distance = -1, farthest = -1;
        unitBox.distanceTo(c.point, &distance);
        unitBox.maxDistanceTo(c.point, &farthest);
        EXPECT_FLOAT_EQ(distance, c.distance)
            << c.point.x << ", " << c.point.y << ", " << c.point.z;
        EXPECT_FLOAT_EQ(farthest, c.farthest)
            << c.point.x << ", " << c.point.y << ", " << c.point.z;
    }
}

TEST(BoundingBoxTest, RayAndSegmentTests)
{
    struct Case
    {
        const char* name;
        Vec3 origin;
        Vec3 direction;
        bool segment;
        bool hit;
    } cases[] = {
        {"origin inside", {1, 2, 3}, {0, 0, 1}, false, true},
        {"origin inside, segment, zero direction", {1, 2, 3}, {0, 0, 0}, true, true},
        {"origin on a face", {2, 2, 3}, {1, 0, 0}, true, true},
        {"straight at a face", {-5, 2, 3}, {1, 0, 0}, false, true},
        {"away from the box", {-5, 2, 3}, {-1, 0, 0}, false, false},
        {"parallel beside the box", {-5, 2, 3}, {0, 0, 1}, false, false},
        {"diagonal through a corner region", {-1, -1, -1}, {1, 1, 1}, false, true},
        {"passing beside", {-5, 2, 3}, {1, 0, 2}, false, false},
        {"hit 0.000005 beyond the face edge", {-1, 2, 6.000005f}, {1, 0, 0}, false, true},
        {"hit 0.0001 beyond the face edge", {-1, 2, 6.0001f}, {1, 0, 0}, false, false},
        {"segment ends short", {-5, 2, 3}, {4, 0, 0}, true, false},
        {"segment reaches the face", {-5, 2, 3}, {5, 0, 0}, true, true},
        {"segment longer than the way in", {-5, 2, 3}, {6, 0, 0}, true, true},
        {"ray of the short segment", {-5, 2, 3}, {4, 0, 0}, false, true},
        {"from above, deciding axis y", {1, 10, 3}, {0.1f, -1, 0.1f}, false, true},
    };
    // With segment true, the box must be reached within origin plus direction: from x -5, a length
    // of 4 stops at -1, while 5 touches the face at 0 and counts. The two cases just past z 6
    // place the edge tolerance between 0.000005 and 0.0001.
    for (const Case& c : cases)
        EXPECT_EQ(unitBox.intersectsRay(c.origin, c.direction, c.segment), c.hit) << c.name;
}

TEST(BoundingBoxTest, ContainsIncludesTheBounds)
{
    struct Case
    {
        Vec3 point;
        bool inside;
    } cases[] = {
        {{0, 0, 0}, true},       {{2, 4, 6}, true},        {{1, 2, 3}, true},
        {{2.001f, 2, 3}, false}, {{1, -0.001f, 3}, false}, {{1, 2, 6.001f}, false},
    };
    // Points on the faces and corners count as inside; 0.001 beyond any face does not.
    for (const Case& c : cases)
        EXPECT_EQ(unitBox.contains(c.point), c.inside)
            << c.point.x << ", " << c.point.y << ", " << c.point.z;
}
