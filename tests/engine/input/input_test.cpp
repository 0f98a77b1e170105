// The keyboard's and mouse's five key states across polls, ownership, disabling, typed text and
// the bounded re-acquisition after failed reads, on the layer's DirectInput devices.
#include "engine/input/input.h"
#include "engine/input/keystate.h"
#include "engine/recordinglog.h"
#include "platform/testinputdevices.h"
#include "support/temporarydirectory.h"

#include "dinputtest.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Log lines the input writes for each failed attempt to re-acquire the keyboard or the mouse; the
// failure test counts them to see how many attempts one frame made.
const RecordingLog::Line keyboardRetry{"Acquiring keyboard failed... retrying...", 20};
const RecordingLog::Line mouseRetry{"Acquiring mouse failed... retrying...", 32};

class InputTest : public ::testing::Test
{
protected:
    // The devices are built before init, and the fatal-failure check ends SetUp when their
    // construction asserted, so init is never handed devices that were not made.
    void SetUp() override
    {
        devices = std::make_unique<TestInputDevices>();
        ASSERT_FALSE(HasFatalFailure());
        input.init(devices->keyboard, devices->mouse);
    }

    // The typed text goes in as a pointer and a byte count, so an empty string passes a count of
    // 0; every poll must return 0.
    void poll(const std::string& typed = {})
    {
        ASSERT_EQ(input.update(typed.data(), int(typed.size())), 0);
    }

    TemporaryDirectory directory;
    RecordingLog log;
    std::unique_ptr<TestInputDevices> devices;
    Input input;
    const int reader = 0; // any object names a reader
};

TEST_F(InputTest, KeysAndButtonsFollowTheFiveStatesAcrossPolls)
{
    // init registers this instance as the global input.
    EXPECT_EQ(gInput, &input);
    // Before the first poll every key and button reads keyUnread.
    EXPECT_EQ(input.keyboard.key(&reader, DIK_W), keyUnread);
    EXPECT_EQ(input.mouse.getButton(&reader, 0), keyUnread);
    // down is what the fake devices report before the poll; state is what both W and mouse button
    // 2 must read after it.
    struct Frame
    {
        bool down;
        int state;
    };
    // Up at the first poll reads released once, then up.
    const Frame frames[] = {{false, keyReleased}, {false, keyUp},     {true, keyPressed},
                            {true, keyHeld},      {true, keyHeld},    {false, keyReleased},
                            {false, keyUp},       {true, keyPressed}, {false, keyReleased}};
    // DIK_S is never pressed, yet the first poll reads it released and every later poll reads it
    // up, the same as W in the first frame.
    bool first = true;
    // Each state follows from the last two polls: down after up reads pressed, down after down
    // held, up after down released, up after up up. The last two frames show that a press lasting
    // one poll still reads pressed, then released.
    for (const Frame& frame : frames) {
        if (frame.down) {
            dinputtest::pressKey(DIK_W);
            dinputtest::setMouseButton(2, true);
        } else {
            dinputtest::releaseKey(DIK_W);
            dinputtest::setMouseButton(2, false);
        }
        poll();
        EXPECT_EQ(input.keyboard.key(&reader, DIK_W), frame.state);
        EXPECT_EQ(input.mouse.getButton(&reader, 2), frame.state);
        EXPECT_EQ(input.keyboard.key(&reader, DIK_S), first ? keyReleased : keyUp);
        first = false;
    }
    // A new init forgets every state.
    input.init(devices->keyboard, devices->mouse);
    EXPECT_EQ(input.keyboard.key(&reader, DIK_W), keyUnread);
    EXPECT_EQ(input.mouse.getButton(&reader, 2), keyUnread);
}

TEST_F(InputTest, MouseMovementIsThatOfTheLastFrame)
{
    dinputtest::moveMouse(5, -3);
    poll();
    EXPECT_EQ(input.mouse.getDeltaX(&reader), 5);
    EXPECT_EQ(input.mouse.getDeltaY(&reader), -3);
    poll();
    EXPECT_EQ(input.mouse.getDeltaX(&reader), 0);
    EXPECT_EQ(input.mouse.getDeltaY(&reader), 0);
}

TEST_F(InputTest, ExclusiveOwnerHidesTheKeyboardFromOtherReaders)
{
    // A second object with its own address, so it names a reader distinct from the fixture's
    // reader although both hold 0.
    const int console = 0;
    dinputtest::pressKey(DIK_RETURN);
    // Return goes down and the text arrives in a poll made before anyone owns the keyboard; taking
    // ownership afterwards still hides both from other readers.
    poll("dir");
    input.keyboard.setOwner(&console, true);
    // While the keyboard is owned, other readers see keyUnread for every key, even one never
    // pressed, and get empty text.
    EXPECT_EQ(input.keyboard.key(&reader, DIK_RETURN), keyUnread);
    EXPECT_EQ(input.keyboard.key(&reader, DIK_S), keyUnread);
    EXPECT_EQ(input.keyboard.typedText(&reader), "");
    EXPECT_EQ(input.keyboard.key(&console, DIK_RETURN), keyPressed);
    EXPECT_EQ(input.keyboard.typedText(&console), "dir");

    // Only the owner gives the keyboard back.
    input.keyboard.setOwner(&reader, false);
    // setOwner with false from a reader that is not the owner leaves the owner in place.
    EXPECT_EQ(input.keyboard.key(&reader, DIK_RETURN), keyUnread);
    input.keyboard.setOwner(&console, false);
    EXPECT_EQ(input.keyboard.key(&reader, DIK_RETURN), keyPressed);
    EXPECT_EQ(input.keyboard.typedText(&reader), "dir");

    // Taking it again and initialising clears the owner.
    input.keyboard.setOwner(&console, true);
    // init drops the owner, so the text of the next frame reaches the fixture's reader.
    input.init(devices->keyboard, devices->mouse);
    poll("x");
    EXPECT_EQ(input.keyboard.typedText(&reader), "x");
}

