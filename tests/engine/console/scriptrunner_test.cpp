// The script runner: parsing lines against the command table, running console lines, loading
// script files and advancing them on an injected frame clock.
#include "engine/console/scriptrunner.h"

#include "data/settingsfile.h"
#include "engine/config.h"
#include "engine/console/commandtable.h"
#include "engine/console/console.h"
#include "engine/postprocessing/depth.h"
#include "engine/postprocessing/heightbasedfog.h"
#include "engine/recordinglog.h"
#include "engine/terrain/terrain.h"
#include "engine/timer.h"
#include "engine/water/water.h"
#include "support/temporarydirectory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <utility>

namespace {

// One entry of a script file: the due time in seconds and the command line run at that time.
struct Entry
{
    float time;
    std::string method;
};

class ScriptRunnerTest : public ::testing::Test
{
protected:
    // The constructor body runs after every member, directory included, has been built; the
    // scripts folder is made under a relative path.
    ScriptRunnerTest() { std::filesystem::create_directories("enginefiles/scripts"); }

    // Writes a script group with one numbered element per entry, in the order given; a failing
    // ASSERT only leaves this helper, so the calling test goes on.
    static void writeScript(const std::string& name, const std::vector<Entry>& entries)
    {
        SettingsFile file;
        ASSERT_TRUE(file.open("enginefiles/scripts/" + name + ".txt", SettingsFile::ModeWrite));
        file.writeGroupBegin("script");
        for (size_t i = 0; i < entries.size(); ++i) {
            file.writeElementBegin(int(i));
            file.writeFloat("time", entries[i].time);
            file.writeString("method", entries[i].method);
            file.writeElementEnd();
        }
        file.writeGroupEnd();
        ASSERT_TRUE(file.close());
    }

    // One engine frame of the given length: the timer, then the running scripts.
    void frame(double seconds)
    {
        frameSeconds = seconds;
        timer.update();
        runner.update();
    }

    TemporaryDirectory directory;
    double frameSeconds = 0;
    // An injected clock: it answers the elapsed-time query with the seconds set by frame and every
    // other query with 0, so each frame advances by exactly the chosen length.
    Timer timer{[this](int command) { return command == FrameClock::Elapsed ? frameSeconds : 0; }};
    Config config;
    Console console;
    ScriptRunner runner;
};

using Strings = std::vector<std::string>;

} // namespace

TEST_F(ScriptRunnerTest, ParsesLinesAgainstTheCommandTable)
{
    config.load("./landscapes/Hills");
    struct Case
    {
        std::string line;
        bool parses;
        int index;
        std::vector<float> numbers;
        Strings strings;
    };
    // Indices are positions in the command table. Numbers beyond the command's count are dropped
    // and too few make the line fail; a space before '(' or a capital letter fails; commas and ')'
    // inside quotes stay in the string; text after the closing ')' is ignored; an empty number
    // reads as 0; hud.show parses even with an unclosed list, and camera.makeScreenshot without
    // any.
    const Case cases[] = {
        {"camera.setPosition(10, 20, 30)", true, 0, {10, 20, 30}, {}},
        {"camera.setPosition (10, 20, 30)", false, -1, {}, {}},
        {"camera.setPosition(1, 2)", false, -1, {}, {}},
        {"camera.setPosition(1,2,3,4)", true, 0, {1, 2, 3}, {}},
        {"Camera.setPosition(1,2,3)", false, -1, {}, {}},
        {"camera.movePosition(1,2,3,4,5,6,7,8,9,10)", true, 1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, {}},
        {"camera.makeScreenshot", true, 4, {}, {}},
        {"hud.show(anything at all", true, 12, {}, {}},
        {"camera.makeScreenshotEx(\"wide\", 16/9)", true, 5, {16.0f / 9.0f}, {"wide"}},
        {"camera.makeScreenshotEx(wide, 2)", false, -1, {}, {}},
        {"console.addMessage(\"one, two)\")", true, 7, {}, {"one, two)"}},
        {"console.addMessage(\"shot of \" + project)", true, 7, {}, {"shot of Hills"}},
        {"console.addMessage(\"a\" + \"b\") trailing", true, 7, {}, {"ab"}},
        {"console.addMessage(hello)", false, -1, {}, {}},
        {"console.addMessage(\"open)", false, -1, {}, {}},
        {"scripts.loadScript(\"intro\")", true, 14, {}, {"intro"}},
        {"time.setGameTimeFactor(2*3)", true, 23, {6}, {}},
        {"time.setGameTimeFactor()", true, 23, {0}, {}},
        {"water.enableWireframe()", true, 19, {}, {}},
        {"", false, -1, {}, {}},
        {"(", false, -1, {}, {}},
        {"camera.", false, -1, {}, {}},
    };
    for (const Case& c : cases) {
        CallRecord call;
        EXPECT_EQ(ScriptRunner::parse(c.line, call), c.parses) << c.line;
        if (!c.parses)
            continue;
        EXPECT_EQ(call.commandIndex, c.index) << c.line;
        EXPECT_EQ(call.numbers, c.numbers) << c.line;
        EXPECT_EQ(call.strings, c.strings) << c.line;
    }
}

