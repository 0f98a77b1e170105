// The console on the headless device with the layer's keyboard: opening, editing, Return and
// history, completion tips and Tab, scrolling, the blinking cursor, and the drawn box and text.
#include "engine/console/console.h"

#include "engine/input/input.h"
#include "engine/input/keystate.h"
#include "engine/recordinglog.h"
#include "engine/timer.h"
#include "platform/devicefixture.h"
#include "platform/testinputdevices.h"

#include "dinputtest.h"

#include <initializer_list>
#include <memory>
#include <string>

namespace {

using Strings = std::vector<std::string>;

class ConsoleGLTest : public DeviceFixture
{
protected:
    static constexpr UINT width = 640;
    static constexpr UINT height = 256;

    void SetUp() override
    {
        setUpSized(width, height);
        ASSERT_FALSE(HasFatalFailure());

        inputDevices = std::make_unique<TestInputDevices>();
        ASSERT_FALSE(HasFatalFailure());
        input.init(inputDevices->keyboard, nullptr);
        ASSERT_EQ(console.createGeometry(device), 0);
    }

    void TearDown() override
    {
        console.destroyGeometry();
        inputDevices.reset();
        DeviceFixture::TearDown();
    }

    // One engine frame with these keys pressed and these characters typed; returns the entered
    // line. The keys are released by an input poll of their own before the next frame.
    std::string frame(std::initializer_list<int> keys, const std::string& typed = {})
    {
        for (int key : keys)
            dinputtest::pressKey(key);
        input.keyboard.update(typed.data(), int(typed.size()));
        timer.update();
        const std::string entered = console.update();
        for (int key : keys)
            dinputtest::releaseKey(key);
        input.keyboard.update(nullptr, 0);
        return entered;
    }

    void openWithLine(const std::string& line)
    {
        if (!console.isOpen())
            frame({DIK_GRAVE});
        while (!console.inputLine().empty())
            frame({DIK_BACK});
        if (!line.empty())
            frame({}, line);
    }

    RecordingLog log;
    std::unique_ptr<TestInputDevices> inputDevices;
    double frameSeconds = 0.25;
    Timer timer{[this](int command) { return command == FrameClock::Elapsed ? frameSeconds : 0; }};
    Input input;
    Console console;
};

} // namespace

TEST_F(ConsoleGLTest, KeysEditTheLineAndEnterIt)
{
    struct Step
    {
        std::initializer_list<int> keys;
        const char* typed;
        const char* entered;
        const char* line;
        bool open;
    };
    const Step steps[] = {
        {{}, "ignored while closed", "", "", false},
        {{DIK_GRAVE}, "abc", "", "", true}, // the opening frame takes no text
        {{DIK_BACK}, "", "", "", true},
        {{DIK_RETURN}, "", "", "", true}, // an empty line is not entered
        {{}, "hud", "", "hud", true},
        {{DIK_RETURN}, ".show()", "hud.show()", "", true}, // the text first, then Return
        {{DIK_BACK}, "hud.show()x", "", "hud.show()", true},
        {{DIK_BACK, DIK_RETURN}, "", "", "hud.show(", true}, // one editing key per frame
        {{}, ")", "", "hud.show()", true},
        {{DIK_NUMPADENTER}, "", "hud.show()", "", true},
        {{}, "zzz", "", "zzz", true},
        {{DIK_TAB}, "", "", "zzz", true},    // no tips, nothing to complete
        {{DIK_GRAVE}, "", "", "zzz", false}, // closing keeps the line
        {{DIK_RETURN}, "", "", "zzz", false},
        {{DIK_GRAVE}, "", "", "", true}, // opening empties it
    };
    for (size_t i = 0; i < std::size(steps); ++i) {
        const Step& step = steps[i];
        EXPECT_EQ(frame(step.keys, step.typed), step.entered) << "step " << i;
        EXPECT_EQ(console.inputLine(), step.line) << "step " << i;
        EXPECT_EQ(console.isOpen(), step.open) << "step " << i;
    }
}

TEST_F(ConsoleGLTest, OpenConsoleOwnsTheKeyboard)
{
    frame({DIK_GRAVE});
    dinputtest::pressKey(DIK_ESCAPE);
    input.keyboard.update("x", 1);
    EXPECT_EQ(input.keyboard.key(this, DIK_ESCAPE), 0);
    EXPECT_EQ(input.keyboard.typedText(this), "");
    EXPECT_EQ(input.keyboard.key(&console, DIK_ESCAPE), keyPressed);
    console.close();
    EXPECT_EQ(input.keyboard.key(this, DIK_ESCAPE), keyPressed);
}

TEST_F(ConsoleGLTest, UpAndDownWalkTheCommandHistory)
{
    openWithLine("hud.show()");
    frame({DIK_RETURN});
    openWithLine("hud.hide()");
    frame({DIK_RETURN});
    const std::pair<int, const char*> steps[] = {
        {DIK_DOWN, ""},           // no entry selected: nothing happens
        {DIK_UP, "hud.hide()"},   // the line just entered
        {DIK_UP, "hud.show()"},   //
        {DIK_UP, "hud.show()"},   // at the first entry: nothing happens
        {DIK_DOWN, "hud.hide()"}, //
        {DIK_DOWN, ""},           // past the last entry: the line empties
    };
    for (const auto& [key, line] : steps) {
        frame({key});
        EXPECT_EQ(console.inputLine(), line);
    }
}

