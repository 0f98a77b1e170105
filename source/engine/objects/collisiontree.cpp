/*
 * Builds an octree over the faces of a locked mesh copy and answers ray queries against it. build
 * reads positions from the copy's vertex bytes, lists every face with its attribute range and
 * splits nodes recursively. The tree keeps the copy's vertex and index pointers, so that data must
 * stay valid while the tree is used. A query descends through every child box the ray meets and
 * tests leaf faces it has not marked. It weights hits by the range's alpha picture and writes hit
 * points transformed by the world matrix.
 */
#include "engine/objects/collisiontree.h"

#include "data/image.h"
#include "engine/common/enginehelpers.h"
#include "engine/common/meshlock.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Vertices of the intersection copy: position at byte 0, texture coordinates at byte 24.
constexpr size_t vertexSize = 32;
constexpr size_t texCoordOffset = 24;
// A node splits only when more than this many faces have two corners inside it.
constexpr int leafFaceLimit = 10;
// Nodes at depth 5 stay leaves, so the tree has at most six levels.
constexpr int depthLimit = 5;

// Whether the projections of the three points onto the axis meet [-radius, radius].
bool overlapsOnAxis(const Vec3 (&points)[3], const Vec3& axis, float radius)
{
    const auto along = [&](const Vec3& p) { return p.x * axis.x + p.y * axis.y + p.z * axis.z; };
    const float p0 = along(points[0]), p1 = along(points[1]), p2 = along(points[2]);
    // Touching counts: a projection ending exactly at the radius overlaps.
    return std::min({p0, p1, p2}) <= radius && std::max({p0, p1, p2}) >= -radius;
}

// Separating-axis test of a triangle against a box, touching included: the box's three axes,
// the triangle's normal and the nine cross products of edges and box axes. The box is grown by
// the rounding error of its coordinates, so that faces in its boundary planes count.
bool triangleOverlapsBox(const Vec3 (&corners)[3], const BoundingBox& box)
{
    const float magnitude =
        std::max({std::fabs(box.minimum.x), std::fabs(box.minimum.y), std::fabs(box.minimum.z),
                  std::fabs(box.maximum.x), std::fabs(box.maximum.y), std::fabs(box.maximum.z)});
    // A box with coordinates up to 100 is grown by 1e-5 x 101, about 0.001, on each side.
    const float rounding = 1e-5f * (1 + magnitude);
    const Vec3 half = (box.maximum - box.minimum) * 0.5f + Vec3(rounding, rounding, rounding);
    const Vec3 points[3] = {corners[0] - box.centre, corners[1] - box.centre,
                            corners[2] - box.centre};
    const Vec3 boxAxes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    const auto radius = [&](const Vec3& axis) {
        return half.x * std::fabs(axis.x) + half.y * std::fabs(axis.y) + half.z * std::fabs(axis.z);
    };
    for (const Vec3& axis : boxAxes) {
        if (!overlapsOnAxis(points, axis, radius(axis)))
            return false;
    }
    const Vec3 edges[3] = {points[1] - points[0], points[2] - points[1], points[0] - points[2]};
    Vec3 normal;
    vec3Cross(&normal, &edges[0], &edges[1]);
    // A degenerate triangle, or an edge parallel to a box axis, gives a zero axis. Its projections
    // and radius are all zero, so it never separates.
    if (!overlapsOnAxis(points, normal, radius(normal)))
        return false;
    for (const Vec3& edge : edges) {
        for (const Vec3& boxAxis : boxAxes) {
            Vec3 axis;
            vec3Cross(&axis, &edge, &boxAxis);
            if (!overlapsOnAxis(points, axis, radius(axis)))
                return false;
        }
    }
    return true;
}

// The octant of the box that the bits of i select (bit set = upper half).
BoundingBox octant(const BoundingBox& box, int i)
{
    // For example, i = 5 sets bits 0 and 2, giving the upper half in x and z and the lower half in
    // y.
    const Vec3 minimum((i & 1) ? box.centre.x : box.minimum.x,
                       (i & 2) ? box.centre.y : box.minimum.y,
                       (i & 4) ? box.centre.z : box.minimum.z);
    const Vec3 maximum((i & 1) ? box.maximum.x : box.centre.x,
                       (i & 2) ? box.maximum.y : box.centre.y,
                       (i & 4) ? box.maximum.z : box.centre.z);
    return BoundingBox(minimum, maximum);
}

Vec3 transformCoord(const Vec3& point, const D3DXMATRIX& matrix)
{
    D3DXVECTOR3 result;
    const D3DXVECTOR3 in(point.x, point.y, point.z);
    D3DXVec3TransformCoord(&result, &in, &matrix);
    return {result.x, result.y, result.z};
}

} // namespace

void CollisionTree::build(const MeshLock& copy, std::span<const D3DXATTRIBUTERANGE> ranges,
                          std::vector<const Image*> alpha)
{
    // Clearing first makes a rebuild start from an empty root.
    clear();
    vertices = static_cast<const BYTE*>(copy.vertices);
    indices = copy.indices;
    rangeAlpha = std::move(alpha);

    std::vector<Vec3> positions(size_t(copy.vertexCount));
    for (size_t v = 0; v < positions.size(); ++v)
        std::memcpy(&positions[v], vertices + v * vertexSize, sizeof(Vec3));
    root.box.fromVertices(positions);

    std::vector<FaceRef> faces;
    for (size_t r = 0; r < ranges.size(); ++r) {
        // Faces of all ranges are listed together, each tagged with its range index for the alpha
        // lookup.
        for (DWORD face = ranges[r].FaceStart; face < ranges[r].FaceStart + ranges[r].FaceCount;
             ++face)
            faces.push_back({int(face), int(r)});
    }
    // buildNode returns the highest face index listed anywhere, so the tested flags cover indices
    // 0 to that value; with no faces the count is 1.
    testedFlagCount = buildNode(root, 0, faces) + 1;
}

