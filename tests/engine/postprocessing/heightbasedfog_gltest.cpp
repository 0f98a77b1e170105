// The height-based fog on the headless device: fog lying in a valley and not on the plateau
// beside it, the camera inside the slab, and the creation's branches and failures.
#include "engine/postprocessing/fogscene.h"
#include "engine/sky/sky.h"
#include "engine/sky/skyfiles.h"
#include "engine/water/water.h"

namespace {

const QRgb fogColour = qRgb(20, 40, 60);

class HeightBasedFogGLTest : public FogSceneGLTest
{
protected:
    // The terrain, a sky whose fog colour is fogColour and whose own distance fog lies far away,
    // and the depth pass.
    void makeScene()
    {
        makeTerrain();
        copySkyFiles("enginefiles");
        std::ofstream(engineFolder + "sky.txt", std::ios::binary)
            << "<rFrom>" << qRed(fogColour) << "</rFrom>\r\n<gFrom>" << qGreen(fogColour)
            << "</gFrom>\r\n<bFrom>" << qBlue(fogColour) << "</bFrom>\r\n";
        std::ofstream(engineFolder + "dust.txt", std::ios::binary)
            << "<start>900</start>\r\n<end>1000</end>\r\n";
        ASSERT_EQ(sky.createGeometry(device), 0);
        ASSERT_EQ(depth.createGeometry(device), 0);
    }

    void TearDown() override
    {
        if (water.created)
            water.destroyGeometry();
        if (sky.created)
            sky.destroyGeometry();
        FogSceneGLTest::TearDown();
    }

    // A sea seaMetres high over the valley, made with the program's wave map and water picture.
    void writeSea(int seaMetres)
    {
        namespace fs = std::filesystem;
        fs::create_directories("wavetextures");
        fs::copy_file(fs::path(QUORVANT_RUN_ENGINEFILES) / "../wavetextures/default.dds",
                      "wavetextures/default.dds");
        ASSERT_TRUE(writeSolidPicture("enginefiles/water.jpg", 8, {0, 0, 255, 255}));
        std::ofstream(engineFolder + "sea.txt", std::ios::binary)
            << "<height>" << seaMetres << "</height>\r\n<speed>20</speed>\r\n";
    }

    // One frame as the engine runs it: the updates (the water's with its mirror pass, when the
    // water is made), then the ground and the fog over it.
    QImage frame()
    {
        EXPECT_EQ(terrain.update(), 0);
        if (water.created) {
            EXPECT_EQ(water.update(), 0);
        }
        EXPECT_EQ(depth.update(), 0);
        EXPECT_EQ(fog.update(), 0);
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        device->BeginScene();
        EXPECT_EQ(terrain.render(framePass), 0);
        EXPECT_EQ(fog.render(framePass), 0);
        device->EndScene();
        return backBuffer();
    }

    Sky sky;
    Water water;
};

// How far colour has moved from clear towards fog, from 0 to 1, by its largest channel change.
float towardsFog(QRgb clear, QRgb fogged)
{
    float moved = 0;
    for (int shift : {16, 8, 0}) {
        const auto channel = [shift](QRgb colour) { return int(colour >> shift) & 0xFF; };
        const int span = channel(fogColour) - channel(clear);
        if (std::abs(span) > 20)
            moved = std::max(moved, float(channel(fogged) - channel(clear)) / float(span));
    }
    return moved;
}

} // namespace

TEST_F(HeightBasedFogGLTest, FogFillsTheValleyAndLeavesThePlateauAsItWas)
{
    makeScene();
    // The slab from 20 metres below the valley floor to half the plateau's height, dense enough
    // to hide about half of the valley floor.
    writeFogSettings(-20, plateauGrey / 2, 80);
    ASSERT_EQ(fog.createGeometry(device), 0);
    ASSERT_EQ(fog.created, 1);
    ASSERT_TRUE(fog.isEnabled());
    EXPECT_TRUE(depth.isRequested());
    const float top = fog.getHigherLayerHeight();
    const float plateau = terrain.getHeight(48, 32);
    ASSERT_GT(plateau, top);

    // Straight down onto the cliff between the valley (left) and the plateau (right).
    look({32, plateau + 40, 32}, {32, 0, 32.001f});
    fog.disable();
    const QImage clear = frame();
    fog.enable();
    const QImage fogged = frame();

    const QPoint valley(20, 60);
    const QPoint plateauTop(140, 60);
    // Through the fog to the valley floor: the vertical ray crosses the slab's upper part from
    // the top down to the floor.
    float transmission = 1;
    ASSERT_TRUE(fog.getTransmission({20, plateau + 40, 32}, {0, -1, 0}, &transmission, false));
    const float expected = 1 - std::min(1.0f, 0.3f * fog.getDensity() * top);
    EXPECT_GT(1 - expected, 0.2f);
    EXPECT_NEAR(towardsFog(clear.pixel(valley), fogged.pixel(valley)), 1 - expected, 0.08f);
    EXPECT_LT(qGray(fogged.pixel(valley)), qGray(clear.pixel(valley)) - 20);
    EXPECT_TRUE(coloursNear(fogged.pixel(plateauTop), clear.pixel(plateauTop), 1));
}

