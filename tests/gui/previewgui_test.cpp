// The 3D page against a stand-in engine: the engine file check, Window, Fullscreen, the switch
// and leave requests, typed characters, focus and pointer hand-over, the full-screen window's
// event filter, the fatal box of each engine phase and a hide event during a running frame.
#include "gui/previewgui.h"

#include "data/image.h"
#include "dxerr9.h"
#include "engine/engine.h"
#include "engine/recordinglog.h"
#include "filetree.h"
#include "scripteddialogs.h"
#include "support/temporarydirectory.h"
#include "win32test.h"
#include "windowhandles.h"
#include "windowscript.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Each text starts with the level word the page gives it; the check cases compare the page's
// messages with these strings in full, so any change to the page's wording has to be made here
// too.
const QString noHeightmap =
    "information: No heightmap is available!\nPlease generate a heightmap at \"Topography\" first.";
const QString noTiles = "information: Not all terrain textures are available!\nPlease generate "
                        "terrain textures at \"Texture\" first.";
const QString noFrames = "information: Not all cloud layer textures are available!\nPlease "
                         "generate cloud layer textures at \"Clouds\" first.";
const QString noWaterLight = "information: No lightmap for water is available!\nPlease generate "
                             "shadows at \"Environment\" first.";

// Fills the size problem into the fixed sentence about engine/heightmap.png, e.g. "it is smaller
// than 32 x 32 pixels" for a 16 x 16 map.
QString unusableHeightmap(const QString& problem)
{
    return "information: The heightmap \"engine/heightmap.png\" is unusable: " + problem +
           ".\nPlease generate or import a new one at \"Topography\".";
}

// Without the reader's words only the start of the message is compared.
QString unreadableTile(const QString& tile, const QString& reason)
{
    // With an empty reason only this start is returned, and it ends in ": ". The check test takes
    // that ending as the sign to compare just the start of the page's message.
    const QString start = "information: The terrain texture \"" + tile + "\" cannot be read: ";
    if (reason.isEmpty())
        return start;
    return start + reason + ".\nPlease generate terrain textures at \"Texture\" again.";
}

// What the stand-in engines of one page were asked, in order, and what they were given.
struct EngineRecord
{
    // Frames appear here too, so the tests that compare calls remove "frame" entries or check for
    // them where they are expected.
    std::vector<std::string> calls; // "frame" for each frame, the page's other calls by name
    std::vector<std::string> typedTexts;
    int frames = 0;
    // The handles handed to start, in the order render target, full-screen window, main window;
    // they stay zero until a start.
    HWND windows[3] = {};
};

// The engine without device or modules: records the page's calls and answers with set results.
// Terminate and a switch asked during a frame take the framework's own path (S_FALSE, then the
// request at the end of the frame).
class StandInEngine : public Engine
{
public:
    // The module factory returns an empty set, so nothing loads. keeper is declared before record,
    // so it is set up first and record can bind to the object it holds; that member order must
    // stay.
    explicit StandInEngine(std::shared_ptr<EngineRecord> sharedRecord)
        : Engine([] { return Engine::Modules{}; }), keeper(std::move(sharedRecord)), record(*keeper)
    {
        // 320 x 240 is the size the placement test expects the shown full-screen window to be
        // fixed at.
        fullscreenWidth = 320;
        fullscreenHeight = 240;
    }

    // Takes the asked mode as the engine's mode and keeps the three handles. startResult lets a
    // case make the start fail.
    int start(HWND renderTarget, HWND fullscreen, HWND topLevel, bool startWindowed) override
    {
        record.calls.push_back(startWindowed ? "start window" : "start fullscreen");
        record.windows[0] = renderTarget;
        record.windows[1] = fullscreen;
        record.windows[2] = topLevel;
        windowed = startWindowed;
        return startResult;
    }

    int update(const char* typedChars, int count, bool* requests) override
    {
        // When the framework's beginFrame refuses a frame, 0 is returned and neither the frame
        // count nor the typed texts change.
        if (!beginFrame())
            return 0;
        ++record.frames;
        // The text is built from a pointer and a count, so NUL bytes inside are kept: a key
        // without text arrives as "\0", and the test sees "\0c" as two characters.
        record.typedTexts.emplace_back(typedChars, size_t(count));
        // std::exchange clears each flag as it is reported, so a request set once reaches the page
        // in this one frame only; index 0 is the switch, index 1 the leave.
        requests[0] = std::exchange(switchRequest, false);
        requests[1] = std::exchange(leaveRequest, false);
        // While inFrame is set, a switch asked by duringFrame's code takes the deferred path in
        // switchRenderTarget.
        inFrame = true;
        if (duringFrame)
            std::exchange(duringFrame, nullptr)();
        inFrame = false;
        // "frame" is pushed only after duringFrame has run, so calls made inside the frame, such
        // as "terminate deferred", come before it in the record.
        record.calls.push_back("frame");
        // The request flags go to endFrame, where a switch or terminate asked during the frame is
        // carried out.
        endFrame(requests);
        return updateResult;
    }

    int switchRenderTarget() override
    {
        // Inside a frame the set switchResult is not used; the framework records the request and
        // "switch deferred" is logged.
        if (inFrame) {
            record.calls.push_back("switch deferred");
            return DxFramework::switchRenderTarget();
        }
        record.calls.push_back("switch");
        // A failing result leaves windowed as it was.
        if (FAILED(switchResult))
            return switchResult;
        // Flipping windowed is all a switch does here; the state table reads the mode back through
        // engine->windowed.
        windowed = !windowed;
        return 0;
    }

    int terminate() override
    {
        // A forced failure returns before Engine::terminate runs, so the engine stays; the failure
        // cases reset terminateResult to 0 so that destroying the page can end it.
        if (FAILED(terminateResult)) {
            record.calls.push_back("terminate");
            return terminateResult;
        }
        const int result = Engine::terminate();
        // S_FALSE from Engine::terminate means the end waits for the running frame. The hide test
        // expects "terminate deferred", then "frame", then "terminate".
        record.calls.push_back(result == S_FALSE ? "terminate deferred" : "terminate");
        return result;
    }

