// The objects module: creates a static or dynamic terrain object for every object folder of the
// landscape's "engine/objects", updates and destroys them, and answers ray tests against all of
// them. Its objects draw through the sub-mesh pool, whose drawing it switches on. Owned by the
// engine, or by the lightmap generator for static objects without rendering; reached through
// gObjects, which designates the module constructed last. One thread at a time, except that ray
// tests may run on several threads at once, and the instances are coloured on every core.
#pragma once

#include "engine/module.h"
#include "engine/objects/instanceindex.h"
#include "engine/objects/object.h"
#include "engine/objects/raytest.h"

#include <chrono>
#include <memory>
#include <string>
#include <vector>

class Objects : public Module
{
public:
    Objects();
    ~Objects() override;

    // Updates every object in list order; the first failure is returned.
    int update() override;
    // All objects; on success the pool starts drawing.
    int createGeometry(IDirect3DDevice9* device) override;
    int destroyGeometry() override;

    // Creates the objects of the configuration's engine folder, dynamic ones only without
    // staticOnly, and colours their instances.
    int createGeometry(IDirect3DDevice9* device, bool staticOnly);
    // The folders in name order; static objects go to the front of the list, dynamic ones to
    // the back. An object that cannot be loaded is left out with an error line naming its
    // folder, so that one damaged object does not take all the others with it.
    void createObjects(bool staticOnly);
    // Starts the test afresh (transmission 1, no hits) and tests the instances near the ray in
    // the objects' list order until the hits are full or the transmission has fallen below the
    // threshold. True on any hit. Any number of threads may test at once.
    bool intersectRay(RayTest& test) const;

    // The shortest time between two progress lines of a long colouring.
    std::chrono::steady_clock::duration progressInterval = std::chrono::seconds(2);

    // Owned; static objects first.
    std::vector<std::unique_ptr<Object>> objects;

private:
    int createObject(const std::string& path, int type, bool staticOnly);
    void releaseObjects();
    // Colours every instance on every core, and says how far it is every progressInterval.
    void colourInstances();

    IDirect3DDevice9* device = nullptr;
    InstanceIndex index;
};

extern Objects* gObjects;
