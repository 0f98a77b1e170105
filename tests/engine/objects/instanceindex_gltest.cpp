// The objects module's index of instances on the headless device: on random rays, grazing rays
// and sun rays through a random forest of quads with opaque, half transparent and empty parts,
// billboards among them, it answers exactly what walking every object's instance tree in list
// order answers; the instance colours computed on all cores equal those computed one by one, and
// a long colouring shows its progress.
#include "engine/objects/instanceindex.h"

#include "engine/objects/objectscene.h"
#include "engine/objects/staticterrainobject.h"
#include "engine/sky/skyfiles.h"

#include <bit>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

// Each forest object gets this many placements; grazingRays picks an instance slot below it and
// randomRays a skipped slot below it, so both rely on every placement becoming an instance.
constexpr int placementsPerObject = 150;

// The ray test as the objects answered it before the index: the instance tree of every static
// object walked in list order.
bool walkTree(const StaticTerrainObject& object, const InstanceTreeNode& node, RayTest& test)
{
    // A node is passed over when the test already reports finished, holds no instances, has no
    // box, or the ray misses its box.
    if (test.finished() || node.instances.empty() || !node.box ||
        !node.box->intersectsRay(test.origin, test.direction, test.segmentOnly))
        return false;
    bool hit = false;
    if (node.leaf) {
        for (const int index : node.instances) {
            // Checked before each instance, so a test that finishes partway through a leaf stops
            // at once instead of gathering more hits than the index would.
            if (test.finished())
                break;
            // Only the single instance named by skipObject and skipInstance is left out here; a
            // skipInstance of -1 leaves out the whole object in walkEveryObject.
            if (test.skipObject == &object && index == test.skipInstance)
                continue;
            // The call stands left of the `||`, so every instance is still tested after an earlier
            // hit; with `hit ||` first, later instances would be cut off and their hits lost.
            hit = object.intersectInstance(index, test) || hit;
        }
        return hit;
    }
    for (const auto& child : node.children)
        hit = walkTree(object, *child, test) || hit;
    return hit;
}

bool walkEveryObject(const Objects& objects, RayTest& test)
{
    // Each walk starts from full transmission and no hits, whatever the RayTest held before, so
    // its tallies begin from a known state.
    test.transmission = 1;
    test.hitCount = 0;
    bool hit = false;
    for (const auto& object : objects.objects) {
        if (test.finished())
            break;
        if (object.get() == test.skipObject && test.skipInstance == -1)
            continue;
        // Only static terrain objects have an instance tree; objects of any other kind add nothing
        // to this answer.
        if (const auto* staticObject = dynamic_cast<const StaticTerrainObject*>(object.get()))
            hit = walkTree(*staticObject, staticObject->tree(), test) || hit;
    }
    return hit;
}

// The inputs of one ray test, copied into both RayTests by answersAgree; by default a segment that
// may gather up to 100 hits.
struct Ray
{
    Vec3 origin;
    Vec3 direction;
    bool segmentOnly = true;
    int maxHits = 100;
    float threshold = 0.00001f;
    const Object* skipObject = nullptr;
    int skipInstance = -1;
};

// Writes a forest into the scene's object folders and compares the index with the tree walk; the
// generator's fixed seed makes every run draw the same forest and the same rays.
class InstanceIndexGLTest : public ObjectScene
{
protected:
    // A static object of the quad whose picture has the quarters' alphas, at random places,
    // turns and scales.
    void writeForestObject(const char* name, uint8_t topLeft, uint8_t topRight, uint8_t bottomLeft,
                           uint8_t bottomRight, bool billboard)
    {
        const auto folder = objectFolder(name);
        std::filesystem::create_directories(folder);
        writeQuarterPicture((folder / "leaf.png").string(), topLeft, topRight, bottomLeft,
                            bottomRight);
        std::ofstream(folder / "quad.x") << quadMesh("leaf.png", "leaf.png");
        // One level of the quad, with the billboard flag as given and a maximum distance of 5000.
        std::ofstream(folder / "settings.txt")
            << "<type>0</type>\r\n<lods>\r\n<0>\r\n<file>quad.x</file>\r\n<billBoard>"
            << (billboard ? 1 : 0) << "</billBoard>\r\n<maxDistance>5000</maxDistance>\r\n</0>\r\n"
            << "</lods>\r\n";
        // Both ground coordinates are drawn over 0..terrainSize; positionY holds the second ground
        // coordinate, and the height is not written.
        std::uniform_real_distribution<float> place(0, float(terrainSize));
        std::uniform_real_distribution<float> turn(0, 6.2831853f);
        std::uniform_real_distribution<float> scale(0.3f, 3);
        std::ofstream positions(folder / "positions.txt");
        positions << "<positions>\r\n";
        for (int k = 0; k < placementsPerObject; ++k)
            positions << "<" << k << ">\r\n<positionX>" << place(random) << "</positionX>\r\n"
                      << "<positionY>" << place(random) << "</positionY>\r\n<rotationY>"
                      << turn(random) << "</rotationY>\r\n<scale>" << scale(random)
                      << "</scale>\r\n</" << k << ">\r\n";
        positions << "</positions>\r\n";
    }

