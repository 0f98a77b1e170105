/*
 * Places a static object's instances from positions.txt and sorts those with a box into a quadtree
 * over the terrain; each node holds the instances of every leaf below it and the merge of their
 * boxes. Each update first culls the tree against the camera frustum, the mirror frustum when
 * reflections are on, and the fog distance, marking nodes visible, hidden or mixed. It then picks
 * levels of detail: a whole node gets one level when its distance span fits a level clear of the
 * fade bands, otherwise each instance chooses its own and cross-fades near a boundary. Colours
 * come from sampling the sun's light up each box.
 */
#include "engine/objects/staticterrainobject.h"

#include "data/log.h"
#include "data/settingsfile.h"
#include "engine/camera/camera.h"
#include "engine/common/enginehelpers.h"
#include "engine/config.h"
#include "engine/objects/objects.h"
#include "engine/objects/objectsettings.h"
#include "engine/postprocessing/heightbasedfog.h"
#include "engine/sky/sky.h"
#include "engine/terrain/terrain.h"

#include <algorithm>

namespace {

constexpr int errorLevel = 32;
constexpr int successLevel = 18;
// Width of the band in which two levels cross-fade on each side of their boundary.
constexpr float fadeBand = 4;
// The sun's light is sampled at this many heights up an instance's box.
constexpr int lightSamples = 5;

// Applies change to the node first, then to each child still present, since finishTree may have
// dropped a node's children.
template <class Change> void changeSubtree(InstanceTreeNode& node, const Change& change)
{
    change(node);
    for (const auto& child : node.children) {
        if (child)
            changeSubtree(*child, change);
    }
}

void setSubtreeVisible(InstanceTreeNode& node, int visible)
{
    changeSubtree(node, [visible](InstanceTreeNode& n) { n.visible = visible; });
}

void setSubtreeLevel(InstanceTreeNode& node, int level)
{
    changeSubtree(node, [level](InstanceTreeNode& n) { n.level = level; });
}

float distanceFrom(const BoundingBox& box, const Vec3& point, float* farthest)
{
    float nearest = 0;
    box.distanceTo(point, &nearest);
    box.maxDistanceTo(point, farthest);
    return nearest;
}

} // namespace

int StaticTerrainObject::update()
{
    cullNode(root, gSky->fogEnd + 10);
    updateLevels(root);
    return 0;
}

int StaticTerrainObject::createGeometry(IDirect3DDevice9* newDevice, const std::string& newFolder,
                                        bool withoutRendering)
{
    FUNCTION_LOGGER("createGeometry()");
    if (const int result = Object::createGeometry(newDevice, newFolder, withoutRendering);
        FAILED(result)) {
        LOG_MESSAGE("Creating object base class failed", errorLevel);
        return result;
    }
    if (const int result = loadLevels(); FAILED(result))
        return result;
    addPositions();

    root = InstanceTreeNode();
    // The root ends at size + 1 on both axes, the bound below which addPositions keeps instances.
    root.x1 = root.z1 = gTerrain->size + 1;
    buildTree(root);
    for (int index = 0; index < instanceCount; ++index) {
        // An instance without a box (no level and no collision mesh) can be neither culled nor
        // hit: it stays out of the tree and is never drawn.
        if (instances[size_t(index)].box)
            insertInstance(root, index);
        else
            showLodLevels(index, -1, -1);
    }
    finishTree(root);
    LOG_MESSAGE("Building quad tree OK", successLevel);
    return 0;
}

int StaticTerrainObject::loadLevels()
{
    ObjectSettings settings;
    if (settings.readStatic(folder)) {
        if (!settings.collisionFile.empty())
            loadCollisionMesh(settings.collisionFile);
        // Each loaded level starts at the previous loaded level's maxDistance: maxDistances 50 and
        // 200 give the ranges [0, 50) and [50, 200). A level that yields no index is skipped
        // without moving this boundary.
        float previousMaxDistance = 0;
        for (const ObjectSettings::Level& level : settings.levels) {
            int index = -1;
            // One failing level fails the whole object; the collision mesh's result above is not
            // checked.
            if (const int result = loadMesh(level.file, &index); FAILED(result)) {
                LOG_MESSAGE("Loading object lod failed", errorLevel);
                return result;
            }
            if (index < 0)
                continue;
            ObjectLevel& loaded = levels[size_t(index)];
            loaded.billboard = level.billboard;
            loaded.maxDistance = level.maxDistance;
            loaded.minDistance = previousMaxDistance;
            previousMaxDistance = loaded.maxDistance;
        }
    }
    LOG_MESSAGE("LODs loaded OK", successLevel);
    return 0;
}

