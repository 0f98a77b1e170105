// The collision octree over a mesh in memory: its shape, the mended listing of faces that cross
// a node without a corner in it, each face tested once per ray, segments, hit limits and the
// alpha weighting of hits.
#include "engine/objects/collisiontree.h"

#include "data/image.h"
#include "engine/common/fakemesh.h"
#include "engine/common/meshlock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>

namespace {

// Faces of a mesh in memory, each attribute range one run of faces.
class TreeMesh
{
public:
    // Adds the quad (x0, y0)..(x1, y1) in the plane z as two faces, texture 0..1 over it.
    void addQuad(float x0, float y0, float x1, float y1, float z = 0)
    {
        const WORD first = WORD(mesh.vertices.size());
        mesh.vertices.push_back({x0, y0, z, 0, 0, -1, 0, 0});
        mesh.vertices.push_back({x1, y0, z, 0, 0, -1, 1, 0});
        mesh.vertices.push_back({x0, y1, z, 0, 0, -1, 0, 1});
        mesh.vertices.push_back({x1, y1, z, 0, 0, -1, 1, 1});
        for (WORD index : {0, 2, 1, 1, 2, 3})
            mesh.indices.push_back(WORD(first + index));
    }
    // A small triangle near (x, y, z), standing out of the plane so that boxes have depth.
    void addSpeck(float x, float y, float z)
    {
        const WORD first = WORD(mesh.vertices.size());
        mesh.vertices.push_back({x, y, z, 0, 0, -1, 0, 0});
        mesh.vertices.push_back({x + 0.01f, y, z + 0.01f, 0, 0, -1, 0, 0});
        mesh.vertices.push_back({x, y + 0.01f, z, 0, 0, -1, 0, 0});
        for (WORD index : {0, 1, 2})
            mesh.indices.push_back(WORD(first + index));
    }
    // Builds the tree with every face in one range whose alpha picture is alpha.
    void build(CollisionTree& tree, const Image& alpha)
    {
        lock = std::make_unique<MeshLock>(&mesh);
        range = {0, 0, mesh.GetNumFaces(), 0, mesh.GetNumVertices()};
        tree.build(*lock, std::span(&range, 1), {&alpha});
    }

    FakeMesh mesh;
    std::unique_ptr<MeshLock> lock;
    D3DXATTRIBUTERANGE range{};
};

Image opaque()
{
    Image picture;
    picture.create(1, 1, 8);
    picture.clear(255);
    return picture;
}

int depthOf(const CollisionNode& node)
{
    int depth = 0;
    for (const auto& child : node.children) {
        if (child)
            depth = std::max(depth, 1 + depthOf(*child));
    }
    return depth;
}

D3DXMATRIX identityMatrix()
{
    D3DXMATRIX m;
    return *D3DXMatrixIdentity(&m);
}

struct Ray
{
    Vec3 origin;
    Vec3 direction;
    bool segmentOnly = false;
    int maxHits = 8;
    bool useAlpha = false;
};

struct Answer
{
    bool hit = false;
    int hitCount = 0;
    float transmission = 1;
    std::array<Vec3, 8> hits{};
};

Answer shoot(const CollisionTree& tree, const Ray& ray)
{
    Answer answer;
    RayTest test;
    test.origin = ray.origin;
    test.direction = ray.direction;
    test.segmentOnly = ray.segmentOnly;
    test.maxHits = ray.maxHits;
    test.hits = answer.hits.data();
    test.useAlpha = ray.useAlpha;
    test.threshold = 0;
    test.tested.clear(size_t(tree.flagCount()));
    answer.hit = tree.intersect(identityMatrix(), ray.origin, ray.direction, test);
    answer.hitCount = test.hitCount;
    answer.transmission = test.transmission;
    return answer;
}

} // namespace

TEST(CollisionTreeTest, AtMostTenFacesGiveOneLeafListingEveryFace)
{
    TreeMesh mesh;
    for (int i = 0; i < 5; ++i)
        mesh.addQuad(float(i), 0, float(i) + 1, 1);
    CollisionTree tree;
    const Image alpha = opaque();
    mesh.build(tree, alpha);
    EXPECT_TRUE(tree.root.leaf);
    ASSERT_EQ(tree.root.faces.size(), 10u);
    for (int face = 0; face < 10; ++face)
        EXPECT_EQ(tree.root.faces[size_t(face)].face, face);
    EXPECT_EQ(tree.flagCount(), 10);
}

// A cluster of specks on the quad's plane splits the tree down to its depth limit around the
// point the ray passes through (between the specks), far from the large quad's corners.
TEST(CollisionTreeTest, LargeQuadSpanningADeepTreeIsHitAtItsCentre)
{
    TreeMesh mesh;
    mesh.addQuad(0, 0, 64, 64, 32);
    for (int i = 0; i < 7; ++i) {
        for (int j = 0; j < 6; ++j)
            mesh.addSpeck(29.7f + 0.1f * float(i), 29.7f + 0.1f * float(j), 32);
    }
    CollisionTree tree;
    const Image alpha = opaque();
    mesh.build(tree, alpha);
    ASSERT_EQ(depthOf(tree.root), 5) << "the specks split the tree to its limit";

    const Answer answer = shoot(tree, {{30.05f, 29.95f, -10}, {0, 0, 1}});
    EXPECT_TRUE(answer.hit);
    ASSERT_EQ(answer.hitCount, 1);
    EXPECT_NEAR(answer.hits[0].x, 30.05f, 1e-4f);
    EXPECT_NEAR(answer.hits[0].z, 32.0f, 1e-4f);
}

