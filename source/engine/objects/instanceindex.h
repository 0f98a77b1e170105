// The index of the static objects' instances for ray tests: a bounding volume hierarchy over the
// world boxes of what each instance's ray test can hit, built once the objects are loaded. A ray
// test visits only the instances near the ray and tests them in the order the objects' own trees
// would, with the same tests, so its answers are those of asking every object in list order.
// Owned by the objects module, which builds it after its objects and clears it before they go;
// the objects and their instances must not change in between. Once built, any number of threads
// may test rays at once.
#pragma once

#include "data/vec3.h"
#include "engine/objects/raytest.h"

#include "d3dx9math.h"

#include <memory>
#include <span>
#include <vector>

class Object;
class StaticTerrainObject;
struct InstanceTreeNode;

class InstanceIndex
{
public:
    // Indexes every instance the static objects among objects can hit, in list order.
    void build(std::span<const std::unique_ptr<Object>> objects);
    void clear();

    // Adds to the test what each object's tree walk adds in list order, skipping what the test
    // says; true when an instance reported a hit. The caller starts the test's hits and
    // transmission.
    bool intersectRay(RayTest& test) const;

private:
    struct Entry
    {
        const StaticTerrainObject* object = nullptr;
        int instance = 0;
        // Into paths: the tree nodes from the object's root down to the instance's leaf.
        int path = 0;
        Vec3 minimum, maximum, centre;
        // The instance's level-0 world matrix when the index was built, and its inverse.
        D3DXMATRIX world;
        D3DXMATRIX inverse;
        bool invertible = false;
    };
    struct Node
    {
        Vec3 minimum, maximum;
        // Into items; an inner node's first child follows it, the second is at secondChild.
        int first = 0, count = 0;
        int secondChild = -1;
    };

    int buildNode(int first, int count);
    // The instance's test, with the inverse kept from the build while its matrix is unchanged.
    bool intersectInstance(const Entry& entry, RayTest& test) const;
    // The instances whose boxes the ray passes, as entry indices in test order.
    void collectCandidates(const RayTest& test, std::vector<int>& candidates) const;

    // In the order the objects' trees test them.
    std::vector<Entry> entries;
    std::vector<std::vector<const InstanceTreeNode*>> paths;
    struct ItemBox
    {
        Vec3 minimum, maximum;
    };

    // Entry indices, grouped by the nodes.
    std::vector<int> items;
    // The boxes of the items in their order, which the walk reads close together.
    std::vector<ItemBox> itemBoxes;
    std::vector<Node> nodes;
    // The largest coordinate of any box, which bounds the rounding of the instances' own tests.
    float extent = 0;
};
