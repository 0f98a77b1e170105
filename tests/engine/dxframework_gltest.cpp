// Device creation with its checks, fallbacks and retry, the present parameters of both modes, the
// lose-and-reset cycle through the layer's loss script and the switch between window and full
// screen.
#include "engine/enginefixture.h"

#include "data/settingsfile.h"
#include "win32.h"

#include <filesystem>

namespace {

using DxFrameworkGLTest = EngineFixture;

// Writes the display settings the full-screen start reads: size, back-buffer format and
// antialiasing; a failing ASSERT only leaves this helper.
void writeDisplayConfig(int width, int height, int antialiasing)
{
    std::filesystem::create_directories("enginefiles");
    SettingsFile file;
    ASSERT_TRUE(file.open("./enginefiles/config.txt", SettingsFile::ModeWrite));
    file.writeInt("width", width);
    file.writeInt("height", height);
    file.writeInt("format", D3DFMT_X8R8G8B8);
    file.writeInt("antialiasing", antialiasing);
    ASSERT_TRUE(file.close());
}

TEST_F(DxFrameworkGLTest, WindowDeviceTakesTheClientSizeWithDefaults)
{
    makeEngine({});
    // Without a written display config the full-screen size is 640 by 480.
    EXPECT_EQ(engine->fullscreenWidth, 640);
    EXPECT_EQ(engine->fullscreenHeight, 480);
    ASSERT_EQ(start(true), 0);
    EXPECT_TRUE(engine->windowed);
    EXPECT_EQ(engine->behaviourFlags, DWORD(D3DCREATE_HARDWARE_VERTEXPROCESSING));
    EXPECT_EQ(engine->creationParameters.hFocusWindow, windowhandles::handleFor(&topLevel));
    const D3DPRESENT_PARAMETERS& parameters = engine->presentParameters;
    // The windowed device uses a 16-bit R5G6B5 back buffer, a D24S8 depth-stencil buffer and no
    // multisampling.
    EXPECT_EQ(parameters.BackBufferFormat, D3DFMT_R5G6B5);
    EXPECT_EQ(parameters.AutoDepthStencilFormat, D3DFMT_D24S8);
    EXPECT_EQ(parameters.MultiSampleType, D3DMULTISAMPLE_NONE);
    EXPECT_EQ(parameters.hDeviceWindow, windowhandles::handleFor(renderTarget));
    const D3DSURFACE_DESC back = backBufferDesc();
    // The back buffer takes the 200 by 100 client size of the render target, and the engine stores
    // the same size.
    EXPECT_EQ(back.Width, 200u);
    EXPECT_EQ(back.Height, 100u);
    EXPECT_EQ(engine->windowWidth, 200);
    EXPECT_EQ(engine->windowHeight, 100);
    for (const char* line : {"D3D9 Object Created", "DI Object Created", "Windowed device created"})
        EXPECT_TRUE(log.has({line, 18})) << line;
}

TEST_F(DxFrameworkGLTest, FullScreenDeviceUsesTheConfiguredDisplayAndAntialiasing)
{
    AdapterProfile profile = d3d9test::adapterProfile();
    // The fake adapter offers four samples only, so the configured antialiasing of 4 finds its
    // match.
    profile.multiSampleTypes = {D3DMULTISAMPLE_4_SAMPLES};
    d3d9test::setAdapterProfile(profile);
    writeDisplayConfig(320, 240, 4);
    makeEngine({});
    ASSERT_EQ(start(false), 0);
    EXPECT_FALSE(engine->windowed);
    const D3DSURFACE_DESC back = backBufferDesc();
    EXPECT_EQ(back.Width, 320u);
    EXPECT_EQ(back.Height, 240u);
    EXPECT_EQ(back.Format, D3DFMT_X8R8G8B8);
    EXPECT_EQ(engine->presentParameters.MultiSampleType, D3DMULTISAMPLE_4_SAMPLES);
    EXPECT_EQ(engine->presentParameters.FullScreen_RefreshRateInHz, 60u);
    EXPECT_EQ(engine->presentParameters.hDeviceWindow, windowhandles::handleFor(&fullscreen));
    EXPECT_TRUE(log.has({"Fullscreen device created", 18}));

    // Back in a window the device neither multisamples nor keeps the configured size.
    ASSERT_EQ(engine->switchRenderTarget(), 0);
    EXPECT_TRUE(engine->windowed);
    EXPECT_EQ(engine->presentParameters.MultiSampleType, D3DMULTISAMPLE_NONE);
    EXPECT_EQ(backBufferDesc().Width, 200u);
}

TEST_F(DxFrameworkGLTest, CreationFaultsTakeTheirFallbacks)
{
    struct Case
    {
        const char* name;
        std::function<void()> fault;
        int failingCreations;
        D3DFORMAT depth;
        DWORD behaviour;
        RecordingLog::Line warning;
    };
    // Each case sets up one fault; in the first, one CreateDevice call fails and the engine
    // retries it successfully without logging the creation error.
    const Case cases[] = {
        {"one failed creation is retried",
         [] {},
         1,
         D3DFMT_D24S8,
         D3DCREATE_HARDWARE_VERTEXPROCESSING,
         {}},
        {"no D24S8 depth format",
         [] { d3d9test::faults().unsupportedFormats = {D3DFMT_D24S8}; },
         0,
         D3DFMT_D16,
         D3DCREATE_HARDWARE_VERTEXPROCESSING,
         {"Depth buffer format not supported, switching to 16bit", 20}},
        {"no depth-stencil match",
         [] { d3d9test::faults().depthStencilMatchFails = true; },
         0,
         D3DFMT_D16,
         D3DCREATE_HARDWARE_VERTEXPROCESSING,
         {"Stencil buffer format not supported, switching to 16bit", 20}},
        {"no hardware transform and lighting",
         [] {
             AdapterProfile profile = d3d9test::adapterProfile();
             profile.hardwareTransform = false;
             d3d9test::setAdapterProfile(profile);
         },
         0,
         D3DFMT_D24S8,
         D3DCREATE_SOFTWARE_VERTEXPROCESSING,
         {}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // Each case starts from fresh fakes and an empty log, so one case's fault never reaches
        // the next.
        d3d9test::resetAll();
        log.lines.clear();
        test.fault();
        // Set after the fault lambda so it holds for every case, 0 where no failure is wanted.
        d3d9test::faults().createDeviceFailures = UINT(test.failingCreations);
        makeEngine({});
        ASSERT_EQ(start(true), 0);
        EXPECT_EQ(engine->presentParameters.AutoDepthStencilFormat, test.depth);
        EXPECT_EQ(engine->behaviourFlags, test.behaviour);
        // The flags the engine chose must match what the device reports as its creation
        // parameters.
        EXPECT_EQ(engine->creationParameters.BehaviorFlags, test.behaviour);
        EXPECT_FALSE(log.has({"Window device creation failed", 32}));
        if (!test.warning.text.empty()) {
            // The fallback warning, at level 20, appears exactly once.
            EXPECT_EQ(log.count(test.warning), 1);
        }
        // terminate and reset release the device before the next case builds a new engine.
        EXPECT_EQ(engine->terminate(), 0);
        engine.reset();
    }
}

TEST_F(DxFrameworkGLTest, StartFailuresAreLoggedAndReturned)
{
    struct Case
    {
        const char* name;
        std::function<void()> fault;
        bool windowed;
        std::vector<std::string> lines;
    };
    // Two failed creations exhaust the single retry, so start returns a negative code and both the
    // creation and the mode failure are logged at level 32.
    const Case cases[] = {
        {"creation fails twice",
         [] { d3d9test::faults().createDeviceFailures = 2; },
         true,
         {"Window device creation failed", "Creating window mode failed"}},
        {"full-screen creation fails twice",
         [] { d3d9test::faults().createDeviceFailures = 2; },
         false,
         {"Fullscreen device creation failed", "Creating full screen mode failed"}},
        {"no caps",
         [] { d3d9test::faults().getDeviceCapsFails = true; },
         true,
         {"Retrieving caps failed", "Creating window mode failed"}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        d3d9test::resetAll();
        log.lines.clear();
        test.fault();
        makeEngine({});
        EXPECT_LT(start(test.windowed), 0);
        for (const std::string& line : test.lines)
            EXPECT_TRUE(log.has({line, 32})) << line;
        // Terminating an engine whose start failed still returns 0.
        EXPECT_EQ(engine->terminate(), 0);
        engine.reset();
    }
}

TEST_F(DxFrameworkGLTest, LostDeviceIsWaitedForAndResetInBothModes)
{
    for (bool windowed : {true, false}) {
        SCOPED_TRACE(windowed ? "window" : "full screen");
        win32test::resetAll();
        // A no-op sleep hook lets the lost-device wait run without real delays while its calls are
        // still counted.
        win32test::setSleepHook([](DWORD) {});
        makeEngine();
        ASSERT_EQ(start(windowed), 0);
        loadAll();
        const D3DPRESENT_PARAMETERS before = engine->presentParameters;

        // Lost at the next present; two lost answers, then one refused reset.
        ASSERT_EQ(d3d9test::scriptDeviceLoss(engine->device, 0, 2, 1), D3D_OK);
        ASSERT_EQ(frame(), 0);
        // Every module but Particles is destroyed when the loss is found.
        EXPECT_EQ(eventsOf("destroy"),
                  (std::vector<std::string>{"Water", "Objects", "Clouds", "Sky", "Hud", "Terrain",
                                            "SubMeshes", "HeightBasedFog", "Depth", "Camera"}));
        const win32test::CallCounts counts = win32test::callCounts();
        // Three sleeps of 1000 ms each, one per lost answer and one for the refused reset, with
        // one message peek per sleep.
        EXPECT_EQ(counts.sleep, 3u);
        EXPECT_EQ(counts.sleptMilliseconds, 3000u);
        EXPECT_EQ(counts.peekMessage, 3u);
        EXPECT_EQ(engine->device->TestCooperativeLevel(), D3D_OK);
        EXPECT_EQ(engine->windowed, windowed);
        EXPECT_EQ(engine->presentParameters.hDeviceWindow, before.hDeviceWindow);

        const std::vector<win32test::WindowCall> windowCalls = win32test::windowCalls();
        // Only the full-screen reset closes the dialog window and shows it again restored; the
        // windowed reset calls no window function.
        if (windowed) {
            EXPECT_TRUE(windowCalls.empty());
        } else {
            const HWND dialog = windowhandles::handleFor(&fullscreen);
            ASSERT_EQ(windowCalls.size(), 2u);
            EXPECT_EQ(windowCalls[0].window, dialog);
            EXPECT_EQ(windowCalls[0].kind, win32test::WindowCallKind::Close);
            EXPECT_EQ(windowCalls[1].window, dialog);
            EXPECT_EQ(windowCalls[1].kind, win32test::WindowCallKind::Show);
            EXPECT_EQ(windowCalls[1].showCommand, SW_RESTORE);
        }

        // Particles kept its resources; the others load again, one per frame.
        events.clear();
        // Loading restarts from the beginning of the list, one module per frame, so the ten
        // destroyed modules take ten frames.
        for (int i = 0; i < 10; ++i) {
            ASSERT_EQ(frame(), 0);
            EXPECT_EQ(eventsOf("create").size(), size_t(i + 1));
        }
        EXPECT_EQ(eventsOf("create"),
                  (std::vector<std::string>{"Camera", "Depth", "SubMeshes", "Terrain", "Hud", "Sky",
                                            "HeightBasedFog", "Clouds", "Objects", "Water"}));
        EXPECT_EQ(engine->terminate(), 0);
        engine.reset();
        // Cleared so the next iteration's makeEngine records into empty lists.
        events.clear();
        modules.clear();
    }
}

TEST_F(DxFrameworkGLTest, SwitchChangesModeAndReloadsTheModules)
{
    makeEngine();
    ASSERT_EQ(start(true), 0);
    loadAll();
    ASSERT_EQ(engine->switchRenderTarget(), 0);
    EXPECT_FALSE(engine->windowed);
    // Going full screen, the back buffer takes the engine's full-screen size.
    EXPECT_EQ(backBufferDesc().Width, UINT(engine->fullscreenWidth));
    EXPECT_EQ(backBufferDesc().Height, UINT(engine->fullscreenHeight));
    EXPECT_TRUE(log.has({"Switching to fullscreen...", 18}));
    EXPECT_TRUE(log.has({"Switching render target OK", 18}));
    // Ten destroys, every module but Particles, and nothing is created again until frames run.
    EXPECT_EQ(eventsOf("destroy").size(), 10u);
    EXPECT_TRUE(eventsOf("create").empty());
    loadAll();

    // Every switch starts the input again with keyboard and mouse on.
    engine->setKeyboardEnabled(false);
    engine->setMouseEnabled(false);
    ASSERT_EQ(engine->switchRenderTarget(), 0);
    EXPECT_TRUE(engine->windowed);
    EXPECT_EQ(backBufferDesc().Width, 200u);
    EXPECT_TRUE(log.has({"Switching to window...", 18}));
    dinputtest::pressKey(DIK_ESCAPE);
    ASSERT_EQ(frame(), 0);
    // Escape yields a leave request after the switch, so the keyboard disabled before it works
    // again.
    EXPECT_TRUE(requests[1]);
}

} // namespace
