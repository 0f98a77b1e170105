// The arguments and running state of one ray test against terrain objects: the ray or segment in
// world space, the caller's hit buffer, the transmission so far and the instance that must not
// shadow itself. Owned by the caller for the length of one test, on the caller's thread.
#pragma once

#include "data/vec3.h"
#include "engine/objects/testedfaces.h"

#include <vector>

class Object;

struct RayTest
{
    // No more hits are looked for once this holds.
    bool finished() const { return hitCount >= maxHits || transmission < threshold; }

    Vec3 origin;
    // With segmentOnly the segment ends at origin + direction.
    Vec3 direction;
    int maxHits = 0;
    // The caller's buffer of maxHits points; receives the world hit points in the order found.
    Vec3* hits = nullptr;
    int hitCount = 0;
    // Weigh each face hit by the texture alpha at the hit point.
    bool useAlpha = false;
    // Light passed so far, 1 for everything.
    float transmission = 1;
    float threshold = 0;
    bool segmentOnly = false;
    // The instance not to test; skipInstance -1 skips the whole object.
    const Object* skipObject = nullptr;
    int skipInstance = -1;
    TestedFaces tested;
    // The objects index's list of instances near the ray, kept so that repeated tests allocate
    // once.
    std::vector<int> candidates;
};