    std::optional<LoadProblem> takeLoadProblem() override
    {
        // The problem is handed over once; later frames get std::nullopt, so the page tells it
        // only once.
        return std::exchange(loadProblem, std::nullopt);
    }

    void setLandscapePath(const char* path) override
    {
        // Recorded before forwarding, so the call order in the state table puts the path before
        // the start.
        record.calls.push_back(std::string("path ") + path);
        Engine::setLandscapePath(path);
    }
    void setKeyboardEnabled(bool enabled) override
    {
        record.calls.push_back(enabled ? "keyboard on" : "keyboard off");
        Engine::setKeyboardEnabled(enabled);
    }
    void setMouseEnabled(bool enabled) override
    {
        record.calls.push_back(enabled ? "mouse on" : "mouse off");
        Engine::setMouseEnabled(enabled);
    }

    // HRESULT-style results of start, update, switch and terminate; 0 is success, and the failure
    // cases set D3D and E_ codes here.
    int startResult = 0;
    int updateResult = 0;
    int switchResult = 0;
    int terminateResult = 0;
    // Told to the page after the next frame.
    std::optional<LoadProblem> loadProblem;
    // Read and cleared by the next update, which sets the matching request slot.
    bool switchRequest = false;
    bool leaveRequest = false;
    // Runs inside the next frame.
    std::function<void()> duringFrame;

private:
    // The record outlives the page, whose destructor still ends a running engine.
    std::shared_ptr<EngineRecord> keeper;
    // Bound to the object keeper holds, so it stays valid while this engine lives, even after the
    // page has gone.
    EngineRecord& record;
    bool inFrame = false;
};

// The page with the stand-in engine and the exit step recorded.
class StandInPage : public PreviewGUI
{
public:
    using PreviewGUI::engine;
    using PreviewGUI::eventFilter;
    using PreviewGUI::fullscreenDialog;
    using PreviewGUI::keyCount;
    using PreviewGUI::PreviewGUI;
    using PreviewGUI::timerId;

    // Valid only while engine is non-null; createEngine makes every engine a StandInEngine, so the
    // static_cast holds.
    StandInEngine& standIn() { return static_cast<StandInEngine&>(*engine); }

    std::shared_ptr<EngineRecord> sharedRecord = std::make_shared<EngineRecord>();
    // Declared after sharedRecord, so that pointer is already set when this reference binds to its
    // object.
    EngineRecord& record = *sharedRecord;
    // Applied to every new engine before the page uses it.
    std::function<void(StandInEngine&)> prepare;
    std::vector<int> exitCodes;

protected:
    // prepare runs before the engine is returned, so its set results and flags are already in
    // place when the page calls start or runs the first frame.
    std::unique_ptr<Engine> createEngine() override
    {
        record.calls.push_back("create");
        auto made = std::make_unique<StandInEngine>(sharedRecord);
        if (prepare)
            prepare(*made);
        return made;
    }
    // The exit code is recorded and the process keeps running, so a test can check for exactly one
    // exit with code 1.
    void exitProgram(int code) override { exitCodes.push_back(code); }
};

// The bytes of a small JPEG terrain tile.
std::string tileBytes()
{
    // The static is filled on the first call only, by saving an 8 x 8 picture as tile.jpg in the
    // working directory of that moment and reading it back; every later call returns the same
    // bytes.
    static const std::string bytes = [] {
        Image tile;
        tile.create(8, 8, 24);
        tile.save("tile.jpg", Image::Format::Jpeg);
        return readFileBytes("tile.jpg");
    }();
    return bytes;
}

// A landscape whose engine files are complete: a width x height heightmap, its tiles, no
// clouds.txt and the one cirrus frame that then is needed.
void writeLandscape(const fs::path& folder, int size, int height = 0)
{
    // Both folders are made up front, so the heightmap and frame writes below do not fail on a
    // missing path.
    fs::create_directories(folder / "engine/textures");
    fs::create_directories(folder / "engine/cloudlayer");
    Image heightmap;
    // A height of 0 means square; 256, 128 gives the 256 x 128 map of the not-square case.
    ASSERT_TRUE(heightmap.create(size, height > 0 ? height : size, 8));
    ASSERT_TRUE(heightmap.save((folder / "engine/heightmap.png").string(), Image::Format::Png));
    // One tile per 32 pixels each way, counted from size only: 256 gives 8 x 8 = 64 tiles,
    // terrain_0_0 to terrain_7_7, 48 gives one, and 16 gives none.
    for (int i = 0; i < size / 32; ++i) {
        for (int j = 0; j < size / 32; ++j)
            writeFile(folder / ("engine/textures/terrain_" + std::to_string(i) + "_" +
                                std::to_string(j) + ".jpg"),
                      tileBytes());
    }
    // With no clouds.txt one cirrus frame is needed, so frame_0.png is written; its content is the
    // word "frame", not a picture.
    writeFile(folder / "engine/cloudlayer/frame_0.png", "frame");
}

// Each test starts with a shown main window that is already active, the landscape landscapes/test
// with a 32 x 32 map and one tile, and a page on it that has passed the engine file check.
class PreviewGUITest : public testing::Test
{
protected:
    PreviewGUITest()
    {
        // Called here and in the destructor, so hooks and state in win32test do not carry over
        // from one test to the next.
        win32test::resetAll();
        // Every message box the page opens is recorded and answered Ok. For 50 ms the event loop
        // keeps running as if the box were open, and any frame that runs in that time is added to
        // framesDuringBox.
        win32test::setMessageBoxHook([this](const win32test::MessageBoxRequest& request) {
            boxes.push_back(request);
            // The event loop runs while the box is open; no frame may come meanwhile.
            const int frames = page->record.frames;
            // A condition that never holds makes waitFor just spin the event loop for the full 50
            // ms.
            waitFor([] { return false; }, 50);
            framesDuringBox += page->record.frames - frames;
            return QMessageBox::Ok;
        });
        // A 32 x 32 map needs only terrain_0_0.jpg and frame_0.png.
        writeLandscape("landscapes/test", 32);
        topLevel.resize(520, 500);
        topLevel.show();
        // The window system's activation of the main window is over before an engine runs.
        topLevel.activateWindow();
        waitFor([this] { return topLevel.isActiveWindow(); });
        // The hook above reads page->record, so a page must exist before any box can open.
        makePage();
    }
    // Tears down the win32test state this test set up.
    ~PreviewGUITest() override { win32test::resetAll(); }

