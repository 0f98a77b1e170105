// The engine's frame step with modules that record their calls: load, update and render orders,
// failing and throwing loads, the switch and leave keys, the rendered frame, the shader
// transforms, frames requested while the lost-device wait runs, and the console's keys.
#include "engine/camera/camera.h"
#include "engine/clouds/cloudfiles.h"
#include "engine/enginefixture.h"

#include "d3dx9math.h"
#include "dxerr9.h"
#include "engine/input/keystate.h"

#include <filesystem>

namespace {

using EngineGLTest = EngineFixture;

TEST_F(EngineGLTest, LoadsOneModulePerFrameThenUpdatesAndRendersInListOrder)
{
    makeEngine();
    ASSERT_EQ(start(true), 0);
    // start creates no module; all loading happens in the frames.
    EXPECT_TRUE(events.empty());
    const std::vector<std::string> loadOrder = {"Camera",  "Depth",   "SubMeshes", "Particles",
                                                "Terrain", "Hud",     "Sky",       "HeightBasedFog",
                                                "Clouds",  "Objects", "Water"};
    // Each frame loads exactly the next module of the list and reports it, and the console stays
    // open while loading goes on.
    for (size_t i = 0; i < loadOrder.size(); ++i) {
        ASSERT_EQ(frame(), 0);
        ASSERT_EQ(eventsOf("create").size(), i + 1);
        EXPECT_EQ(eventsOf("create").back(), loadOrder[i]);
        EXPECT_EQ(gConsole->messages().back(), "Loading module " + loadOrder[i] + " OK");
        EXPECT_TRUE(gConsole->isOpen());
    }
    events.clear();
    ASSERT_EQ(frame(), 0);
    EXPECT_TRUE(eventsOf("create").empty());
    // Once all are loaded, a frame loads nothing, updates all eleven modules in an order of its
    // own and renders eight of them in yet another; Depth, Particles and Objects are not rendered.
    EXPECT_EQ(eventsOf("update"), (std::vector<std::string>{
                                      "Camera", "Terrain", "Sky", "Clouds", "Objects", "Particles",
                                      "SubMeshes", "Water", "Depth", "HeightBasedFog", "Hud"}));
    EXPECT_EQ(eventsOf("render"),
              (std::vector<std::string>{"Sky", "Clouds", "Terrain", "Water", "SubMeshes",
                                        "HeightBasedFog", "Camera", "Hud"}));
    for (const std::string& event : events) {
        // rfind from position 0 matches only the 'render ' prefix; each such event must end in the
        // character 0.
        if (event.rfind("render ", 0) == 0) {
            EXPECT_EQ(event.back(), '0') << event;
        }
    }
    // Updates come before the scene's rendering.
    EXPECT_EQ(events.front(), "update Camera");
}

TEST_F(EngineGLTest, FailingLoadStopsLoadingUntilTheNextReset)
{
    makeEngine();
    // Terrain, fifth in the load order, reports a failure from its creation.
    modules["Terrain"]->createResult = D3DERR_NOTAVAILABLE;
    ASSERT_EQ(start(true), 0);
    // Eight frames reach past Terrain, yet creation stops there: the later modules are never
    // tried.
    for (int i = 0; i < 8; ++i)
        ASSERT_EQ(frame(), 0);
    EXPECT_EQ(eventsOf("create"),
              (std::vector<std::string>{"Camera", "Depth", "SubMeshes", "Particles", "Terrain"}));
    EXPECT_EQ(modules["Terrain"]->created, 0);
    // The console line built from the DirectX error name and description of the failing code.
    const std::string failure = std::string("Failed! Error: ") +
                                DXGetErrorString9A(D3DERR_NOTAVAILABLE) + "(" +
                                DXGetErrorDescription9A(D3DERR_NOTAVAILABLE) + ")";
    const std::vector<std::string> lines = gConsole->messages();
    EXPECT_EQ(std::vector<std::string>(lines.end() - 3, lines.end()),
              (std::vector<std::string>{failure, "Check log file for details.",
                                        "Loading module Terrain FAILED"}));
    // The failure closes the console and adds one level-32 line to the log.
    EXPECT_FALSE(gConsole->isOpen());
    EXPECT_EQ(log.count({"Loading Terrain failed", 32}), 1);

    // The modules loaded before keep running; the failed one is neither updated nor destroyed.
    events.clear();
    ASSERT_EQ(frame(), 0);
    EXPECT_EQ(eventsOf("update"),
              (std::vector<std::string>{"Camera", "Particles", "SubMeshes", "Depth"}));
    EXPECT_EQ(eventsOf("render"), (std::vector<std::string>{"SubMeshes", "Camera"}));

    // With the failure removed, the switch destroys the loaded modules except Particles; Terrain,
    // never created, is not destroyed.
    modules["Terrain"]->createResult = 0;
    ASSERT_EQ(engine->switchRenderTarget(), 0);
    EXPECT_EQ(eventsOf("destroy"), (std::vector<std::string>{"SubMeshes", "Depth", "Camera"}));
    events.clear();
    // Four frames after the switch create Camera, Depth, SubMeshes and Terrain: loading restarts
    // from the top of the list, Particles is not created again and Terrain is tried anew.
    ASSERT_EQ(frame(), 0);
    ASSERT_EQ(frame(), 0);
    ASSERT_EQ(frame(), 0);
    ASSERT_EQ(frame(), 0);
    EXPECT_EQ(eventsOf("create"),
              (std::vector<std::string>{"Camera", "Depth", "SubMeshes", "Terrain"}));
}

TEST_F(EngineGLTest, ThrowingLoadIsReportedAndStopsLoading)
{
    makeEngine({"Camera", "Sky"});
    // An exception from Camera's creation is caught and logged, and Sky is then never created.
    modules["Camera"]->throwOnCreate = true;
    ASSERT_EQ(start(true), 0);
    ASSERT_EQ(frame(), 0);
    ASSERT_EQ(frame(), 0);
    EXPECT_EQ(eventsOf("create"), (std::vector<std::string>{"Camera"}));
    EXPECT_TRUE(log.has({"Unhandled error", 32}));
    EXPECT_EQ(gConsole->messages().back(), "Loading module Camera FAILED");
}

// The console closes in the frame a module fails, so its lines are never read: the engine keeps
// the problem, in the log's words, for the 3D page.
TEST_F(EngineGLTest, LoadProblemsAreKeptOnceWithTheLinesLoggedMeanwhile)
{
    using Problem = Engine::LoadProblem;
    makeEngine({"Camera", "Depth", "Terrain", "Sky"});
    // A layer's error line alone is a failure the module got over (a stand-in picture).
    modules["Camera"]->createErrorLine = "Texture file cannot be read: detailmap.jpg";
    // Camera's line is logged at level 24 and yields no problem, while Depth's line, with no level
    // set, makes Depth a partial problem although its creation succeeds.
    modules["Camera"]->createErrorLevel = 24;
    modules["Depth"]->createErrorLine = "Object tree could not be loaded and is left out";
    modules["Terrain"]->createErrorLine = "Heightmap size not supported";
    modules["Terrain"]->createResult = E_FAIL;
    ASSERT_EQ(start(true), 0);
    std::vector<std::optional<Problem>> told;
    for (int i = 0; i < 5; ++i) {
        ASSERT_EQ(frame(), 0);
        // takeLoadProblem is read after every frame, so each entry of told belongs to the module
        // loaded in that frame.
        told.push_back(engine->takeLoadProblem());
    }
    const Problem partial{"Depth", false, {"Object tree could not be loaded and is left out"}};
    const Problem failed{
        "Terrain", true, {"Heightmap size not supported", "Loading Terrain failed"}};
    // Camera gives nothing, Depth its partial problem, Terrain a failure with its own line and the
    // engine's, and the last two frames load nothing after the failure.
    EXPECT_EQ(told, (std::vector<std::optional<Problem>>{{}, partial, failed, {}, {}}));

    // The modules load again after a switch: the same problems are not told again, another one is.
    ASSERT_EQ(engine->switchRenderTarget(), 0);
    modules["Terrain"]->createErrorLine.clear();
    // Terrain now throws instead, so its problem differs from the one already told.
    modules["Terrain"]->throwOnCreate = true;
    told.clear();
    for (int i = 0; i < 4; ++i) {
        ASSERT_EQ(frame(), 0);
        told.push_back(engine->takeLoadProblem());
    }
    const Problem thrown{"Terrain", true, {"Unhandled error"}};
    // Depth's repeated problem is not told again; Terrain's new one carries only the Unhandled
    // error line.
    EXPECT_EQ(told, (std::vector<std::optional<Problem>>{{}, {}, thrown, {}}));
}

TEST_F(EngineGLTest, FailingUpdateOrRenderEndsTheFrameWithItsCode)
{
    makeEngine({"Sky", "Hud"});
    ASSERT_EQ(start(true), 0);
    loadAll();
    // A failing update ends the frame at once: Hud is not updated and nothing is rendered.
    modules["Sky"]->updateResult = E_FAIL;
    EXPECT_EQ(frame(), E_FAIL);
    EXPECT_TRUE(log.has({"Updating module Sky failed", 32}));
    EXPECT_EQ(eventsOf("update"), (std::vector<std::string>{"Sky"}));
    EXPECT_TRUE(eventsOf("render").empty());

    modules["Sky"]->updateResult = 0;
    modules["Sky"]->renderResult = D3DERR_INVALIDCALL;
    events.clear();
    log.lines.clear();
    EXPECT_EQ(frame(), D3DERR_INVALIDCALL);
    EXPECT_EQ(eventsOf("render"), (std::vector<std::string>{"Sky"}));
    const std::vector<RecordingLog::Line> errors = {{"Rendering module Sky failed", 32},
                                                    {"Rendering failed", 32},
                                                    {"Updating basis class failed", 32}};
    // A render failure logs exactly these three lines, in this order.
    EXPECT_EQ(log.lines, errors);

    modules["Sky"]->renderResult = 0;
    // An exception from an update also ends the frame with E_FAIL.
    modules["Sky"]->throwOnUpdate = true;
    EXPECT_EQ(frame(), E_FAIL);
    EXPECT_TRUE(log.has({"Unhandled error", 32}));
}

TEST_F(EngineGLTest, LeftAltHeldThenReturnRequestsTheSwitchAndEscapeTheLeave)
{
    makeEngine({});
    ASSERT_EQ(start(true), 0);
    ASSERT_EQ(frame(), 0);
    struct Case
    {
        const char* name;
        std::vector<std::vector<int>> framesOfKeys; // keys pressed before each frame
        bool switchRequest;
        bool leaveRequest;
    };
    // A switch needs left Alt held in an earlier frame than Return; both in one frame, right Alt,
    // or the reverse order request nothing.
    const Case cases[] = {
        {"left Alt, then Return", {{DIK_LMENU}, {DIK_RETURN}}, true, false},
        {"left Alt with Return", {{DIK_LMENU, DIK_RETURN}}, false, false},
        {"right Alt, then Return", {{DIK_RMENU}, {DIK_RETURN}}, false, false},
        {"Return, then left Alt", {{DIK_RETURN}, {DIK_LMENU}}, false, false},
        {"Escape", {{DIK_ESCAPE}}, false, true},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        for (const std::vector<int>& keys : test.framesOfKeys) {
            for (int key : keys)
                dinputtest::pressKey(key);
            ASSERT_EQ(frame(), 0);
        }
        EXPECT_EQ(requests[0], test.switchRequest);
        EXPECT_EQ(requests[1], test.leaveRequest);
        // Held keys make no further request.
        ASSERT_EQ(frame(), 0);
        EXPECT_FALSE(requests[0]);
        EXPECT_FALSE(requests[1]);
        // resetAll releases the keys and the following frame sees them up, so each case starts
        // from released keys.
        dinputtest::resetAll();
        ASSERT_EQ(frame(), 0);
    }

    // A disabled keyboard makes no request; starting the input again enables it.
    engine->setKeyboardEnabled(false);
    dinputtest::pressKey(DIK_ESCAPE);
    ASSERT_EQ(frame(), 0);
    EXPECT_FALSE(requests[1]);
}

TEST_F(EngineGLTest, FrameIsClearedToBlackAndModulesDrawIntoIt)
{
    makeEngine({"Sky"});
    // Sky paints the left 50 columns of the 200 by 100 frame green; the right half must keep the
    // black the frame was cleared to.
    modules["Sky"]->draw = [](IDirect3DDevice9* device) {
        const D3DRECT rect = {0, 0, 50, 100};
        device->Clear(1, &rect, D3DCLEAR_TARGET, 0xff00ff00, 1.0f, 0);
    };
    ASSERT_EQ(start(true), 0);
    loadAll();
    ASSERT_EQ(frame(), 0);
    const QImage presented = d3d9test::lastPresentedFrame(engine->device);
    ASSERT_EQ(presented.size(), QSize(200, 100));
    // Pixels read as 0xAARRGGBB: opaque green inside the painted rectangle, opaque black outside
    // it.
    EXPECT_EQ(presented.pixel(10, 50), 0xff00ff00u);
    EXPECT_EQ(presented.pixel(150, 50), 0xff000000u);
}

TEST_F(EngineGLTest, ShaderConstantsHoldTheTransposedTransforms)
{
    makeEngine({});
    ASSERT_EQ(start(true), 0);
    D3DXMATRIX view;
    D3DXMATRIX projection;
    D3DXMatrixTranslation(&view, 1, 2, 3);
    D3DXMatrixScaling(&projection, 2, 3, 4);
    engine->device->SetTransform(D3DTS_VIEW, &view);
    engine->device->SetTransform(D3DTS_PROJECTION, &projection);
    D3DXMATRIX world;
    D3DXMatrixRotationY(&world, 1.0f);
    engine->device->SetTransform(D3DTS_WORLD, &world);
    ASSERT_EQ(frame(), 0);

    D3DXMATRIX combined;
    D3DXMatrixMultiply(&combined, &view, &projection);
    // Eight registers of four floats: the first four are compared with view times projection, the
    // next four are read as well.
    float constants[8][4] = {};
    ASSERT_EQ(engine->device->GetVertexShaderConstantF(0, &constants[0][0], 8), D3D_OK);
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            // Register row holds column row of the combined matrix, that is the transpose;
            // registers 4 to 7 read back as the identity, not the rotation set as world.
            EXPECT_FLOAT_EQ(constants[row][column], combined.m[column][row]);
            EXPECT_FLOAT_EQ(constants[4 + row][column], row == column ? 1.0f : 0.0f);
        }
    }
}

