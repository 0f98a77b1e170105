// The terrain object base class on the headless device: loading levels and their guards, the
// instance table, the records in the sub-mesh pool as levels are shown and blended, instance
// boxes, and ray tests against a textured quad through the instance's matrix.
#include "engine/objects/object.h"

#include "data/image.h"
#include "engine/camera/camera.h"
#include "engine/objects/objectfiles.h"
#include "engine/recordinglog.h"
#include "engine/terrain/terrain.h"
#include "platform/devicefixture.h"
#include "support/temporarydirectory.h"
#include "support/testheightmap.h"

#include <cmath>
#include <fstream>
#include <numbers>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

// Writes its pictures and meshes in SetUp and creates the object's geometry; members are destroyed
// in reverse order, so the object goes before pool, log and folder.
class ObjectGLTest : public DeviceFixture
{
protected:
    void SetUp() override
    {
        DeviceFixture::SetUp();
        // Picture alphas: opaque.png is opaque throughout; leaf.png has an empty top left, an
        // opaque top right, 128 at the bottom left and an opaque bottom right.
        writeQuarterPicture("opaque.png", 255, 255, 255, 255);
        writeQuarterPicture("leaf.png", 0, 255, 128, 255);
        // quad.x mixes an opaque and a leaf subset; leaves.x uses leaf.png for both; untextured.x
        // has no second texture; missingtexture.x names a picture that is never written.
        std::ofstream("quad.x") << quadMesh("opaque.png", "leaf.png");
        std::ofstream("leaves.x") << quadMesh("leaf.png", "leaf.png");
        std::ofstream("untextured.x") << quadMesh("opaque.png", "");
        std::ofstream("missingtexture.x") << quadMesh("opaque.png", "missing.png");
        object.createGeometry(device, ".", false);
    }

    void TearDown() override
    {
        // Geometry goes before the device fixture tears the device down.
        object.destroyGeometry();
        DeviceFixture::TearDown();
    }

    int load(const std::string& file)
    {
        // Starts at -2, so a call that never writes the index shows as -2 rather than as a valid
        // level or -1.
        int index = -2;
        EXPECT_EQ(object.loadMesh(file, &index), 0) << file;
        return index;
    }

    int place(float x, float y, float z, float scale = 1, float rotationY = 0,
              bool computeBox = false)
    {
        // Tilts about x and z stay zero; only the heading about y is passed on.
        return object.createInstance(x, y, z, scale, 0, rotationY, 0, false, computeBox);
    }

    TemporaryDirectory folder;
    RecordingLog log;
    SubMeshes pool;
    Object object;
};

int listOf(const SubMeshes::Handle& handle)
{
    return handle->listState;
}

} // namespace

TEST_F(ObjectGLTest, LevelZeroKeepsWhiteMaterialsRangesAndTheCollisionTree)
{
    ASSERT_EQ(load("quad.x"), 0);
    ASSERT_EQ(object.levelCount, 1);
    const ObjectLevel& level = object.levels[0];
    ASSERT_EQ(level.materials.size(), 2u);
    const D3DMATERIAL9& material = level.materials[0];
    // The file's diffuse 0.2, 0.3, 0.4 and dark ambient come back as 1 in each channel, summing to
    // 3.
    EXPECT_EQ(material.Diffuse.r + material.Diffuse.g + material.Diffuse.b, 3.0f);
    EXPECT_EQ(material.Ambient.r + material.Ambient.g + material.Ambient.b, 3.0f);
    EXPECT_EQ(material.Diffuse.a, 0.5f) << "alpha and power are kept";
    EXPECT_EQ(material.Power, 1.0f);
    ASSERT_EQ(level.rangeCount(), 2);
    EXPECT_FALSE(level.transparencyFlags[0]) << "opaque.png";
    EXPECT_TRUE(level.transparencyFlags[1]) << "leaf.png";
    // Face 0 has corners (0, 0), (0, 2), (2, 0).
    EXPECT_NEAR(level.centres[0].x, 2.0f / 3, 1e-5f);
    EXPECT_NEAR(level.centres[0].y, 2.0f / 3, 1e-5f);
    // Its farthest corners from there are (0, 2) and (2, 0).
    EXPECT_NEAR(level.radii[0], std::sqrt(20.0f) / 3, 1e-5f);
    EXPECT_EQ(level.alphaPictures.size(), 2u);
    EXPECT_TRUE(object.collisionTree.isBuilt());
    EXPECT_EQ(object.collisionTree.flagCount(), 2);

    // A second load of the same file becomes level 1.
    ASSERT_EQ(load("quad.x"), 1);
    EXPECT_TRUE(object.levels[1].alphaPictures.empty()) << "only level 0 keeps them";
}

