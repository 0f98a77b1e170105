// One node of an object's collision octree, in the object's own coordinates. Child i covers the
// half of the box selected by bit 0 of i for x, bit 1 for y and bit 2 for z (set = upper half);
// a leaf has no children and lists the faces it holds. Owned by its parent, the root by the tree.
#pragma once

#include "engine/common/boundingbox.h"

#include <array>
#include <memory>
#include <vector>

// A face of level 0 and the index of the attribute range it belongs to.
struct FaceRef
{
    int face = 0;
    int range = 0;
};

struct CollisionNode
{
    BoundingBox box;
    std::array<std::unique_ptr<CollisionNode>, 8> children;
    bool leaf = true;
    std::vector<FaceRef> faces;
};