TEST_F(EngineGLTest, FramesAndLeaveRequestsDuringTheLostDeviceWaitWaitForTheFrame)
{
    makeEngine({"Sky"});
    ASSERT_EQ(start(true), 0);
    loadAll();
    int nestedResult = -1;
    int terminateResult = -1;
    bool nestedRequests[2] = {true, true};
    // Runs while the lost-device wait dispatches messages, so a nested frame and a terminate are
    // tried in the middle of the outer frame.
    win32test::setDispatchHook([&] {
        events.push_back("dispatch");
        nestedResult = engine->update(nullptr, 0, nestedRequests);
        terminateResult = engine->terminate();
    });
    // One lost answer and no refused reset.
    ASSERT_EQ(d3d9test::scriptDeviceLoss(engine->device, 0, 1, 0), D3D_OK);
    ASSERT_EQ(frame(), 0);
    win32test::setDispatchHook(nullptr);
    // The nested frame returns 0 with both requests cleared, the nested terminate answers S_FALSE,
    // and the device still works afterwards.
    EXPECT_EQ(nestedResult, 0);
    EXPECT_FALSE(nestedRequests[0]);
    EXPECT_FALSE(nestedRequests[1]);
    EXPECT_EQ(terminateResult, S_FALSE);
    // The nested tick did nothing: one update of Sky, in the outer frame.
    EXPECT_EQ(eventsOf("update"), (std::vector<std::string>{"Sky"}));
    EXPECT_EQ(eventsOf("destroy"), (std::vector<std::string>{"Sky"}));
    // The leave request reaches the page when the frame ends; the device still works.
    EXPECT_FALSE(requests[0]);
    EXPECT_TRUE(requests[1]);
    EXPECT_EQ(engine->device->TestCooperativeLevel(), D3D_OK);
    // The leave request lasts one frame: the next frame clears it.
    ASSERT_EQ(frame(), 0);
    EXPECT_FALSE(requests[1]);
}

