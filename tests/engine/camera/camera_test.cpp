// The camera's steering, timed moves, matrices and status text, without a device; frame times
// come from a timer on a clock the test moves by hand.
#include "engine/camera/camera.h"

#include "engine/config.h"
#include "engine/console/console.h"
#include "engine/console/scriptrunner.h"
#include "engine/input/input.h"
#include "engine/recordinglog.h"
#include "engine/timer.h"

#include "dinput.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <numbers>
#include <string>

using namespace std::chrono_literals;

namespace {

// One absolute bound per component, shared by near and the matrix checks below.
constexpr float tolerance = 1e-4f;

::testing::AssertionResult near(const Vec3& actual, const Vec3& expected)
{
    if (std::abs(actual.x - expected.x) <= tolerance &&
        std::abs(actual.y - expected.y) <= tolerance &&
        std::abs(actual.z - expected.z) <= tolerance)
        return ::testing::AssertionSuccess();
    // The failure message prints both vectors so a mismatch shows which component is off.
    return ::testing::AssertionFailure()
           << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") instead of ("
           << expected.x << ", " << expected.y << ", " << expected.z << ")";
}

// A camera at (10, 40, 10) looking along +z at a point 10 units ahead, with a timer whose frames
// last as long as the test says and an input without devices, whose keys all read unread.
class CameraTest : public ::testing::Test
{
protected:
    // The default eye is (10, 40, 10), so this look-at gives forward +z with the point 10 units
    // ahead; the timer is reset while now is 100 s, so each frame lasts exactly what frame() adds.
    CameraTest()
    {
        camera.setLookAt(10, 40, 20);
        timer.reset();
    }

    // The timer is updated before the camera so camera.update() sees this frame's length.
    void frame(std::chrono::milliseconds length)
    {
        now += length;
        timer.update();
        camera.update();
    }
    // State 1 is a held key, which moves or turns the camera; state 2 is a key that has just gone
    // down, which does not move it but toggles the mode for O.
    static Camera::Controls holding(int code, int state = 1)
    {
        Camera::Controls controls;
        controls.keys[size_t(code)] = state;
        return controls;
    }

    // Declared before clock and timer, whose lambdas read it through this each time they are
    // called.
    std::chrono::nanoseconds now = 100s;
    FrameClock clock{[this] { return now; }};
    Timer timer{[this](int command) { return clock.command(command); }};
    Input input;
    Camera camera;
};

} // namespace

TEST(CameraStartTest, StartsFlyingAboveTheMapLookingAtItsMiddle)
{
    {
        Camera camera;
        // The constructor registers the camera in gCamera and the destructor clears it again, as
        // the check after the block shows.
        EXPECT_EQ(gCamera, &camera);
        EXPECT_EQ(camera.name(), "Camera");
        EXPECT_EQ(camera.mode, Camera::flying);
        EXPECT_TRUE(camera.viewChanged);
        EXPECT_TRUE(near(camera.eye, {10, 40, 10}));
        EXPECT_TRUE(near(camera.lookAt, {50, 30, 50}));
        // Forward runs from (10, 40, 10) to (50, 30, 50), i.e. (40, −10, 40), whose length is
        // √3300 ≈ 57.45.
        const float length = std::sqrt(40.0f * 40 + 10 * 10 + 40 * 40);
        EXPECT_TRUE(near(camera.forward, {40 / length, -10 / length, 40 / length}));
        EXPECT_GT(camera.up.y, 0);
        EXPECT_NEAR(camera.right.y, 0, tolerance);
        // Each coordinate is zero-padded to six characters with two decimals.
        EXPECT_EQ(camera.getStatusText(),
                  "Position: x:010.00, y:040.00, z:010.00, terrainheight:000.00");
    }
    EXPECT_EQ(gCamera, nullptr);
}

