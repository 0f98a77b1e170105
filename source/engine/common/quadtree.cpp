/*
 * Sorts a square grid of tiles into a tree of bounding boxes and, each frame, culls it for up to
 * nine copies of the landscape. build sets the copy matrices, empties the old tree and visible
 * sets, then splits the items recursively. updateVisible moves the viewer into each copy's local
 * frame, so the tiles' own boxes are tested unchanged.
 */
#include "engine/common/quadtree.h"

#include "data/log.h"
#include "engine/config.h"

#include "d3d9types.h"

#include <string>

namespace {

bool isPowerOfTwo(int n)
{
    // n & (n - 1) clears the lowest set bit, so the result is zero only when a single bit is set:
    // 8 & 7 = 0, but 6 & 5 = 4.
    return n > 0 && (n & (n - 1)) == 0;
}

} // namespace

bool QuadTree::build(std::span<QuadTreeItem* const> items, int n, int size, bool repeat,
                     bool mirrored)
{
    this->repeat = repeat;
    this->mirrored = mirrored;
    setupCopies(size);

    // The old items may be gone already: the tree never keeps them past a new build.
    clearNode(&root);
    for (ItemSet& set : visible)
        set.clear();
    visibleInAnyCopy.clear();

    // The size_t casts keep n x n from overflowing int. An n of 0 fails even with an empty span.
    bool itemsValid = isPowerOfTwo(n) && items.size() == size_t(n) * size_t(n);
    for (const QuadTreeItem* item : items)
        itemsValid = itemsValid && item != nullptr;
    if (!itemsValid) {
        LOG_MESSAGE("Quad tree needs a power-of-two side and n x n items, got side " +
                        std::to_string(n) + " and " + std::to_string(items.size()) + " items",
                    32);
        return false;
    }

    root.items.assign(items.begin(), items.end());
    root.side = n;
    split(&root);
    return true;
}

void QuadTree::setupCopies(int size)
{
    // The middle copy is the identity even without repeat, since updateVisible always culls it.
    D3DXMatrixIdentity(&copyMatrices[middleCopy]);
    if (!repeat)
        return;
    const float s = float(size);
    for (int copy = 0; copy < copyCount; ++copy) {
        if (copy == middleCopy)
            continue;
        // With size 100 and no mirroring, copy 0 (row 0, column 0) is translated by (-100, 0,
        // -100) and copy 5 (row 1, column 2) by (100, 0, 0).
        const int row = copy / 3, column = copy % 3;
        if (!mirrored) {
            D3DXMatrixTranslation(&copyMatrices[copy], float(column - 1) * s, 0,
                                  float(row - 1) * s);
            continue;
        }
        // Column 0 mirrors in x = 0, column 2 in x = size; rows likewise in z.
        D3DXMATRIX alongX, alongZ;
        D3DXMatrixIdentity(&alongX);
        D3DXMatrixIdentity(&alongZ);
        if (column != 1) {
            const D3DXPLANE plane(1, 0, 0, column == 0 ? 0 : -s);
            D3DXMatrixReflect(&alongX, &plane);
        }
        if (row != 1) {
            const D3DXPLANE plane(0, 0, 1, row == 0 ? 0 : -s);
            D3DXMatrixReflect(&alongZ, &plane);
        }
        D3DXMatrixMultiply(&copyMatrices[copy], &alongX, &alongZ);
    }
}

void QuadTree::clearNode(QuadTreeNode* node)
{
    for (std::unique_ptr<QuadTreeNode>& child : node->children)
        child.reset();
    node->items.clear();
    node->box = BoundingBox();
    node->side = 0;
    node->leaf = true;
}

void QuadTree::split(QuadTreeNode* node)
{
    // A node with one item is a leaf with that tile's box. With a power-of-two side, every split
    // ends in single tiles.
    if (node->items.size() <= 1) {
        node->leaf = true;
        if (!node->items.empty())
            node->box = *node->items.front()->getBoundingBox();
        return;
    }

    const int half = node->side / 2;
    node->leaf = false;
    for (std::unique_ptr<QuadTreeNode>& child : node->children) {
        child = std::make_unique<QuadTreeNode>();
        child->side = half;
    }
    int column = 0, row = 0;
    for (QuadTreeItem* item : node->items) {
        // Items arrive row after row. For example, with side 4 and half 2, the item at row 3,
        // column 1 goes to child 0 + 2 x 1 = 2.
        node->children[size_t(column / half + 2 * (row / half))]->items.push_back(item);
        if (++column == node->side) {
            column = 0;
            ++row;
        }
    }
    for (std::unique_ptr<QuadTreeNode>& child : node->children)
        split(child.get());
    // The node's box is computed only after the children are split, so each child's box is already
    // final.
    node->box = node->children[0]
                    ->box.merge(node->children[1]->box)
                    .merge(node->children[2]->box)
                    .merge(node->children[3]->box);
}