// A long creation's progress lines reach the console at once: each draws a frame and lets the
// window show it, while the engine's own frame waits for the creation to end.
TEST_F(EngineGLTest, ProgressLinesOfALongLoadAreShownAtOnce)
{
    makeEngine({"Sky", "Objects"});
    // Objects emits these two lines while it is created; the hook records what the console shows
    // at each dispatch.
    modules["Objects"]->progressLines = {"Lighting objects 40 %", "Lighting objects 80 %"};
    ASSERT_EQ(start(true), 0);
    ASSERT_EQ(frame(), 0);
    std::vector<std::string> shown;
    bool nestedRequests[2] = {true, true};
    win32test::setDispatchHook([&] {
        shown.push_back(gConsole->messages().back());
        // Frames requested during the creation return 0.
        EXPECT_EQ(engine->update(nullptr, 0, nestedRequests), 0);
    });
    events.clear();
    ASSERT_EQ(frame(), 0);
    win32test::setDispatchHook(nullptr);
    EXPECT_EQ(shown, (std::vector<std::string>{"Lighting objects 40 %", "Lighting objects 80 %"}));
    EXPECT_EQ(gConsole->messages().back(), "Loading module Objects OK");
    // The nested ticks did nothing: one update of Sky, in the outer frame.
    EXPECT_EQ(eventsOf("update"), (std::vector<std::string>{"Sky", "Objects"}));
    EXPECT_FALSE(modules["Objects"]->showProgress) << "only while the engine creates it";
}