TEST_F(ScriptRunnerTest, ConsoleLinesAreEchoedAndErrorsReported)
{
    EXPECT_TRUE(runner.executeCommand("console.addMessage(\"hello, world\")"));
    EXPECT_FALSE(runner.executeCommand("camera.setPosition (1, 2, 3)"));
    // Commands whose target does not exist here are accepted and do nothing.
    EXPECT_TRUE(runner.executeCommand("water.enable()"));
    // A negative factor ends up stored as 0, as the check below shows.
    EXPECT_TRUE(runner.executeCommand("time.setGameTimeFactor(-1)"));
    EXPECT_EQ(timer.gameTimeFactor, 0.0f);
    // Each line is echoed to the console before its output, a failing line too, which is then
    // followed by its error.
    EXPECT_EQ(console.messages(), (Strings{"console.addMessage(\"hello, world\")", "hello, world",
                                           "camera.setPosition (1, 2, 3)",
                                           "error: unknown method \"camera.setPosition (1, 2, 3)\"",
                                           "water.enable()", "time.setGameTimeFactor(-1)"}));

    CallRecord outside;
    // An index equal to the table size is one past the last command, so execute refuses it.
    outside.commandIndex = CommandTable::size;
    EXPECT_FALSE(runner.execute(outside));
}

TEST_F(ScriptRunnerTest, ConsoleCommandsOpenAndCloseTheConsole)
{
    runner.executeCommand("console.open()");
    EXPECT_TRUE(console.isOpen());
    runner.executeCommand("console.close()");
    EXPECT_FALSE(console.isOpen());
}

TEST_F(ScriptRunnerTest, TerrainCommandsSwitchItsWireframe)
{
    // The command reaches this Terrain while it exists; with no target present a command is
    // accepted and does nothing, as water.enable() showed.
    Terrain terrain;
    runner.executeCommand("terrain.enableWireframe()");
    EXPECT_TRUE(terrain.wireframe);
    runner.executeCommand("terrain.disableWireframe()");
    EXPECT_FALSE(terrain.wireframe);
}

// A fog that was never drawn only says so when enabled; disabling asks for the depth pass.
TEST_F(ScriptRunnerTest, HeightBasedFogCommandsReachTheFog)
{
    RecordingLog log;
    Depth depth;
    HeightBasedFog fog;
    runner.executeCommand("heightBasedFog.enable()");
    EXPECT_FALSE(fog.isEnabled());
    EXPECT_TRUE(log.has({"Height based fog not available", 20}));
    // The failed enable does not request the depth pass either.
    EXPECT_FALSE(depth.isRequested());
    runner.executeCommand("heightBasedFog.disable()");
    EXPECT_TRUE(depth.isRequested());
}

TEST_F(ScriptRunnerTest, WaterCommandsSwitchTheSeaAndItsWireframe)
{
    Water water;
    runner.executeCommand("water.disable()");
    EXPECT_FALSE(water.sea.enabled);
    runner.executeCommand("water.enable()");
    EXPECT_TRUE(water.sea.enabled);
    runner.executeCommand("water.enableWireframe()");
    EXPECT_TRUE(water.sea.wireframe);
    runner.executeCommand("water.disableWireframe()");
    EXPECT_FALSE(water.sea.wireframe);
}

