// Static terrain objects on the headless device: placements inside the terrain, the level of
// detail and its cross-fades by distance, culling by view, fog and mirror, the colour traced
// towards the sun, and instances that have no box.
#include "engine/objects/staticterrainobject.h"

#include "engine/common/enginehelpers.h"
#include "engine/objects/objectscene.h"
#include "engine/postprocessing/heightbasedfog.h"
#include "engine/sky/skyfiles.h"

#include <fstream>

namespace {

class StaticTerrainObjectGLTest : public ObjectScene
{
protected:
    StaticTerrainObject& createSingle()
    {
        EXPECT_EQ(objects.createGeometry(device, false), 0);
        EXPECT_EQ(objects.objects.size(), 1u);
        return static_cast<StaticTerrainObject&>(*objects.objects.at(0));
    }

    // The alpha a level is drawn with, -1 while hidden.
    static float drawnAlpha(const ObjectInstance& instance, int level)
    {
        if (!shown(instance, level))
            return -1;
        const InstanceLevelValues& values = instance.values[size_t(level)];
        return values.fading ? values.alpha : 1.0f;
    }
};

// A horizontal opaque square of 80 x 80 at height 10 over its instance.
std::string roofMesh()
{
    return "xof 0303txt 0032\n"
           "Mesh roof {\n  4;\n  -40.0;10.0;-40.0;,\n  40.0;10.0;-40.0;,\n  -40.0;10.0;40.0;,\n"
           "  40.0;10.0;40.0;;\n  2;\n  3;0,2,1;,\n  3;1,2,3;;\n"
           "  MeshNormals {\n    1;\n    0.0;1.0;0.0;;\n    2;\n    3;0,0,0;,\n    3;0,0,0;;\n  }\n"
           "  MeshTextureCoords {\n    4;\n    0.0;1.0;,\n    1.0;1.0;,\n    0.0;0.0;,\n"
           "    1.0;0.0;;\n  }\n"
           "  MeshMaterialList {\n    1;\n    2;\n    0,\n    0;;\n"
           "    Material {\n      1.0;1.0;1.0;1.0;;\n      1.0;\n      0.0;0.0;0.0;;\n"
           "      0.0;0.0;0.0;;\n      TextureFilename {\n        \"opaque.png\";\n      }\n"
           "    }\n  }\n}\n";
}

} // namespace

TEST_F(StaticTerrainObjectGLTest, PlacementsOutsideTheTerrainAreSkipped)
{
    writeStaticObject(objectFolder("rock"), {5000},
                      {{32.99f, 5}, {33, 5}, {-0.01f, 5}, {5, 33}, {5, 32.99f}, {0, 0}});
    StaticTerrainObject& rock = createSingle();
    EXPECT_EQ(rock.instanceCount, 3);
    EXPECT_EQ(rock.instances[0].x, 32.99f);
    EXPECT_EQ(rock.instances[1].z, 32.99f);
    EXPECT_EQ(rock.tree().instances.size(), 3u);
    EXPECT_TRUE(log.has({"Building quad tree OK", 18}));
}

// Two levels up to 50 and 100; the quad's box centre is 1 above the ground at (17, 16), and the
// eye looks at it from straight in front.
TEST_F(StaticTerrainObjectGLTest, LevelsAndTheirCrossFadesFollowTheDistance)
{
    writeStaticObject(objectFolder("pair"), {50, 100}, {{16, 16}});
    StaticTerrainObject& pair = createSingle();
    ASSERT_EQ(pair.levelCount, 2);
    EXPECT_EQ(pair.levels[1].minDistance, 50.0f);
    struct Case
    {
        float distance;
        float level0, level1; // drawn alpha, -1 hidden
    };
    const Case cases[] = {
        {30, 1, -1}, {47, 1, 0.25f}, {50, 1, 1},    {52, 0.5f, 1}, {60, -1, 1},
        {98, -1, 1}, {100, -1, -1},  {120, -1, -1}, {52, 0.5f, 1}, {30, 1, -1},
    };
    const ObjectInstance& instance = pair.instances[0];
    for (const Case& c : cases) {
        look(Vec3(17, 1, 16 - c.distance), Vec3(17, 1, 16));
        ASSERT_EQ(pair.update(), 0);
        EXPECT_NEAR(drawnAlpha(instance, 0), c.level0, 1e-4f) << c.distance;
        EXPECT_NEAR(drawnAlpha(instance, 1), c.level1, 1e-4f) << c.distance;
    }
}

TEST_F(StaticTerrainObjectGLTest, CullingByViewFogAndMirror)
{
    // One quad ahead of the eye, one behind it.
    writeStaticObject(objectFolder("posts"), {5000}, {{15, 20}, {15, 1}});
    StaticTerrainObject& posts = createSingle();
    const ObjectInstance& ahead = posts.instances[0];
    const ObjectInstance& behind = posts.instances[1];
    look(Vec3(16, 1, 4), Vec3(16, 1, 30));
    posts.update();
    EXPECT_TRUE(shown(ahead, 0));
    EXPECT_FALSE(shown(behind, 0));

    // The quad ahead lies 16 away: beyond fog end + 10.
    sky.fogEnd = 5;
    posts.update();
    EXPECT_FALSE(shown(ahead, 0));
    sky.fogEnd = 1000;
    posts.update();
    EXPECT_TRUE(shown(ahead, 0));

    // The mirror looks back: with sub-mesh reflection the quad behind stays available to it.
    D3DXMATRIX backView;
    const D3DXVECTOR3 eye(16, 1, 4), at(16, 1, -30), up(0, 1, 0);
    D3DXMatrixLookAtLH(&backView, &eye, &at, &up);
    camera.mirrorFrustum.build(backView, camera.projectionMatrix);
    posts.update();
    EXPECT_FALSE(shown(behind, 0)) << "without sub-mesh reflection the mirror does not count";
    config.subMeshesReflection = true;
    posts.update();
    EXPECT_TRUE(shown(behind, 0));
    EXPECT_TRUE(shown(ahead, 0));
}

