// One node of a static object's instance tree: a square of terrain cells, the instances standing
// in it, the box around them and what the node shows. Owned by its parent; the root by the
// StaticTerrainObject.
#pragma once

#include "engine/common/boundingbox.h"

#include <array>
#include <memory>
#include <optional>
#include <vector>

struct InstanceTreeNode
{
    // Half sides below this make a leaf.
    static constexpr int smallestHalf = 4;

    // The cells x0 <= x < x1, z0 <= z < z1.
    int x0 = 0, z0 = 0, x1 = 0, z1 = 0;
    std::array<std::unique_ptr<InstanceTreeNode>, 4> children;
    // Every instance in the node's area, those of the descendants included.
    std::vector<int> instances;
    // The union of the boxes below; none while no instance has one.
    std::optional<BoundingBox> box;
    bool leaf = true;
    // 1 all visible, 0 all hidden, -1 mixed or not yet culled.
    int visible = -1;
    // The level every instance shows, -1 when none is common.
    int level = -1;
};
