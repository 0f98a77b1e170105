/*
 * Builds and owns the landscape's terrain objects. Creation releases what came before, stores the
 * device, and walks the sub-folders of the engine folder's "objects/" in name order, creating a
 * static or dynamic object from each folder's settings type. Once the list is complete it builds
 * the instance index over it and colours every instance in parallel chunks. Updates run over the
 * list in order, and ray tests go through the index. The constructor points gObjects at the
 * module; the destructor releases the objects and then sets gObjects to null.
 */
#include "engine/objects/objects.h"

#include "data/log.h"
#include "engine/common/submeshes.h"
#include "engine/config.h"
#include "engine/objects/dynamicterrainobject.h"
#include "engine/objects/objectsettings.h"
#include "engine/objects/staticterrainobject.h"
#include "generators/orderedworkqueue.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

Objects* gObjects = nullptr;

namespace {

constexpr int errorLevel = 32;
constexpr int successLevel = 18;
// Instances coloured by one worker at a time.
constexpr int colourChunk = 256;

// The sub-folders of the folder, sorted by name so that every machine creates the objects in
// the same order; none when it cannot be listed.
std::vector<std::string> objectFolders(const std::string& folder)
{
    std::vector<std::string> names;
    std::error_code error;
    // The error_code overloads keep a listing failure from throwing: an error while opening or
    // advancing ends the loop, and the names gathered so far are still returned.
    for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
        if (entry->is_directory(error))
            names.push_back(entry->path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

Objects::Objects() : Module("Objects")
{
    gObjects = this;
}

Objects::~Objects()
{
    releaseObjects();
    gObjects = nullptr;
}

int Objects::update()
{
    for (const std::unique_ptr<Object>& object : objects) {
        if (const int result = object->update(); result < 0) {
            LOG_MESSAGE("Updating object failed", errorLevel);
            return result;
        }
    }
    return 0;
}

int Objects::createGeometry(IDirect3DDevice9* newDevice)
{
    if (const int result = createGeometry(newDevice, false); FAILED(result))
        return result;
    // The pool's ready flag is set only after creation has reported success.
    if (gSubMeshes)
        gSubMeshes->ready = true;
    return Module::createGeometry(newDevice);
}

int Objects::createGeometry(IDirect3DDevice9* newDevice, bool staticOnly)
{
    FUNCTION_LOGGER("createGeometry()");
    // What an earlier creation left goes first.
    releaseObjects();
    device = newDevice;
    createObjects(staticOnly);
    LOG_MESSAGE("Terrain objects created OK", successLevel);
    // Success whatever became of single objects: createObjects logs and leaves out each one that
    // fails.
    return 0;
}

int Objects::destroyGeometry()
{
    FUNCTION_LOGGER("destroyGeometry()");
    releaseObjects();
    return Module::destroyGeometry();
}

void Objects::releaseObjects()
{
    // The index, built from this list, is cleared before the objects go; each object releases its
    // own geometry before its pointer drops.
    index.clear();
    for (const std::unique_ptr<Object>& object : objects)
        object->destroyGeometry();
    objects.clear();
}

void Objects::createObjects(bool staticOnly)
{
    const std::string folder = gConfig->engineFolder() + "/objects/";
    for (const std::string& name : objectFolders(folder)) {
        const std::string path = folder + name;
        // readType gives -1 for a folder without a readable type, and createObject creates nothing
        // for it and returns 0, so such a folder is skipped without an error line.
        if (createObject(path, ObjectSettings::readType(path), staticOnly) < 0)
            LOG_MESSAGE("Object " + name + " could not be loaded and is left out", errorLevel);
    }
    // Colouring traces rays through intersectRay, which searches this index, so the index must be
    // built first.
    index.build(objects);
    // Static objects trace the sun through all objects: every object must exist first.
    colourInstances();
}

// An instance's colour depends on the finished objects alone, so the slots are coloured in chunks
// on every worker; progress is shown from this thread, between chunks.
void Objects::colourInstances()
{
    struct Chunk
    {
        Object* object;
        int firstSlot;
    };
    std::vector<Chunk> chunks;
    for (const std::unique_ptr<Object>& object : objects) {
        // One chunk per colourChunk slots: 600 instances give chunks starting at 0, 256 and 512,
        // and each chunk is passed the end firstSlot + colourChunk.
        for (int slot = 0; slot < object->instanceCount; slot += colourChunk)
            chunks.push_back({object.get(), slot});
    }
    const int workers = OrderedWorkQueue::availableWorkers();
    auto lastShown = std::chrono::steady_clock::now();
    OrderedWorkQueue::run(
        int(chunks.size()), workers, 4 * workers,
        [&chunks](int item) {
            const Chunk& chunk = chunks[size_t(item)];
            chunk.object->updateInstanceColors(chunk.firstSlot, chunk.firstSlot + colourChunk);
            return true;
        },
        [&](int item) {
            const auto now = std::chrono::steady_clock::now();
            // lastShown starts at the time of the call, so no line appears before progressInterval
            // has passed; the percent counts the chunks up to this one, so chunk 4 of 10 shows 50
            // %.
            if (showProgress && now - lastShown >= progressInterval) {
                lastShown = now;
                showProgress("Lighting objects " +
                             std::to_string(100 * (item + 1) / int(chunks.size())) + " %");
            }
            return true;
        });
}

int Objects::createObject(const std::string& path, int type, bool staticOnly)
{
    if (type == ObjectSettings::staticType) {
        auto object = std::make_unique<StaticTerrainObject>();
        if (const int result = object->createGeometry(device, path, staticOnly); result < 0) {
            LOG_MESSAGE("Creating static object failed", errorLevel);
            object->destroyGeometry();
            return result;
        }
        // Inserting each static object at the front reverses their name order: folders a (static),
        // b (dynamic) and c (static) give the list c, a, b.
        objects.insert(objects.begin(), std::move(object));
        LOG_MESSAGE("Static object created OK", successLevel);
    } else if (type == ObjectSettings::dynamicType && !staticOnly) {
        auto object = std::make_unique<DynamicTerrainObject>();
        if (const int result = object->createGeometry(device, path, false); result < 0) {
            LOG_MESSAGE("Creating dynamic object failed", errorLevel);
            object->destroyGeometry();
            return result;
        }
        objects.push_back(std::move(object));
        LOG_MESSAGE("Dynamic object created OK", successLevel);
    }
    // Any other type, and a dynamic type with staticOnly, creates nothing and counts as success.
    return 0;
}

bool Objects::intersectRay(RayTest& test) const
{
    test.transmission = 1;
    test.hitCount = 0;
    return index.intersectRay(test);
}