void StaticTerrainObject::addPositions()
{
    SettingsFile file;
    const float limit = float(gTerrain->size + 1);
    if (file.open(folder + "/positions.txt", SettingsFile::ModeRead) &&
        file.readGroupBegin("positions")) {
        for (int element = 0; file.readElementBegin(element); ++element) {
            float x = 0, z = 0, rotation = 0, scale = 1;
            file.readFloat("positionX", &x);
            // The file's positionY is the ground-plane z coordinate.
            file.readFloat("positionY", &z);
            file.readFloat("rotationY", &rotation);
            file.readFloat("scale", &scale);
            file.readElementEnd();
            // Only positions inside [0, size + 1) on both axes are kept; the rest are dropped
            // without a message.
            if (x >= 0 && x < limit && z >= 0 && z < limit)
                addInstance(x, z, scale, 0, rotation, 0, false, true);
        }
        file.readGroupEnd();
    }
    LOG_MESSAGE("Adding positions OK", successLevel);
}

void StaticTerrainObject::buildTree(InstanceTreeNode& node)
{
    // Integer halving gives the odd remainder to the upper children: a node from 0 to 1025 splits
    // at 512 into 0..512 and 512..1025. The node is a leaf once the half falls below smallestHalf.
    const int h = (node.x1 - node.x0) / 2;
    node.leaf = h < InstanceTreeNode::smallestHalf;
    if (node.leaf)
        return;
    const int corners[4][4] = {{node.x0, node.z0, node.x0 + h, node.z0 + h},
                               {node.x0 + h, node.z0, node.x1, node.z0 + h},
                               {node.x0, node.z0 + h, node.x0 + h, node.z1},
                               {node.x0 + h, node.z0 + h, node.x1, node.z1}};
    for (int c = 0; c < 4; ++c) {
        auto child = std::make_unique<InstanceTreeNode>();
        child->x0 = corners[c][0];
        child->z0 = corners[c][1];
        child->x1 = corners[c][2];
        child->z1 = corners[c][3];
        buildTree(*child);
        node.children[size_t(c)] = std::move(child);
    }
}

void StaticTerrainObject::insertInstance(InstanceTreeNode& node, int index)
{
    // The index is stored in every node on the path from the root to its leaf, so each node lists
    // all the instances beneath it.
    node.instances.push_back(index);
    if (node.leaf)
        return;
    const ObjectInstance& instance = instances[size_t(index)];
    const int h = (node.x1 - node.x0) / 2;
    // The child number is 1 for the upper x half plus 2 for the upper z half, matching the corner
    // rows: x 600, z 100 in a node from 0 to 1024 goes to child 1.
    const size_t child =
        (instance.x >= float(node.x0 + h) ? 1 : 0) + (instance.z >= float(node.z0 + h) ? 2 : 0);
    insertInstance(*node.children[child], index);
}

void StaticTerrainObject::finishTree(InstanceTreeNode& node)
{
    // A branch holding fewer than two instances drops its children and becomes a leaf, so culling
    // and level choice stop there.
    if (!node.leaf && node.instances.size() < 2) {
        for (auto& child : node.children)
            child.reset();
        node.leaf = true;
    }
    // The box is rebuilt from the instances in a leaf, or from the finished children otherwise; a
    // node with no boxed instance stays without a box and is skipped by culling and by ray visits.
    node.box.reset();
    const auto add = [&node](const std::optional<BoundingBox>& box) {
        if (box)
            node.box = node.box ? node.box->merge(*box) : *box;
    };
    if (node.leaf) {
        for (const int index : node.instances)
            add(instances[size_t(index)].box);
        return;
    }
    for (const auto& child : node.children) {
        finishTree(*child);
        add(child->box);
    }
}

void StaticTerrainObject::cullNode(InstanceTreeNode& node, float visibilityDistance)
{
    if (node.instances.empty() || !node.box)
        return;
    const BoundingBox& box = *node.box;
    int c = gCamera->frustum.classifyBox(box);
    // With reflections on, a node the mirror frustum classes differently is treated as
    // intersecting, so one the camera cannot see but the mirror can is not hidden, and its
    // children are tested.
    if (gConfig && gConfig->subMeshesReflection && gCamera->mirrorFrustum.classifyBox(box) != c) {
        c = Frustum::Intersecting;
    } else if (c == Frustum::Outside) {
        hideNode(node);
        return;
    }
    float farthest = 0;
    const float nearest = distanceFrom(box, gCamera->eye, &farthest);
    if (nearest > visibilityDistance) {
        hideNode(node);
        return;
    }
    // When the node lies entirely inside both the frustum and the distance, the whole subtree is
    // marked visible; the walk is skipped when the node is already 1.
    if (farthest <= visibilityDistance && c == Frustum::Inside) {
        if (node.visible != 1)
            setSubtreeVisible(node, 1);
        return;
    }
    if (node.leaf) {
        node.visible = 1;
        return;
    }
    for (const auto& child : node.children)
        cullNode(*child, visibilityDistance);
    node.visible = -1;
}