TEST_F(ObjectGLTest, TexturesWithoutAlphaAreOpaqueAndAllTransparentSubsetsStillDraw)
{
    Image stone;
    // A 24-bit picture saved as JPEG has no alpha channel, so its alpha picture must come out
    // fully opaque.
    stone.create(8, 8, 24);
    stone.clear(90);
    ASSERT_TRUE(stone.save("stone.jpg", Image::Format::Jpeg));
    std::ofstream("stone.x") << quadMesh("stone.jpg", "stone.jpg");
    ASSERT_EQ(load("stone.x"), 0);
    const ObjectLevel& level = object.levels[0];
    EXPECT_FALSE(level.transparencyFlags[0]);
    EXPECT_FALSE(level.transparencyFlags[1]);
    const Image& alpha = level.alphaPictures[0];
    for (int y = 0; y < alpha.height(); ++y) {
        for (int x = 0; x < alpha.width(); ++x)
            ASSERT_EQ(alpha.row(y)[x], 255) << x << ", " << y;
    }
    // Destroying the geometry clears the levels, so the next load starts again at index 0.
    object.destroyGeometry();

    ASSERT_EQ(load("leaves.x"), 0);
    const int index = place(0, 0, 0);
    // Both subsets of leaves.x have transparent texels, so each record goes to the transparent
    // list rather than being hidden.
    for (const SubMeshes::Handle& handle : object.instances[size_t(index)].handles[0])
        EXPECT_EQ(handle->listState, SubMesh::transparentList);
}

TEST_F(ObjectGLTest, LevelGuards)
{
    // An empty name returns no error but gives index -1 and adds no level.
    EXPECT_EQ(load(""), -1) << "an empty name adds nothing";
    EXPECT_EQ(object.levelCount, 0);

    for (const char* file : {"missingtexture.x", "untextured.x"}) {
        int index = -2;
        // A failed texture fails the whole level: an error, index -1, and the level count
        // unchanged.
        EXPECT_LT(object.loadMesh(file, &index), 0) << file;
        EXPECT_EQ(index, -1) << file;
        EXPECT_EQ(object.levelCount, 0) << file;
    }
    // One such log line for each of the two files.
    EXPECT_EQ(log.count({"Loading object texture failed", 32}), 2);
    int index = -2;
    EXPECT_LT(object.loadMesh("absent.x", &index), 0);
    EXPECT_TRUE(log.has({"Loading mesh from x-file failed", 32}));

    for (int level = 0; level < Object::maxLevels; ++level)
        ASSERT_EQ(load("quad.x"), level);
    // One level past the limit gives index -1 and the count stays at the limit.
    EXPECT_EQ(load("quad.x"), -1);
    EXPECT_EQ(object.levelCount, Object::maxLevels);
    EXPECT_TRUE(log.has({"More than 10 LODs, further levels ignored", 20}));
}

