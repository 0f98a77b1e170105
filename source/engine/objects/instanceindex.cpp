/*
 * Indexes the instances of every static terrain object in a binary tree of boxes, so that a ray is
 * tested only against instances whose boxes it meets. build walks each object's instances in that
 * object's ray order and records for each one its box, its path through the object's own instance
 * tree, and its world matrix with the inverse; then it splits the entries at the median of their
 * centres. intersectRay collects candidates from the tree, sorts them back into build order, lets
 * PathCheck reject those whose object tree the ray does not reach, and tests the rest against
 * instance geometry.
 */
#include "engine/objects/instanceindex.h"

#include "engine/objects/staticterrainobject.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

// Nodes with at most this many entries stay leaves and test their entries' boxes directly.
constexpr int leafSize = 4;
// Far above the float rounding of transforming a ray into an instance's coordinates and of the
// triangle test there: a ray that misses a box grown by this share of the coordinates' size
// cannot hit what lies inside it.
constexpr float roundingShare = 1e-5f;

float component(const Vec3& v, int axis)
{
    return axis == 0 ? v.x : axis == 1 ? v.y : v.z;
}

float largestMagnitude(const Vec3& v)
{
    return std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)});
}

Vec3 lower(const Vec3& a, const Vec3& b)
{
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)};
}

Vec3 upper(const Vec3& a, const Vec3& b)
{
    return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)};
}

// The ray's line, or with segment its points from origin to origin + direction, against the box
// grown by margin on every side.
struct GrownRay
{
    bool meets(const Vec3& minimum, const Vec3& maximum) const
    {
        // A slab test: nearest and farthest bound the ray's parameter, from 0 to 1 for a segment
        // and unbounded for a line, and each axis narrows them. For origin 0, direction (2, 0, 0)
        // and a box from 1 to 3 in x, the x slab gives 0.5 to 1.5, narrowed to 0.5 to 1.
        float nearest = segment ? 0 : -std::numeric_limits<float>::infinity();
        float farthest = segment ? 1 : std::numeric_limits<float>::infinity();
        for (int axis = 0; axis < 3; ++axis) {
            const float o = component(origin, axis), d = component(direction, axis);
            const float low = component(minimum, axis) - margin;
            const float high = component(maximum, axis) + margin;
            // A ray parallel to a slab meets it only if its origin lies between the slab's faces.
            if (d == 0) {
                if (o < low || o > high)
                    return false;
                continue;
            }
            const float reciprocal = component(inverseDirection, axis);
            float enter = (low - o) * reciprocal, leave = (high - o) * reciprocal;
            if (enter > leave)
                std::swap(enter, leave);
            nearest = std::max(nearest, enter);
            farthest = std::min(farthest, leave);
            if (nearest > farthest)
                return false;
        }
        return true;
    }

    Vec3 origin, direction, inverseDirection;
    bool segment = false;
    float margin = 0;
};

GrownRay grownRay(const RayTest& test, float extent)
{
    // Zero components get reciprocal 0; meets never reads them, because it handles d == 0
    // separately.
    const auto reciprocal = [](float d) { return d != 0 ? 1 / d : 0.0f; };
    GrownRay ray{test.origin, test.direction,
                 Vec3(reciprocal(test.direction.x), reciprocal(test.direction.y),
                      reciprocal(test.direction.z)),
                 test.segmentOnly, 0};
    // size is the largest coordinate involved, from either ray end or any box. With origin (100,
    // 0, 0), direction (0, 0, 10) and extent 50, size is 101 and the margin about 0.001.
    const float size = 1 + std::max({largestMagnitude(test.origin),
                                     largestMagnitude(test.origin + test.direction), extent});
    ray.margin = roundingShare * size;
    // Beyond the segment the rounding of the direction grows with the distance along it.
    if (!test.segmentOnly) {
        const float length = largestMagnitude(test.direction);
        // For a line, the margin grows with size divided by the direction's length: in that
        // example, length 10 multiplies it by 21.2, to about 0.021. A zero direction gives an
        // infinite margin, so every box meets the ray.
        ray.margin = length > 0 ? ray.margin * (1 + 2 * size / length)
                                : std::numeric_limits<float>::infinity();
    }
    return ray;
}

