/*
 * Implements the terrain object: loading its levels of detail, building the level-0 collision
 * tree, running the instance table, and driving the sub-mesh pool records that draw each instance.
 * createGeometry must come first, because loadMesh and loadCollisionMesh read the device and
 * folder it stores. Levels should be loaded before instances are made, since an instance gets
 * world matrices, values and records only for the levels that exist at its creation. The pool
 * keeps pointers into each instance's per-level values, so removeInstance takes the records out of
 * the pool before it frees those values. Ray tests move the world ray into the instance's local
 * space and hand it to the collision tree.
 */
#include "engine/objects/object.h"

#include "data/log.h"
#include "engine/camera/camera.h"
#include "engine/common/meshlock.h"
#include "engine/common/release.h"
#include "engine/terrain/terrain.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr int errorLevel = 32;
constexpr int warningLevel = 20;

// D3DXVec3TransformCoord treats the point as having w = 1 and divides the result by its w, so this
// is the full affine (or projective) mapping of a point.
Vec3 transformCoord(const Vec3& point, const D3DXMATRIX& matrix)
{
    D3DXVECTOR3 result;
    const D3DXVECTOR3 in(point.x, point.y, point.z);
    D3DXVec3TransformCoord(&result, &in, &matrix);
    return {result.x, result.y, result.z};
}

// The mesh's vertex positions moved by the matrix; nothing when its buffer cannot be read.
std::vector<Vec3> transformedPositions(ID3DXMesh* mesh, const D3DXMATRIX& matrix)
{
    MeshLock lock(mesh);
    std::vector<Vec3> points;
    if (!lock.vertices)
        return points;
    const auto* vertices = static_cast<const BYTE*>(lock.vertices);
    const size_t stride = mesh->GetNumBytesPerVertex();
    points.resize(size_t(lock.vertexCount));
    for (size_t v = 0; v < points.size(); ++v) {
        Vec3 position;
        // Reads the first three floats of each vertex as its position, which is where the
        // fixed-function vertex format places it; memcpy avoids unaligned or type-punned reads
        // from the byte buffer.
        std::memcpy(&position, vertices + v * stride, sizeof position);
        points[v] = transformCoord(position, matrix);
    }
    return points;
}

// The box widened to hold the points under every rotation about the vertical axis through
// (x, z): x and z reach as far as the farthest point lies from that axis.
void widenForTurning(BoundingBox& box, std::span<const Vec3> points, float x, float z)
{
    // Only the horizontal distance counts, because turning about the vertical axis never changes
    // y. Example: a point at offset (3, 4) from the axis gives reach 5, so x spans x - 5 to x + 5,
    // and z likewise.
    float reach = 0;
    for (const Vec3& p : points)
        reach = std::max(reach, std::hypot(p.x - x, p.z - z));
    box = BoundingBox(Vec3(x - reach, box.minimum.y, z - reach),
                      Vec3(x + reach, box.maximum.y, z + reach));
}

} // namespace

Object::~Object()
{
    // Runs in the reverse order of buildCollisionTree: the tree is cleared before the lock and the
    // mesh copy it was built from are released.
    releaseCollisionTree();
    release(collisionMesh);
}

int Object::update()
{
    return 0;
}

int Object::createGeometry(IDirect3DDevice9* newDevice, const std::string& newFolder,
                           bool withoutRendering)
{
    FUNCTION_LOGGER("createGeometry()");
    // loadMesh and loadCollisionMesh build their paths from folder and load through this device.
    device = newDevice;
    folder = newFolder;
    noRender = withoutRendering;
    return 0;
}

int Object::destroyGeometry()
{
    FUNCTION_LOGGER("destroyGeometry()");
    releaseCollisionTree();
    for (ObjectLevel& level : levels)
        level.release();
    // Clearing the table and zeroing capacity makes the next takeFreeSlot grow it again from the
    // first step.
    instances.clear();
    levelCount = 0;
    firstFree = 0;
    instanceCount = 0;
    capacity = 0;
    growthCount = 0;
    release(collisionMesh);
    return 0;
}