TEST_F(ScriptRunnerTest, AScriptWithAnyErrorIsReportedAndNotStarted)
{
    writeScript("good", {{0, "console.addMessage(\"fine\")"}});
    // The 20-character prefix, 500 characters of text and the 2-character suffix make 522, past
    // the 511-character limit.
    const std::string tooLong = "console.addMessage(\"" + std::string(500, 'x') + "\")";
    {
        SettingsFile file;
        // notag has a time value but no script group; the same SettingsFile object is then
        // reopened to write notime.
        ASSERT_TRUE(file.open("enginefiles/scripts/notag.txt", SettingsFile::ModeWrite));
        file.writeFloat("time", 0);
        ASSERT_TRUE(file.close());
        ASSERT_TRUE(file.open("enginefiles/scripts/notime.txt", SettingsFile::ModeWrite));
        file.writeGroupBegin("script");
        file.writeElementBegin(0);
        file.writeString("method", "hud.show()");
        file.writeElementEnd();
        file.writeGroupEnd();
        ASSERT_TRUE(file.close());
    }
    {
        SettingsFile file;
        ASSERT_TRUE(file.open("enginefiles/scripts/nomethod.txt", SettingsFile::ModeWrite));
        file.writeGroupBegin("script");
        file.writeElementBegin(0);
        file.writeFloat("time", 1);
        file.writeElementEnd();
        file.writeGroupEnd();
        ASSERT_TRUE(file.close());
    }
    // The first line of badline is valid; the unknown second line still rejects the whole script.
    writeScript("badline", {{0, "hud.show()"}, {1, "hud.shw()"}});
    writeScript("longline", {{0, "hud.show()"}, {1, tooLong}});
    // A directory named like a script file cannot be opened as one.
    std::filesystem::create_directories("enginefiles/scripts/folder.txt");

    const std::pair<const char*, const char*> cases[] = {
        {"missing", "error: cant open script file \"./enginefiles/scripts/missing.txt\""},
        {"folder", "error: cant open script file \"./enginefiles/scripts/folder.txt\""},
        {"notag", "error: missing script tag in script"},
        {"notime", "error: missing time tag in script"},
        {"nomethod", "error: missing method tag in script"},
        {"badline", "error: unknown method \"hud.shw()\" in script found"},
        {"longline", "error: method longer than 511 characters in script"},
    };
    // After every failure the running count stays 0: an error anywhere keeps the whole script from
    // being scheduled.
    for (const auto& [name, message] : cases) {
        EXPECT_FALSE(runner.loadScript(name)) << name;
        ASSERT_FALSE(console.messages().empty());
        EXPECT_EQ(console.messages().back(), message);
        EXPECT_EQ(runner.runningScriptCount(), 0u) << name;
    }
    EXPECT_TRUE(runner.loadScript("good"));
    EXPECT_EQ(runner.runningScriptCount(), 1u);
}

TEST_F(ScriptRunnerTest, EntriesRunInFileOrderOncePerFrameWhenDue)
{
    // Traced with one-second frames: the first entry runs in frame 1; the second, due at 5 s,
    // waits until frame 6; the third, due at 2 s, runs only after it, in frame 7. Each frame runs
    // at most one entry, strictly in file order, so a due entry never overtakes the one before it.
    writeScript("timed", {{0, "console.addMessage(\"first\")"},
                          {5, "console.addMessage(\"second\")"},
                          {2, "console.addMessage(\"third\")"}});
    ASSERT_TRUE(runner.loadScript("timed"));
    Strings expected;
    const std::pair<int, const char*> frames[] = {{1, "first"}, {2, nullptr}, {3, nullptr},
                                                  {4, nullptr}, {5, nullptr}, {6, "second"},
                                                  {7, "third"}};
    for (const auto& [second, message] : frames) {
        frame(1.0);
        if (message)
            expected.push_back(message);
        EXPECT_EQ(console.messages(), expected) << "after " << second << " s";
    }
    // A script whose last entry has run is removed at once.
    EXPECT_EQ(runner.runningScriptCount(), 0u);
}

TEST_F(ScriptRunnerTest, AnEntryAtTimeZeroRunsInTheFrameOfLoading)
{
    writeScript("now", {{0, "console.addMessage(\"now\")"}});
    writeScript("empty", {});
    // Loading through the command adds both scripts immediately; the empty one counts as running
    // until the next update removes it.
    runner.executeCommand("scripts.loadScript(\"now\")");
    runner.executeCommand("scripts.loadScript(\"empty\")");
    EXPECT_EQ(runner.runningScriptCount(), 2u);
    frame(0.016);
    EXPECT_EQ(console.messages().back(), "now");
    EXPECT_EQ(runner.runningScriptCount(), 0u);
}

