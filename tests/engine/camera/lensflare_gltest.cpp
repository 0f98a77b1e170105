// The lens flare on a 160 x 120 headless device over a 32-sample landscape with a 40-unit ridge
// towards the sun, the sky at 9 o'clock: the sun's sample points seen, hidden by the ridge, dimmed
// by the cirrus layer and the height-based fog, covered by a static object, the smoothing over
// time, the sprite's size and alpha, and its pixels.
#include "engine/camera/lensflare.h"

#include "engine/clouds/cloudscene.h"
#include "engine/objects/objectfiles.h"
#include "engine/objects/objects.h"
#include "engine/postprocessing/heightbasedfog.h"
#include "engine/sky/skyfiles.h"

#include <fstream>

namespace {

class LensFlareGLTest : public CloudSceneGLTest
{
protected:
    void SetUp() override
    {
        CloudSceneGLTest::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        copySkyFiles("enginefiles");
        // 0 to 2000 metres: the ridge beyond x + z = 30 stands 40 units high.
        writeHeightmap(
            engineFolder, side, [](int x, int y) { return x + y > 30 ? 255 : 0; }, 0, 2000);
        ASSERT_EQ(terrain.loadHeightmap(engineFolder), 0);
        setHour(9);
        // The flare asks for the ground's geometry only to know that the line test can be made.
        terrain.created = 1;
        writeFrame(0, [](int, int) { return 0; });
        ASSERT_EQ(clouds.createGeometry(device), 0);
    }

    void TearDown() override
    {
        terrain.created = 0;
        sky.destroyGeometry();
        CloudSceneGLTest::TearDown();
    }

    void setHour(int hour)
    {
        sky.destroyGeometry();
        std::ofstream(engineFolder + "sky.txt", std::ios::binary)
            << "<time>" << hour << "</time>\r\n<sunDirection>45</sunDirection>\r\n";
        ASSERT_EQ(sky.createGeometry(device), 0);
    }

    // The eye at (8, height, 8) looking at the sun, or away from it; from height 1 the ridge
    // hides the sun, from height 60 it does not.
    void look(float height, bool atTheSun = true)
    {
        const Vec3 sun = sky.sun.getPosition();
        camera.setPosition(8, height, 8);
        if (atTheSun)
            camera.setLookAt(sun.x, sun.y, sun.z);
        else
            camera.setLookAt(8 - (sun.x - 8), height, 8 - (sun.z - 8));
        camera.rebuildView();
    }

    LensFlare& flare() { return camera.lensFlare; }
};

} // namespace

TEST_F(LensFlareGLTest, TheSeenSunGrowsTheFlareSmoothlyAndAHillHidesItAtOnce)
{
    ASSERT_EQ(sky.sun.getIntensity(), 1);
    look(60);
    flare().measure(0.1f);
    EXPECT_TRUE(flare().isVisible());
    EXPECT_FLOAT_EQ(flare().getVisibility(), 1);
    EXPECT_FLOAT_EQ(flare().getIntensity(), 0.5f); // half strength when it comes into view
    const int baseSize = int(viewHeight * 0.7f);
    EXPECT_EQ(flare().getWidth(), int((0.5f * 0.7f + 0.3f) * float(baseSize)));
    EXPECT_FLOAT_EQ(flare().getAlpha(), (0.5f - 0.2f) * 1.25f);
    // The sprite is centred where the sun's disc lies: in the middle of the view.
    EXPECT_NEAR(flare().getLeft() + flare().getWidth() / 2, int(viewWidth) / 2, 2);
    EXPECT_NEAR(flare().getTop() + flare().getHeight() / 2, int(viewHeight) / 2, 2);
    flare().measure(0.1f);
    EXPECT_NEAR(flare().getIntensity(), 0.5f + 0.5f * 2 * 0.1f, 1e-5f);
    for (int i = 0; i < 100; ++i)
        flare().measure(0.1f);
    EXPECT_NEAR(flare().getIntensity(), 1, 1e-3f);
    EXPECT_NEAR(flare().getWidth(), baseSize, 1);
    EXPECT_NEAR(flare().getAlpha(), 1, 2e-3f);

    // Behind the ridge every sample point is hidden: the flare goes in the same frame.
    look(1);
    flare().measure(0.1f);
    EXPECT_FALSE(flare().isVisible());
    EXPECT_EQ(flare().getIntensity(), 0);
    EXPECT_EQ(flare().getAlpha(), 0);
    // Turned away from the sun, the same.
    look(60);
    flare().measure(0.1f);
    ASSERT_TRUE(flare().isVisible());
    look(60, false);
    flare().measure(0.1f);
    EXPECT_FALSE(flare().isVisible());
}