D3DCOLOR Object::getColor(int)
{
    // Opaque white unless a subclass overrides it; createInstance and updateInstanceColors copy
    // the result into every level's colour.
    return 0xFFFFFFFF;
}

int Object::loadMesh(const std::string& file, int* levelIndex)
{
    FUNCTION_LOGGER("loadMesh()");
    *levelIndex = -1;
    if (file.empty())
        return 0;
    // levelCount counts only levels that loaded; a level that fails leaves the count unchanged, so
    // its slot is reused by the next call.
    if (levelCount == maxLevels) {
        LOG_MESSAGE("More than 10 LODs, further levels ignored", warningLevel);
        return 0;
    }
    ObjectLevel& level = levels[size_t(levelCount)];
    const HRESULT result = level.load(device, folder, file);
    if (FAILED(result))
        return result;
    // Only level 0 is ray tested. If its tree cannot be built, the level is undone and levelCount
    // stays 0.
    if (levelCount == 0) {
        if (const int built = buildCollisionTree(); built < 0) {
            level.release();
            return built;
        }
    } else {
        // Higher levels keep their alpha pictures only through their own load; the collision tree
        // reads level 0's pictures alone.
        level.releaseAlphaPictures();
    }
    *levelIndex = levelCount++;
    return 0;
}

int Object::buildCollisionTree()
{
    const ObjectLevel& level = levels[0];
    // The tree reads a system-memory copy in the shared vertex format, which stays locked until
    // releaseCollisionTree.
    if (const HRESULT result = level.mesh->CloneMeshFVF(
            D3DXMESH_SYSTEMMEM, ObjectLevel::vertexFormat, device, &intersectionCopy);
        FAILED(result)) {
        LOG_MESSAGE("Cloning mesh for intersection preparing failed", errorLevel);
        return result;
    }
    intersectionLock = std::make_unique<MeshLock>(intersectionCopy);
    std::vector<const Image*> rangeAlpha;
    for (const D3DXATTRIBUTERANGE& range : level.ranges)
        rangeAlpha.push_back(&level.alphaPictures[range.AttribId]);
    // When the lock yields no buffers, no tree is built and 0 is still returned; intersectInstance
    // and rayBound then report nothing for every instance.
    if (intersectionLock->vertices && intersectionLock->indices)
        collisionTree.build(*intersectionLock, level.ranges, std::move(rangeAlpha));
    return 0;
}

void Object::releaseCollisionTree()
{
    collisionTree.clear();
    intersectionLock.reset();
    release(intersectionCopy);
}

int Object::loadCollisionMesh(const std::string& file)
{
    FUNCTION_LOGGER("loadCollisionMesh()");
    // Released first, so an empty name or any later failure leaves the object with no collision
    // mesh.
    release(collisionMesh);
    if (file.empty())
        return 0;
    ID3DXMesh* loaded = nullptr;
    HRESULT result = D3DXLoadMeshFromXA((folder + "/" + file).c_str(), D3DXMESH_SYSTEMMEM, device,
                                        nullptr, nullptr, nullptr, nullptr, &loaded);
    if (FAILED(result)) {
        LOG_MESSAGE("Load collision mesh from x-file failed", errorLevel);
        return result;
    }
    // Converted to the levels' vertex format so transformedPositions reads positions from the same
    // layout as a level mesh.
    result =
        loaded->CloneMeshFVF(D3DXMESH_SYSTEMMEM, ObjectLevel::vertexFormat, device, &collisionMesh);
    loaded->Release();
    if (FAILED(result)) {
        collisionMesh = nullptr;
        LOG_MESSAGE("Converting collision mesh to default FVF failed", errorLevel);
    }
    return result;
}

bool Object::isInstance(int index) const
{
    return index >= 0 && index < instanceCount && !instances[size_t(index)].free;
}