// The sea's mirror pass runs between the terrain's update and the depth pass and leaves its clip
// planes set, though switched off: with the reflection on, the depth pass holds the same depths
// and the fog shows over the valley as with the reflection off.
TEST_F(HeightBasedFogGLTest, WaterReflectionLeavesTheDepthPassAndTheFogAsWithout)
{
    makeScene();
    writeFogSettings(-20, plateauGrey / 2, 80);
    ASSERT_EQ(fog.createGeometry(device), 0);
    writeSea(10);
    ASSERT_FALSE(HasFatalFailure());
    const float plateau = terrain.getHeight(48, 32);
    const QPoint valley(20, 60);
    struct Frames
    {
        QImage depth, clear, fogged;
    };
    auto framesWith = [&](bool reflection) {
        config.waterReflection = config.terrainReflection = reflection;
        EXPECT_EQ(water.createGeometry(device), 0);
        look({32, plateau + 40, 32}, {32, 0, 32.001f});
        Frames frames;
        fog.disable();
        frames.clear = frame();
        fog.enable();
        frames.fogged = frame();
        frames.depth = readTexture(depth.depthTexture());
        EXPECT_EQ(water.destroyGeometry(), 0);
        return frames;
    };
    const Frames off = framesWith(false);
    const Frames on = framesWith(true);
    ASSERT_FALSE(off.depth.isNull());
    ASSERT_EQ(on.depth.size(), off.depth.size());
    int held = 0;
    int different = 0;
    for (int y = 0; y < off.depth.height(); ++y) {
        for (int x = 0; x < off.depth.width(); ++x) {
            held += (on.depth.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
            different += on.depth.pixel(x, y) != off.depth.pixel(x, y);
        }
    }
    EXPECT_EQ(held, off.depth.width() * off.depth.height()) << "the landscape fills the view";
    EXPECT_EQ(different, 0);
    EXPECT_GT(towardsFog(on.clear.pixel(valley), on.fogged.pixel(valley)), 0.2f);
    EXPECT_TRUE(on.fogged == off.fogged) << "the fogged frames differ";
}

TEST_F(HeightBasedFogGLTest, InsideTheSlabTheFogBeginsAtTheEye)
{
    makeScene();
    writeFogSettings(-20, plateauGrey / 2, 80);
    ASSERT_EQ(fog.createGeometry(device), 0);
    // Level in the valley, inside the slab, towards the plateau's foot.
    const float eyeHeight = fog.getHigherLayerHeight() / 2;
    look({5, eyeHeight, 32}, {30, eyeHeight, 32});
    ASSERT_EQ(fog.classifyCamera(), HeightBasedFog::inside);
    fog.disable();
    const QImage clear = frame();
    fog.enable();
    const QImage fogged = frame();
    // The entry depth is 0 everywhere.
    const QImage entry = readTexture(fog.exitTexture());
    EXPECT_EQ(entry.pixel(80, 60) & 0xFFFFFF, 0u);
    EXPECT_EQ(entry.pixel(3, 3) & 0xFFFFFF, 0u);
    // The cliff 25 units ahead lies behind fog, more than the ground just below the eye.
    const float cliff = towardsFog(clear.pixel(80, 60), fogged.pixel(80, 60));
    const float near = towardsFog(clear.pixel(80, 118), fogged.pixel(80, 118));
    EXPECT_GT(cliff, 0.15f);
    EXPECT_GT(cliff, near);
}

TEST_F(HeightBasedFogGLTest, CreationLogsEachStepAndFailsWithoutItsShader)
{
    makeScene();
    writeFogSettings(-20, plateauGrey / 2, 2);
    ASSERT_EQ(fog.createGeometry(device), 0);
    for (const char* line :
         {"Textures created OK", "Post processing mesh created OK",
          "Post processing state block created OK", "Post processing stuff created OK",
          "Fog layer mesh created OK", "Fog layers created OK"})
        EXPECT_TRUE(log.has({line, 18})) << line;
    ASSERT_EQ(fog.destroyGeometry(), 0);

    std::filesystem::remove("enginefiles/shaders/heightBasedFogFinal.psh");
    EXPECT_TRUE(FAILED(fog.createGeometry(device)));
    EXPECT_EQ(fog.created, 0);
    EXPECT_TRUE(log.has({"Loading pixel shader failed", 32}));
    // Nothing of the failed creation stays behind to block a reset.
    sky.destroyGeometry();
    depth.destroyGeometry();
    terrain.destroyGeometry();
    EXPECT_EQ(reset(viewWidth, viewHeight), D3D_OK);
}

TEST_F(HeightBasedFogGLTest, ADepthPassOutOfOrderSwitchesTheFogOff)
{
    D3DPRESENT_PARAMETERS parameters = presentParameters(viewWidth, viewHeight);
    parameters.BackBufferFormat = D3DFMT_R5G6B5;
    ASSERT_EQ(device->Reset(&parameters), D3D_OK);
    ASSERT_EQ(depth.createGeometry(device), 0);
    std::filesystem::create_directories(engineFolder);
    writeFogSettings(-20, 100, 2);
    ASSERT_EQ(fog.createGeometry(device), 0);
    EXPECT_EQ(fog.created, 1);
    EXPECT_FALSE(fog.isEnabled());
    EXPECT_TRUE(log.has({"Height based fog disabled because depth rendering out of order", 18}));
    EXPECT_EQ(fog.exitTexture(), nullptr);
    fog.enable();
    EXPECT_FALSE(fog.isEnabled());
    EXPECT_TRUE(log.has({"Height based fog not available", 20}));
    EXPECT_EQ(fog.update(), 0);
    EXPECT_EQ(fog.render(framePass), 0);
}