TEST_F(LensFlareGLTest, CirrusAndFogDimTheSunAndTheNightHasNoFlare)
{
    // A cirrus frame of alpha 128 lets half of the light through.
    clouds.destroyGeometry();
    writeFrame(0, [](int, int) { return 128; });
    ASSERT_EQ(clouds.createGeometry(device), 0);
    look(60);
    for (int i = 0; i < 100; ++i)
        flare().measure(0.1f);
    EXPECT_NEAR(flare().getVisibility(), 0.5f, 1e-3f);
    EXPECT_NEAR(flare().getIntensity(), 0.5f, 1e-3f);

    // The fog's own answer for the line to the sun weighs every sample point.
    clouds.destroyGeometry();
    writeFrame(0, [](int, int) { return 0; });
    ASSERT_EQ(clouds.createGeometry(device), 0);
    std::ofstream(engineFolder + "heightbasedfog.txt", std::ios::binary)
        << "<lowerLayer>0</lowerLayer>\r\n<higherLayer>4000</higherLayer>\r\n<density>1</density>"
           "\r\n";
    HeightBasedFog fog;
    ASSERT_EQ(fog.createGeometry(device, true), 0);
    float expected = 1;
    const Vec3 eye(8, 60, 8);
    ASSERT_TRUE(fog.getTransmission(eye, sky.sun.getPosition() - eye, &expected, true));
    ASSERT_LT(expected, 0.99f);
    ASSERT_GT(expected, 0.01f);
    flare().measure(0.1f);
    EXPECT_NEAR(flare().getVisibility(), expected, 0.02f);

    // At 6 o'clock the sun has no strength.
    setHour(6);
    look(60);
    flare().measure(0.1f);
    EXPECT_FALSE(flare().isVisible());
}

TEST_F(LensFlareGLTest, TheFlareIsDrawnOverTheSunAndVanishesBehindTheRidge)
{
    const auto drawFrame = [this] {
        EXPECT_EQ(flare().update(), 0);
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        EXPECT_EQ(device->BeginScene(), D3D_OK);
        EXPECT_EQ(camera.render(framePass), 0);
        EXPECT_EQ(device->EndScene(), D3D_OK);
        return backBuffer();
    };
    // A dust end of 0 puts everything the sky's distance fog reaches into the fog colour.
    std::ofstream(engineFolder + "dust.txt", std::ios::binary)
        << "<start>0</start>\r\n<end>0</end>\r\n";
    setHour(9);
    look(60);
    for (int i = 0; i < 20; ++i)
        flare().measure(0.2f); // grown to full strength
    const QImage seen = drawFrame();
    seen.save(QString::fromStdString((directory.path() / "flare.png").string()));
    EXPECT_GT(qRed(seen.pixel(viewWidth / 2, viewHeight / 2)), 200);
    EXPECT_GT(qGreen(seen.pixel(viewWidth / 2, viewHeight / 2)), 200);
    EXPECT_EQ(seen.pixel(2, 2), qRgb(0, 0, 0));
    look(1);
    const QImage hidden = drawFrame();
    EXPECT_EQ(hidden.pixel(viewWidth / 2, viewHeight / 2), qRgb(0, 0, 0));
}

// A static board of 6 x 6 (the quad at scale 3) stands upright on the ridge, its face towards -z;
// the eye stands 3 units from its centre on the far side from the sun, or moved 10 units aside.
TEST_F(LensFlareGLTest, AStaticObjectOnTheLineToTheSunHidesTheFlare)
{
    const std::filesystem::path board = std::filesystem::path(engineFolder) / "objects" / "board";
    writeStaticObject(board, {5000}, {{24, 24, 0, 3}});
    Objects objects;
    ASSERT_EQ(objects.createGeometry(device), 0);
    ASSERT_EQ(objects.objects.size(), 1u);
    const float ground = terrain.getSmoothHeight(24, 24);
    ASSERT_NEAR(ground, 40, 0.1f);
    const Vec3 centre(27, ground + 3, 24);
    const Vec3 toSun = sky.sun.getPosition() - centre;
    const Vec3 eye = centre - toSun * (3 / vec3Length(toSun));
    ASSERT_GT(eye.y, 40.5f) << "the eye stands above the ridge";
    const auto lookFrom = [this](const Vec3& from) {
        const Vec3 sun = sky.sun.getPosition();
        camera.setPosition(from.x, from.y, from.z);
        camera.setLookAt(sun.x, sun.y, sun.z);
        camera.rebuildView();
        flare().measure(0.1f);
    };

    lookFrom(eye - Vec3(10, 0, 0));
    EXPECT_TRUE(flare().isVisible());
    EXPECT_FLOAT_EQ(flare().getVisibility(), 1);
    lookFrom(eye);
    EXPECT_FALSE(flare().isVisible());
    EXPECT_EQ(flare().getVisibility(), 0);
    EXPECT_EQ(flare().getIntensity(), 0);

    // A board whose picture has alpha 128 lets 127 / 255 of the light through.
    objects.destroyGeometry();
    writeQuarterPicture((board / "opaque.png").string(), 128, 128, 128, 128);
    ASSERT_EQ(objects.createGeometry(device), 0);
    lookFrom(eye);
    EXPECT_TRUE(flare().isVisible());
    EXPECT_NEAR(flare().getVisibility(), 127.0f / 255, 1e-4f);
    lookFrom(eye - Vec3(10, 0, 0));
    EXPECT_FLOAT_EQ(flare().getVisibility(), 1);
}