TEST_F(ObjectGLTest, InstanceSlotsAreReusedLowestFirstAndValuesStayPutWhenTheTableGrows)
{
    object.noRender = true;
    load("quad.x");
    for (int i = 0; i < 4; ++i)
        ASSERT_EQ(place(float(i), 0, 0), i);
    // The count is one past the highest slot in use, so freeing slot 1 of 0..3 leaves it at 4.
    object.removeInstance(1);
    EXPECT_EQ(object.instanceCount, 4) << "a lower slot leaves the count";
    EXPECT_EQ(place(7, 0, 0), 1) << "and is reused next";
    object.removeInstance(2);
    object.removeInstance(3);
    EXPECT_EQ(object.instanceCount, 2) << "one past the next slot in use";
    object.removeInstance(3);
    EXPECT_EQ(object.instanceCount, 2) << "a free slot is left alone";

    // The address of slot 0's matrix is kept to show that growing the table does not move existing
    // values; pool records point into them.
    const D3DXMATRIX* world = &object.instances[0].values[0].world;
    const float x = world->_41;
    EXPECT_EQ(object.capacity, 1000);
    // Slots 0 and 1 are in use, so slots 2..1000 are 999 more; slot 1000 exceeds the capacity of
    // 1000 and doubles it to 2000.
    for (int i = 2; i <= 1000; ++i)
        ASSERT_EQ(place(0, 0, 0), i);
    EXPECT_EQ(object.capacity, 2000);
    EXPECT_EQ(object.growthCount, 2);
    EXPECT_EQ(&object.instances[0].values[0].world, world);
    EXPECT_EQ(world->_41, x);
    // A slot from the new storage starts unfaded, fully opaque and white.
    const InstanceLevelValues& values = object.instances[1000].values[0];
    EXPECT_FALSE(values.fading);
    EXPECT_EQ(values.alpha, 1.0f);
    EXPECT_EQ(values.colour, 0xFFFFFFFFu);
}

TEST_F(ObjectGLTest, ShowingAndBlendingLevelsMoveTheirRecordsBetweenThePoolLists)
{
    load("quad.x");
    load("quad.x");
    const int index = place(0, 0, 0);
    const ObjectInstance& instance = object.instances[size_t(index)];
    // Two levels, each with one record per subset of quad.x.
    ASSERT_EQ(instance.handles.size(), 2u);
    ASSERT_EQ(instance.handles[1].size(), 2u);
    const auto lists = [&](int level) {
        return std::vector<int>{listOf(instance.handles[size_t(level)][0]),
                                listOf(instance.handles[size_t(level)][1])};
    };
    // Subset 0 (opaque.png) sits in the opaque list, subset 1 (leaf.png) in the transparent list.
    const std::vector<int> own = {SubMesh::opaqueList, SubMesh::transparentList};
    const std::vector<int> hidden = {SubMesh::hiddenList, SubMesh::hiddenList};
    const std::vector<int> fading = {SubMesh::transparentList, SubMesh::transparentList};
    EXPECT_EQ(lists(0), own) << "all records start visible in their own lists";
    EXPECT_EQ(lists(1), own);
    // Records point into the instance's own values, so the pool reads world and colour where they
    // are stored.
    EXPECT_EQ(instance.handles[0][0]->world, &instance.values[0].world);
    EXPECT_EQ(instance.handles[1][1]->ambient, &instance.values[1].colour);

    // Showing level 1 alone hides both records of level 0.
    object.showLodLevels(index, 1, -1);
    EXPECT_EQ(lists(0), hidden);
    EXPECT_EQ(lists(1), own);

    object.showLodLevels(index, 0, 1);
    // Fading level 0 at 0.25 moves its opaque record to the transparent list as well.
    object.blendLodLevels(index, 0, 0.25f, -1, 0);
    EXPECT_EQ(lists(0), fading);
    EXPECT_EQ(lists(1), own) << "levels that were not fading are not touched";
    EXPECT_TRUE(instance.values[0].fading);
    EXPECT_EQ(instance.values[0].alpha, 0.25f);

    // Blending to -1 ends the fade, and each record goes back to the list its subset had.
    object.blendLodLevels(index, -1, 0, -1, 0);
    EXPECT_EQ(lists(0), own) << "each record returns to its subset's list";
    EXPECT_FALSE(instance.values[0].fading);

    object.showLodLevels(index, -1, -1);
    EXPECT_EQ(lists(0), hidden);
    EXPECT_EQ(lists(1), hidden);

    object.removeInstance(index);
    // After removal all three pool counts are zero, so the instance's records are gone from the
    // pool.
    EXPECT_EQ(pool.getStatusText(), "Submeshes vis-a: 00000, vis-nona: 00000, invis: 00000");
}