TEST_F(InputTest, DisabledDevicesReadIdleButAreStillPolled)
{
    // Disabled devices are still read: the presses are recorded in this poll, which is why the
    // first poll after enabling reports them held, not pressed.
    input.keyboard.enabled = false;
    input.mouse.enabled = false;
    dinputtest::pressKey(DIK_ESCAPE);
    dinputtest::setMouseButton(0, true);
    dinputtest::moveMouse(7, 9);
    poll("abc");
    EXPECT_EQ(input.keyboard.key(&reader, DIK_ESCAPE), keyUnread);
    EXPECT_EQ(input.keyboard.typedText(&reader), "");
    EXPECT_EQ(input.mouse.getButton(&reader, 0), keyUnread);
    EXPECT_EQ(input.mouse.getDeltaX(&reader), 0);
    EXPECT_EQ(input.mouse.getDeltaY(&reader), 0);

    input.keyboard.enabled = true;
    input.mouse.enabled = true;
    poll();
    EXPECT_EQ(input.keyboard.key(&reader, DIK_ESCAPE), keyHeld);
    EXPECT_EQ(input.mouse.getButton(&reader, 0), keyHeld);

    // Every init enables both again.
    input.keyboard.enabled = false;
    input.mouse.enabled = false;
    input.init(devices->keyboard, devices->mouse);
    EXPECT_TRUE(input.keyboard.enabled);
    EXPECT_TRUE(input.mouse.enabled);
}

TEST_F(InputTest, TypedTextKeepsPrintableCharactersOtherThanCircumflex)
{
    // Ten bytes, the trailing null included because the list sets the size. Kept: 'a', space, '~'
    // and 'Z'; dropped: the circumflex, tab, carriage return, 127, 200 and the null, giving "a
    // ~Z".
    const std::string typed = {'a', '^', '\t', '\r', ' ', '~', char(127), char(200), 'Z', '\0'};
    poll(typed);
    EXPECT_EQ(input.keyboard.typedText(&reader), "a ~Z");
    // Typed text belongs to one poll; a poll with none empties it.
    poll();
    EXPECT_EQ(input.keyboard.typedText(&reader), "");
    // Only count bytes are taken.
    const char buffer[] = "hello";
    // The buffer has no terminator after two bytes, so update must stop at the count: "he".
    ASSERT_EQ(input.update(buffer, 2), 0);
    EXPECT_EQ(input.keyboard.typedText(&reader), "he");
}

TEST_F(InputTest, FailedReadsGoOnFromTheLastStateWithBoundedReacquisition)
{
    // A and button 0 go down in a good poll; D never does, so it reads released on this first
    // poll.
    dinputtest::pressKey(DIK_A);
    dinputtest::setMouseButton(0, true);
    dinputtest::moveMouse(4, 4);
    poll();
    ASSERT_EQ(input.keyboard.key(&reader, DIK_A), keyPressed);
    ASSERT_EQ(input.keyboard.key(&reader, DIK_D), keyReleased);

    // From here the fake devices fail as configured; the log is cleared so only this poll's
    // retries are counted.
    dinputtest::faults().keyboard = {1, 5};
    dinputtest::faults().mouse = {1, 0};
    log.lines.clear();
    poll();
    // No second press, the released key settles, and no movement is repeated.
    EXPECT_EQ(input.keyboard.key(&reader, DIK_A), keyHeld);
    EXPECT_EQ(input.keyboard.key(&reader, DIK_D), keyUp);
    EXPECT_EQ(input.mouse.getButton(&reader, 0), keyHeld);
    EXPECT_EQ(input.mouse.getDeltaX(&reader), 0);
    // The keyboard gives up after Keyboard::maxAcquireAttempts failed attempts within one frame;
    // the mouse logs one retry.
    EXPECT_EQ(log.count(keyboardRetry), Keyboard::maxAcquireAttempts);
    EXPECT_EQ(log.count(mouseRetry), 1);

    // The keyboard is still lost: the next frame tries again and gets it back.
    dinputtest::releaseKey(DIK_A);
    dinputtest::moveMouse(2, 2);
    log.lines.clear();
    poll();
    // Three more failed attempts precede regaining the keyboard in this frame, and A still reads
    // held: the frame that regains the device reports the carried-over state, while the mouse
    // already reports the new movement of 2.
    EXPECT_EQ(log.count(keyboardRetry), 3);
    EXPECT_EQ(input.keyboard.key(&reader, DIK_A), keyHeld);
    EXPECT_EQ(input.mouse.getDeltaX(&reader), 2);

    log.lines.clear();
    poll();
    // With the device held again, the next poll logs no retries and reports the release of A.
    EXPECT_TRUE(log.lines.empty());
    EXPECT_EQ(input.keyboard.key(&reader, DIK_A), keyReleased);
}

} // namespace
