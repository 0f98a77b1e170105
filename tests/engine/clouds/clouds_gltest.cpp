// The cirrus layer and the cumulus clouds on a 160 x 120 headless device over a flat 32-sample
// landscape: the layer's cross-fade and drift, its ray test and its pixels; the number of clouds,
// a cloud's puffs from birth to death in the sub-mesh pool, its visibility and its ray test.
#include "engine/clouds/cloudscene.h"

#include "engine/common/enginehelpers.h"
#include "engine/timer.h"

#include "d3dx9.h"

#include <climits>
#include <cmath>
#include <string>
#include <utility>

namespace {

constexpr float layerSide = 33 + 4096; // the 32-cell landscape's samples and the margins

// The world x at which the layer's texture coordinate u lies, without drift.
float worldXAt(float u)
{
    return u * layerSide - 2048;
}

using CloudLayerGLTest = CloudSceneGLTest;
using CloudGLTest = CloudSceneGLTest;

} // namespace

TEST_F(CloudLayerGLTest, FramesCrossFadeAndDriftWithTheirSpeeds)
{
    for (int i = 0; i < 4; ++i)
        writeFrame(i, [](int, int) { return 128; });
    struct Case
    {
        int frames, mutationSpeed, movingSpeed;
        float seconds;
        int current, next;
        float phase, offset;
    };
    const Case cases[] = {
        {4, 0, 0, 60, 0, 1, 0, 0},          // no mutation: the first two frames stay
        {4, 10, 0, 24.5f, 0, 1, 0.98f, 0},  // just before the first change
        {4, 10, 0, 25.5f, 1, 2, 0.02f, 0},  // one frame on after 25 seconds
        {4, 10, 0, 100.5f, 0, 1, 0.02f, 0}, // round after 100 seconds
        {1, 10, 0, 10.5f, 0, 0, 0.105f, 0}, // one frame fades into itself
        {4, 0, 100, 3, 0, 1, 0, -0.03f},    // 0.01 texture units per second
    };
    for (const Case& c : cases) {
        CloudLayer layer;
        ASSERT_EQ(layer.create(device, c.frames, c.mutationSpeed, c.movingSpeed, 1, 100), 0);
        // Half-second steps, as frames would come.
        for (float t = 0; t < c.seconds - 0.25f; t += 0.5f)
            EXPECT_EQ(layer.update(0.5f), 0);
        EXPECT_EQ(layer.currentFrame(), c.current) << c.seconds;
        EXPECT_EQ(layer.nextFrame(), c.next) << c.seconds;
        EXPECT_NEAR(layer.getPhase(), c.phase, 0.002f) << c.seconds;
        EXPECT_NEAR(layer.offsetU(), c.offset, 1e-5f) << c.seconds;
        EXPECT_NEAR(layer.offsetV(), c.offset, 1e-5f) << c.seconds;
    }
}

TEST_F(CloudLayerGLTest, RaysLoseTheLightOfTheFramesAlphaWhereTheyCrossTheLayer)
{
    // Frame 0 is clear on its left half and dense on its right; frame 1 is half dense overall.
    writeFrame(0, [](int x, int) { return x < 32 ? 0 : 255; });
    writeFrame(1, [](int, int) { return 128; });
    CloudLayer layer;
    ASSERT_EQ(layer.create(device, 2, 0, 0, 1, 100), 0);
    const Vec3 up(0, 1, 0);
    struct Case
    {
        Vec3 origin, direction;
        bool segment;
        bool hit;
        float transmission;
    };
    const Case cases[] = {
        {{worldXAt(0.25f), 0, 16}, up, false, true, 1},           // grey 0
        {{worldXAt(0.75f), 0, 16}, up, false, true, 1.0f / 256},  // grey 255
        {{worldXAt(1.75f), 0, 16}, up, false, true, 1.0f / 256},  // the texture repeats
        {{worldXAt(-0.25f), 0, 16}, up, false, true, 1.0f / 256}, // also below 0
        {{worldXAt(0.75f), 0, 16}, {0, 0, 1}, false, false, 1},   // horizontal
        {{worldXAt(0.75f), 0, 16}, {0, 50, 0}, true, false, 1},   // the segment ends below
        {{worldXAt(0.75f), 0, 16}, {0, 150, 0}, true, true, 1.0f / 256},
        {{worldXAt(0.75f), 200, 16}, {0, 50, 0}, true, false, 1}, // the layer is behind
    };
    for (const Case& c : cases) {
        Vec3 hit;
        float transmission = 1;
        EXPECT_EQ(layer.rayAttenuation(c.origin, c.direction, &hit, &transmission, c.segment),
                  c.hit)
            << c.origin.x << " " << c.direction.y;
        EXPECT_NEAR(transmission, c.transmission, 1e-5f) << c.origin.x << " " << c.direction.y;
        if (c.hit) {
            EXPECT_FLOAT_EQ(hit.y, 100);
        }
    }
    // Halfway through the fade a dense texel of frame 0 meets a half dense one of frame 1.
    CloudLayer fading;
    ASSERT_EQ(fading.create(device, 2, 250, 0, 1, 100), 0);
    fading.update(1); // phase 2 x 250 x 0.001 = 0.5
    ASSERT_NEAR(fading.getPhase(), 0.5f, 1e-5f);
    float transmission = 1;
    Vec3 hit;
    ASSERT_TRUE(fading.rayAttenuation({worldXAt(0.75f), 0, 16}, up, &hit, &transmission, false));
    EXPECT_NEAR(transmission, 0.5f * (1.0f / 256) + 0.5f * (1 - 128.0f / 256), 0.01f);
}