TEST_F(EngineGLTest, LandscapePathIsHeldWhole)
{
    makeEngine({});
    // A 613-character path: 13 for './landscapes/' plus 600.
    const std::string longPath = "./landscapes/" + std::string(600, 'x');
    engine->setLandscapePath(longPath.c_str());
    // A null path leaves the stored one unchanged.
    engine->setLandscapePath(nullptr);
    EXPECT_EQ(engine->landscapePath(), longPath);
    ASSERT_EQ(start(true), 0);
    // The engine folder is the whole path followed by '/engine/'.
    EXPECT_EQ(gConfig->engineFolder(), longPath + "/engine/");
}

} // namespace

namespace {

class EngineConsoleGLTest : public EngineFixture
{
protected:
    // A frame with the key pressed, then one with it released.
    void pressAndRelease(int key)
    {
        // A failing ASSERT only leaves this helper; the test body continues.
        dinputtest::pressKey(key);
        ASSERT_EQ(frame(), 0);
        dinputtest::releaseKey(key);
        ASSERT_EQ(frame(), 0);
    }

    // Pressed and released between two frames, as a quick tap at a low frame rate.
    void tap(int key)
    {
        // Both happen before the frame, so the frame never sees the key held down; the tests below
        // show the tap still counts.
        dinputtest::pressKey(key);
        dinputtest::releaseKey(key);
        ASSERT_EQ(frame(), 0);
    }
};

} // namespace