TEST_F(CameraTest, KeysMoveAlongTheCameraAxes)
{
    struct Case
    {
        int key;
        // Forward and back move 10 × 0.5 = 5; sideways and up or down move half of that, 2.5; X
        // moves nothing.
        Vec3 step; // after half a second of flying at 10 units per second
    };
    const Case cases[] = {
        {DIK_RIGHT, {2.5f, 0, 0}}, {DIK_D, {2.5f, 0, 0}}, {DIK_LEFT, {-2.5f, 0, 0}},
        {DIK_A, {-2.5f, 0, 0}},    {DIK_UP, {0, 0, 5}},   {DIK_W, {0, 0, 5}},
        {DIK_DOWN, {0, 0, -5}},    {DIK_S, {0, 0, -5}},   {DIK_R, {0, 2.5f, 0}},
        {DIK_F, {0, -2.5f, 0}},    {DIK_X, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        // Reset before each case because steer moves the eye and the look-at.
        camera.setPosition(10, 40, 10);
        camera.setLookAt(10, 40, 20);
        camera.steer(holding(c.key), 0.5f);
        EXPECT_TRUE(near(camera.eye, Vec3(10, 40, 10) + c.step)) << c.key;
        // The look-at moves with the eye, so it stays 10 units ahead.
        EXPECT_TRUE(near(camera.lookAt, camera.eye + Vec3(0, 0, 10))) << c.key;
        // A key that has just gone down does not move yet.
        camera.setPosition(10, 40, 10);
        camera.setLookAt(10, 40, 20);
        camera.steer(holding(c.key, 2), 0.5f);
        EXPECT_TRUE(near(camera.eye, {10, 40, 10})) << c.key;
    }
}

TEST_F(CameraTest, TwoKeysForOneDirectionAddUpAndWalkingIsSlower)
{
    // Up and W held together each add 5: z goes from 10 to 20.
    Camera::Controls controls = holding(DIK_UP);
    controls.keys[DIK_W] = 1;
    camera.steer(controls, 0.5f);
    EXPECT_TRUE(near(camera.eye, {10, 40, 20}));

    // Only O's just-pressed state 2 switches the mode; the held state 1 on the next call leaves it
    // walking.
    camera.steer(holding(DIK_O, 2), 0.5f);
    EXPECT_EQ(camera.mode, Camera::walking);
    camera.steer(holding(DIK_O, 1), 0.5f);
    EXPECT_EQ(camera.mode, Camera::walking);
    camera.steer(holding(DIK_W), 0.5f);
    // Walking moves 1.5 in half a second, from z 20 to 21.5, i.e. 3 units per second against
    // flying's 10.
    EXPECT_TRUE(near(camera.eye, {10, 40, 21.5f}));
    camera.steer(holding(DIK_O, 2), 0.5f);
    EXPECT_EQ(camera.mode, Camera::flying);
}

TEST_F(CameraTest, KeysAndMouseTurnTheView)
{
    // Each case turns by 0.5 rad: keys turn at 1 rad per second over the half second, and a mouse
    // delta of 50 with the button held gives the same angle.
    const float s = std::sin(0.5f), c = std::cos(0.5f);
    struct Case
    {
        const char* name;
        Camera::Controls controls;
        Vec3 forward;
        Vec3 up;
    };
    Camera::Controls mouseRight;
    mouseRight.leftButton = 1;
    mouseRight.deltaX = 50;
    Camera::Controls mouseDown = mouseRight;
    mouseDown.deltaX = 0;
    mouseDown.deltaY = 50;
    Camera::Controls mouseWithoutButton = mouseRight;
    // State 2 is a button that has just gone down, so the mouse does not turn the view.
    mouseWithoutButton.leftButton = 2;
    const Case cases[] = {
        {"E", holding(DIK_E), {s, 0, c}, {0, 1, 0}},
        {"Q", holding(DIK_Q), {-s, 0, c}, {0, 1, 0}},
        {"G", holding(DIK_G), {0, -s, c}, {0, c, s}},
        {"T", holding(DIK_T), {0, s, c}, {0, c, -s}},
        {"mouse x", mouseRight, {s, 0, c}, {0, 1, 0}},
        {"mouse y", mouseDown, {0, -s, c}, {0, c, s}},
        {"mouse without held button", mouseWithoutButton, {0, 0, 1}, {0, 1, 0}},
    };
    for (const Case& test : cases) {
        camera.setPosition(10, 40, 10);
        camera.setLookAt(10, 40, 20);
        // G tilts forward down to (0, −s, c) and up forward to (0, c, s); T does the opposite; E
        // and Q turn about the vertical and keep up at +y.
        camera.steer(test.controls, 0.5f);
        EXPECT_TRUE(near(camera.forward, test.forward)) << test.name;
        EXPECT_TRUE(near(camera.up, test.up)) << test.name;
        EXPECT_TRUE(near(camera.lookAt, camera.eye + test.forward * 10)) << test.name;
        // Turning never moves the eye.
        EXPECT_TRUE(near(camera.eye, {10, 40, 10})) << test.name;
    }
}

TEST_F(CameraTest, LookingDownLongEnoughTurnsTheViewOverUntilTheLookAtIsSet)
{
    // Four half-second G steps pitch down by 2 rad, past the straight-down π/2, so the view turns
    // over: up points down and forward points back along −z.
    for (int i = 0; i < 4; ++i)
        camera.steer(holding(DIK_G), 0.5f);
    EXPECT_LT(camera.up.y, 0);
    EXPECT_LT(camera.forward.z, 0);
    // Setting a look-at rebuilds up so it points upwards again.
    camera.setLookAt(20, 30, 10);
    EXPECT_GE(camera.up.y, 0);
}

TEST_F(CameraTest, EyeOnTheLookAtPointKeepsTheDirection)
{
    // Putting the eye on the look-at point (10, 40, 20) keeps forward +z and pushes the look-at
    // one unit ahead to z = 21.
    camera.setPosition(10, 40, 20);
    EXPECT_TRUE(near(camera.forward, {0, 0, 1}));
    EXPECT_TRUE(near(camera.lookAt, {10, 40, 21}));
    // Setting the look-at onto the eye also keeps the last direction, so the view matrix built in
    // the next frame has no zero-length axis.
    camera.setLookAt(10, 40, 20);
    EXPECT_TRUE(near(camera.forward, {0, 0, 1}));
    EXPECT_TRUE(near(camera.up, {0, 1, 0}));
    frame(20ms);
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            EXPECT_TRUE(std::isfinite(camera.viewMatrix(row, column)));
}

TEST_F(CameraTest, PositionMoveRunsFromStartToEndInRealTime)
{
    // Game time does not slow the camera down.
    timer.setGameTimeFactor(0);
    const Vec3 start = camera.eye;
    const Vec3 end(30, 50, 10);
    const Vec3 startDirection(0, 0, 8), endDirection(4, 0, 0);
    // The arguments are the start direction, the end point, the end direction and a duration of 2
    // seconds; the start point is the current eye.
    camera.movePosition(startDirection.x, startDirection.y, startDirection.z, end.x, end.y, end.z,
                        endDirection.x, endDirection.y, endDirection.z, 2);
    ASSERT_TRUE(camera.positionMoveActive());
    // The first frame of a move shows the start; time counts from there, so after two more half
    // seconds s = 0.5.
    frame(500ms);
    EXPECT_TRUE(near(camera.eye, start));
    frame(500ms);
    frame(500ms);
    // s = 0.5: half of each point, and an eighth of each direction with opposite signs.
    EXPECT_TRUE(near(camera.eye,
                     end * 0.5f + start * 0.5f + endDirection * 0.125f - startDirection * 0.125f));
    // Two more frames make 2 seconds, s = 1, and the move ends at the end point.
    frame(500ms);
    frame(500ms);
    EXPECT_TRUE(near(camera.eye, end));
    EXPECT_FALSE(camera.positionMoveActive());
    // A finished move no longer drives the eye.
    frame(500ms);
    EXPECT_TRUE(near(camera.eye, end));
    // The view follows the eye to the look-at point, which stays.
    EXPECT_TRUE(near(camera.lookAt, {10, 40, 20}));
    // From (30, 50, 10) to (10, 40, 20) the direction is (−20, −10, 10), of length √600.
    const float length = std::sqrt(600.0f);
    EXPECT_TRUE(near(camera.forward, {-20 / length, -10 / length, 10 / length}));
}

TEST_F(CameraTest, LookAtMoveAndMovesWithoutOrWithNegativeDuration)
{
    // The look-at runs from its current (10, 40, 20) to (10, 0, 20) in 1 second with zero
    // directions, so at s = 0.5 y is halfway, 20.
    camera.moveLookAt(0, 0, 0, 10, 0, 20, 0, 0, 0, 1);
    frame(250ms);
    EXPECT_TRUE(near(camera.lookAt, {10, 40, 20}));
    frame(250ms);
    frame(250ms); // s = 0.5
    EXPECT_TRUE(near(camera.lookAt, {10, 20, 20}));
    frame(250ms);
    frame(250ms);
    EXPECT_TRUE(near(camera.lookAt, {10, 0, 20}));
    EXPECT_FALSE(camera.lookAtMoveActive());

    // Duration 0 puts the point at its end in the first frame.
    camera.movePosition(1, 1, 1, 5, 6, 7, 1, 1, 1, 0);
    // A duration of 0 reaches (5, 6, 7) and ends in that first frame.
    frame(20ms);
    EXPECT_TRUE(near(camera.eye, {5, 6, 7}));
    EXPECT_FALSE(camera.positionMoveActive());

    // A negative duration shows the start point once and ends.
    camera.movePosition(1, 1, 1, 50, 60, 70, 1, 1, 1, -2);
    // The eye stays at (5, 6, 7), the start point, since the move ends without going anywhere.
    frame(20ms);
    EXPECT_TRUE(near(camera.eye, {5, 6, 7}));
    EXPECT_FALSE(camera.positionMoveActive());
}

TEST_F(CameraTest, HeadingAndOrientationFollowTheViewDirection)
{
    // Unit directions, including tilted ones whose horizontal part is shorter: (0, −0.8, 0.6) has
    // horizontal length 0.6.
    const Vec3 directions[] = {{0, 0, 1},        {1, 0, 0},       {-1, 0, 0},       {0, 0, -1},
                               {0, -0.8f, 0.6f}, {0.6f, 0.8f, 0}, {-0.6f, -0.8f, 0}};
    for (const Vec3& direction : directions) {
        camera.setLookAt(camera.eye.x + direction.x * 5, camera.eye.y + direction.y * 5,
                         camera.eye.z + direction.z * 5);
        // The frame rebuilds the orientation and heading matrices from the new look-at.
        frame(20ms);
        D3DXVECTOR3 turned;
        const D3DXVECTOR3 plusZ(0, 0, 1);
        D3DXVec3TransformCoord(&turned, &plusZ, &camera.orientationMatrix);
        EXPECT_TRUE(near({turned.x, turned.y, turned.z}, direction))
            << direction.x << " " << direction.y << " " << direction.z;
        // The heading matrix turns +z into the direction's horizontal part.
        D3DXVec3TransformCoord(&turned, &plusZ, &camera.headingMatrix);
        // For (0.6, 0.8, 0) the horizontal length is 0.6, so the heading turns +z into (1, 0, 0).
        const float horizontal = std::hypot(direction.x, direction.z);
        EXPECT_TRUE(near({turned.x, turned.y, turned.z},
                         {direction.x / horizontal, 0, direction.z / horizontal}));
    }
}

TEST_F(CameraTest, MirroredViewReflectsTheCameraInTheSeaPlane)
{
    camera.setFieldOfView(std::numbers::pi_v<float> / 4);
    camera.setPosition(10, 10, 10);
    // Forward is (0, −4, 3) / 5 = (0, −0.8, 0.6), and up (0, 0.6, 0.8) is perpendicular to it.
    camera.setLookAt(10, 6, 13);
    frame(20ms);
    ASSERT_TRUE(near(camera.up, {0, 0.6f, 0.8f}));
    // At sea level 0 every y is negated: the eye's 10 becomes −10 and the look-at's 6 becomes −6.
    camera.updateMirror(0);
    EXPECT_TRUE(near(camera.mirroredEye, {10, -10, 10}));
    EXPECT_TRUE(near(camera.mirroredLookAt, {10, -6, 13}));
    EXPECT_TRUE(near(camera.mirroredForward, {0, 0.8f, 0.6f}));
    EXPECT_TRUE(near(camera.mirroredUp, {0, -0.6f, 0.8f}));
    // Axes x = (-1, 0, 0), y = (0, -0.6, 0.8), z = (0, 0.8, 0.6) as columns, then minus each
    // axis times the mirrored eye.
    const float expected[4][4] = {
        {-1, 0, 0, 0}, {0, -0.6f, 0.8f, 0}, {0, 0.8f, 0.6f, 0}, {10, -14, 2, 1}};
    // The translation row checks out: −(−1·10) = 10, −(−0.6·−10 + 0.8·10) = −14, −(0.8·−10 +
    // 0.6·10) = 2.
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            EXPECT_NEAR(camera.mirrorViewMatrix(row, column), expected[row][column], tolerance)
                << row << ", " << column;
    // The mirror view sees the mirrored look-at point, not the real one above the sea.
    EXPECT_EQ(camera.mirrorFrustum.classifySphere({10, -6, 13}, 0), Frustum::Inside);
    EXPECT_EQ(camera.mirrorFrustum.classifySphere({10, 6, 13}, 0), Frustum::Outside);

    // At sea level 2 each y becomes 4 − y: the eye's 10 gives −6 and the look-at's 6 gives −2.
    camera.updateMirror(2);
    EXPECT_TRUE(near(camera.mirroredEye, {10, -6, 10}));
    EXPECT_TRUE(near(camera.mirroredLookAt, {10, -2, 13}));
}

TEST_F(CameraTest, ScriptCommandsSteerTheCamera)
{
    RecordingLog log;
    Config config;
    // The log and console are made here so the test can read the logged line and the console's
    // messages afterwards.
    Console console;
    ScriptRunner runner;
    // px, py and pz read the current eye (10, 40, 10), giving (20, 80, 9).
    ASSERT_TRUE(runner.executeCommand("camera.setPosition(px+10, py*2, pz-1)"));
    EXPECT_TRUE(near(camera.eye, {20, 80, 9}));
    ASSERT_TRUE(runner.executeCommand("camera.setLookAt(20, 80, 30)"));
    EXPECT_TRUE(near(camera.forward, {0, 0, 1}));
    ASSERT_TRUE(runner.executeCommand("camera.setFieldOfView(1.0)"));
    EXPECT_FLOAT_EQ(camera.fieldOfView, 1.0f);

    // Moves with duration 0 stay active until the next frame applies them.
    ASSERT_TRUE(runner.executeCommand("camera.movePosition(0, 0, 0, 20, 80, 19, 0, 0, 0, 0)"));
    ASSERT_TRUE(runner.executeCommand("camera.moveLookAt(0, 0, 0, 30, 80, 19, 0, 0, 0, 0)"));
    EXPECT_TRUE(camera.positionMoveActive());
    EXPECT_TRUE(camera.lookAtMoveActive());
    // One frame brings both the eye and the look-at to their end points.
    frame(20ms);
    EXPECT_TRUE(near(camera.eye, {20, 80, 19}));
    EXPECT_TRUE(near(camera.lookAt, {30, 80, 19}));

    // Without a device there is no display to copy: the failure is logged, nothing is saved.
    ASSERT_TRUE(runner.executeCommand("camera.makeScreenshotEx(\"wide\", 0)"));
    ASSERT_TRUE(runner.executeCommand("camera.makeScreenshot()"));
    // No console message reports a saved screenshot for either command.
    for (const std::string& message : console.messages())
        EXPECT_EQ(message.find("saved!"), std::string::npos) << message;
    EXPECT_TRUE(log.has({"Screenshot aspect ratio must be a positive number, got 0", 32}));
}