TEST_F(CloudLayerGLTest, WithoutFramesTheLayerDrawsNothingAndLetsAllLightThrough)
{
    CloudLayer layer;
    ASSERT_EQ(layer.create(device, 0, 10, 10, 1, 100), 0);
    EXPECT_EQ(layer.frameCount(), 0);
    EXPECT_TRUE(log.has({"No cirrus cloud frames: the cloud layer stays empty", 20}));
    EXPECT_EQ(layer.update(1), 0);
    EXPECT_EQ(layer.render(), 0);
    Vec3 hit;
    float transmission = 1;
    EXPECT_FALSE(layer.rayAttenuation({0, 0, 0}, {0, 1, 0}, &hit, &transmission, false));
    EXPECT_FLOAT_EQ(transmission, 1);
    // A missing frame fails the layer and leaves nothing to draw.
    EXPECT_TRUE(FAILED(layer.create(device, 1, 0, 0, 1, 100)));
    EXPECT_TRUE(log.has({"Loading cloud layer frame texture failed", 32}));
    EXPECT_EQ(layer.frameCount(), 0);
    EXPECT_EQ(layer.render(), 0);
}

TEST_F(CloudLayerGLTest, TheFramesDensityShowsInTheSkyAndTheDeviceStatesStay)
{
    // Dense on the frame's right half: seen from below, looking up with +z at the top of the
    // picture, world +x lies on the picture's left.
    writeFrame(0, [](int x, int) { return x < 32 ? 0 : 255; });
    config.cloudShading = false;
    CloudLayer layer;
    ASSERT_EQ(layer.create(device, 1, 0, 0, 1, 100), 0);
    const float middle = worldXAt(0.5f);
    const D3DXVECTOR3 eye(middle, 0, 16), at(middle, 100, 16), upAxis(0, 0, 1);
    D3DXMATRIX view, projection;
    D3DXMatrixLookAtLH(&view, &eye, &at, &upAxis);
    D3DXMatrixPerspectiveFovLH(&projection, 1.2f, float(viewWidth) / float(viewHeight), 1, 20000);
    device->SetTransform(D3DTS_VIEW, &view);
    device->SetTransform(D3DTS_PROJECTION, &projection);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF0000FF, 1.0f, 0);
    ASSERT_EQ(device->BeginScene(), D3D_OK);
    ASSERT_EQ(layer.render(), 0);
    ASSERT_EQ(device->EndScene(), D3D_OK);
    const QImage picture = backBuffer();
    picture.save(QString::fromStdString((directory.path() / "cirrus.png").string()));
    // The dense half is the sky's diffuse colour (white by default), the clear half the sky.
    const QRgb dense = picture.pixel(40, 60);
    const QRgb clear = picture.pixel(120, 60);
    EXPECT_GT(qRed(dense), 200) << std::hex << dense;
    EXPECT_GT(qGreen(dense), 200) << std::hex << dense;
    EXPECT_EQ(qRed(clear), 0) << std::hex << clear;
    EXPECT_GT(qBlue(clear), 250) << std::hex << clear;
    DWORD blending = TRUE, fog = TRUE;
    device->GetRenderState(D3DRS_ALPHABLENDENABLE, &blending);
    device->GetRenderState(D3DRS_FOGENABLE, &fog);
    EXPECT_EQ(blending, DWORD(FALSE));
    EXPECT_EQ(fog, DWORD(FALSE));
    D3DXMATRIX transform;
    device->GetTransform(D3DTS_TEXTURE0, &transform);
    EXPECT_FLOAT_EQ(transform._11, 1);
    EXPECT_FLOAT_EQ(transform._31, 0);
}