    void makePage()
    {
        // The old page's destructor still ends a running engine; its record survives through the
        // shared pointer.
        delete page;
        page = new StandInPage(&topLevel, "previewContainer");
        page->setGeometry(10, 10, 500, 460);
        // The path is set before show, because showing runs the engine file check on it.
        page->setLandscapePath("./landscapes/test");
        page->show();
    }

    // Runs frames of the running engine until count more have passed.
    void runFrames(int count)
    {
        // The target is fixed before waiting, so the wait is for count frames from now, not from
        // the start.
        const int target = page->record.frames + count;
        ASSERT_TRUE(waitFor([&] { return page->record.frames >= target; }));
    }

    // Runs frames until the page has no engine.
    void runUntilEnded()
    {
        ASSERT_TRUE(waitFor([&] { return !page->engine; }));
    }

    // first is clamped to the size of the list, so a start past its end gives an empty list, not
    // an out-of-range iterator.
    std::vector<std::string> callsSince(size_t first) const
    {
        const std::vector<std::string>& calls = page->record.calls;
        return {calls.begin() + std::ptrdiff_t(std::min(first, calls.size())), calls.end()};
    }

    // Members are destroyed in reverse order, so the main window and its child page go before the
    // dialog recorder, the log and the temporary directory.
    TemporaryDirectory directory;
    RecordingLog log;
    ScriptedDialogs dialogs;
    QWidget topLevel;
    // Owned by topLevel as its child; only makePage deletes it directly.
    StandInPage* page = nullptr;
    std::vector<win32test::MessageBoxRequest> boxes;
    int framesDuringBox = 0;
};

// Each case changes its own folder, case0, case1 and so on, made as a complete 256 x 256
// landscape, so no case sees files another case changed.
TEST_F(PreviewGUITest, EngineDataCheckNamesTheFirstMissingFile)
{
    struct Case
    {
        const char* name;
        std::function<void(const fs::path&)> change;
        // When the message is empty the check must pass with no message and both buttons enabled.
        QString message; // empty: the page is ready
    };
    const Case cases[] = {
        {"complete 256 map with its 64 tiles", [](const fs::path&) {}, {}},
        {"no heightmap",
         [](const fs::path& folder) { fs::remove(folder / "engine/heightmap.png"); }, noHeightmap},
        {"heightmap that is no picture",
         [](const fs::path& folder) { writeFile(folder / "engine/heightmap.png", "no picture"); },
         noHeightmap},
        {"last tile missing",
         [](const fs::path& folder) { fs::remove(folder / "engine/textures/terrain_7_7.jpg"); },
         noTiles},
        {"tile 3, 5 a folder",
         [](const fs::path& folder) {
             // The tile path still exists but names a folder, and that counts as a missing tile.
             fs::remove(folder / "engine/textures/terrain_3_5.jpg");
             fs::create_directory(folder / "engine/textures/terrain_3_5.jpg");
         },
         noTiles},
        {"no clouds.txt and no frame 0",
         [](const fs::path& folder) { fs::remove(folder / "engine/cloudlayer/frame_0.png"); },
         noFrames},
        {"cirrusFrames 0 needs no frame",
         [](const fs::path& folder) {
             // cirrusFrames 0 means no frame is needed, so the missing frame_0.png is accepted.
             fs::remove(folder / "engine/cloudlayer/frame_0.png");
             writeFile(folder / "engine/clouds.txt", "<cirrusFrames>0</cirrusFrames>\r\n");
         },
         {}},
        {"cirrusFrames 3 with frames 0 and 1",
         [](const fs::path& folder) {
             // Three frames are asked for and only 0 and 1 exist, so the missing frame_2 has to be
             // reported.
             writeFile(folder / "engine/clouds.txt", "<cirrusFrames>3</cirrusFrames>\r\n");
             writeFile(folder / "engine/cloudlayer/frame_1.png", "frame");
         },
         noFrames},
        {"sea height 0 and rivers without element 0",
         [](const fs::path& folder) {
             // Sea height 0 and a river numbered 1 with no element 0 need no water lightmap.
             writeFile(folder / "engine/sea.txt", "<height>0</height>\r\n");
             writeFile(folder / "engine/rivers.txt", "<rivers>\r\n<1>\r\n<x>3</x>\r\n</1>\r\n"
                                                     "</rivers>\r\n");
         },
         {}},
        {"sea height 1 without waterlightmap.jpg",
         [](const fs::path& folder) {
             // Sea height 1 needs waterlightmap.jpg; the next case shows that any file with that
             // name is accepted.
             writeFile(folder / "engine/sea.txt", "<height>1</height>\r\n");
         },
         noWaterLight},
        {"sea height 1 with waterlightmap.jpg",
         [](const fs::path& folder) {
             writeFile(folder / "engine/sea.txt", "<height>1</height>\r\n");
             writeFile(folder / "engine/waterlightmap.jpg", "light");
         },
         {}},
        // Files the engine cannot use, which once left a black view.
        {"heightmap of 48 x 48", [](const fs::path& folder) { writeLandscape(folder, 48); },
         unusableHeightmap("its side of 48 pixels is not a power of two")},
        {"heightmap of 16 x 16", [](const fs::path& folder) { writeLandscape(folder, 16); },
         unusableHeightmap("it is smaller than 32 x 32 pixels")},
        {"heightmap of 256 x 128", [](const fs::path& folder) { writeLandscape(folder, 256, 128); },
         unusableHeightmap("it is not square (256 x 128 pixels)")},
        {"tile 2, 3 empty",
         [](const fs::path& folder) { writeFile(folder / "engine/textures/terrain_2_3.jpg", ""); },
         unreadableTile("engine/textures/terrain_2_3.jpg", "the file is empty")},
        {"tile 0, 1 cut short",
         [](const fs::path& folder) {
             writeFile(folder / "engine/textures/terrain_0_1.jpg",
                       tileBytes().substr(0, tileBytes().size() - 40));
         },
         unreadableTile("engine/textures/terrain_0_1.jpg", "")},
        {"tile 7, 7 no picture",
         [](const fs::path& folder) {
             writeFile(folder / "engine/textures/terrain_7_7.jpg", "no picture at all");
         },
         unreadableTile("engine/textures/terrain_7_7.jpg", "")},
        {"river element 0 without waterlightmap.jpg",
         [](const fs::path& folder) {
             // A river element 0 needs the water lightmap, just as sea height 1 does.
             writeFile(folder / "engine/rivers.txt", "<rivers>\r\n<0>\r\n<x>3</x>\r\n</0>\r\n"
                                                     "</rivers>\r\n");
         },
         noWaterLight},
    };
    int number = 0;
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const fs::path folder = "landscapes/case" + std::to_string(number++);
        writeLandscape(folder, 256);
        test.change(folder);
        // Hiding ends the page's state, the full-screen window included, so the following show
        // runs the check again on the new path.
        page->hide();
        dialogs.messages.clear();
        page->setLandscapePath(QString::fromStdString("./" + folder.string()));
        page->show();
        const bool ready = test.message.isEmpty();
        // Only unreadableTile with an empty reason returns a text ending in ": ".
        if (test.message.endsWith(": ")) {
            // The reader's own words follow.
            ASSERT_EQ(dialogs.messages.size(), 1);
            EXPECT_TRUE(dialogs.messages[0].startsWith(test.message))
                << dialogs.messages[0].toStdString();
        } else {
            // A ready page tells nothing; any other case gives exactly its one message.
            EXPECT_EQ(dialogs.messages, ready ? QStringList() : QStringList{test.message});
        }
        // The two buttons and the full-screen window are there only when the check has passed.
        EXPECT_EQ(page->window->isEnabled(), ready);
        EXPECT_EQ(page->fullscreen->isEnabled(), ready);
        EXPECT_EQ(page->fullscreenDialog != nullptr, ready);
    }
}

