// The depth pass on the headless device: the encoded depth of a plane at a known distance read
// back, uncovered pixels, the cases that switch the pass off and the failures of its creation.
#include "engine/postprocessing/fogscene.h"

namespace {

using DepthGLTest = FogSceneGLTest;

} // namespace

TEST_F(DepthGLTest, AFlatValleyStraightBelowHoldsItsDistanceInTwentyFourBits)
{
    makeTerrain();
    ASSERT_EQ(depth.createGeometry(device), 0);
    EXPECT_EQ(depth.created, 1);
    EXPECT_FALSE(depth.isOutOfOrder());
    EXPECT_TRUE(log.has({"State block created OK", 18}));
    depth.requestDepth();
    // Straight down onto the valley floor at height 0, which fills the view: every pixel lies
    // 29.7 units along the view.
    const float distance = 29.7f;
    look({14, distance, 32}, {14, 0, 32.001f});
    ASSERT_EQ(terrain.update(), 0);
    ASSERT_EQ(depth.update(), 0);
    const QImage picture = readTexture(depth.depthTexture());
    ASSERT_EQ(picture.size(), QSize(viewWidth, viewHeight));
    // One step of the encoding is 2048 / 2^24 units.
    const double steps = distance / 2048.0 * (1 << 24);
    // The view leans a thousandth towards +z, so the depth is the same along the middle row.
    for (const QPoint& point : {QPoint(2, 60), QPoint(80, 60), QPoint(157, 60)}) {
        const QRgb pixel = picture.pixel(point);
        EXPECT_NEAR(encoded(pixel), steps, 1.0) << point.x() << ", " << point.y();
        // The fog decodes the channels read as fractions of 255 with the decode constant.
        const std::array<float, 4>& decode = Depth::decodeConstant;
        const float decoded =
            (qRed(pixel) / 255.0f * decode[0] + qGreen(pixel) / 255.0f * decode[1] +
             qBlue(pixel) / 255.0f * decode[2]) *
            decode[3];
        EXPECT_NEAR(decoded, distance * 256 / 255, 0.01f);
    }

    // Looking level over the valley: the sky above the horizon keeps the white of the clear, the
    // largest depth, and the ground below it grows nearer downwards.
    look({10, 5, 32}, {10, 5, 40});
    ASSERT_EQ(terrain.update(), 0);
    ASSERT_EQ(depth.update(), 0);
    const QImage level = readTexture(depth.depthTexture());
    EXPECT_EQ(level.pixel(80, 2) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_GT(encoded(level.pixel(80, 70)), encoded(level.pixel(80, 110)));
}

TEST_F(DepthGLTest, PassRunsOnlyWhenRequestedAndRestoresTheDeviceStates)
{
    makeTerrain();
    ASSERT_EQ(depth.createGeometry(device), 0);
    look({10, 50, 32}, {10, 0, 32.001f});
    ASSERT_EQ(terrain.update(), 0);
    ASSERT_EQ(depth.update(), 0);
    // Nothing asked for it: the texture was never drawn.
    EXPECT_EQ(terrain.polygonCount, 0);
    depth.requestDepth();
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW);
    ASSERT_EQ(depth.update(), 0);
    EXPECT_GT(terrain.polygonCount, 0);
    DWORD value = 0;
    device->GetRenderState(D3DRS_CULLMODE, &value);
    EXPECT_EQ(value, DWORD(D3DCULL_CW));
    device->GetRenderState(D3DRS_ALPHATESTENABLE, &value);
    EXPECT_EQ(value, DWORD(FALSE));
    IDirect3DVertexShader9* shader = nullptr;
    device->GetVertexShader(&shader);
    EXPECT_EQ(shader, nullptr);
}

TEST_F(DepthGLTest, SwitchOffAndSixteenBitBackBufferLeaveThePassOutOfOrder)
{
    config.heightBasedFog = false;
    ASSERT_EQ(depth.createGeometry(device), 0);
    EXPECT_EQ(depth.created, 1);
    EXPECT_TRUE(depth.isOutOfOrder());
    EXPECT_EQ(depth.depthTexture(), nullptr);
    depth.requestDepth();
    EXPECT_EQ(depth.update(), 0);
    ASSERT_EQ(depth.destroyGeometry(), 0);

    config.heightBasedFog = true;
    D3DPRESENT_PARAMETERS parameters = presentParameters(viewWidth, viewHeight);
    parameters.BackBufferFormat = D3DFMT_R5G6B5;
    ASSERT_EQ(device->Reset(&parameters), D3D_OK);
    ASSERT_EQ(depth.createGeometry(device), 0);
    EXPECT_EQ(depth.created, 1);
    EXPECT_TRUE(depth.isOutOfOrder());
    EXPECT_EQ(log.count({"Depth rendering disabled because of 16bit back buffer", 18}), 1);
}

TEST_F(DepthGLTest, MissingRampOrShaderFailsTheCreation)
{
    struct Case
    {
        const char* file;
        const char* failure;
    };
    for (const Case& c : {Case{"enginefiles/rampgreen.dds", "Loading green ramp texture failed"},
                          Case{"enginefiles/shaders/depth.psh", "Loading pixel shader failed"}}) {
        const std::string kept = std::string(c.file) + ".kept";
        std::filesystem::rename(c.file, kept);
        EXPECT_TRUE(FAILED(depth.createGeometry(device))) << c.file;
        EXPECT_EQ(depth.created, 0);
        EXPECT_TRUE(depth.isOutOfOrder());
        EXPECT_TRUE(log.has({c.failure, 32})) << c.file;
        std::filesystem::rename(kept, c.file);
    }
    // Nothing of the failed creations stays behind to block a reset.
    EXPECT_EQ(reset(viewWidth, viewHeight), D3D_OK);
}