    void writeForest()
    {
        // Cards are billboards: opaque top left, empty top right, bottom quarters at alphas 128
        // and 60; leaves have an empty bottom left; walls are opaque throughout. Three objects,
        // which randomRays and grazingRays pick by index 0 to 2.
        writeForestObject("cards", 255, 0, 128, 60, true);
        writeForestObject("leaves", 255, 128, 0, 255, false);
        writeForestObject("walls", 255, 255, 255, 255, false);
    }

    // Both answers of the ray; false with a message when they differ in any bit.
    testing::AssertionResult answersAgree(const Ray& ray, bool* hit)
    {
        // Slot 0 asks objects.intersectRay, slot 1 walks every tree; each gets its own hit buffer
        // of maxHits entries.
        RayTest tests[2];
        std::vector<Vec3> hits[2];
        bool answers[2];
        for (int k = 0; k < 2; ++k) {
            hits[k].resize(size_t(ray.maxHits));
            RayTest& test = tests[k];
            test.origin = ray.origin;
            test.direction = ray.direction;
            test.maxHits = ray.maxHits;
            test.hits = hits[k].data();
            test.useAlpha = true;
            test.threshold = ray.threshold;
            test.segmentOnly = ray.segmentOnly;
            test.skipObject = ray.skipObject;
            test.skipInstance = ray.skipInstance;
            answers[k] = k == 0 ? objects.intersectRay(test) : walkEveryObject(objects, test);
        }
        *hit = answers[0];
        const auto describe = [&] {
            return "ray from (" + std::to_string(ray.origin.x) + ", " +
                   std::to_string(ray.origin.y) + ", " + std::to_string(ray.origin.z) +
                   ") along (" + std::to_string(ray.direction.x) + ", " +
                   std::to_string(ray.direction.y) + ", " + std::to_string(ray.direction.z) + ")";
        };
        // Floats are compared by bit pattern, so even a difference in the last bit of
        // transmission, or +0 against -0, fails.
        if (answers[0] != answers[1] || tests[0].hitCount != tests[1].hitCount ||
            std::bit_cast<uint32_t>(tests[0].transmission) !=
                std::bit_cast<uint32_t>(tests[1].transmission))
            return testing::AssertionFailure()
                   << describe() << ": index " << answers[0] << ", " << tests[0].hitCount
                   << " hits, transmission " << tests[0].transmission << "; trees " << answers[1]
                   << ", " << tests[1].hitCount << " hits, transmission " << tests[1].transmission;
        // Only the first hitCount entries were written, and both counts are equal by this point.
        for (int h = 0; h < tests[0].hitCount; ++h) {
            const Vec3 &a = hits[0][size_t(h)], &b = hits[1][size_t(h)];
            if (std::bit_cast<uint32_t>(a.x) != std::bit_cast<uint32_t>(b.x) ||
                std::bit_cast<uint32_t>(a.y) != std::bit_cast<uint32_t>(b.y) ||
                std::bit_cast<uint32_t>(a.z) != std::bit_cast<uint32_t>(b.z))
                return testing::AssertionFailure() << describe() << ": hit " << h << " differs";
        }
        return testing::AssertionSuccess();
    }

    // Counts the rays that hit and those that miss, so that a test sees both.
    void expectAgreement(const std::vector<Ray>& rays, int* hitting, int* missing)
    {
        for (const Ray& ray : rays) {
            bool hit = false;
            EXPECT_TRUE(answersAgree(ray, &hit));
            // Each ray adds to exactly one of the two counters.
            ++(hit ? *hitting : *missing);
        }
    }