TEST_F(EngineConsoleGLTest, EnteredLinesRunAndTheOpenConsoleKeepsEscape)
{
    makeEngine({});
    ASSERT_EQ(start(true), 0);
    ASSERT_EQ(frame(), 0); // nothing to load: the console closes
    EXPECT_FALSE(gConsole->isOpen());

    pressAndRelease(DIK_GRAVE);
    ASSERT_TRUE(gConsole->isOpen());
    // Escape while the console is open is kept by the console and makes no leave request.
    dinputtest::pressKey(DIK_ESCAPE);
    ASSERT_EQ(frame(), 0);
    dinputtest::releaseKey(DIK_ESCAPE);
    EXPECT_FALSE(requests[1]);

    // The text passed to frame goes into the open console; Return then runs it, showing the line
    // and then its output.
    ASSERT_EQ(frame("console.addMessage(\"from the console\")"), 0);
    pressAndRelease(DIK_RETURN);
    EXPECT_EQ(
        gConsole->messages(),
        (std::vector<std::string>{"console.addMessage(\"from the console\")", "from the console"}));

    // A switch between window and full screen empties and closes the console.
    ASSERT_EQ(engine->switchRenderTarget(), 0);
    EXPECT_TRUE(gConsole->messages().empty());
    EXPECT_FALSE(gConsole->isOpen());
}

TEST_F(EngineConsoleGLTest, KeysTappedBetweenTwoFramesOpenTheConsoleEnterTheLineAndTakeAPicture)
{
    copyCloudFiles("enginefiles");
    std::filesystem::create_directory("screenshots");
    // Built directly with one Camera as its only module.
    engine = std::make_unique<TestEngine>([] {
        Engine::Modules cameraOnly;
        cameraOnly.push_back(std::make_unique<Camera>());
        return cameraOnly;
    });
    engine->setLandscapePath("./landscapes/test");
    ASSERT_EQ(start(true), 0);
    // The first frame loads Camera; after the second, with loading done, the console is closed.
    ASSERT_EQ(frame(), 0);
    ASSERT_EQ(frame(), 0);
    ASSERT_FALSE(gConsole->isOpen());

    // A tap between two frames still opens the console; a second tap closes it.
    tap(DIK_GRAVE);
    ASSERT_TRUE(gConsole->isOpen());
    ASSERT_EQ(frame("console.addMessage(\"tapped\")"), 0);
    tap(DIK_RETURN);
    ASSERT_FALSE(gConsole->messages().empty());
    EXPECT_EQ(gConsole->messages().back(), "tapped");
    tap(DIK_GRAVE);
    ASSERT_FALSE(gConsole->isOpen());

    // The picture appears one frame after the tapped C, named after the landscape folder with a
    // three-digit counter, and only one is taken.
    tap(DIK_C);
    ASSERT_EQ(frame(), 0);
    EXPECT_TRUE(std::filesystem::exists("screenshots/test_shot_000.bmp"));
    EXPECT_FALSE(std::filesystem::exists("screenshots/test_shot_001.bmp"));
}