// Whether a ray walking down an object's instance tree reaches the leaf at the end of a path.
// Candidates in test order come leaf by leaf and share the nodes near the root, so each node is
// tested once while its paths follow each other.
class PathCheck
{
public:
    explicit PathCheck(const RayTest& test) : test(test) {}

    bool reaches(const std::vector<const InstanceTreeNode*>& path)
    {
        // Counts the leading nodes this path shares with the previous one, compared by address;
        // previous points into the index's paths, which do not change during a test.
        size_t shared = 0;
        if (previous) {
            while (shared < path.size() && shared < previous->size() &&
                   path[shared] == (*previous)[shared])
                ++shared;
        }
        previous = &path;
        // Shared nodes before firstMissed are known to meet the ray. If the previous path missed
        // inside the shared part, this path misses too with no test; otherwise testing resumes at
        // the first unshared node. After [A, B, C] missed at C, the path [A, B, D] tests only D.
        if (firstMissed < shared)
            return false;
        firstMissed = shared;
        while (firstMissed < path.size() &&
               StaticTerrainObject::nodeMeetsRay(*path[firstMissed], test))
            ++firstMissed;
        return firstMissed == path.size();
    }

private:
    const RayTest& test;
    const std::vector<const InstanceTreeNode*>* previous = nullptr;
    // The first node of the previous path that the ray misses; its length when none is.
    size_t firstMissed = 0;
};

} // namespace

void InstanceIndex::clear()
{
    entries.clear();
    paths.clear();
    items.clear();
    itemBoxes.clear();
    nodes.clear();
    extent = 0;
}

void InstanceIndex::build(std::span<const std::unique_ptr<Object>> objects)
{
    clear();
    for (const std::unique_ptr<Object>& object : objects) {
        // Only static terrain objects enter the index; every other object is skipped.
        const auto* staticObject = dynamic_cast<const StaticTerrainObject*>(object.get());
        if (!staticObject)
            continue;
        staticObject->visitRayOrder([&](int instance,
                                        const std::vector<const InstanceTreeNode*>& path) {
            const std::optional<BoundingBox> box = staticObject->rayBound(instance);
            // Instances without a ray bound are never candidates.
            if (!box)
                return;
            // Consecutive instances of one object with an equal path share a single stored path.
            if (paths.empty() || entries.empty() || entries.back().object != staticObject ||
                paths.back() != path)
                paths.push_back(path);
            Entry entry;
            entry.object = staticObject;
            entry.instance = instance;
            entry.path = int(paths.size()) - 1;
            entry.minimum = box->minimum;
            entry.maximum = box->maximum;
            entry.centre = box->centre;
            // The world matrix and its inverse are snapshots; intersectInstance compares the
            // current matrix with this one to tell whether the inverse still holds.
            entry.world = staticObject->instances[size_t(instance)].values[0].world;
            entry.invertible = D3DXMatrixInverse(&entry.inverse, nullptr, &entry.world);
            entries.push_back(entry);
            // extent, the largest box coordinate, feeds the margin of every ray.
            extent =
                std::max({extent, largestMagnitude(box->minimum), largestMagnitude(box->maximum)});
        });
    }
    items.resize(entries.size());
    // items starts as the identity and buildNode reorders it; entries keep build order, the order
    // candidates are later sorted back into.
    for (size_t i = 0; i < items.size(); ++i)
        items[i] = int(i);
    if (!entries.empty())
        buildNode(0, int(entries.size()));
    // itemBoxes follows item order, so a leaf reads its boxes side by side.
    itemBoxes.reserve(items.size());
    for (const int item : items)
        itemBoxes.push_back({entries[size_t(item)].minimum, entries[size_t(item)].maximum});
}