int Object::takeFreeSlot()
{
    // Slots below firstFree are all in use, so the search starts there. It reuses the lowest freed
    // slot before appending a new one.
    for (int slot = firstFree; slot < instanceCount; ++slot) {
        if (instances[size_t(slot)].free)
            return slot;
    }
    if (instanceCount == capacity) {
        // Grows linearly by tableGrowth: the first growth gives capacity 1000, the next 2000, then
        // 3000. Resizing moves the instances, but each values vector keeps its heap storage, so
        // pool pointers survive.
        capacity = (growthCount + 1) * tableGrowth;
        ++growthCount;
        instances.resize(size_t(capacity));
    }
    return instanceCount++;
}

int Object::addInstance(float x, float z, float scale, float rotationX, float rotationY,
                        float rotationZ, bool setColour, bool computeBox)
{
    const float y = gTerrain->getHeight(x, z);
    return createInstance(x, y, z, scale, rotationX, rotationY, rotationZ, setColour, computeBox);
}

int Object::createInstance(float x, float y, float z, float scale, float rotationX, float rotationY,
                           float rotationZ, bool setColour, bool computeBox)
{
    const int slot = takeFreeSlot();
    ObjectInstance& instance = instances[size_t(slot)];
    instance.free = false;
    instance.box.reset();
    // Sized to the levels loaded now; levels loaded later get no values or records for this
    // instance.
    instance.values.assign(size_t(levelCount), InstanceLevelValues());
    instance.handles.assign(size_t(levelCount), {});
    // forceFull builds the full rotation even for billboard levels, giving computeBox and the
    // collision tree a fixed matrix instead of the camera heading.
    setInstanceTransform(slot, x, y, z, scale, rotationX, rotationY, rotationZ, true);
    // takeFreeSlot returned the first free slot at or above firstFree, so every slot up to and
    // including this one is now in use.
    firstFree = slot + 1;
    // The parameter computeBox hides the member function, so the call goes through this.
    if (computeBox)
        this->computeBox(slot);
    if (setColour) {
        const D3DCOLOR colour = getColor(slot);
        for (InstanceLevelValues& values : instance.values)
            values.colour = colour;
    }
    // Records are registered only when drawing is wanted, a level exists and the global pool is
    // present; otherwise handles stays a list of empty per-level lists.
    if (!noRender && levelCount > 0 && gSubMeshes)
        registerRecords(slot);
    return slot;
}

void Object::computeBox(int index)
{
    ObjectInstance& instance = instances[size_t(index)];
    // The collision mesh takes precedence over level 0's mesh. With neither, the box stays reset
    // by createInstance.
    ID3DXMesh* mesh = collisionMesh ? collisionMesh : levelCount > 0 ? levels[0].mesh : nullptr;
    if (!mesh)
        return;
    // Without a level there is no level-0 matrix: the instance's own full matrix stands in.
    D3DXMATRIX own;
    // With no levels, mesh here can only be the collision mesh, and levels[0] is never read.
    if (levelCount == 0)
        instanceMatrix(index, false, &own, true);
    const D3DXMATRIX& matrix = levelCount > 0 ? instance.values[0].world : own;
    const std::vector<Vec3> points = transformedPositions(mesh, matrix);
    if (points.empty())
        return;
    BoundingBox box;
    box.fromVertices(points);
    // A billboard level 0 is drawn turned toward the camera, so the box must cover every heading.
    // A collision mesh is taken as already fixed in place.
    if (!collisionMesh && levels[0].billboard)
        widenForTurning(box, points, instance.x, instance.z);
    instance.box = box;
}

void Object::registerRecords(int index)
{
    ObjectInstance& instance = instances[size_t(index)];
    for (size_t k = 0; k < instance.values.size(); ++k) {
        ObjectLevel& level = levels[k];
        InstanceLevelValues& values = instance.values[k];
        // One record is reused: each attribute range overwrites the per-range fields before
        // gSubMeshes->add stores it, so handles[k] follows level k's range order.
        SubMesh record;
        record.mesh = level.mesh;
        record.device = device;
        // These point into the instance's values, which is why removeInstance removes the records
        // before it frees the values.
        record.world = &values.world;
        record.fading = &values.fading;
        record.alpha = &values.alpha;
        record.ambient = &values.colour;
        for (int r = 0; r < level.rangeCount(); ++r) {
            const DWORD attribute = level.ranges[size_t(r)].AttribId;
            record.material = &level.materials[attribute];
            record.texture = level.textures[attribute];
            record.centre = &level.centres[size_t(r)];
            record.radius = &level.radii[size_t(r)];
            record.transparencySource = &level.transparencyFlags[size_t(r)];
            record.transparent = level.transparencyFlags[size_t(r)];
            record.subset = attribute;
            instance.handles[k].push_back(gSubMeshes->add(record));
        }
    }
}