TEST_F(ConsoleGLTest, TipsFollowTheLineAndTabCompletesTheirCommonPrefix)
{
    struct Case
    {
        const char* line;
        Strings tips;
        const char* completed;
    };
    const Case cases[] = {
        {"",
         {"camera.", "console.", "heightBasedFog.", "hud.", "scripts.", "terrain.", "time.",
          "water."},
         ""},
        {"cam", {"camera."}, "camera."},
        {"camera.set",
         {"camera.setFieldOfView(", "camera.setLookAt(", "camera.setPosition("},
         "camera.set"},
        {"water.enable", {"water.enable(", "water.enableWireframe("}, "water.enable"},
        {"h", {"heightBasedFog.", "hud."}, "h"},
        {"camera.setPosition(1", {"camera.setPosition(x, y, z)"}, "camera.setPosition(x, y, z)"},
        {"console.addMessage(", {"console.addMessage(\"text\")"}, "console.addMessage(\"text\")"},
        {"Camera", {}, "Camera"},
        {"camera.SetPosition", {}, "camera.SetPosition"},
        {"x.y", {}, "x.y"},
    };
    for (const Case& c : cases) {
        openWithLine(c.line);
        EXPECT_EQ(console.tips(), c.tips) << c.line;
        frame({DIK_TAB});
        EXPECT_EQ(console.inputLine(), c.completed) << c.line;
    }
}

TEST_F(ConsoleGLTest, PageUpAndDownScrollTheMessages)
{
    for (int i = 1; i <= 3; ++i)
        console.addMessage("message " + std::to_string(i));
    EXPECT_EQ(console.historyText(), "\n\n\n\n\nmessage 1\nmessage 2\nmessage 3\n");

    for (int i = 4; i <= 12; ++i)
        console.addMessage("message " + std::to_string(i));
    frame({DIK_GRAVE});
    EXPECT_EQ(console.scrollOffset(), 4);
    const std::pair<int, int> steps[] = {
        {DIK_PRIOR, 3}, {DIK_PRIOR, 2}, {DIK_PRIOR, 1}, {DIK_PRIOR, 0}, {DIK_PRIOR, 0},
        {DIK_NEXT, 1},  {DIK_NEXT, 2},  {DIK_NEXT, 3},  {DIK_NEXT, 4},  {DIK_NEXT, 4}};
    for (const auto& [key, offset] : steps) {
        frame({key});
        EXPECT_EQ(console.scrollOffset(), offset);
        if (offset == 0) {
            EXPECT_EQ(console.historyText().substr(0, 20), "message 1\nmessage 2\n");
        }
    }
    console.addMessage("message 13");
    EXPECT_EQ(console.scrollOffset(), 5);
}

TEST_F(ConsoleGLTest, TheCursorBlinksEveryThirdOfASecond)
{
    frameSeconds = 0.25;
    frame({DIK_GRAVE});
    EXPECT_FALSE(console.cursorVisible());
    const bool expected[] = {false, true, false, true, true, false};
    // Open for 0.25 to 1.5 seconds: three times that is 0.75, 1.5, 2.25, 3, 3.75 and 4.5.
    for (bool visible : expected) {
        frame({});
        EXPECT_EQ(console.cursorVisible(), visible);
    }
}

TEST_F(ConsoleGLTest, TheBoxIsHalfTransparentOverTheSceneAndHoldsTheText)
{
    for (int i = 0; i < 3; ++i)
        console.addMessage("HHHHHHHHHHHHHHHHHHHH");
    console.open();
    // The sky's distance fog, left on for the scene, colours neither the box nor the text.
    fogEverything(0xFFFFFFFF);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFF0000, 1.0f, 0);
    ASSERT_EQ(device->BeginScene(), D3D_OK);
    ASSERT_EQ(console.render(), 0);
    ASSERT_EQ(device->EndScene(), D3D_OK);
    const QImage image = backBuffer();

    // 160/255 of the grey 160 over 95/255 of the red clear.
    EXPECT_TRUE(coloursNear(image.pixel(590, 5), qRgb(195, 100, 100), 3));
    EXPECT_TRUE(coloursNear(image.pixel(620, 100), qRgb(255, 0, 0)));
    EXPECT_TRUE(coloursNear(image.pixel(400, 220), qRgb(255, 0, 0)));

    // The newest message sits on the last of the eight history lines, in dark text.
    int darkInText = 0;
    for (int y = 100; y < 150; ++y)
        for (int x = 10; x < 200; ++x)
            darkInText += qRed(image.pixel(x, y)) < 60 ? 1 : 0;
    EXPECT_GT(darkInText, 50);
    int darkAboveText = 0;
    for (int y = 20; y < 60; ++y)
        for (int x = 10; x < 590; ++x)
            darkAboveText += qRed(image.pixel(x, y)) < 150 ? 1 : 0;
    EXPECT_EQ(darkAboveText, 0);
}