TEST_F(CloudGLTest, TheNumberOfCloudsFollowsTheMapSizeAndTheDensity)
{
    struct Case
    {
        int size, density, count;
    };
    for (const Case& c : {Case{256, 20, 59}, Case{512, 20, 239}, Case{512, 100, 1199},
                          Case{1024, 20, 959}, Case{512, 0, 0}, Case{32, 100, 0}})
        EXPECT_EQ(Clouds::cloudCount(c.size, c.density), c.count) << c.size << " " << c.density;

    // The module places them over a 256-sample map, above its highest point, from the settings.
    writeHeightmap(
        engineFolder, 256, [](int, int) { return 0; }, 0, 20);
    ASSERT_EQ(terrain.loadHeightmap(engineFolder), 0);
    writeFrame(0, [](int, int) { return 0; });
    writeSettings(key("cumulusDensity", 20) + key("cumulusSpeed", 0) + key("cirrusHeight", 0));
    ASSERT_EQ(clouds.createGeometry(device), 0);
    EXPECT_EQ(clouds.created, 1);
    ASSERT_EQ(clouds.getClouds().size(), 59u);
    const float lifeOfFirst = clouds.getClouds().front()->getLife();
    for (const std::unique_ptr<Cloud>& cloud : clouds.getClouds()) {
        EXPECT_FLOAT_EQ(cloud->getPosition().y, terrain.getMaxHeight() + 15);
        EXPECT_GE(cloud->getLife(), 100);
        EXPECT_LT(cloud->getLife(), 200);
        EXPECT_EQ(cloud->puffCount(), 0);
    }
    // The cirrus layer is never lower than the highest ground.
    EXPECT_FLOAT_EQ(clouds.cirrusLayer().getHeight(), terrain.getMaxHeight());

    // Without game time nothing moves; once their lives have run out, clouds without wind are
    // replaced by new ones in their places in the list.
    Timer timer([](int) { return 0.0; });
    const Vec3 first = clouds.getClouds().front()->getPosition();
    ASSERT_EQ(clouds.update(), 0);
    EXPECT_FLOAT_EQ(clouds.getClouds().front()->getPosition().x, first.x);
    EXPECT_FLOAT_EQ(clouds.getClouds().front()->getLife(), lifeOfFirst);
    timer.gameFrameTime = 200;
    ASSERT_EQ(clouds.update(), 0);
    ASSERT_EQ(clouds.getClouds().size(), 59u);
    for (const std::unique_ptr<Cloud>& cloud : clouds.getClouds()) {
        EXPECT_FALSE(cloud->isDead());
        EXPECT_GE(cloud->getLife(), 100);
    }
    EXPECT_EQ(clouds.destroyGeometry(), 0);
    EXPECT_TRUE(clouds.getClouds().empty());
}

TEST_F(CloudGLTest, ANegativeMutationSpeedReadsAsStillFrames)
{
    // Frame 0 is dense, frame 1 clear; a backwards fade would lend the ray more light than none.
    writeFrame(0, [](int, int) { return 255; });
    writeFrame(1, [](int, int) { return 0; });
    writeSettings(key("cumulusDensity", 0) + key("cirrusFrames", 2) +
                  key("cirrusMutationSpeed", -50));
    ASSERT_EQ(clouds.createGeometry(device), 0);
    EXPECT_EQ(clouds.cirrusMutationSpeed, 0);
    Timer timer([](int) { return 0.0; });
    timer.gameFrameTime = 1;
    ASSERT_EQ(clouds.update(), 0);
    EXPECT_FLOAT_EQ(clouds.cirrusLayer().getPhase(), 0);
    Vec3 hit;
    float transmission = 1;
    ASSERT_TRUE(
        clouds.cirrusLayer().rayAttenuation({16, 0, 16}, {0, 1, 0}, &hit, &transmission, false));
    EXPECT_NEAR(transmission, 1.0f / 256, 1e-5f);
}