void QuadTree::updateVisible(const CullingView& view)
{
    visibleInAnyCopy.clear();
    // Without a configuration object, no mirror view is culled.
    const bool withMirror = gConfig && gConfig->terrainReflection;
    for (int copy = 0; copy < copyCount; ++copy) {
        if (!repeat && copy != middleCopy)
            continue;
        visible[size_t(copy)].clear();
        cullView(view.camera, view, copy);
        if (withMirror)
            cullView(view.mirror, view, copy);
    }
}

// Brings the viewer into the tree's own coordinates for the copy, then culls the whole tree.
void QuadTree::cullView(const ViewPoint& viewPoint, const CullingView& view, int copy)
{
    const D3DXMATRIX& copyMatrix = copyMatrices[size_t(copy)];
    Frustum frustum;
    D3DXVECTOR3 eye;
    if (mirrored) {
        // A mirrored copy matrix is its own inverse.
        D3DXMATRIX copyView;
        // Putting the copy matrix before the view takes tile-local points through the copy's
        // placement into view space, so the frustum is built in local coordinates.
        D3DXMatrixMultiply(&copyView, &copyMatrix, &viewPoint.view);
        frustum.build(copyView, view.projection);
        D3DXVec3TransformCoord(&eye, &viewPoint.eye, &copyMatrix);
    } else {
        D3DXMATRIX inverse, localView;
        // Unmirrored copies are translations, so the local view keeps the camera's forward and up
        // vectors and moves only the eye.
        D3DXMatrixInverse(&inverse, nullptr, &copyMatrix);
        D3DXVec3TransformCoord(&eye, &viewPoint.eye, &inverse);
        const D3DXVECTOR3 at = eye + viewPoint.forward;
        D3DXMatrixLookAtLH(&localView, &eye, &at, &viewPoint.up);
        frustum.build(localView, view.projection);
    }
    cullNode(root, frustum, Vec3(eye.x, eye.y, eye.z), view.distanceLimit, copy);
}

// A node wholly inside the frustum and the distance limit adds its whole list at once; only
// straddling nodes are descended.
void QuadTree::cullNode(const QuadTreeNode& node, const Frustum& frustum, const Vec3& eye,
                        float distanceLimit, int copy)
{
    const int classification = frustum.classifyBox(node.box);
    if (classification == Frustum::Outside)
        return;
    float distance = 0, farthest = 0;
    // distance is measured to the box's nearest point and farthest to its most distant one. A node
    // beyond the limit even at its nearest point is dropped.
    node.box.distanceTo(eye, &distance);
    node.box.maxDistanceTo(eye, &farthest);
    if (distance > distanceLimit)
        return;
    // A leaf adds its item even when it straddles the frustum or the limit.
    if ((classification == Frustum::Inside && farthest <= distanceLimit) || node.leaf) {
        for (const QuadTreeItem* item : node.items)
            insert(item, copy);
        return;
    }
    for (const std::unique_ptr<QuadTreeNode>& child : node.children)
        cullNode(*child, frustum, eye, distanceLimit, copy);
}

void QuadTree::insert(const QuadTreeItem* item, int copy)
{
    visible[size_t(copy)].insert(item);
    visibleInAnyCopy.insert(item);
}

bool QuadTree::isVisible(const QuadTreeItem* item, int copy) const
{
    if (copy < 0 || copy >= copyCount || (!repeat && copy != middleCopy))
        return false;
    return visible[size_t(copy)].contains(item);
}

bool QuadTree::isVisibleInAnyCopy(const QuadTreeItem* item) const
{
    return visibleInAnyCopy.contains(item);
}

int QuadTree::cullModeForCopy(int copy) const
{
    // With mirroring, the odd copies are the four edge copies, each reflected in one axis. This
    // reverses triangle winding and so the cull mode. Corner copies are reflected twice and keep
    // their winding.
    return mirrored && copy % 2 == 1 ? D3DCULL_CW : D3DCULL_CCW;
}
