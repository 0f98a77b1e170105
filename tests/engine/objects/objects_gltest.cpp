// The objects module on the headless device: object folders in name order with static objects
// in front of dynamic ones, the static-only form, objects left out when they cannot be loaded, and
// the ray test across all objects with its stops.
#include "engine/objects/objects.h"

#include "engine/objects/dynamicterrainobject.h"
#include "engine/objects/objectscene.h"
#include "engine/objects/staticterrainobject.h"

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

namespace {

class ObjectsGLTest : public ObjectScene
{
protected:
    // Writes an all-255 quarter picture, a quad mesh that uses it, and a settings.txt that starts
    // with type 1. The caller's text follows, so each test picks the level's file and distance.
    // Naming a file that is not there makes the load fail.
    void writeDynamicObject(const char* name, const std::string& settings)
    {
        const auto folder = objectFolder(name);
        std::filesystem::create_directories(folder);
        writeQuarterPicture((folder / "opaque.png").string(), 255, 255, 255, 255);
        std::ofstream(folder / "quad.x") << quadMesh("opaque.png", "opaque.png");
        std::ofstream(folder / "settings.txt") << "<type>1</type>\r\n" << settings;
    }

    std::vector<std::string> listedFolders() const
    {
        std::vector<std::string> names;
        for (const auto& object : objects.objects)
            names.push_back(std::filesystem::path(object->folder).filename().string());
        return names;
    }
};

} // namespace

TEST_F(ObjectsGLTest, StaticObjectsGoInFrontOfDynamicOnesInNameOrder)
{
    // The folders are written out of name order, so the expected list shows that the order comes
    // from the module and not from the writes.
    writeStaticObject(objectFolder("b_rock"), {5000}, {});
    writeDynamicObject("c_grass", "<file>quad.x</file>\r\n<maxDistance>5</maxDistance>\r\n");
    writeStaticObject(objectFolder("a_tree"), {5000}, {});
    writeDynamicObject("d_bush", "<file>quad.x</file>\r\n<maxDistance>5</maxDistance>\r\n");
    // Type 7 is neither static nor dynamic, and "f_file.txt" is a plain file rather than a folder;
    // neither may appear in the list.
    std::filesystem::create_directories(objectFolder("e_untyped"));
    std::ofstream(objectFolder("e_untyped") / "settings.txt") << "<type>7</type>\r\n";
    std::ofstream(objectFolder("f_file.txt")) << "<type>0</type>\r\n";

    ASSERT_EQ(objects.createGeometry(device), 0);
    // b_rock comes before a_tree: static objects are listed in reverse name order, and dynamic
    // ones follow in name order.
    EXPECT_EQ(listedFolders(), (std::vector<std::string>{"b_rock", "a_tree", "c_grass", "d_bush"}));
    EXPECT_NE(dynamic_cast<StaticTerrainObject*>(objects.objects[0].get()), nullptr);
    EXPECT_NE(dynamic_cast<DynamicTerrainObject*>(objects.objects[3].get()), nullptr);
    // One successful createGeometry sets created to 1, and destroyGeometry brings it back to 0.
    EXPECT_EQ(objects.created, 1);
    EXPECT_TRUE(pool.ready);
    // Records are matched by text and level number; in these tests 18 goes with success lines and
    // 32 with failures.
    EXPECT_EQ(log.count({"Static object created OK", 18}), 2);
    EXPECT_EQ(log.count({"Dynamic object created OK", 18}), 2);
    EXPECT_TRUE(log.has({"Terrain objects created OK", 18}));

    ASSERT_EQ(objects.destroyGeometry(), 0);
    EXPECT_TRUE(objects.objects.empty());
    EXPECT_EQ(objects.created, 0);

    // The static-only form leaves dynamic folders unread beyond their type.
    writeDynamicObject("c_grass", "<file>absent.x</file>\r\n");
    // The second argument asks for static objects only. c_grass now names absent.x, so the absent
    // failure line shows its level was never read. d_bush and the two skipped entries from above
    // still lie in the folder.
    ASSERT_EQ(objects.createGeometry(device, true), 0);
    EXPECT_EQ(listedFolders(), (std::vector<std::string>{"b_rock", "a_tree"}));
    EXPECT_FALSE(log.has({"Loading object lod failed", 32}));
}