// A hand-edited density: negative made a negative number of clouds (an exception that stopped the
// clouds and every module after them), a huge one 300,000 clouds.
TEST_F(CloudGLTest, DensitiesBeyondThePagesRangeAreLimitedToIt)
{
    writeHeightmap(
        engineFolder, 256, [](int, int) { return 0; }, 0, 20);
    ASSERT_EQ(terrain.loadHeightmap(engineFolder), 0);
    writeFrame(0, [](int, int) { return 0; });
    for (const auto& [density, count] : {std::pair{-5, 0}, std::pair{-2147483647, 0},
                                         std::pair{100000, 299}, std::pair{101, 299}}) {
        writeSettings(key("cumulusDensity", density) + key("cirrusHeight", 0));
        ASSERT_EQ(clouds.createGeometry(device), 0) << density;
        EXPECT_EQ(clouds.created, 1);
        EXPECT_EQ(clouds.getClouds().size(), size_t(count)) << density;
        EXPECT_EQ(clouds.destroyGeometry(), 0);
    }
}

// Hand-edited values: a cloud millions of units high spawned more puffs in a second than memory
// holds, one millions of units long kept them alive for ever, and a frame count beyond the page's
// 50 loaded every frame file there was.
TEST_F(CloudGLTest, SizesAndFrameCountsBeyondThePagesRangesAreLimitedToThem)
{
    writeHeightmap(
        engineFolder, 256, [](int, int) { return 0; }, 0, 20);
    ASSERT_EQ(terrain.loadHeightmap(engineFolder), 0);
    for (int i = 0; i <= 50; ++i)
        writeFrame(i, [](int, int) { return 0; });
    struct Case
    {
        const char* key;
        int Clouds::*member;
        int value, limited;
    };
    const Case cases[] = {
        {"cumulusHeight", &Clouds::cumulusHeight, INT_MIN, 1},
        {"cumulusHeight", &Clouds::cumulusHeight, -1, 1},
        {"cumulusHeight", &Clouds::cumulusHeight, 21, 20},
        {"cumulusHeight", &Clouds::cumulusHeight, INT_MAX, 20},
        {"cumulusLength", &Clouds::cumulusLength, INT_MIN, 10},
        {"cumulusLength", &Clouds::cumulusLength, -1, 10},
        {"cumulusLength", &Clouds::cumulusLength, 51, 50},
        {"cumulusLength", &Clouds::cumulusLength, INT_MAX, 50},
        {"cumulusWidth", &Clouds::cumulusWidth, INT_MIN, 5},
        {"cumulusWidth", &Clouds::cumulusWidth, -1, 5},
        {"cumulusWidth", &Clouds::cumulusWidth, 21, 20},
        {"cumulusWidth", &Clouds::cumulusWidth, INT_MAX, 20},
        {"cirrusFrames", &Clouds::cirrusFrames, INT_MIN, 0},
        {"cirrusFrames", &Clouds::cirrusFrames, -1, 0},
        {"cirrusFrames", &Clouds::cirrusFrames, 51, 50},
        {"cirrusFrames", &Clouds::cirrusFrames, INT_MAX, 50},
    };
    Timer timer([](int) { return 0.0; });
    timer.gameFrameTime = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + std::to_string(c.value));
        writeSettings(key("cumulusDensity", 1) + key(c.key, c.value));
        ASSERT_EQ(clouds.createGeometry(device), 0);
        // Stops here unlimited: the update would take all memory.
        ASSERT_EQ(clouds.*c.member, c.limited);
        EXPECT_EQ(clouds.cirrusLayer().frameCount(), clouds.cirrusFrames);
        ASSERT_EQ(clouds.getClouds().size(), 2u);
        for (int second = 0; second < 5; ++second)
            ASSERT_EQ(clouds.update(), 0);
        EXPECT_EQ(clouds.destroyGeometry(), 0);
    }
}

class CloudLifeGLTest : public CloudSceneGLTest
{
protected:
    void SetUp() override
    {
        CloudSceneGLTest::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_EQ(D3DXLoadMeshFromXA("enginefiles/cloud.x", D3DXMESH_SYSTEMMEM, device, nullptr,
                                     nullptr, nullptr, nullptr, &mesh),
                  D3D_OK);
        lookFrom({0, 30, 0});
    }

    void TearDown() override
    {
        cloud.destroy();
        mesh->Release();
        CloudSceneGLTest::TearDown();
    }

    void lookFrom(const Vec3& eye)
    {
        camera.setPosition(eye.x, eye.y, eye.z);
        camera.setLookAt(eye.x + 20, 30, eye.z + 20);
        camera.rebuildView();
    }

    void create(float wind, float life)
    {
        const float speeds[2] = {wind, wind};
        ASSERT_EQ(
            cloud.create(device, mesh, &material, nullptr, {10, 30, 10}, speeds, life, 8, 30, 10),
            0);
    }

