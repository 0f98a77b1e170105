// The base class of the landscape's terrain objects (trees, rocks, houses): a mesh in up to ten
// levels of detail loaded from the object's folder, the table of its instances with their world
// matrices, colours and boxes, their records in the sub-mesh pool, and the collision tree that
// answers ray tests against level 0. The objects module owns the objects; an object owns its
// levels, instances and tree. Used by one thread at a time (the engine's or the lightmap
// generator's); once loaded, intersectInstance may run on several threads at once.
#pragma once

#include "engine/common/meshlock.h"
#include "engine/objects/collisiontree.h"
#include "engine/objects/objectinstance.h"
#include "engine/objects/objectlevel.h"
#include "engine/objects/raytest.h"

#include "d3d9.h"
#include "d3dx9.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class Object
{
public:
    static constexpr int maxLevels = 10;
    static constexpr int tableGrowth = 1000;

    Object() = default;
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    virtual int update();
    // Stores the device, the folder and noRender.
    virtual int createGeometry(IDirect3DDevice9* device, const std::string& folder, bool noRender);
    // Releases levels, instances, the collision tree and the collision mesh. The pool's records
    // are not removed one by one: the pool's own geometry goes in the same destroy sequence.
    virtual int destroyGeometry();
    virtual D3DCOLOR getColor(int instance);

    // Loads the next level from the file (relative to the folder). An empty name, or a file
    // beyond the tenth level, adds nothing and sets *levelIndex to -1.
    int loadMesh(const std::string& file, int* levelIndex);
    // The mesh that instance boxes are made from; an empty name means none. A failure is
    // written to the log and leaves the object without a collision mesh.
    int loadCollisionMesh(const std::string& file);
    // createInstance at the terrain's height at (x, z).
    int addInstance(float x, float z, float scale, float rotationX, float rotationY,
                    float rotationZ, bool setColour, bool computeBox);
    int createInstance(float x, float y, float z, float scale, float rotationX, float rotationY,
                       float rotationZ, bool setColour, bool computeBox);
    void removeInstance(int index);
    void setInstanceTransform(int index, float x, float y, float z, float scale, float rotationX,
                              float rotationY, float rotationZ, bool forceFull);
    // scale x (camera heading for a billboard unless forceFull, else rotation x, y, z) x
    // translation.
    void instanceMatrix(int index, bool billboard, D3DXMATRIX* out, bool forceFull) const;
    // Colours the slots in use from firstSlot to endSlot - 1. Slots of one object may be coloured
    // on several threads at once when getColor only reads.
    void updateInstanceColors(int firstSlot, int endSlot);
    // Shows the records of levels a and b (-1 for none) and hides those of every other level.
    void showLodLevels(int index, int a, int b);
    // Fades levels a and b (-1 for none) with their alphas; every other fading level returns to
    // its records' own lists.
    void blendLodLevels(int index, int a, float alphaA, int b, float alphaB);
    // The ray test against one instance through the collision tree; no hit without a level.
    bool intersectInstance(int index, RayTest& test) const;
    // The same with the inverse of the instance's level-0 world matrix given.
    bool intersectInstance(int index, const D3DXMATRIX& inverse, RayTest& test) const;
    // The world box that holds every point intersectInstance can hit, whichever way a billboard
    // level 0 turns; none when the instance cannot be hit.
    std::optional<BoundingBox> rayBound(int index) const;

    std::array<ObjectLevel, maxLevels> levels;
    int levelCount = 0;
    std::string folder;
    ID3DXMesh* collisionMesh = nullptr;
    IDirect3DDevice9* device = nullptr;
    std::vector<ObjectInstance> instances;
    // Every slot below it is in use.
    int firstFree = 0;
    // One past the highest slot in use.
    int instanceCount = 0;
    int capacity = 0;
    int growthCount = 0;
    bool noRender = false;
    // Level 0's mesh, locked for reading while the collision tree exists.
    ID3DXMesh* intersectionCopy = nullptr;
    std::unique_ptr<MeshLock> intersectionLock;
    CollisionTree collisionTree;

private:
    bool isInstance(int index) const;
    int takeFreeSlot();
    void computeBox(int index);
    void registerRecords(int index);
    int buildCollisionTree();
    void releaseCollisionTree();
};