// One damaged object once took every object of the landscape with it.
TEST_F(ObjectsGLTest, ObjectsThatCannotBeLoadedAreLeftOutAndTheOthersLoad)
{
    writeStaticObject(objectFolder("a_broken"), {5000}, {});
    // The folder stays, but its mesh now names a picture that does not exist, so its level cannot
    // be loaded.
    std::ofstream(objectFolder("a_broken") / "quad.x") << quadMesh("opaque.png", "missing.png");
    writeStaticObject(objectFolder("b_rock"), {5000}, {});
    writeStaticObject(objectFolder("c_cut"), {5000}, {});
    const std::string mesh = quadMesh("opaque.png", "opaque.png");
    // Half the mesh text leaves c_cut with a cut-off file.
    std::ofstream(objectFolder("c_cut") / "quad.x") << mesh.substr(0, mesh.size() / 2);
    writeDynamicObject("d_grass", "<file>absent.x</file>\r\n<maxDistance>5</maxDistance>\r\n");

    // Each failure is logged and that object dropped; the module still returns 0, counts as
    // created and leaves the pool ready.
    EXPECT_EQ(objects.createGeometry(device), 0);
    EXPECT_EQ(objects.created, 1);
    EXPECT_TRUE(pool.ready);
    EXPECT_EQ(listedFolders(), std::vector<std::string>{"b_rock"});
    // Three level loads fail, one per broken object: two static ones (a_broken, c_cut) and one
    // dynamic one (d_grass).
    EXPECT_EQ(log.count({"Loading object lod failed", 32}), 3);
    EXPECT_EQ(log.count({"Creating static object failed", 32}), 2);
    EXPECT_EQ(log.count({"Creating dynamic object failed", 32}), 1);
    for (const char* name : {"a_broken", "c_cut", "d_grass"})
        EXPECT_TRUE(
            log.has({std::string("Object ") + name + " could not be loaded and is left out", 32}))
            << name;
    EXPECT_EQ(log.count({"Static object created OK", 18}), 1);
}

TEST_F(ObjectsGLTest, WithoutAnObjectsFolderTheModuleLoadsEmpty)
{
    // No object folder is written in this test.
    ASSERT_EQ(objects.createGeometry(device), 0);
    EXPECT_TRUE(objects.objects.empty());
    EXPECT_TRUE(pool.ready);
}

// Three walls of opaque quads across the ray along +z at x = 5.5, each met in one face: a at z 10,
// b at z 20, c at z 30.
TEST_F(ObjectsGLTest, RayTestsStopWhenTheLightIsGoneOrTheHitsAreFull)
{
    // Level distance 5000 and one instance each, at z 10, 20 and 30.
    writeStaticObject(objectFolder("a"), {5000}, {{5, 10}});
    writeStaticObject(objectFolder("b"), {5000}, {{5, 20}});
    writeStaticObject(objectFolder("c"), {5000}, {{5, 30}});
    ASSERT_EQ(objects.createGeometry(device, true), 0);
    ASSERT_EQ(objects.objects.size(), 3u);
    const Object* first = objects.objects[0].get(); // "c", the last folder found
    // Each case sets the stop rules and the skip target, and names the number of hits expected.
    struct Case
    {
        const char* name;
        int maxHits;
        float threshold;
        const Object* skipObject;
        int skipInstance;
        int hits;
    };
    const Case cases[] = {
        {"the first opaque hit takes all the light", 10, 0.00001f, nullptr, -1, 1},
        {"without a threshold every wall is hit", 10, 0, nullptr, -1, 3},
        {"the hits are full", 2, 0, nullptr, -1, 2},
        {"a skipped object", 10, 0, first, -1, 2},
        {"a skipped instance", 10, 0, first, 0, 2},
        {"another instance of the object", 10, 0, first, 1, 3},
    };
    for (const Case& c : cases) {
        Vec3 hits[10];
        RayTest test;
        test.origin = Vec3(5.5f, 1, 0);
        // With segmentOnly the ray runs only from the origin to origin plus direction, z 0 to 40,
        // which reaches all three walls.
        test.direction = Vec3(0, 0, 40);
        test.maxHits = c.maxHits;
        test.hits = hits;
        test.useAlpha = true;
        test.threshold = c.threshold;
        test.segmentOnly = true;
        test.skipObject = c.skipObject;
        test.skipInstance = c.skipInstance;
        // transmission and hitCount start at values no case expects, so the results show that
        // intersectRay sets both itself rather than adding to them.
        test.transmission = 0.5f;
        test.hitCount = 7;
        EXPECT_TRUE(objects.intersectRay(test)) << c.name;
        EXPECT_EQ(test.hitCount, c.hits) << c.name;
        EXPECT_EQ(test.transmission, 0.0f) << c.name;
    }

    Vec3 hits[10];
    RayTest miss;
    // x 20 passes clear of every wall; transmission starts at 0 here and comes back as 1.
    miss.origin = Vec3(20, 1, 0);
    miss.direction = Vec3(0, 0, 40);
    miss.maxHits = 10;
    miss.hits = hits;
    miss.transmission = 0;
    EXPECT_FALSE(objects.intersectRay(miss));
    EXPECT_EQ(miss.transmission, 1.0f) << "every test starts with all the light";
}