    // x and z share the low..high range; y alone uses bottom..top.
    Vec3 randomPoint(float low, float high, float bottom, float top)
    {
        std::uniform_real_distribution<float> across(low, high), up(bottom, top);
        return Vec3(across(random), up(random), across(random));
    }

    // Random segments and lines with random stops and skips.
    std::vector<Ray> randomRays(int count)
    {
        std::vector<Ray> rays;
        std::uniform_int_distribution<int> pick(0, 99);
        const int maxHits[] = {1, 3, 100};
        const float thresholds[] = {0, 0.00001f, 0.3f};
        for (int k = 0; k < count; ++k) {
            Ray ray;
            ray.origin = randomPoint(-5, 37, -1, 8);
            ray.direction = randomPoint(-40, 40, -6, 6);
            // Picks 0..79 of 0..99 make a segment, so about four rays in five are segments.
            ray.segmentOnly = pick(random) < 80;
            ray.maxHits = maxHits[pick(random) % 3];
            ray.threshold = thresholds[pick(random) % 3];
            // About one ray in five skips something; of those, about three in ten skip a whole
            // object (skipInstance -1).
            if (pick(random) < 20) {
                ray.skipObject = objects.objects[size_t(pick(random) % 3)].get();
                ray.skipInstance = pick(random) < 30 ? -1 : pick(random) % placementsPerObject;
            }
            rays.push_back(ray);
        }
        return rays;
    }

    // Segments through a corner or along an edge of an instance's quad, and lines in its plane.
    std::vector<Ray> grazingRays(int count)
    {
        std::vector<Ray> rays;
        // Draws from 0..2^20 inclusive, so the modulo choices below come out almost evenly.
        std::uniform_int_distribution<int> pick(0, 1 << 20);
        // The quad's corners in its own space, as quadMesh lays them out.
        const Vec3 quadCorners[4] = {{0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {2, 2, 0}};
        for (int k = 0; k < count; ++k) {
            const Object& object = *objects.objects[size_t(pick(random) % 3)];
            const D3DXMATRIX& world =
                object.instances[size_t(pick(random) % placementsPerObject)].values[0].world;
            D3DXVECTOR3 corner[2];
            for (int c = 0; c < 2; ++c) {
                const Vec3& local = quadCorners[size_t(pick(random) % 4)];
                const D3DXVECTOR3 in(local.x, local.y, local.z);
                D3DXVec3TransformCoord(&corner[c], &in, &world);
            }
            const Vec3 a(corner[0].x, corner[0].y, corner[0].z);
            const Vec3 b(corner[1].x, corner[1].y, corner[1].z);
            Ray ray;
            // When the two drawn corners differ: origin a-(b-a), direction 3(b-a), so the ray runs
            // through both corners. For a (0,0,0) and b (2,0,0), it goes from (-2,0,0) to (4,0,0).
            // Only k%4 == 0 makes a segment; k%4 == 2 makes a line.
            if (k % 2 == 0 && (a.x != b.x || a.y != b.y || a.z != b.z)) {
                // Along the edge or diagonal from one corner to the other, and beyond.
                ray.origin = a - (b - a);
                ray.direction = (b - a) * 3;
                ray.segmentOnly = k % 4 == 0;
            } else {
                // Otherwise the segment runs from a-across to a+across, so its midpoint lies
                // exactly on corner a.
                const Vec3 across = randomPoint(-10, 10, -10, 10);
                ray.origin = a - across;
                ray.direction = across * 2;
            }
            rays.push_back(ray);
        }
        return rays;
    }

    // From a sun far above the landscape down to points on the ground, as the lightmap and the
    // instance colours test them.
    std::vector<Ray> sunRays(int count)
    {
        std::vector<Ray> rays;
        // Two suns, offset from 16 across the ground, one low and one high; each ray ends at its
        // ground point, whose y is 0..0.01.
        const Vec3 suns[] = {{16 + 700, 400, 16 - 300}, {16 - 200, 9000, 16 + 100}};
        for (int k = 0; k < count; ++k) {
            Ray ray;
            ray.origin = suns[k % 2];
            ray.direction = randomPoint(0, 32, 0, 0.01f) - ray.origin;
            rays.push_back(ray);
        }
        return rays;
    }

    // Shared by every ray generator, so later draws depend on earlier ones.
    std::mt19937 random{45};
};

} // namespace