void Object::removeInstance(int index)
{
    if (!isInstance(index))
        return;
    ObjectInstance& instance = instances[size_t(index)];
    for (std::vector<SubMeshes::Handle>& levelHandles : instance.handles) {
        for (const SubMeshes::Handle& handle : levelHandles)
            gSubMeshes->remove(handle);
    }
    instance.handles.clear();
    instance.free = true;
    instance.box.reset();
    // Freed only after every record reading these values has been removed from the pool.
    instance.values = {};
    firstFree = std::min(firstFree, index);
    // Trims trailing free slots. Example: slots 0 to 4 with slot 3 free; removing slot 4 drops
    // instanceCount from 5 to 3.
    if (index == instanceCount - 1) {
        while (instanceCount > 0 && instances[size_t(instanceCount - 1)].free)
            --instanceCount;
    }
}

void Object::setInstanceTransform(int index, float x, float y, float z, float scale,
                                  float rotationX, float rotationY, float rotationZ, bool forceFull)
{
    ObjectInstance& instance = instances[size_t(index)];
    instance.x = x;
    instance.y = y;
    instance.z = z;
    instance.scale = scale;
    instance.rotationX = rotationX;
    instance.rotationY = rotationY;
    instance.rotationZ = rotationZ;
    // Updates only the levels the instance has. A billboard level built with forceFull false
    // follows the camera heading of this moment.
    for (size_t k = 0; k < instance.values.size(); ++k)
        instanceMatrix(index, levels[k].billboard, &instance.values[k].world, forceFull);
}

void Object::instanceMatrix(int index, bool billboard, D3DXMATRIX* out, bool forceFull) const
{
    const ObjectInstance& instance = instances[size_t(index)];
    D3DXMATRIX step;
    // D3DX uses row vectors, so factors apply left to right: scale, then rotation (X, Y, Z) or
    // heading, then translation.
    D3DXMatrixScaling(out, instance.scale, instance.scale, instance.scale);
    if (billboard && !forceFull) {
        D3DXMatrixMultiply(out, out, &gCamera->headingMatrix);
    } else {
        D3DXMatrixMultiply(out, out, D3DXMatrixRotationX(&step, instance.rotationX));
        D3DXMatrixMultiply(out, out, D3DXMatrixRotationY(&step, instance.rotationY));
        D3DXMatrixMultiply(out, out, D3DXMatrixRotationZ(&step, instance.rotationZ));
    }
    D3DXMatrixMultiply(out, out, D3DXMatrixTranslation(&step, instance.x, instance.y, instance.z));
}

void Object::updateInstanceColors(int firstSlot, int endSlot)
{
    // endSlot is clamped to instanceCount; free slots keep whatever colour they had.
    for (int slot = firstSlot; slot < std::min(endSlot, instanceCount); ++slot) {
        if (instances[size_t(slot)].free)
            continue;
        const D3DCOLOR colour = getColor(slot);
        for (InstanceLevelValues& values : instances[size_t(slot)].values)
            values.colour = colour;
    }
}

void Object::showLodLevels(int index, int a, int b)
{
    if (!isInstance(index))
        return;
    ObjectInstance& instance = instances[size_t(index)];
    for (int k = 0; k < int(instance.handles.size()); ++k) {
        for (const SubMeshes::Handle& handle : instance.handles[size_t(k)]) {
            // Passing -1 for a or b matches no level, so show(-1, -1) hides every record.
            if (k == a || k == b)
                gSubMeshes->show(handle);
            else
                gSubMeshes->hide(handle);
        }
    }
}