TEST_F(ObjectGLTest, AddedInstancesStandOnTheTerrain)
{
    // Grey 100 of 0 to 255 metres: 100 metres, 2 height units.
    writeHeightmap("engine", 32, [](int, int) { return 100; });
    Terrain terrain;
    ASSERT_EQ(terrain.loadHeightmap("engine/"), 0);
    object.noRender = true;
    load("quad.x");
    // The second coordinate is the ground z; the height comes from the terrain, 2 here, not from
    // the call.
    const int index = object.addInstance(5.5f, 7.25f, 1, 0, 0, 0, false, false);
    const ObjectInstance& instance = object.instances[size_t(index)];
    EXPECT_NEAR(instance.y, 2.0f, 1e-5f);
    EXPECT_EQ(instance.z, 7.25f);
    EXPECT_NEAR(instance.values[0].world._42, 2.0f, 1e-5f);
}

TEST_F(ObjectGLTest, WithoutRenderingInstancesGetMatricesBoxesAndColoursButNoRecords)
{
    object.noRender = true;
    load("quad.x");
    // With noRender set, the instance gets a matrix, box and colour but no pool records.
    const int index = object.createInstance(3, 4, 5, 1, 0, 0, 0, true, true);
    const ObjectInstance& instance = object.instances[size_t(index)];
    EXPECT_TRUE(instance.handles[0].empty());
    EXPECT_EQ(instance.values[0].world._41, 3.0f);
    EXPECT_TRUE(instance.box.has_value());
    EXPECT_EQ(instance.values[0].colour, 0xFFFFFFFFu);
    EXPECT_EQ(pool.getStatusText(), "Submeshes vis-a: 00000, vis-nona: 00000, invis: 00000");
}

TEST_F(ObjectGLTest, BoxesFollowTheInstanceAndCoverABillboardAtEveryHeading)
{
    object.noRender = true;
    load("quad.x");
    // Scale 2, a quarter turn about y (+x to -z), then moved to (10, 5, 20).
    const int turned = place(10, 5, 20, 2, std::numbers::pi_v<float> / 2, true);
    // The quad's x 0..2 and y 0..2 scale to 0..4; the turn maps x 0..4 to z 0..-4, giving z 16..20
    // after the move, x flat at 10 and y 5..9.
    const BoundingBox& box = *object.instances[size_t(turned)].box;
    EXPECT_NEAR(box.minimum.x, 10, 1e-4f);
    EXPECT_NEAR(box.maximum.x, 10, 1e-4f);
    EXPECT_NEAR(box.minimum.y, 5, 1e-4f);
    EXPECT_NEAR(box.maximum.y, 9, 1e-4f);
    EXPECT_NEAR(box.minimum.z, 16, 1e-4f);
    EXPECT_NEAR(box.maximum.z, 20, 1e-4f);
    // With computeBox false no box is stored.
    EXPECT_FALSE(object.instances[size_t(place(0, 0, 0))].box.has_value()) << "not asked for";

    object.levels[0].billboard = true;
    const int billboard = place(10, 5, 20, 1, 0, true);
    const BoundingBox wide = *object.instances[size_t(billboard)].box;
    // The quad's right edge lies 2 from the vertical axis through its origin; unwidened, the
    // box would be flat in z.
    EXPECT_NEAR(wide.maximum.x - 10, 2, 1e-4f);
    EXPECT_NEAR(wide.minimum.x - 10, -2, 1e-4f);
    EXPECT_NEAR(wide.maximum.z - 20, 2, 1e-4f);
    EXPECT_NEAR(wide.minimum.z - 20, -2, 1e-4f);
    // Sixteen headings of 0.4 rad each, 0 to 6.0, cover nearly a whole turn; every corner must
    // stay inside the widened box.
    for (int step = 0; step < 16; ++step) {
        object.setInstanceTransform(billboard, 10, 5, 20, 1, 0, float(step) * 0.4f, 0, true);
        const D3DXMATRIX& world = object.instances[size_t(billboard)].values[0].world;
        for (const D3DXVECTOR3 corner : {D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(2, 0, 0),
                                         D3DXVECTOR3(0, 2, 0), D3DXVECTOR3(2, 2, 0)}) {
            D3DXVECTOR3 p;
            D3DXVec3TransformCoord(&p, &corner, &world);
            EXPECT_TRUE(wide.contains(Vec3(p.x, p.y, p.z))) << step;
        }
    }
}