TEST_F(PreviewGUITest, ShowMakesTheLandscapeFoldersAndAHiddenFullscreenWindow)
{
    // Showing the page creates both objects folders of the landscape.
    EXPECT_TRUE(fs::is_directory("landscapes/test/objects"));
    EXPECT_TRUE(fs::is_directory("landscapes/test/engine/objects"));
    ASSERT_NE(page->fullscreenDialog, nullptr);
    const PreviewFullscreenBase& fullscreen = *page->fullscreenDialog;
    EXPECT_EQ(fullscreen.objectName(), "fullscreenPreview");
    // The full-screen window is a parentless top-level window with no close button and no system
    // menu, and it stays hidden until it is used.
    EXPECT_EQ(fullscreen.parent(), nullptr);
    EXPECT_FALSE(fullscreen.isModal());
    EXPECT_FALSE(fullscreen.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(fullscreen.windowFlags() & Qt::WindowSystemMenuHint);
    EXPECT_FALSE(fullscreen.isVisible());
    // No engine is made by showing alone; the text waits for a choice of target.
    EXPECT_EQ(page->renderTarget->text(), "Choose your render target...");
    EXPECT_EQ(page->engine, nullptr);
}

// The page's state after each step, as the state table gives it.
struct PageState
{
    // engine is true while the page holds one; windowed is true only when it also runs in a
    // window.
    bool engine;
    bool windowed;
    bool windowEnabled;
    bool fullscreenEnabled;
    bool dialogExists;
    bool dialogShown;
    // The defaulted comparison lets whole states be compared with EXPECT_EQ; the operator<< below
    // prints them when that fails.
    bool operator==(const PageState&) const = default;
};

std::ostream& operator<<(std::ostream& out, const PageState& state)
{
    return out << "engine " << state.engine << " windowed " << state.windowed << " Window "
               << state.windowEnabled << " Fullscreen " << state.fullscreenEnabled << " dialog "
               << state.dialogExists << " shown " << state.dialogShown;
}

// Steps run in order on one page, each starting from the state the step before left.
TEST_F(PreviewGUITest, WindowFullscreenSwitchAndLeaveFollowTheStateTable)
{
    // Each field is read fresh on every call, so the wait below sees the page change.
    const auto state = [this] {
        return PageState{page->engine != nullptr,
                         page->engine && page->engine->windowed,
                         page->window->isEnabled(),
                         page->fullscreen->isEnabled(),
                         page->fullscreenDialog != nullptr,
                         page->fullscreenDialog && page->fullscreenDialog->isVisible()};
    };
    const PageState ready{false, false, true, true, true, false};
    const PageState windowMode{true, true, false, true, true, false};
    const PageState fullScreen{true, false, true, true, true, true};
    // After a hide the full-screen window is gone, not just hidden.
    const PageState hidden{false, false, true, true, false, false};

    struct Step
    {
        const char* name;
        std::function<void()> act;
        PageState expected;
        std::vector<std::string> calls;
    };
    // Takes a pointer to one of the two request flags, sets it on the current engine and runs one
    // frame so the page gets the request.
    const auto request = [this](bool StandInEngine::*flag) {
        return [this, flag] {
            page->standIn().*flag = true;
            runFrames(1);
        };
    };
    // Each step lists the calls it causes besides frames. A switch into full screen turns keyboard
    // and mouse on before switching, a Window click while in full screen does nothing, and show
    // after hide makes no engine.
    const Step steps[] = {
        {"Window",
         [this] { page->window->click(); },
         windowMode,
         {"create", "path ./landscapes/test", "start window"}},
        {"frames", [this] { runFrames(5); }, windowMode, {}},
        {"switch request",
         request(&StandInEngine::switchRequest),
         fullScreen,
         {"keyboard on", "mouse on", "switch"}},
        {"Window in full screen", [this] { page->window->click(); }, fullScreen, {}},
        {"switch request again", request(&StandInEngine::switchRequest), windowMode, {"switch"}},
        {"Fullscreen in window mode",
         [this] { page->fullscreen->click(); },
         fullScreen,
         {"keyboard on", "mouse on", "switch"}},
        {"leave request", request(&StandInEngine::leaveRequest), ready, {"terminate"}},
        {"Fullscreen",
         [this] { page->fullscreen->click(); },
         fullScreen,
         {"create", "keyboard on", "mouse on", "path ./landscapes/test", "start fullscreen"}},
        {"switch and leave in one frame",
         [this] {
             // Both requests come in the same frame; the record shows the switch is done before
             // the terminate.
             page->standIn().switchRequest = true;
             page->standIn().leaveRequest = true;
             runUntilEnded();
         },
         ready,
         {"switch", "terminate"}},
        {"Window again",
         [this] { page->window->click(); },
         windowMode,
         {"create", "path ./landscapes/test", "start window"}},
        {"hide", [this] { page->hide(); }, hidden, {"terminate"}},
        {"show", [this] { page->show(); }, ready, {}},
    };
    // The full-screen window takes the activation from the main window, and a hidden one holds it
    // no more. Under load the window system delivers that after the step's own events: each step
    // waits for it, so that a late focus event is not counted in the next step.
    const auto activationSettled = [this](const PageState& expected) {
        // For a shown full-screen window the main window must have lost activation; in every other
        // state the full-screen window, if any, must not hold it.
        if (expected.dialogShown)
            return !topLevel.isActiveWindow();
        return !page->fullscreenDialog || !page->fullscreenDialog->isActiveWindow();
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        // Taken before the step, so callsSince sees only what this step caused.
        const size_t first = page->record.calls.size();
        step.act();
        EXPECT_TRUE(waitFor(
            [&] { return state() == step.expected && activationSettled(step.expected); }, 30000));
        EXPECT_EQ(state(), step.expected);
        // Frames are counted elsewhere; here only the page's other calls count.
        std::vector<std::string> calls = callsSince(first);
        // std::erase (C++20) drops every "frame" entry, as the number of frames depends on timing.
        std::erase(calls, "frame");
        EXPECT_EQ(calls, step.calls);
        // timerId is -1 exactly when there is no engine, so frames run only while an engine
        // exists.
        EXPECT_EQ(page->timerId != -1, page->engine != nullptr);
    }
    // No step may open a box or end the program.
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(page->exitCodes.empty());
}

TEST_F(PreviewGUITest, EngineStartsOnTheThreeWindowsWithTheFullscreenWindowPlaced)
{
    page->window->click();
    ASSERT_NE(page->engine, nullptr);
    PreviewFullscreenBase* fullscreen = page->fullscreenDialog.get();
    // The render target, the full-screen window and the main window are handed over in that order.
    EXPECT_EQ(page->record.windows[0], windowhandles::handleFor(page->renderTarget));
    EXPECT_EQ(page->record.windows[1], windowhandles::handleFor(fullscreen));
    EXPECT_EQ(page->record.windows[2], windowhandles::handleFor(&topLevel));
    // The full-screen window takes the engine's full-screen size of 320 x 240, fixed as both
    // minimum and maximum, and sits at 0, 0.
    EXPECT_EQ(fullscreen->minimumSize(), QSize(320, 240));
    EXPECT_EQ(fullscreen->maximumSize(), QSize(320, 240));
    EXPECT_EQ(fullscreen->pos(), QPoint(0, 0));
    // No wait cursor is left over after the start, neither in a window nor in full screen.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    page->fullscreen->click();
    ASSERT_TRUE(fullscreen->isVisible());
    EXPECT_EQ(fullscreen->size(), QSize(320, 240));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// Only the first 256 keys typed between two frames are kept, whichever of the two widgets receives
// them.
TEST_F(PreviewGUITest, KeyPressesBetweenTwoFramesReachTheEngineUpTo256)
{
    page->window->click();
    runFrames(1);
    std::string sent;
    for (int i = 0; i < 300; ++i) {
        // The letters cycle a to z, so the 300 sent keys are known exactly for the comparison.
        const char letter = char('a' + i % 26);
        sent += letter;
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A + i % 26, Qt::NoModifier, QString(letter));
        // Keys reach the page through the render target and, in full screen, its window.
        QObject* target = i % 2 ? static_cast<QObject*>(page->renderTarget)
                                : static_cast<QObject*>(page->fullscreenDialog.get());
        QCoreApplication::sendEvent(target, &press);
        EXPECT_TRUE(press.isAccepted());
    }
    // 300 keys were sent; the buffer stops at 256 and the last 44 are dropped, each still
    // accepted.
    EXPECT_EQ(page->keyCount, 256);
    const std::vector<std::string>& typed = page->record.typedTexts;
    size_t next = typed.size();
    runFrames(1);
    // The next frame gets exactly the first 256 keys, in order.
    EXPECT_EQ(typed[next], sent.substr(0, 256));
    // The buffer is emptied once the frame has taken it.
    EXPECT_EQ(page->keyCount, 0);

    // A key press without text, such as Shift, still takes one place in the buffer, as a NUL byte.
    QKeyEvent shift(QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier);
    QKeyEvent caret(QEvent::KeyPress, Qt::Key_AsciiCircum, Qt::NoModifier, "^");
    QCoreApplication::sendEvent(page, &shift);
    QCoreApplication::sendEvent(page, &caret);
    next = typed.size();
    runFrames(1);
    // Shift's NUL comes before the caret in the order the keys were pressed.
    EXPECT_EQ(typed[next], std::string("\0^", 2));
}

// The console key is sent before an ordinary letter, and the frame must get "\0c": the console key
// takes one place but types no character on any layout.
TEST_F(PreviewGUITest, TheConsoleKeyTypesNothingWhateverTheLayout)
{
    page->window->click();
    runFrames(1);
    // XKB key code of the key left of 1 (evdev 41 + 8); without one the toolkit key decides.
    constexpr quint32 consoleScanCode = 41 + 8;
    struct Case
    {
        const char* layout;
        int qtKey;
        quint32 scanCode;
        const char* text;
        bool autoRepeat;
    };
    const Case cases[] = {
        {"US", Qt::Key_QuoteLeft, consoleScanCode, "`", false},
        {"US, repeated while held", Qt::Key_QuoteLeft, consoleScanCode, "`", true},
        {"US, no scan code", Qt::Key_QuoteLeft, 0, "`", false},
        {"Turkish Q", Qt::Key_QuoteDbl, consoleScanCode, "\"", false},
        {"German", Qt::Key_AsciiCircum, consoleScanCode, "^", false},
    };
    const std::vector<std::string>& typed = page->record.typedTexts;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layout);
        // This constructor passes the scan code, no virtual key, no modifiers, the text and the
        // repeat flag.
        QKeyEvent consoleKey(QEvent::KeyPress, c.qtKey, Qt::NoModifier, c.scanCode, 0, 0,
                             QString::fromUtf8(c.text), c.autoRepeat);
        QKeyEvent letter(QEvent::KeyPress, Qt::Key_C, Qt::NoModifier, "c");
        QCoreApplication::sendEvent(page->renderTarget, &consoleKey);
        QCoreApplication::sendEvent(page->renderTarget, &letter);
        const size_t next = typed.size();
        runFrames(1);
        ASSERT_GT(typed.size(), next);
        // For every layout the console key leaves a NUL byte, and the letter after it still types.
        EXPECT_EQ(typed[next], std::string("\0c", 2));
    }
}