// An opaque quad at x 14 to 16 and a billboard quad whose left half is transparent, both 8 ahead
// of an eye that looks at them at an angle, drawn by the pool.
TEST_F(ObjectsGLTest, ThePoolDrawsOpaqueObjectsAndCutsBillboardsAtTheirAlpha)
{
    writeStaticObject(objectFolder("block"), {5000}, {{14, 20}});
    writeStaticObject(objectFolder("card"), {5000}, {{17, 20}});
    writeQuarterPicture((objectFolder("card") / "opaque.png").string(), 0, 255, 0, 255);
    // The card's settings are rewritten to one level with billBoard 1 and no maxDistance.
    std::ofstream(objectFolder("card") / "settings.txt")
        << "<type>0</type>\r\n<lods>\r\n<0>\r\n<file>quad.x</file>\r\n<billBoard>1</billBoard>\r\n"
           "</0>\r\n</lods>\r\n";
    // The pool is created before the objects, which hand their records to it.
    ASSERT_EQ(pool.createGeometry(device), 0);
    ASSERT_EQ(objects.createGeometry(device), 0);
    look(Vec3(12, 1, 10), Vec3(17, 1, 20));
    // The target is cleared to opaque black, so a cut-away pixel must read exactly black, hence
    // tolerance 0.
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    ASSERT_EQ(device->BeginScene(), D3D_OK);
    // Objects update first, so their records are in the pool before it updates and draws.
    ASSERT_EQ(objects.update(), 0);
    ASSERT_EQ(pool.update(), 0);
    ASSERT_EQ(pool.render(framePass), 0);
    ASSERT_EQ(device->EndScene(), D3D_OK);

    D3DXMATRIX viewProjection;
    D3DXMatrixMultiply(&viewProjection, &camera.viewMatrix, &camera.projectionMatrix);
    // The back-buffer pixel of a point of the instance's quad.
    const auto pixelOf = [&](const Object& object, float x, float y) {
        const D3DXVECTOR3 local(x, y, 0);
        D3DXVECTOR3 world, screen;
        D3DXVec3TransformCoord(&world, &local, &object.instances[0].values[0].world);
        D3DXVec3TransformCoord(&screen, &world, &viewProjection);
        return pixel(int((screen.x + 1) * 0.5f * testSize), int((1 - screen.y) * 0.5f * testSize));
    };
    // The expected grey is the red byte (bits 16 to 23) of the instance colour scaled by 200 / 255
    // with rounding: light 255 gives (51000 + 127) / 255 = 200.
    const auto lit = [](const Object& object) {
        const int light = int(object.instances[0].values[0].colour >> 16 & 0xff);
        const int grey = (200 * light + 127) / 255;
        return qRgb(grey, grey, grey);
    };
    // card comes before block, the same reverse name order as the other static lists.
    const Object& card = *objects.objects[0];
    const Object& block = *objects.objects[1];
    EXPECT_TRUE(coloursNear(pixelOf(block, 1, 1), lit(block), 3));
    EXPECT_TRUE(coloursNear(pixelOf(block, 0.2f, 1.8f), lit(block), 3));
    // x -0.3 lies just left of the quad, so that pixel shows the black clear colour.
    EXPECT_TRUE(coloursNear(pixelOf(block, -0.3f, 1), qRgb(0, 0, 0), 0));
    // The billboard faces the eye: its right half is whole, its left half cut away.
    EXPECT_TRUE(coloursNear(pixelOf(card, 1.3f, 1), lit(card), 3));
    EXPECT_TRUE(coloursNear(pixelOf(card, 1.8f, 0.3f), lit(card), 3));
    // On the card, local x below 1 falls in the transparent half and reads black, while 1.3 and
    // 1.8 fall in the opaque half.
    EXPECT_TRUE(coloursNear(pixelOf(card, 0.7f, 1), qRgb(0, 0, 0), 0));
    EXPECT_TRUE(coloursNear(pixelOf(card, 0.2f, 1.7f), qRgb(0, 0, 0), 0));
    // The third row of the world matrix is the card's local z axis in world space. Its heading
    // must match the eye-to-look-at direction (17 - 12, 20 - 10) = (5, 10).
    const float heading =
        std::atan2(card.instances[0].values[0].world._31, card.instances[0].values[0].world._33);
    EXPECT_NEAR(heading, std::atan2(5.0f, 10.0f), 1e-3f) << "turned to the camera's heading";
}