TEST_F(ObjectGLTest, ABillboardTurnsToTheCameraOnlyWhenItsMatrixIsRebuiltWithoutForceFull)
{
    object.noRender = true;
    load("quad.x");
    object.levels[0].billboard = true;
    // Placed with scale 2 and its own heading of 1.0 rad.
    const int index = place(10, 5, 20, 2, 1.0f);
    Camera camera;
    D3DXMatrixRotationY(&camera.headingMatrix, 0.3f);
    // Builds scale, then turn, then move, in the row-vector order the D3DX matrices use.
    const auto expected = [&](float heading) {
        D3DXMATRIX scale, turn, move, result;
        D3DXMatrixScaling(&scale, 2, 2, 2);
        D3DXMatrixRotationY(&turn, heading);
        D3DXMatrixTranslation(&move, 10, 5, 20);
        D3DXMatrixMultiply(&result, &scale, &turn);
        return *D3DXMatrixMultiply(&result, &result, &move);
    };
    const D3DXMATRIX& world = object.instances[size_t(index)].values[0].world;
    const D3DXMATRIX full = expected(1.0f), facing = expected(0.3f);
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR((&world._11)[i], (&full._11)[i], 1e-6f) << "own full rotation " << i;
    // With the last argument false the matrix uses the camera's heading of 0.3 instead of the 1.0
    // passed in.
    object.setInstanceTransform(index, 10, 5, 20, 2, 0, 1.0f, 0, false);
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR((&world._11)[i], (&facing._11)[i], 1e-6f) << "camera heading " << i;
}

TEST_F(ObjectGLTest, CollisionMeshGuards)
{
    std::ofstream("big.x") << quadMesh("opaque.png", "opaque.png");
    // An empty name is not an error and loads no collision mesh.
    EXPECT_EQ(object.loadCollisionMesh(""), 0);
    EXPECT_EQ(object.collisionMesh, nullptr);
    EXPECT_LT(object.loadCollisionMesh("absent.x"), 0);
    EXPECT_TRUE(log.has({"Load collision mesh from x-file failed", 32}));
    EXPECT_EQ(object.collisionMesh, nullptr);

    // A collision mesh without any level: the box comes from the instance's own matrix and a ray
    // test answers no hit.
    ASSERT_EQ(object.loadCollisionMesh("big.x"), 0);
    // Scale 3 stretches the quad's 0..2 to 0..6, so with x moved by 10 the box reaches x 16 and y
    // 6.
    const int index = place(10, 0, 0, 3, 0, true);
    const BoundingBox& box = *object.instances[size_t(index)].box;
    EXPECT_NEAR(box.maximum.x, 16, 1e-4f);
    EXPECT_NEAR(box.maximum.y, 6, 1e-4f);
    Vec3 hits[4];
    RayTest test;
    test.origin = Vec3(11, 1, -5);
    test.direction = Vec3(0, 0, 1);
    test.maxHits = 4;
    test.hits = hits;
    // With no level to test against, the ray hits nothing even though it crosses the box.
    EXPECT_FALSE(object.intersectInstance(index, test));
    EXPECT_EQ(test.hitCount, 0);
}