TEST_F(StaticTerrainObjectGLTest, ColourIsTracedTowardsTheSun)
{
    copySkyFiles("enginefiles");
    std::ofstream("landscape/engine/sky.txt")
        << "<time>12</time>\r\n<sunDirection>30</sunDirection>\r\n<rAmbient>40</rAmbient>\r\n"
           "<gAmbient>60</gAmbient>\r\n<bAmbient>80</bAmbient>\r\n<rDiffuse>250</rDiffuse>\r\n"
           "<gDiffuse>200</gDiffuse>\r\n<bDiffuse>150</bDiffuse>\r\n";
    ASSERT_EQ(sky.createGeometry(device), 0);
    ASSERT_GT(sky.sun.getPosition().y, 100) << "a sun high above the landscape";
    writeStaticObject(objectFolder("target"), {5000}, {{16, 16}});
    writeStaticObject(objectFolder("roof"), {5000}, {{16, 16}});
    std::ofstream(objectFolder("roof") / "quad.x") << roofMesh();
    ASSERT_EQ(objects.createGeometry(device, false), 0);
    ASSERT_EQ(objects.objects.size(), 2u);
    const Object& target = *objects.objects[0];
    const Object& roof = *objects.objects[1];
    ASSERT_NE(roof.folder.find("roof"), std::string::npos);

    const D3DXCOLOR ambient = sky.getAmbientColor(), diffuse = sky.getDiffuseColor();
    const D3DCOLOR shade = packColor(ambient.r, ambient.g, ambient.b, ambient.a);
    const D3DCOLOR sun = packColor(diffuse.r, diffuse.g, diffuse.b, diffuse.a);
    EXPECT_EQ(shade, 0xFF283C50u);
    EXPECT_EQ(roof.instances[0].values[0].colour, sun) << "the roof does not shadow itself";
    EXPECT_EQ(target.instances[0].values[0].colour, shade) << "all five samples under the roof";
}

// Height fog between an instance and the sun dims its light: a slab 100 units thick at density
// 1 lets about 70 % through along the steep noon ray, so the colour lies 70 % of the way from
// the ambient to the diffuse light.
TEST_F(StaticTerrainObjectGLTest, HeightFogTowardsTheSunDimsTheColour)
{
    copySkyFiles("enginefiles");
    std::ofstream("landscape/engine/sky.txt")
        << "<time>12</time>\r\n<sunDirection>30</sunDirection>\r\n<rAmbient>40</rAmbient>\r\n"
           "<rDiffuse>250</rDiffuse>\r\n";
    ASSERT_EQ(sky.createGeometry(device), 0);
    writeStaticObject(objectFolder("target"), {5000}, {{16, 16}});
    std::ofstream("landscape/engine/heightbasedfog.txt")
        << "<lowerLayer>0</lowerLayer>\r\n<higherLayer>5000</higherLayer>\r\n"
           "<density>1</density>\r\n";
    HeightBasedFog fog;
    ASSERT_EQ(fog.createGeometry(nullptr, true), 0);
    ASSERT_NEAR(fog.getHigherLayerHeight() - fog.getLowerLayerHeight(), 100, 0.01);
    ASSERT_EQ(objects.createGeometry(device, false), 0);

    const unsigned red = (objects.objects[0]->instances[0].values[0].colour >> 16) & 0xFF;
    EXPECT_NEAR(red, 0.3 * 40 + 0.7 * 250, 8);
}

// Without a level and a collision mesh an instance has no box: it stays out of the tree, is
// never hit, and its colour is the sun's.
TEST_F(StaticTerrainObjectGLTest, InstancesWithoutABox)
{
    writeStaticObject(objectFolder("empty"), {}, {{5, 5}, {7, 7}});
    StaticTerrainObject& empty = createSingle();
    EXPECT_EQ(empty.instanceCount, 2);
    EXPECT_FALSE(empty.instances[0].box.has_value());
    EXPECT_TRUE(empty.tree().instances.empty());
    const D3DXCOLOR diffuse = sky.getDiffuseColor();
    EXPECT_EQ(empty.instances[0].values.size(), 0u);
    EXPECT_EQ(empty.getColor(0), packColor(diffuse.r, diffuse.g, diffuse.b, diffuse.a));
    look(Vec3(6, 1, 0), Vec3(6, 1, 10));
    EXPECT_EQ(empty.update(), 0);
    Vec3 hits[2];
    RayTest test;
    test.origin = Vec3(5, 1, -5);
    test.direction = Vec3(0, 0, 20);
    test.maxHits = 2;
    test.hits = hits;
    EXPECT_FALSE(objects.intersectRay(test));
}