void StaticTerrainObject::hideNode(InstanceTreeNode& node)
{
    // Levels are switched off only on the first hide, since a node already at 0 has had its
    // instances cleared. Resetting level to -1 makes showCommonLevel reapply a level once the node
    // reappears.
    if (node.visible != 0) {
        for (const int index : node.instances)
            showLodLevels(index, -1, -1);
    }
    changeSubtree(node, [](InstanceTreeNode& n) {
        n.visible = 0;
        n.level = -1;
    });
}

void StaticTerrainObject::updateLevels(InstanceTreeNode& node)
{
    if (node.instances.empty() || node.visible == 0)
        return;
    if (node.visible == -1) {
        if (!node.leaf) {
            for (const auto& child : node.children)
                updateLevels(*child);
        }
        node.level = -1;
        return;
    }
    float farthest = 0;
    const float nearest = distanceFrom(*node.box, gCamera->eye, &farthest);
    if (const int level = commonLevel(nearest, farthest); level >= 0) {
        showCommonLevel(node, level);
        return;
    }
    if (node.leaf) {
        for (const int index : node.instances)
            updateInstanceLevel(index);
    } else {
        for (const auto& child : node.children)
            updateLevels(*child);
    }
    // -1 means a later frame that finds a common level shows it again, because the instances now
    // hold levels of their own.
    node.level = -1;
}

// The first level that holds the whole distance range away from its fading bands.
int StaticTerrainObject::commonLevel(float nearest, float farthest) const
{
    // With levels [0, 50) and [50, 200), a span from 10 to 40 fits level 0, since 40 < 46; a span
    // from 10 to 48 fits none, so its instances choose one by one. Only the first level has no
    // band at its near end.
    for (int i = 0; i < levelCount; ++i) {
        const ObjectLevel& level = levels[size_t(i)];
        const float start = i == 0 ? level.minDistance : level.minDistance + fadeBand;
        if (start <= nearest && farthest < level.maxDistance - fadeBand)
            return i;
    }
    return -1;
}

void StaticTerrainObject::showCommonLevel(InstanceTreeNode& node, int level)
{
    if (levels[size_t(level)].billboard) {
        for (const int index : node.instances)
            faceCamera(index, level);
    }
    // When the level is unchanged, the instances already show it. Otherwise each instance drops
    // any cross-fade and shows the one level, and the whole subtree records that level.
    if (level == node.level)
        return;
    for (const int index : node.instances) {
        blendLodLevels(index, -1, 1, -1, 1);
        showLodLevels(index, level, -1);
    }
    setSubtreeLevel(node, level);
}

void StaticTerrainObject::updateInstanceLevel(int index)
{
    // The distance is measured from the box centre, and the first level whose [minDistance,
    // maxDistance) holds it wins; no such level hides the instance.
    const float d = vec3Length(instances[size_t(index)].box->centre - gCamera->eye);
    int k = 0;
    while (k < levelCount &&
           !(levels[size_t(k)].minDistance <= d && d < levels[size_t(k)].maxDistance))
        ++k;
    if (k == levelCount) {
        showLodLevels(index, -1, -1);
        return;
    }
    const ObjectLevel& level = levels[size_t(k)];
    if (level.billboard)
        faceCamera(index, k);
    // The neighbour fades in over the last fadeBand units on its side of the boundary.
    const auto fadeWith = [&](int neighbour, float distanceToBoundary) {
        if (levels[size_t(neighbour)].billboard)
            faceCamera(index, neighbour);
        showLodLevels(index, k, neighbour);
        blendLodLevels(index, k, 1, neighbour, 1 - distanceToBoundary / fadeBand);
    };
    // A lower boundary takes precedence over an upper one. With level 1 starting at 50, d = 51
    // blends level 0 at 1 - 1/4 = 0.75 while level 1 stays at 1, and at d = 54 the weight reaches
    // 0. Level 0 has no lower neighbour and the last level no upper one.
    if (k > 0 && d - level.minDistance <= fadeBand) {
        fadeWith(k - 1, d - level.minDistance);
    } else if (level.maxDistance - d <= fadeBand && k + 1 < levelCount) {
        fadeWith(k + 1, level.maxDistance - d);
    } else {
        blendLodLevels(index, -1, 1, -1, 1);
        showLodLevels(index, k, -1);
    }
}

