// The octree over the faces of an object's level 0 and its ray test, shared by all instances of
// the object: a ray is moved into an instance's own coordinates and walked through the tree. The
// tree reads the locked intersection copy and the alpha pictures its object keeps; both must
// outlive it. Built on one thread; once built, any number of threads may test rays at once.
#pragma once

#include "engine/objects/collisionnode.h"
#include "engine/objects/raytest.h"

#include "d3dx9.h"

#include <span>
#include <vector>

class Image;
class MeshLock;

class CollisionTree
{
public:
    // Builds the tree over every face of the ranges. The lock holds 32-byte vertices (position,
    // normal, one texture coordinate pair) and 16-bit indices; rangeAlpha holds the alpha picture
    // of each range's attribute id.
    void build(const MeshLock& copy, std::span<const D3DXATTRIBUTERANGE> ranges,
               std::vector<const Image*> rangeAlpha);
    // Deletes every node below the root and forgets the copy.
    void clear();
    bool isBuilt() const { return vertices != nullptr; }
    // One more than the highest face index the tree lists: the size of the tested flags.
    int flagCount() const { return testedFlagCount; }

    // The ray from o along d in the object's coordinates; hit points go to test.hits moved back
    // by world. The caller clears test.tested first.
    bool intersect(const D3DXMATRIX& world, const Vec3& o, const Vec3& d, RayTest& test) const;

    CollisionNode root;

private:
    struct Triangle
    {
        Vec3 corners[3];
    };

    Triangle triangle(int face) const;
    D3DXVECTOR2 texCoord(int vertex) const;
    // Lists the candidates that overlap the node's box and splits the node while more than 10 of
    // them have two corners inside it, down to depth 5. Returns the highest face index listed.
    int buildNode(CollisionNode& node, int depth, const std::vector<FaceRef>& candidates);
    bool intersectNode(const CollisionNode& node, const D3DXMATRIX& world, const Vec3& o,
                       const Vec3& d, RayTest& test) const;
    bool intersectLeaf(const CollisionNode& node, const D3DXMATRIX& world, const Vec3& o,
                       const Vec3& d, RayTest& test) const;
    // The alpha of the range's picture at the face's texture coordinate for weights u, v.
    float alphaAt(const FaceRef& ref, float u, float v) const;

    const BYTE* vertices = nullptr;
    const WORD* indices = nullptr;
    std::vector<const Image*> rangeAlpha;
    int testedFlagCount = 0;
};