// The leaf texture: top left transparent, top right opaque, bottom left alpha 128. The instance
// is scaled by 2 and moved to (10, 0, 10), so the quad covers x 10..14, y 0..4 at z = 10.
TEST_F(ObjectGLTest, RayTestsWeighHitsByTheTextureAlpha)
{
    object.noRender = true;
    load("leaves.x");
    const int index = place(10, 0, 10, 2);
    struct Case
    {
        const char* name;
        float x, y;
        bool hit;
        float transmission;
    };
    // On the quad x 10..14, y 0..4: (10.6, 3) lies in the empty top left, (13.4, 3) in the opaque
    // top right, and (10.6, 0.8) in the bottom left of alpha 128, letting 1-128/255 through.
    const Case cases[] = {
        {"transparent texel", 10.6f, 3.0f, false, 1.0f},
        {"opaque texel", 13.4f, 3.0f, true, 0.0f},
        {"half-transparent texel", 10.6f, 0.8f, true, 1.0f - 128.0f / 255.0f},
        {"beside the quad", 14.5f, 1.0f, false, 1.0f},
    };
    for (const Case& c : cases) {
        Vec3 hits[4];
        RayTest test;
        test.origin = Vec3(c.x, c.y, 0);
        test.direction = Vec3(0, 0, 20);
        test.maxHits = 4;
        test.hits = hits;
        test.useAlpha = true;
        test.segmentOnly = true;
        EXPECT_EQ(object.intersectInstance(index, test), c.hit) << c.name;
        EXPECT_NEAR(test.transmission, c.transmission, 1e-5f) << c.name;
        ASSERT_EQ(test.hitCount, c.hit ? 1 : 0) << c.name;
        if (c.hit) {
            // The hit lies where the ray along z crosses the quad's plane at z = 10.
            EXPECT_NEAR(hits[0].x, c.x, 1e-4f) << c.name;
            EXPECT_NEAR(hits[0].z, 10, 1e-4f) << c.name;
        }
    }
}

// Each ray test keeps its own tested flags, so threads may test one object at once.
TEST_F(ObjectGLTest, RayTestsOnSeveralThreadsAtOnceAgreeWithOneThread)
{
    object.noRender = true;
    load("leaves.x");
    const int index = place(10, 0, 10, 2);
    const auto shoot = [&](float x, float y) {
        Vec3 hits[4];
        RayTest test;
        test.origin = Vec3(x, y, 0);
        test.direction = Vec3(0, 0, 20);
        test.maxHits = 4;
        test.hits = hits;
        test.useAlpha = true;
        object.intersectInstance(index, test);
        return std::pair(test.hitCount, test.transmission);
    };
    std::vector<std::pair<int, float>> expected;
    for (int i = 0; i < 64; ++i)
        expected.push_back(shoot(10.1f + 0.06f * float(i), 0.2f + 0.06f * float(i)));

    std::vector<int> mismatches(4, 0);
    std::vector<std::thread> threads;
    // Each thread counts in its own element and captures t by value, so no counter is shared.
    for (size_t t = 0; t < mismatches.size(); ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < 50; ++round) {
                for (int i = 0; i < 64; ++i) {
                    // Pairs are compared exactly, so any difference in hit count or in a
                    // transmission bit counts as a mismatch.
                    if (shoot(10.1f + 0.06f * float(i), 0.2f + 0.06f * float(i)) !=
                        expected[size_t(i)])
                        ++mismatches[t];
                }
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(mismatches, std::vector<int>(4, 0));
}