void Object::blendLodLevels(int index, int a, float alphaA, int b, float alphaB)
{
    if (!isInstance(index))
        return;
    ObjectInstance& instance = instances[size_t(index)];
    const auto fade = [&](int level, float alpha) {
        // Out-of-range levels, -1 included, are ignored.
        if (level < 0 || level >= int(instance.values.size()))
            return;
        instance.values[size_t(level)].fading = true;
        instance.values[size_t(level)].alpha = alpha;
        for (const SubMeshes::Handle& handle : instance.handles[size_t(level)])
            gSubMeshes->setTransparent(handle);
    };
    fade(a, alphaA);
    fade(b, alphaB);
    for (int k = 0; k < int(instance.values.size()); ++k) {
        if (k == a || k == b || !instance.values[size_t(k)].fading)
            continue;
        instance.values[size_t(k)].fading = false;
        for (const SubMeshes::Handle& handle : instance.handles[size_t(k)]) {
            // A level that stops fading goes back to the transparency its range was given at load,
            // read through the record's pointer into the level's flags.
            if (*handle->transparencySource)
                gSubMeshes->setTransparent(handle);
            else
                gSubMeshes->setOpaque(handle);
        }
    }
}

bool Object::intersectInstance(int index, RayTest& test) const
{
    if (levelCount == 0 || !collisionTree.isBuilt() || !isInstance(index))
        return false;
    D3DXMATRIX inverse;
    // A singular world matrix, as with a scale of 0, cannot be inverted, so no hit is reported.
    if (!D3DXMatrixInverse(&inverse, nullptr, &instances[size_t(index)].values[0].world))
        return false;
    return intersectInstance(index, inverse, test);
}

bool Object::intersectInstance(int index, const D3DXMATRIX& inverse, RayTest& test) const
{
    if (levelCount == 0 || !collisionTree.isBuilt() || !isInstance(index))
        return false;
    const D3DXMATRIX& world = instances[size_t(index)].values[0].world;
    const Vec3 o = transformCoord(test.origin, inverse);
    // Mapping both the origin and origin + direction keeps the ray parameter. Under an affine
    // inverse, origin + t * direction maps to o + t * (e - o), so a hit at t in local space is the
    // same t in world space.
    const Vec3 e = transformCoord(test.origin + test.direction, inverse);
    // The per-node test flags are reset to the tree's size on every instance; the test is changed,
    // so each concurrent caller needs its own RayTest.
    test.tested.clear(size_t(collisionTree.flagCount()));
    return collisionTree.intersect(world, o, e - o, test);
}

std::optional<BoundingBox> Object::rayBound(int index) const
{
    if (levelCount == 0 || !collisionTree.isBuilt() || !isInstance(index))
        return std::nullopt;
    const BoundingBox& local = collisionTree.root.box;
    std::array<Vec3, 8> corners;
    for (size_t i = 0; i < corners.size(); ++i) {
        // Bit 0 of i picks x, bit 1 picks y, bit 2 picks z. Example: i = 5 gives (max x, min y,
        // max z).
        corners[i] = Vec3((i & 1) ? local.maximum.x : local.minimum.x,
                          (i & 2) ? local.maximum.y : local.minimum.y,
                          (i & 4) ? local.maximum.z : local.minimum.z);
    }
    const ObjectInstance& instance = instances[size_t(index)];
    BoundingBox box;
    if (levels[0].billboard) {
        // Scaled and turned any way about the instance's position.
        float reach = 0;
        for (const Vec3& corner : corners)
            reach = std::max(reach, vec3Length(corner));
        reach *= std::fabs(instance.scale);
        const Vec3 position(instance.x, instance.y, instance.z);
        return BoundingBox(position - Vec3(reach, reach, reach),
                           position + Vec3(reach, reach, reach));
    }
    for (Vec3& corner : corners)
        corner = transformCoord(corner, instance.values[0].world);
    box.fromVertices(corners);
    return box;
}