void StaticTerrainObject::faceCamera(int index, int level)
{
    instanceMatrix(index, true, &instances[size_t(index)].values[size_t(level)].world, false);
}

int StaticTerrainObject::destroyGeometry()
{
    Object::destroyGeometry();
    root = InstanceTreeNode();
    return 0;
}

void StaticTerrainObject::visitRayOrder(
    const std::function<void(int, const std::vector<const InstanceTreeNode*>&)>& visit) const
{
    // Visits the tree depth-first in child order, calling visit for each instance of every leaf
    // with the path of nodes from the root to that leaf, so the caller can test each node with
    // nodeMeetsRay. Nodes without instances or without a box are skipped.
    std::vector<const InstanceTreeNode*> path;
    visitNode(root, path, visit);
}

void StaticTerrainObject::visitNode(
    const InstanceTreeNode& node, std::vector<const InstanceTreeNode*>& path,
    const std::function<void(int, const std::vector<const InstanceTreeNode*>&)>& visit) const
{
    if (node.instances.empty() || !node.box)
        return;
    path.push_back(&node);
    if (node.leaf) {
        for (const int index : node.instances)
            visit(index, path);
    } else {
        for (const auto& child : node.children)
            visitNode(*child, path, visit);
    }
    path.pop_back();
}

bool StaticTerrainObject::nodeMeetsRay(const InstanceTreeNode& node, const RayTest& test)
{
    return node.box && node.box->intersectsRay(test.origin, test.direction, test.segmentOnly);
}

D3DCOLOR StaticTerrainObject::getColor(int instance)
{
    const D3DXCOLOR ambient = gSky->getAmbientColor();
    const D3DXCOLOR diffuse = gSky->getDiffuseColor();
    const std::optional<BoundingBox>& box = instances[size_t(instance)].box;
    // An instance without a box is fully lit. The colour moves from ambient to diffuse with the
    // light: light 0.6 gives 0.4 of ambient plus 0.6 of diffuse in each channel, alpha included.
    const float light = box ? lightAlongBox(instance, *box) : 1.0f;
    const auto mix = [light](float shade, float lit) { return shade * (1 - light) + lit * light; };
    return packColor(mix(ambient.r, diffuse.r), mix(ambient.g, diffuse.g),
                     mix(ambient.b, diffuse.b), mix(ambient.a, diffuse.a));
}

// 1 when the sun reaches every sample point, less by a fifth for each one it does not reach;
// objects and the height fog between a point and the sun let part of the light through.
float StaticTerrainObject::lightAlongBox(int instance, const BoundingBox& box) const
{
    const float limit = float(gTerrain->size + 1) - 0.00001f;
    const float x = std::clamp(box.centre.x, 0.00001f, limit);
    const float z = std::clamp(box.centre.z, 0.00001f, limit);
    // Sampling starts halfway between the ground and the box centre and climbs in lightSamples
    // equal steps toward the top, which it never reaches: ground 10, centre 20 and top 30 give
    // samples at 15, 18, 21, 24 and 27.
    float y = (gTerrain->getSmoothHeight(x, z) + box.centre.y) * 0.5f;
    const float step = (box.maximum.y - y) / lightSamples;
    const Vec3 sun = gSky->sun.getPosition();
    float light = 1;
    for (int sample = 0; sample < lightSamples; ++sample) {
        const Vec3 point(x, y, z);
        float passed = 0;
        // Terrain between the sun and the point blocks it fully, so passed stays 0.
        if (gTerrain->isLineFree(sun, point, nullptr, true)) {
            Vec3 hits[10];
            RayTest test;
            test.origin = sun;
            test.direction = point - sun;
            test.maxHits = 10;
            test.hits = hits;
            test.useAlpha = true;
            test.threshold = 0.00001f;
            test.segmentOnly = true;
            // Skipping its own instance keeps the instance from shading itself; the object's other
            // instances still count.
            test.skipObject = this;
            test.skipInstance = instance;
            // intersectRay restarts the transmission, and no hit means nothing is in the way. Fog
            // then reduces what is left: 0.5 through objects and 0.8 through fog let 0.4 pass.
            passed = gObjects->intersectRay(test) ? test.transmission : 1.0f;
            float fog = 1;
            if (gHeightBasedFog && gHeightBasedFog->getTransmission(sun, point - sun, &fog, true))
                passed *= fog;
        }
        // Each sample costs at most a fifth: passed 0.4 takes 0.12 off. The loop ends once almost
        // no light is left.
        light -= (1 - passed) * 0.2f;
        if (light < 0.00001f)
            break;
        y += step;
    }
    return light;
}