void CollisionTree::clear()
{
    root = CollisionNode();
    vertices = nullptr;
    indices = nullptr;
    rangeAlpha.clear();
    testedFlagCount = 0;
}

CollisionTree::Triangle CollisionTree::triangle(int face) const
{
    Triangle result;
    for (int i = 0; i < 3; ++i)
        std::memcpy(&result.corners[i], vertices + size_t(indices[face * 3 + i]) * vertexSize,
                    sizeof(Vec3));
    return result;
}

D3DXVECTOR2 CollisionTree::texCoord(int vertex) const
{
    float uv[2];
    std::memcpy(uv, vertices + size_t(vertex) * vertexSize + texCoordOffset, sizeof uv);
    return {uv[0], uv[1]};
}

// The listing mends the corner rule: a face goes into every node whose box it overlaps, not
// only where one of its corners lies, so that a ray crossing a large face inside a node without
// its corners still finds it. The split still counts faces with two corners inside, which keeps
// the tree's shape.
int CollisionTree::buildNode(CollisionNode& node, int depth, const std::vector<FaceRef>& candidates)
{
    int highest = 0;
    int inside = 0;
    for (const FaceRef& ref : candidates) {
        const Triangle t = triangle(ref.face);
        const int cornersInside = int(node.box.contains(t.corners[0])) +
                                  int(node.box.contains(t.corners[1])) +
                                  int(node.box.contains(t.corners[2]));
        // A face with at least one corner inside is kept without the separating-axis test.
        if (cornersInside == 0 && !triangleOverlapsBox(t.corners, node.box))
            continue;
        node.faces.push_back(ref);
        highest = std::max(highest, ref.face);
        if (cornersInside >= 2)
            ++inside;
    }
    // The split counts only faces with two or more corners inside. A node crowded by faces that
    // merely cross it therefore stays a leaf.
    if (inside <= leafFaceLimit || depth >= depthLimit) {
        node.leaf = true;
        return highest;
    }
    // The children test only the faces this node listed, and the node itself then lists none.
    const std::vector<FaceRef> listed = std::move(node.faces);
    node.faces.clear();
    node.leaf = false;
    for (int i = 0; i < 8; ++i) {
        node.children[size_t(i)] = std::make_unique<CollisionNode>();
        node.children[size_t(i)]->box = octant(node.box, i);
        highest = std::max(highest, buildNode(*node.children[size_t(i)], depth + 1, listed));
    }
    return highest;
}

bool CollisionTree::intersect(const D3DXMATRIX& world, const Vec3& o, const Vec3& d,
                              RayTest& test) const
{
    if (!isBuilt())
        return false;
    return intersectNode(root, world, o, d, test);
}

bool CollisionTree::intersectNode(const CollisionNode& node, const D3DXMATRIX& world, const Vec3& o,
                                  const Vec3& d, RayTest& test) const
{
    if (test.finished())
        return false;
    if (!node.box.intersectsRay(o, d, test.segmentOnly))
        return false;
    if (node.leaf)
        return intersectLeaf(node, world, o, d, test);
    // Every child is visited, so hits from all boxes the ray meets are collected until the test
    // reports finished.
    bool hit = false;
    for (const std::unique_ptr<CollisionNode>& child : node.children) {
        if (intersectNode(*child, world, o, d, test))
            hit = true;
    }
    return hit;
}

bool CollisionTree::intersectLeaf(const CollisionNode& node, const D3DXMATRIX& world, const Vec3& o,
                                  const Vec3& d, RayTest& test) const
{
    bool wrote = false;
    for (const FaceRef& ref : node.faces) {
        if (test.finished())
            break;
        // A face listed in several leaves is skipped when mark returns false.
        if (!test.tested.mark(ref.face))
            continue;
        const Triangle face = triangle(ref.face);
        float t = 0, u = 0, v = 0;
        if (!intersectRayTriangleUV(o, d, face.corners[0], face.corners[1], face.corners[2], &t, &u,
                                    &v))
            continue;
        // With segmentOnly, only hits between o (t = 0) and o + d (t = 1) count.
        if (test.segmentOnly && (t > 1 || t < 0))
            continue;
        if (test.useAlpha) {
            // Each face crossed multiplies the transmission by 1 - alpha. A face with alpha near
            // zero is passed without a recorded hit.
            const float alpha = alphaAt(ref, u, v);
            test.transmission *= 1 - alpha;
            if (alpha <= 0.00001f)
                continue;
        }
        // Hit points are computed in the object's coordinates and stored in world coordinates.
        test.hits[test.hitCount++] = transformCoord(o + d * t, world);
        wrote = true;
    }
    return wrote;
}

float CollisionTree::alphaAt(const FaceRef& ref, float u, float v) const
{
    const WORD* corners = indices + size_t(ref.face) * 3;
    D3DXVECTOR2 uv;
    // u and v weight the corners' texture coordinates to give the one at the hit, which is then
    // clamped to the picture's pixels.
    interpolateTexCoord(texCoord(corners[0]), texCoord(corners[1]), texCoord(corners[2]), u, v,
                        &uv);
    // The range of every face tested with useAlpha needs an alpha picture.
    const Image& picture = *rangeAlpha[size_t(ref.range)];
    int x = 0, y = 0;
    texCoordToPixel(uv, picture.width(), picture.height(), &x, &y, TexCoordClamp);
    // The byte at column x of row y, 0 to 255, becomes an alpha of 0 to 1.
    return float(picture.row(y)[x]) / 255.0f;
}