int InstanceIndex::buildNode(int first, int count)
{
    // Each node is pushed before its children, so nodes lie in preorder and a node's first child
    // is always the next node.
    const int index = int(nodes.size());
    nodes.push_back({});
    Vec3 minimum = entries[size_t(items[size_t(first)])].minimum;
    Vec3 maximum = entries[size_t(items[size_t(first)])].maximum;
    Vec3 lowestCentre = entries[size_t(items[size_t(first)])].centre;
    Vec3 highestCentre = lowestCentre;
    for (int i = first; i < first + count; ++i) {
        const Entry& entry = entries[size_t(items[size_t(i)])];
        minimum = lower(minimum, entry.minimum);
        maximum = upper(maximum, entry.maximum);
        lowestCentre = lower(lowestCentre, entry.centre);
        highestCentre = upper(highestCentre, entry.centre);
    }
    nodes[size_t(index)] = {minimum, maximum, first, count, -1};
    if (count <= leafSize)
        return index;
    const Vec3 spread = highestCentre - lowestCentre;
    // Splits along the axis where the centres spread widest; ties go to x, then y.
    const int axis = spread.x >= spread.y && spread.x >= spread.z ? 0
                     : spread.y >= spread.z                       ? 1
                                                                  : 2;
    const int half = count / 2;
    const auto begin = items.begin() + first;
    // nth_element puts the smaller half of the centres first, so 9 entries split into 4 and 5,
    // both leaves.
    std::nth_element(begin, begin + half, begin + count, [&](int a, int b) {
        return component(entries[size_t(a)].centre, axis) <
               component(entries[size_t(b)].centre, axis);
    });
    buildNode(first, half);
    const int second = buildNode(first + half, count - half);
    // Written through the index after the recursion, because the calls above may reallocate nodes.
    nodes[size_t(index)].secondChild = second;
    return index;
}

void InstanceIndex::collectCandidates(const RayTest& test, std::vector<int>& candidates) const
{
    candidates.clear();
    if (nodes.empty())
        return;
    const GrownRay ray = grownRay(test, extent);
    // Each popped inner node pushes its two children, leaving at most one pending child per level;
    // median splits keep the depth near log2 of the entry count, well within 64.
    std::array<int, 64> stack;
    int depth = 0;
    stack[size_t(depth++)] = 0;
    while (depth > 0) {
        const Node& node = nodes[size_t(stack[size_t(--depth)])];
        // A node's box is the union of its entries' boxes, so missing the node rules out every
        // entry below it.
        if (!ray.meets(node.minimum, node.maximum))
            continue;
        if (node.secondChild < 0) {
            for (int i = node.first; i < node.first + node.count; ++i) {
                const ItemBox& box = itemBoxes[size_t(i)];
                if (ray.meets(box.minimum, box.maximum))
                    candidates.push_back(items[size_t(i)]);
            }
            continue;
        }
        stack[size_t(depth++)] = node.secondChild;
        // The first child is pushed last, so it is popped first.
        stack[size_t(depth++)] = int(&node - nodes.data()) + 1;
    }
    // Tree order scatters the entries; sorting restores build order, so PathCheck sees shared
    // paths one after another.
    std::sort(candidates.begin(), candidates.end());
}

bool InstanceIndex::intersectRay(RayTest& test) const
{
    collectCandidates(test, test.candidates);
    PathCheck pathCheck(test);
    bool hit = false;
    for (const int candidate : test.candidates) {
        // Stops as soon as the test reports itself finished.
        if (test.finished())
            break;
        const Entry& entry = entries[size_t(candidate)];
        // skipInstance -1 skips every instance of skipObject.
        if (entry.object == test.skipObject &&
            (test.skipInstance == -1 || test.skipInstance == entry.instance))
            continue;
        // Skips the instance when the ray misses a node on its path through its object's own tree.
        if (!pathCheck.reaches(paths[size_t(entry.path)]))
            continue;
        // hit comes after the call, so every remaining candidate is still tested.
        hit = intersectInstance(entry, test) || hit;
    }
    return hit;
}

// A billboard's matrix turns with the camera after the build; the others stay as they were.
bool InstanceIndex::intersectInstance(const Entry& entry, RayTest& test) const
{
    const D3DXMATRIX& world = entry.object->instances[size_t(entry.instance)].values[0].world;
    // A changed matrix makes the cached inverse stale, so the object's test without it is used.
    if (std::memcmp(&world, &entry.world, sizeof world) != 0)
        return entry.object->intersectInstance(entry.instance, test);
    // An unchanged instance reuses the inverse from build; one whose matrix was singular is never
    // hit.
    return entry.invertible && entry.object->intersectInstance(entry.instance, entry.inverse, test);
}