int leavesListing(const CollisionNode& node, int face)
{
    if (node.leaf) {
        return int(std::any_of(node.faces.begin(), node.faces.end(),
                               [&](const FaceRef& ref) { return ref.face == face; }));
    }
    int count = 0;
    for (const auto& child : node.children)
        count += leavesListing(*child, face);
    return count;
}

// A quad in the plane through the root box's centre, which specks above and below split: the
// quad lies in the leaves on both sides of that plane, and a ray crosses both.
TEST(CollisionTreeTest, AFaceListedInSeveralLeavesIsTestedOncePerRay)
{
    TreeMesh mesh;
    mesh.addQuad(0, 0, 8, 8, 0);
    for (int i = 0; i < 6; ++i) {
        mesh.addSpeck(0.1f * float(i), 0.1f, -1.0f);
        mesh.addSpeck(7.9f - 0.1f * float(i), 7.9f, 0.99f);
    }
    CollisionTree tree;
    const Image alpha = opaque();
    mesh.build(tree, alpha);
    ASSERT_FALSE(tree.root.leaf);
    ASSERT_GE(leavesListing(tree.root, 0), 2);

    const Answer answer = shoot(tree, {{2.3f, 1.1f, -5}, {0, 0, 1}});
    EXPECT_EQ(answer.hitCount, 1);
}

TEST(CollisionTreeTest, SegmentsAndHitLimits)
{
    TreeMesh mesh;
    mesh.addQuad(0, 0, 2, 2, 0);
    mesh.addQuad(0, 0, 2, 2, 1);
    CollisionTree tree;
    const Image alpha = opaque();
    mesh.build(tree, alpha);

    struct Case
    {
        const char* name;
        Ray ray;
        int hits;
    };
    const Case cases[] = {
        {"segment ending before the first face", {{0.5f, 0.5f, -1}, {0, 0, 0.99f}, true}, 0},
        {"segment reaching the first face", {{0.5f, 0.5f, -1}, {0, 0, 1.01f}, true}, 1},
        {"the same direction as a ray", {{0.5f, 0.5f, -1}, {0, 0, 0.99f}, false}, 2},
        {"a ray also hits a face behind its origin", {{0.5f, 0.5f, 0.5f}, {0, 0, 1}, false}, 2},
        {"maxHits 1 stops at the first point", {{0.5f, 0.5f, -1}, {0, 0, 1}, false, 1}, 1},
        {"a ray beside the faces", {{3.0f, 0.5f, -1}, {0, 0, 1}, false}, 0},
    };
    for (const Case& c : cases) {
        const Answer answer = shoot(tree, c.ray);
        EXPECT_EQ(answer.hitCount, c.hits) << c.name;
        EXPECT_EQ(answer.hit, c.hits > 0) << c.name;
    }
}

// Alpha picture rows are texel rows: texel row 0 lies at v = 0, the quad's bottom edge here.
TEST(CollisionTreeTest, AlphaWeighsEachHitByTheTexelUnderIt)
{
    TreeMesh mesh;
    mesh.addQuad(0, 0, 2, 2);
    CollisionTree tree;
    Image alpha;
    alpha.create(2, 2, 8);
    alpha.row(0)[0] = 0;
    alpha.row(0)[1] = 255;
    alpha.row(1)[0] = 128;
    alpha.row(1)[1] = 255;
    mesh.build(tree, alpha);

    struct Case
    {
        const char* name;
        float x, y;
        bool hit;
        float transmission;
    };
    const Case cases[] = {
        {"transparent texel", 0.4f, 0.5f, false, 1.0f},
        {"opaque texel", 1.4f, 0.4f, true, 0.0f},
        {"half-transparent texel", 0.4f, 1.4f, true, 1.0f - 128.0f / 255.0f},
    };
    for (const Case& c : cases) {
        const Answer answer = shoot(tree, {{c.x, c.y, -1}, {0, 0, 1}, false, 8, true});
        EXPECT_EQ(answer.hit, c.hit) << c.name;
        EXPECT_EQ(answer.hitCount, c.hit ? 1 : 0) << c.name;
        EXPECT_NEAR(answer.transmission, c.transmission, 1e-5f) << c.name;
    }
    const Answer unweighted = shoot(tree, {{0.4f, 0.5f, -1}, {0, 0, 1}});
    EXPECT_EQ(unweighted.hitCount, 1) << "without useAlpha every face hit counts";
    EXPECT_EQ(unweighted.transmission, 1.0f);
}
