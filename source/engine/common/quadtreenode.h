// One node of the quad tree: the items of its square grid in row order, their box, and for an
// inner node the four quadrants it owns.
#pragma once

#include "engine/common/boundingbox.h"
#include "engine/common/quadtreeitem.h"

#include <array>
#include <memory>
#include <vector>

struct QuadTreeNode
{
    // Quadrants: 0 the first rows and columns, 1 the first rows and last columns, 2 the last rows
    // and first columns, 3 the rest. Present only when leaf is false.
    std::array<std::unique_ptr<QuadTreeNode>, 4> children;
    // Every item below the node, in the row order of its grid.
    std::vector<QuadTreeItem*> items;
    BoundingBox box;
    // Items per row of the node's grid.
    int side = 0;
    bool leaf = true;
};