TEST_F(ScriptRunnerTest, ScriptsMayStartAndStopScriptsWhileTheyRun)
{
    writeScript("starter", {{0, "scripts.loadScript(\"child\")"},
                            {0, "scripts.loadScript(\"starter\")"},
                            {0, "console.addMessage(\"starter done\")"}});
    writeScript("child", {{0, "console.addMessage(\"child\")"}});
    writeScript("stopper", {{0, "scripts.stopAll()"}});
    writeScript("late", {{0, "console.addMessage(\"late\")"}});

    ASSERT_TRUE(runner.loadScript("starter"));
    frame(0.1); // starter runs its first entry; the child it loaded waits for the next frame
    EXPECT_TRUE(console.messages().empty());
    frame(0.1);
    // Only 'child' is shown: entries run from a script are not echoed the way console lines are,
    // and the starter's second entry only loads another starter.
    EXPECT_EQ(console.messages(), (Strings{"child"}));
    for (int i = 0; i < 20; ++i)
        frame(0.1); // a copy of the starter starts another copy every other frame
    EXPECT_GE(runner.runningScriptCount(), 1u);

    ASSERT_TRUE(runner.loadScript("stopper"));
    ASSERT_TRUE(runner.loadScript("late"));
    const size_t before = console.messages().size();
    while (runner.runningScriptCount() > 0)
        frame(0.1);
    // The scripts listed after the stopper never ran in the frame that stopped them all.
    const Strings messages = console.messages();
    EXPECT_EQ(std::count(messages.begin() + ptrdiff_t(before), messages.end(), "late"), 0);
}

TEST_F(ScriptRunnerTest, ScriptsLoadingEachOtherAtTimeZeroRunOneEntryPerFrame)
{
    // Each script finishes in the frame its single entry runs, while the copy it loads waits for
    // the next frame, so exactly one script is counted after every frame.
    writeScript("self", {{0, "scripts.loadScript(\"self\")"}});
    writeScript("ping", {{0, "scripts.loadScript(\"pong\")"}});
    writeScript("pong", {{0, "scripts.loadScript(\"ping\")"}});
    for (const char* name : {"self", "ping"}) {
        // clear empties the runner so the ping case starts without the copies left by the self
        // case.
        runner.clear();
        ASSERT_TRUE(runner.loadScript(name));
        for (int i = 0; i < 3; ++i) {
            frame(0.1);
            EXPECT_EQ(runner.runningScriptCount(), 1u) << name << " frame " << i;
        }
    }
}

TEST_F(ScriptRunnerTest, ShowAllListsScriptNames)
{
    runner.showAll();
    // With no script files the listing adds nothing to the console.
    EXPECT_TRUE(console.messages().empty());
    writeScript("intro", {});
    writeScript("flight", {});
    std::filesystem::create_directories("enginefiles/scripts/folder.txt");
    runner.executeCommand("scripts.showAll()");
    // The first message is the echo of scripts.showAll(); the names follow without the .txt
    // extension and without the directory named folder.txt, and are sorted so the check does not
    // depend on listing order.
    Strings shown(console.messages().begin() + 1, console.messages().end());
    std::sort(shown.begin(), shown.end());
    EXPECT_EQ(shown, (Strings{"flight", "intro"}));
}

TEST_F(ScriptRunnerTest, ShippedScriptsLoad)
{
    std::filesystem::copy(QUORVANT_DATA "/enginefiles/scripts", "enginefiles/scripts");
    size_t scripts = 0;
    for (const auto& entry : std::filesystem::directory_iterator("enginefiles/scripts")) {
        const std::string name = entry.path().stem().string();
        // The file stem is the script name that loadScript expects.
        EXPECT_TRUE(runner.loadScript(name)) << name;
        ++scripts;
    }
    EXPECT_GE(scripts, 2u);
    // Every file found was loaded and is still running before the first frame.
    EXPECT_EQ(runner.runningScriptCount(), scripts);
    // Up to 100 one-second frames let every entry come due; the loop ends as soon as all scripts
    // have finished.
    for (int i = 0; i < 100 && runner.runningScriptCount() > 0; ++i)
        frame(1.0);
    EXPECT_EQ(runner.runningScriptCount(), 0u);
    // No entry of a shipped script may produce an error line.
    for (const std::string& message : console.messages())
        EXPECT_FALSE(message.starts_with("error")) << message;
}