// The full-screen window's filter refuses closing, undoes moves and turns Escape into a typed key.
TEST_F(PreviewGUITest, FullscreenWindowKeepsClosingMovingAndKeysFromItsOwnHandlers)
{
    page->fullscreen->click();
    PreviewFullscreenBase* fullscreen = page->fullscreenDialog.get();
    ASSERT_TRUE(fullscreen->isVisible());

    // close() returns false because the filter swallows the Close event, and the window stays
    // shown.
    EXPECT_FALSE(fullscreen->close());
    EXPECT_TRUE(fullscreen->isVisible());
    fullscreen->move(40, 30);
    // The move is undone, so the window stays at 0, 0.
    EXPECT_EQ(fullscreen->pos(), QPoint(0, 0));
    // Escape would reject the dialog; here it is one more typed key.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier, "\x1b");
    QCoreApplication::sendEvent(fullscreen, &escape);
    EXPECT_TRUE(fullscreen->isVisible());
    // The Escape was counted as one typed key and did not reject the dialog.
    EXPECT_EQ(page->keyCount, 1);

    struct Case
    {
        QEvent::Type type;
        bool consumed;
    };
    // Close, Move and both key events are swallowed; painting, resizing, showing, hiding,
    // polishing and deferred delete pass on to the window.
    const Case cases[] = {
        {QEvent::Close, true},    {QEvent::Move, true},
        {QEvent::KeyPress, true}, {QEvent::KeyRelease, true},
        {QEvent::Paint, false},   {QEvent::UpdateRequest, false},
        {QEvent::Resize, false},  {QEvent::DeferredDelete, false},
        {QEvent::Show, false},    {QEvent::Hide, false},
        {QEvent::Polish, false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(int(test.type));
        std::unique_ptr<QEvent> event;
        if (test.type == QEvent::KeyPress || test.type == QEvent::KeyRelease)
            event = std::make_unique<QKeyEvent>(test.type, Qt::Key_B, Qt::NoModifier, "b");
        else if (test.type == QEvent::Resize)
            event = std::make_unique<QResizeEvent>(QSize(320, 240), QSize(193, 134));
        else if (test.type == QEvent::Move)
            event = std::make_unique<QMoveEvent>(QPoint(0, 0), QPoint(5, 5));
        else
            event = std::make_unique<QEvent>(test.type);
        // eventFilter is called directly, so only its return value is checked, without any handler
        // running.
        EXPECT_EQ(page->eventFilter(fullscreen, event.get()), test.consumed);
    }
    // A page window's filter lets the watched widgets' other events through.
    QEvent paint(QEvent::Paint);
    // For the render target the same filter lets a paint through.
    EXPECT_FALSE(page->eventFilter(page->renderTarget, &paint));
}

TEST_F(PreviewGUITest, PointerAndActivationSwitchTheEnginesMouseAndKeyboardInWindowMode)
{
    const auto send = [](QObject* target, QEvent::Type type) {
        QEvent event(type);
        QCoreApplication::sendEvent(target, &event);
    };
    using Calls = std::vector<std::string>;
    // Before an engine exists, pointer and activation events cause no engine calls.
    send(page->renderTarget, QEvent::Leave);
    send(&topLevel, QEvent::WindowDeactivate);
    EXPECT_TRUE(page->record.calls.empty());

    page->window->click();
    size_t first = page->record.calls.size();
    send(page->renderTarget, QEvent::Leave);
    // Leaving the render target turns the mouse off, and entering it turns it back on.
    EXPECT_EQ(callsSince(first), Calls{"mouse off"});
    send(page->renderTarget, QEvent::Enter);
    EXPECT_EQ(callsSince(first), (Calls{"mouse off", "mouse on"}));
    first = page->record.calls.size();
    send(&topLevel, QEvent::WindowDeactivate);
    // Deactivating the main window turns the mouse off first and then the keyboard; activating it
    // turns them on again in the same order.
    EXPECT_EQ(callsSince(first), (Calls{"mouse off", "keyboard off"}));
    send(&topLevel, QEvent::WindowActivate);
    EXPECT_EQ(callsSince(first), (Calls{"mouse off", "keyboard off", "mouse on", "keyboard on"}));

    // In full screen the engine keeps both, whatever the main window does.
    page->fullscreen->click();
    first = page->record.calls.size();
    send(page->renderTarget, QEvent::Leave);
    send(&topLevel, QEvent::WindowDeactivate);
    send(&topLevel, QEvent::WindowActivate);
    // In full screen none of these events reach the engine.
    EXPECT_TRUE(callsSince(first).empty());
}

TEST_F(PreviewGUITest, RenderTargetTakesTheFocusBackWhileThePageShows)
{
    // Owned by topLevel, so the fixture frees it with the main window.
    auto* other = new QLineEdit(&topLevel);
    other->move(10, 480);
    other->show();
    topLevel.show();
    topLevel.activateWindow();
    ASSERT_TRUE(waitFor([&] { return topLevel.isActiveWindow(); }));
    page->window->click();
    EXPECT_TRUE(page->renderTarget->hasFocus());
    // While the page shows, the render target takes the focus back at once.
    other->setFocus();
    EXPECT_TRUE(page->renderTarget->hasFocus());
    EXPECT_FALSE(other->hasFocus());

    // Hidden (another tab is current), the page leaves the keys to the other widgets.
    page->hide();
    // Hiding gives up the focus, so the line edit can keep it.
    EXPECT_FALSE(page->renderTarget->hasFocus());
    other->setFocus();
    EXPECT_TRUE(other->hasFocus());
    QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
    QCoreApplication::sendEvent(QApplication::focusWidget(), &press);
    // A key sent to the focused line edit does not enter the page's buffer.
    EXPECT_EQ(page->keyCount, 0);
}

// Each case fails one engine phase and expects one box with the phase and the error in it, an exit
// with code 1, no timer, no frames while the box is open and no wait cursor left.
TEST_F(PreviewGUITest, FailingEngineCallsShowTheCriticalBoxAndExitWithOne)
{
    struct Case
    {
        const char* name;
        std::function<void(StandInEngine&)> prepare;
        std::function<void()> act;
        int status;
        QString phase;
        bool fullscreenStart = false;
    };
    const Case cases[] = {
        {"start in a window",
         [](StandInEngine& engine) { engine.startResult = D3DERR_NOTAVAILABLE; },
         [this] { page->window->click(); }, D3DERR_NOTAVAILABLE,
         "A critical error during initialising 3d engine occured, check log file.\nError: "},
        {"start full screen",
         [](StandInEngine& engine) { engine.startResult = D3DERR_INVALIDCALL; },
         [this] { page->fullscreen->click(); }, D3DERR_INVALIDCALL,
         "A critical error during initialising 3d engine occured, check log file.\nError: ", true},
        {"update", [](StandInEngine& engine) { engine.updateResult = E_FAIL; },
         [this] {
             page->window->click();
             // Update, switch and terminate fail inside a frame after the click, so the act waits
             // for the box; a failing start opens it within the click.
             waitFor([&] { return !boxes.empty(); });
         },
         E_FAIL,
         "A critical error during update loop of 3d engine occured, check log file.\nError: "},
        {"switch",
         [](StandInEngine& engine) {
             engine.switchResult = D3DERR_DEVICELOST;
             // Set in prepare, so the first frame already asks the switch that fails.
             engine.switchRequest = true;
         },
         [this] {
             page->window->click();
             waitFor([&] { return !boxes.empty(); });
         },
         D3DERR_DEVICELOST,
         "A critical error during switch of render target occured, check log file.\nError: "},
        {"terminate",
         [](StandInEngine& engine) {
             // With the leave asked in the first frame, the failing terminate comes right after
             // the start.
             engine.terminateResult = E_OUTOFMEMORY;
             engine.leaveRequest = true;
         },
         [this] {
             page->window->click();
             waitFor([&] { return !boxes.empty(); });
         },
         E_OUTOFMEMORY,
         "A critical error during terminate 3d engine occured, check log file.\nError: "},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        boxes.clear();
        framesDuringBox = 0;
        // Each case gets a fresh page, so a failed engine from the last case cannot leak into this
        // one.
        makePage();
        // Set after makePage and before the click, so it applies to the engine that click creates.
        page->prepare = test.prepare;
        test.act();
        ASSERT_EQ(boxes.size(), 1u);
        // The box has no owner, the caption "Critical error" and only an Ok button.
        EXPECT_EQ(boxes[0].owner, nullptr);
        EXPECT_EQ(boxes[0].caption, "Critical error");
        EXPECT_EQ(boxes[0].buttons, QMessageBox::Ok);
        // The text is the phase sentence, then the error name, then the description in brackets.
        EXPECT_EQ(boxes[0].text, test.phase + DXGetErrorString9A(test.status) + "(" +
                                     DXGetErrorDescription9A(test.status) + ")");
        EXPECT_EQ(page->exitCodes, std::vector<int>{1});
        EXPECT_EQ(page->timerId, -1);
        EXPECT_EQ(framesDuringBox, 0);
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        if (test.fullscreenStart) {
            // After a failed full-screen start the full-screen window is hidden again.
            EXPECT_FALSE(page->fullscreenDialog->isVisible());
        }
        // The engine's terminate step is not repeated when the page goes.
        page->standIn().terminateResult = 0;
    }
}

// The console closes in the frame a module fails, so its lines were never read.
TEST_F(PreviewGUITest, LoadProblemsAreToldOverTheMainWindowAndTheFramesGoOn)
{
    // Both cases run on the same page, one after the other, and each ends its engine with a leave
    // request before the next starts.
    struct Case
    {
        const char* name;
        bool fullscreen;
        Engine::LoadProblem problem;
        QString message;
    };
    // The bool in a problem picks the wording: false gives "could not be loaded whole; the rest is
    // shown", true gives "could not be loaded, nor the parts loaded after it"; the logged lines
    // follow one per line.
    const Case cases[] = {
        {"objects in part, window",
         false,
         {"Objects", false, {"Loading object lod failed", "Object tree could not be loaded"}},
         "warning: The part \"Objects\" of this landscape could not be loaded whole; the rest is "
         "shown. The log file says:\nLoading object lod failed\nObject tree could not be loaded"},
        {"terrain failed, full screen",
         true,
         {"Terrain", true, {"Heightmap size not supported", "Loading Terrain failed"}},
         "warning: The part \"Terrain\" of this landscape could not be loaded, nor the parts "
         "loaded after it. The log file says:\nHeightmap size not supported\nLoading Terrain "
         "failed"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        dialogs.messages.clear();
        (test.fullscreen ? page->fullscreen : page->window)->click();
        ASSERT_NE(page->engine, nullptr);
        runFrames(1);
        // Nothing is told before a problem is set.
        EXPECT_TRUE(dialogs.messages.isEmpty());
        page->standIn().loadProblem = test.problem;
        // The problem is taken after a frame, and the frames keep running once it has been told.
        runFrames(3);
        EXPECT_EQ(dialogs.messages, QStringList{test.message});
        // Told over the main window: a full-screen engine goes back into the page first.
        EXPECT_TRUE(page->engine->windowed);
        EXPECT_FALSE(page->fullscreenDialog->isVisible());
        // Ends the engine, so the next case starts from a page without one.
        page->standIn().leaveRequest = true;
        runUntilEnded();
    }
    EXPECT_TRUE(page->exitCodes.empty());
}

// Dozens of damaged objects once gave a box taller than the screen, its button off it.
TEST_F(PreviewGUITest, TheLoadProblemBoxShowsTheFirstTenLoggedLinesAndCountsTheRest)
{
    // Makes the lines "Object 1 could not be loaded" to "Object N could not be loaded".
    const auto numbered = [](int count) {
        std::vector<std::string> lines;
        for (int line = 1; line <= count; ++line)
            lines.push_back("Object " + std::to_string(line) + " could not be loaded");
        return lines;
    };
    struct Case
    {
        int lines;
        QString told;
    };
    QStringList tenLines;
    for (const std::string& line : numbered(10))
        tenLines << QString::fromStdString(line);
    // Up to ten lines are shown in full; beyond that the first ten are shown and the rest counted,
    // so 11 gives "and 1 more" and 60 gives "and 50 more". With 0 lines nothing follows "says:\n".
    const Case cases[] = {
        {0, ""},
        {10, tenLines.join('\n')},
        {11, tenLines.join('\n') + "\n… and 1 more"},
        {60, tenLines.join('\n') + "\n… and 50 more"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.lines);
        dialogs.messages.clear();
        page->window->click();
        ASSERT_NE(page->engine, nullptr);
        // Objects is the part that goes on loading, so the first wording applies.
        page->standIn().loadProblem = Engine::LoadProblem{"Objects", false, numbered(test.lines)};
        runFrames(3);
        EXPECT_EQ(dialogs.messages,
                  QStringList{"warning: The part \"Objects\" of this landscape could not be "
                              "loaded whole; the rest is shown. The log file says:\n" +
                              test.told});
        page->standIn().leaveRequest = true;
        runUntilEnded();
    }
}

TEST_F(PreviewGUITest, HideDuringAFrameEndsTheEngineAfterThatFrame)
{
    struct Case
    {
        const char* name;
        bool showAgain;
    };
    // The second case shows the page again inside the same frame, so the engine still has to end
    // after it.
    for (const Case& test : {Case{"hidden", false}, Case{"hidden and shown again", true}}) {
        SCOPED_TRACE(test.name);
        // Each case gets a fresh page, so the second does not start from the first case's ended
        // engine.
        makePage();
        page->window->click();
        runFrames(1);
        // A QPointer becomes null if the full-screen window is deleted, which tells whether hiding
        // destroyed it.
        const QPointer<PreviewFullscreenBase> fullscreen = page->fullscreenDialog.get();
        bool engineKeptInFrame = false;
        page->standIn().duringFrame = [&] {
            // The engine waits for a lost device and dispatches a tab change meanwhile.
            page->hide();
            // While the frame is running, hiding keeps both the engine and the full-screen window.
            engineKeptInFrame = page->engine != nullptr && fullscreen;
            if (test.showAgain)
                page->show();
        };
        // Taken before the frame that hides, so only the calls of the deferred end are compared.
        const size_t first = page->record.calls.size();
        runUntilEnded();
        EXPECT_TRUE(engineKeptInFrame);
        std::vector<std::string> calls = callsSince(first);
        // The terminate asked by the hide is deferred, the frame ends, and then the engine is
        // terminated.
        EXPECT_EQ(calls, (std::vector<std::string>{"terminate deferred", "frame", "terminate"}));
        EXPECT_EQ(page->timerId, -1);
        // If the page stays hidden, the full-screen window is destroyed after the frame; if it was
        // shown again, the same window is kept.
        EXPECT_EQ(fullscreen.isNull(), !test.showAgain);
        EXPECT_EQ(page->fullscreenDialog != nullptr, test.showAgain);
        EXPECT_TRUE(boxes.empty());
    }
}

// A show event sent to a page that is already shown must not make a second full-screen window.
TEST_F(PreviewGUITest, SecondShowWithoutHideKeepsOneFullscreenWindow)
{
    const QPointer<PreviewFullscreenBase> first = page->fullscreenDialog.get();
    QShowEvent show;
    // The event is sent directly, with no hide before it.
    QCoreApplication::sendEvent(page, &show);
    EXPECT_EQ(page->fullscreenDialog.get(), first.data());
    int windows = 0;
    // Counts every top-level widget named fullscreenPreview.
    for (QWidget* widget : QApplication::topLevelWidgets())
        windows += widget->objectName() == "fullscreenPreview";
    EXPECT_EQ(windows, 1);
}

// Closing the main window during a full-screen run ends the engine and destroys the full-screen
// window at once, and the close is not refused.
TEST_F(PreviewGUITest, ClosingTheMainWindowEndsTheEngineAndKeepsItClosed)
{
    topLevel.show();
    page->fullscreen->click();
    runFrames(2);
    topLevel.close();
    // Checked right after close() returns, without waiting for more frames.
    EXPECT_EQ(page->engine, nullptr);
    EXPECT_EQ(page->fullscreenDialog, nullptr);
    EXPECT_FALSE(topLevel.isVisible());
}

} // namespace