    // The pool's visible transparent and hidden records.
    std::pair<int, int> pooled()
    {
        int shown = 0, hidden = 0;
        std::sscanf(pool.getStatusText().c_str(), "Submeshes vis-a: %d, vis-nona: %*d, invis: %d",
                    &shown, &hidden);
        return {shown, hidden};
    }

    ID3DXMesh* mesh = nullptr;
    D3DMATERIAL9 material{};
    Cloud cloud;
};

TEST_F(CloudLifeGLTest, PuffsAreBornGrowAndDieInThePoolWhileTheCloudTravels)
{
    create(0.6f, 100);
    EXPECT_FLOAT_EQ(cloud.getRadius(), std::sqrt(2.0f));
    EXPECT_FLOAT_EQ(cloud.getSpawnInterval(), 0.5f);
    int most = 0;
    for (int step = 0; step < 120; ++step) {
        ASSERT_EQ(cloud.update(0.5f), 0);
        most = std::max(most, cloud.puffCount());
        EXPECT_EQ(pooled().first, cloud.puffCount()) << step;
        for (int i = 0; i < cloud.puffCount(); ++i) {
            EXPECT_GE(cloud.puff(i).alpha, 0);
            EXPECT_LE(cloud.puff(i).alpha, 1);
            EXPECT_GE(cloud.puff(i).scale, 0.8f);
            EXPECT_LE(cloud.puff(i).scale, 1);
        }
    }
    // About 1.36 puffs a second, each living 7 to 22 seconds of growth.
    EXPECT_GT(most, 10);
    EXPECT_GT(cloud.puffCapacity(), 0);
    EXPECT_TRUE(cloud.isComplete());
    EXPECT_FALSE(cloud.isDead());
    EXPECT_NEAR(cloud.getPosition().x, 10 + 0.6f * 60, 1e-3f);

    // Far beyond the visibility distance every puff is hidden; back in range they show again.
    const int count = cloud.puffCount();
    lookFrom({3000, 30, 3000});
    ASSERT_EQ(cloud.update(0.5f), 0);
    EXPECT_EQ(cloud.visibility(), Cloud::hidden);
    EXPECT_EQ(pooled(), std::make_pair(0, cloud.puffCount()));
    EXPECT_EQ(cloud.puffCount(), count) << "a hidden, formed cloud travels unchanged";
    lookFrom({0, 30, 0});
    ASSERT_EQ(cloud.update(0.5f), 0);
    EXPECT_NE(cloud.visibility(), Cloud::hidden);
    EXPECT_EQ(pooled(), std::make_pair(cloud.puffCount(), 0));

    // Destroying takes every active puff out of the pool, once.
    EXPECT_EQ(cloud.destroy(), 0);
    EXPECT_EQ(pooled(), std::make_pair(0, 0));
    EXPECT_EQ(cloud.puffCount(), 0);
    EXPECT_EQ(cloud.puffCapacity(), 0);
    EXPECT_EQ(cloud.destroy(), 0);
}

TEST_F(CloudLifeGLTest, WithoutWindACloudGetsNoPuffsAndDiesWithItsLife)
{
    create(0, 100);
    ASSERT_EQ(cloud.update(99), 0);
    EXPECT_FALSE(cloud.isDead());
    ASSERT_EQ(cloud.update(2), 0);
    EXPECT_EQ(cloud.puffCount(), 0);
    EXPECT_TRUE(cloud.isDead());
}

TEST_F(CloudLifeGLTest, RaysLoseTheLightOfThePuffsWithinTheirRadius)
{
    create(0.6f, 100);
    for (int i = 0; i < 3; ++i)
        cloud.addPuff();
    const Vec3 centre = cloud.boundingBox().centre;
    cloud.puff(0).position = centre;
    cloud.puff(1).position = centre + Vec3(0, 1, 0);
    cloud.puff(2).position = centre + Vec3(20, 0, 0);
    for (int i = 0; i < 3; ++i)
        cloud.puff(i).alpha = i < 2 ? 0.5f : 1;
    const Vec3 up(0, 1, 0);
    struct Case
    {
        Vec3 origin;
        bool hit;
        float transmission;
    };
    for (const Case& c :
         {Case{centre - Vec3(0, 50, 0), true, 0.25f}, Case{centre + Vec3(3, -50, 0), true, 1},
          Case{centre + Vec3(500, -50, 0), false, 1}}) {
        Vec3 hit;
        float transmission = 1;
        EXPECT_EQ(cloud.rayAttenuation(c.origin, up, &hit, &transmission, false), c.hit);
        EXPECT_NEAR(transmission, c.transmission, 1e-6f);
    }
}
