// The camera inside the engine: constructed and loaded first, given the render target's aspect
// ratio, and its eye handed to the shaders.
#include "engine/camera/camera.h"

#include "engine/clouds/cloudfiles.h"
#include "engine/enginefixture.h"

namespace {

class CameraEngineGLTest : public EngineFixture
{
};

} // namespace

TEST_F(CameraEngineGLTest, EngineLoadsTheCameraFirstWithTheRenderTargetsAspect)
{
    TemporaryDirectory directory;
    RecordingLog log;
    copyCloudFiles("enginefiles");
    engine = std::make_unique<TestEngine>();
    ASSERT_NE(gCamera, nullptr);
    engine->setLandscapePath("./landscapes/test");
    ASSERT_EQ(start(true), 0);
    EXPECT_FLOAT_EQ(gCamera->aspect, 2.0f); // the 200 x 100 render target
    ASSERT_EQ(frame(), 0);
    EXPECT_EQ(gCamera->created, 1);
    EXPECT_EQ(gCamera->viewportWidth, 200);
    EXPECT_EQ(gCamera->viewportHeight, 100);
    ASSERT_EQ(frame(), 0);
    float eye[4] = {};
    ASSERT_EQ(engine->device->GetVertexShaderConstantF(10, eye, 1), D3D_OK);
    EXPECT_FLOAT_EQ(eye[0], gCamera->eye.x);
    EXPECT_FLOAT_EQ(eye[1], gCamera->eye.y);
    EXPECT_FLOAT_EQ(eye[2], gCamera->eye.z);
    EXPECT_EQ(engine->terminate(), 0);
    engine.reset();
    EXPECT_EQ(gCamera, nullptr);
}
