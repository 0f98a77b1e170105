// The quad tree over the square grid of tiles of one scene module (terrain, sea or rivers): which
// tiles are seen in which of the 3 x 3 drawn copies of the landscape, with each copy's world
// matrix and cull mode. Owned by its module; it keeps pointers to the tiles and owns only its
// nodes. GUI thread only.
#pragma once

#include "engine/common/cullingview.h"
#include "engine/common/frustum.h"
#include "engine/common/quadtreeitem.h"
#include "engine/common/quadtreenode.h"

#include "d3dx9math.h"

#include <array>
#include <set>
#include <span>

class QuadTree
{
public:
    static constexpr int copyCount = 9;
    // Copy 4 is the real landscape; copy k lies in row k / 3 (along z), column k % 3 (along x).
    static constexpr int middleCopy = 4;

    // Discards the old tree and sorts the n x n items (row after row) of a landscape size units
    // wide. Refuses, with a log line and an empty tree, a side that is not a power of two, an
    // item count other than n x n and null items.
    bool build(std::span<QuadTreeItem* const> items, int n, int size, bool repeat, bool mirrored);
    // Recomputes which items each copy shows, for the camera and, with the configuration's
    // terrainReflection switch on, for its mirror image too.
    void updateVisible(const CullingView& view);
    // False for every copy but the middle one while repeat is off.
    bool isVisible(const QuadTreeItem* item, int copy) const;
    bool isVisibleInAnyCopy(const QuadTreeItem* item) const;
    // D3DCULL_CCW, or D3DCULL_CW for the copies mirrored in one axis only.
    int cullModeForCopy(int copy) const;
    // The copies around the middle one are mirror images; false until the first build.
    bool isMirrored() const { return mirrored; }

    // World transform of each copy; those of the outer copies are set only while repeat is on.
    std::array<D3DXMATRIX, copyCount> copyMatrices{};

private:
    using ItemSet = std::set<const QuadTreeItem*>;

    void setupCopies(int size);
    static void clearNode(QuadTreeNode* node);
    static void split(QuadTreeNode* node);
    void cullView(const ViewPoint& viewPoint, const CullingView& view, int copy);
    void cullNode(const QuadTreeNode& node, const Frustum& frustum, const Vec3& eye,
                  float distanceLimit, int copy);
    void insert(const QuadTreeItem* item, int copy);

    QuadTreeNode root;
    bool repeat = false;
    bool mirrored = false;
    std::array<ItemSet, copyCount> visible;
    ItemSet visibleInAnyCopy;
};
