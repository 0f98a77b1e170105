// The camera on the headless device with the layer's keyboard and mouse: the transforms it sets,
// what a device reset restores, and the keys and mouse reaching it through the engine's input.
#include "engine/camera/camera.h"
#include "engine/clouds/cloudfiles.h"

#include "engine/config.h"
#include "engine/input/input.h"
#include "engine/recordinglog.h"
#include "engine/timer.h"
#include "platform/devicefixture.h"
#include "platform/testinputdevices.h"
#include "support/temporarydirectory.h"

#include "dinputtest.h"

#include <chrono>
#include <cmath>
#include <filesystem>
#include <numbers>

using namespace std::chrono_literals;

namespace {

constexpr float quarterPi = std::numbers::pi_v<float> / 4;

class CameraGLTest : public DeviceFixture
{
protected:
    void SetUp() override
    {
        DeviceFixture::SetUp();
        copyCloudFiles("enginefiles");
        ASSERT_FALSE(HasFatalFailure());
        AdapterProfile profile = d3d9test::adapterProfile();
        profile.displayMode.Width = 80;
        profile.displayMode.Height = 60;
        d3d9test::setAdapterProfile(profile);
        inputDevices = std::make_unique<TestInputDevices>();
        ASSERT_FALSE(HasFatalFailure());
        input.init(inputDevices->keyboard, inputDevices->mouse);
        std::filesystem::create_directories("landscapes/valley");
        std::filesystem::create_directory("screenshots");
        config.load("landscapes/valley");
        timer.reset();
        camera.setLookAt(10, 40, 20);
    }

    void TearDown() override
    {
        inputDevices.reset();
        DeviceFixture::TearDown();
    }

    // One engine frame of the given length: time, input, then the camera.
    void frame(std::chrono::milliseconds length)
    {
        now += length;
        timer.update();
        ASSERT_EQ(input.update(nullptr, 0), 0);
        ASSERT_EQ(camera.update(), 0);
    }

    D3DXMATRIX deviceTransform(D3DTRANSFORMSTATETYPE type)
    {
        D3DMATRIX matrix{};
        EXPECT_EQ(device->GetTransform(type, &matrix), D3D_OK);
        return matrix;
    }

    static void expectMatricesNear(const D3DXMATRIX& actual, const D3DXMATRIX& expected)
    {
        for (int row = 0; row < 4; ++row)
            for (int column = 0; column < 4; ++column)
                EXPECT_NEAR(actual(row, column), expected(row, column), 1e-4f)
                    << row << ", " << column;
    }

    static D3DXMATRIX projection(float fieldOfView, float aspect)
    {
        D3DXMATRIX matrix;
        D3DXMatrixPerspectiveFovLH(&matrix, fieldOfView, aspect, 0.1f, 15000.0f);
        return matrix;
    }

    TemporaryDirectory directory;
    RecordingLog log;
    std::unique_ptr<TestInputDevices> inputDevices;
    Input input;
    Config config;
    std::chrono::nanoseconds now = 100s;
    FrameClock clock{[this] { return now; }};
    Timer timer{[this](int command) { return clock.command(command); }};
    Camera camera;
};

} // namespace

TEST_F(CameraGLTest, CreateGeometrySetsProjectionAndViewOnTheDevice)
{
    camera.setAspectRatio(2.0f);
    ASSERT_EQ(camera.createGeometry(device), 0);
    EXPECT_EQ(camera.created, 1);
    EXPECT_EQ(camera.viewportWidth, int(testSize));
    EXPECT_EQ(camera.viewportHeight, int(testSize));
    expectMatricesNear(deviceTransform(D3DTS_PROJECTION), projection(quarterPi, 2.0f));
    frame(20ms);
    expectMatricesNear(deviceTransform(D3DTS_VIEW), camera.viewMatrix);

    // A wider field of view takes effect at once; a device reset restores it and drops moves.
    camera.setFieldOfView(1.0f);
    expectMatricesNear(deviceTransform(D3DTS_PROJECTION), projection(1.0f, 2.0f));
    camera.movePosition(0, 0, 0, 50, 50, 50, 0, 0, 0, 2);
    ASSERT_EQ(camera.destroyGeometry(), 0);
    EXPECT_EQ(camera.created, 0);
    ASSERT_EQ(camera.createGeometry(device), 0);
    EXPECT_FLOAT_EQ(camera.fieldOfView, quarterPi);
    expectMatricesNear(deviceTransform(D3DTS_PROJECTION), projection(quarterPi, 2.0f));
    EXPECT_FALSE(camera.positionMoveActive());
}

TEST_F(CameraGLTest, KeysAndMouseReachTheCameraThroughTheInput)
{
    ASSERT_EQ(camera.createGeometry(device), 0);
    dinputtest::pressKey(DIK_W);
    frame(500ms); // pressed: no step yet
    EXPECT_FLOAT_EQ(camera.eye.z, 10);
    frame(500ms); // held: half a second at 10 units per second
    EXPECT_NEAR(camera.eye.z, 15, 1e-4f);
    dinputtest::releaseKey(DIK_W);

    // While the console owns the keyboard the camera sees no key, but the mouse still turns it.
    const int console = 0;
    input.keyboard.setOwner(&console, true);
    dinputtest::pressKey(DIK_S);
    dinputtest::setMouseButton(0, true);
    frame(500ms);
    frame(500ms);
    dinputtest::moveMouse(50, 0);
    frame(500ms);
    EXPECT_NEAR(camera.eye.z, 15, 1e-4f);
    EXPECT_NEAR(camera.forward.x, std::sin(0.5f), 1e-4f);
    input.keyboard.setOwner(&console, false);
    dinputtest::releaseKey(DIK_S);
    dinputtest::setMouseButton(0, false);

    // C takes a picture of the display named after the landscape.
    dinputtest::pressKey(DIK_C);
    frame(20ms);
    frame(20ms); // held: no second picture
    EXPECT_TRUE(std::filesystem::exists("screenshots/valley_shot_000.bmp"));
    EXPECT_FALSE(std::filesystem::exists("screenshots/valley_shot_001.bmp"));
}
