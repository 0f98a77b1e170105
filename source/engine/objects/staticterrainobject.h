// A terrain object whose instances stand where the objects page placed them ("positions.txt"):
// its levels of detail and collision mesh come from "settings.txt", its instances sit in a quad
// tree over the terrain that hides what lies outside the view or beyond the visibility distance
// and picks each instance's level, cross-fading near the level boundaries. The only kind of
// object that blocks rays (through the objects module's index); its instances are lit by tracing
// towards the sun. Owned by the objects module; one thread at a time.
#pragma once

#include "engine/objects/instancetreenode.h"
#include "engine/objects/object.h"

#include <functional>
#include <vector>

class StaticTerrainObject : public Object
{
public:
    StaticTerrainObject() = default;

    // Culls the tree for the camera, then chooses the levels. Returns 0.
    int update() override;
    // Loads the levels and the collision mesh, places the instances and builds the tree.
    int createGeometry(IDirect3DDevice9* device, const std::string& folder, bool noRender) override;
    int destroyGeometry() override;
    // The sky's ambient and sun colours mixed by how much of the light on the line from the sun
    // to five points up the instance's box gets through; the sun colour for an instance without
    // a box.
    D3DCOLOR getColor(int instance) override;

    const InstanceTreeNode& tree() const { return root; }

    // Calls visit(instance, path) for every instance in the tree, in the order a ray walking the
    // tree tests them: children in order, each leaf's list in order. The path holds the nodes from
    // the root down to the instance's leaf.
    void visitRayOrder(
        const std::function<void(int, const std::vector<const InstanceTreeNode*>&)>& visit) const;
    // Whether a ray walking down the tree enters the node: its box meets the ray.
    static bool nodeMeetsRay(const InstanceTreeNode& node, const RayTest& test);

private:
    int loadLevels();
    void addPositions();
    void buildTree(InstanceTreeNode& node);
    void insertInstance(InstanceTreeNode& node, int index);
    void finishTree(InstanceTreeNode& node);
    void cullNode(InstanceTreeNode& node, float visibilityDistance);
    void hideNode(InstanceTreeNode& node);
    void updateLevels(InstanceTreeNode& node);
    int commonLevel(float nearest, float farthest) const;
    void showCommonLevel(InstanceTreeNode& node, int level);
    void updateInstanceLevel(int index);
    void faceCamera(int index, int level);
    void visitNode(
        const InstanceTreeNode& node, std::vector<const InstanceTreeNode*>& path,
        const std::function<void(int, const std::vector<const InstanceTreeNode*>&)>& visit) const;
    float lightAlongBox(int instance, const BoundingBox& box) const;

    InstanceTreeNode root;
};