TEST_F(InstanceIndexGLTest, AnswersAsEveryObjectsTreeWouldOnRandomAndGrazingRays)
{
    writeForest();
    ASSERT_EQ(objects.createGeometry(device, true), 0);
    // The pickers index objects 0 to 2, so exactly three objects must exist.
    ASSERT_EQ(objects.objects.size(), 3u);
    struct Kind
    {
        const char* name;
        std::vector<Ray> rays;
    };
    // The second pass turns the billboards first, so both answers must follow the matrices they
    // have after the turn.
    for (const bool turned : {false, true}) {
        if (turned) {
            // The billboards turn to face the camera; the index was built before.
            look(Vec3(-20, 5, -30), Vec3(16, 1, 16));
            ASSERT_EQ(objects.update(), 0);
        }
        // Built inside the loop, so the second pass draws fresh rays, and grazingRays aims at the
        // turned corners.
        const Kind kinds[] = {
            {"random", randomRays(3000)}, {"grazing", grazingRays(3000)}, {"sun", sunRays(1000)}};
        for (const Kind& kind : kinds) {
            SCOPED_TRACE(std::string(kind.name) + (turned ? ", billboards turned" : ""));
            int hitting = 0, missing = 0;
            expectAgreement(kind.rays, &hitting, &missing);
            // Both counts must be positive, so each kind of ray reaches the hit path and the miss
            // path.
            EXPECT_GT(hitting, 0);
            EXPECT_GT(missing, 0);
        }
    }
}

TEST_F(InstanceIndexGLTest, AnEmptyIndexAnswersNoHit)
{
    InstanceIndex index;
    RayTest test;
    test.origin = Vec3(1, 1, 1);
    test.direction = Vec3(10, 0, 0);
    // Set by hand, because the test then checks that a miss leaves it untouched.
    test.transmission = 1;
    EXPECT_FALSE(index.intersectRay(test));
    EXPECT_EQ(test.hitCount, 0);
    EXPECT_EQ(test.transmission, 1.0f);
}

TEST_F(InstanceIndexGLTest, ColoursOnAllCoresEqualThoseOneByOneAndShowProgress)
{
    copySkyFiles("enginefiles");
    // Written before sky.createGeometry so the sky loads this time, sun direction and light
    // colours for the colouring.
    std::ofstream("landscape/engine/sky.txt")
        << "<time>8</time>\r\n<sunDirection>30</sunDirection>\r\n<rAmbient>40</rAmbient>\r\n"
           "<gAmbient>60</gAmbient>\r\n<bAmbient>80</bAmbient>\r\n<rDiffuse>250</rDiffuse>\r\n"
           "<gDiffuse>200</gDiffuse>\r\n<bDiffuse>150</bDiffuse>\r\n";
    ASSERT_EQ(sky.createGeometry(device), 0);
    writeForest();
    std::vector<std::string> lines;
    // Collects every progress line so the exact sequence can be compared below.
    objects.showProgress = [&lines](const std::string& line) { lines.push_back(line); };
    objects.progressInterval = {};
    ASSERT_EQ(objects.createGeometry(device, true), 0);

    std::vector<D3DCOLOR> seen;
    for (const auto& object : objects.objects) {
        for (int slot = 0; slot < object->instanceCount; ++slot) {
            const D3DCOLOR colour = object->instances[size_t(slot)].values[0].colour;
            // Each colour filled in during createGeometry must equal the one getColor computes for
            // that slot alone.
            EXPECT_EQ(colour, object->getColor(slot)) << object->folder << " " << slot;
            // Distinct colours are gathered to show the forest casts shadows and shades, not one
            // flat light.
            if (std::find(seen.begin(), seen.end(), colour) == seen.end())
                seen.push_back(colour);
        }
    }
    EXPECT_GT(seen.size(), 2u) << "light, shadow and shades between";

    // One chunk of 256 instances per object here.
    const std::vector<std::string> expected = {"Lighting objects 33 %", "Lighting objects 66 %",
                                               "Lighting objects 100 %"};
    EXPECT_EQ(lines, expected);
}
