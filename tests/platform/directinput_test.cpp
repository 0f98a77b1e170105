/*
 * Drives the DirectInput keyboard and mouse built by TestInputDevices, either by sending toolkit
 * key, mouse and application-state events to its window or through dinputtest hooks, then reads
 * the device state. The fixture makes the program inactive, creates the devices, and keeps
 * borrowed pointers to the DirectInput object and both devices until TearDown destroys the owner.
 * Tests cover creation and acquisition errors, cooperative levels, which receivers count,
 * scan-code mapping, focus loss, and how presses and movement between reads are reported.
 */
#include "testinputdevices.h"

#include "dinput.h"
#include "dinputtest.h"
#include "win32.h"
#include "windowhandles.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMouseEvent>
#include <QWidget>

#include <array>
#include <memory>
#include <vector>

namespace {

// This is the only flag pair the cooperative-level cases accept, and only on a top-level window.
constexpr DWORD background = DISCL_NONEXCLUSIVE | DISCL_BACKGROUND;
// A pressed key or button reads with its high bit set, as 0x80; one that is up reads 0.
constexpr BYTE down = 0x80;
// XKB key codes (evdev + 8) as the toolkit reports them on X11 and Wayland.
constexpr quint32 leftAltScanCode = 56 + 8;
constexpr quint32 rightAltScanCode = 100 + 8;
constexpr quint32 returnScanCode = 28 + 8;
constexpr quint32 keypadEnterScanCode = 96 + 8;
// W's XKB code. Tests press W through the toolkit with this code and read it back at DIK_W.
constexpr quint32 wScanCode = 17 + 8;

// Sends an inactive application-state change straight to the application object and synchronously.
void focusLost()
{
    QApplicationStateChangeEvent inactive(Qt::ApplicationInactive);
    QCoreApplication::sendEvent(qApp, &inactive);
}

// The engine's DirectInput set-up, made while the program is not the active one.
class DirectInputTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        focusLost();
        devices = std::make_unique<TestInputDevices>();
        // A fatal failure inside a helper only leaves that helper. SetUp checks for one here so it
        // stops before reading pointers from a half-made TestInputDevices.
        ASSERT_FALSE(HasFatalFailure());
        directInput = devices->directInput;
        keyboard = devices->keyboard;
        mouse = devices->mouse;
    }

    void TearDown() override { devices.reset(); }

    HWND topLevel() { return windowhandles::handleFor(&devices->window); }

    // Reads the full 256-byte state, indexed by DIK code. The array starts zeroed, and a failed
    // read is reported.
    std::array<BYTE, 256> readKeys()
    {
        std::array<BYTE, 256> keys{};
        EXPECT_EQ(keyboard->GetDeviceState(DWORD(keys.size()), keys.data()), DI_OK);
        return keys;
    }

    DIMOUSESTATE2 readMouse()
    {
        DIMOUSESTATE2 state{};
        EXPECT_EQ(mouse->GetDeviceState(sizeof(state), &state), DI_OK);
        return state;
    }

    void sendKey(QEvent::Type type, int qtKey, quint32 scanCode, bool autoRepeat = false,
                 QWidget* receiver = nullptr)
    {
        // Carries only the native scan code, with no modifiers, native virtual key or text.
        // Sending is synchronous, so the devices see the event before the next line runs.
        QKeyEvent event(type, qtKey, Qt::NoModifier, scanCode, 0, 0, QString(), autoRepeat);
        QCoreApplication::sendEvent(receiver ? receiver : &devices->window, &event);
    }

    void sendMouse(QEvent::Type type, QPointF global, Qt::MouseButton button,
                   Qt::MouseButtons buttons, QWidget* receiver = nullptr)
    {
        // The local position is fixed at (1, 1), so only the global position differs between
        // events; the movement deltas follow from it.
        QMouseEvent event(type, QPointF(1, 1), global, button, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(receiver ? receiver : &devices->window, &event);
    }

    void moveTo(QPointF global) { sendMouse(QEvent::MouseMove, global, Qt::NoButton, {}); }

    std::unique_ptr<TestInputDevices> devices;
    // Borrowed from devices and usable until TearDown resets it.
    IDirectInput8* directInput = nullptr;
    IDirectInputDevice8* keyboard = nullptr;
    IDirectInputDevice8* mouse = nullptr;
};

// Only the program's own instance, DIRECTINPUT_VERSION and IDirectInput8A succeed. A null
// instance, an older version, or a device GUID given as the interface are each refused.
TEST(DirectInputCreateTest, RefusesWhatItDoesNotOffer)
{
    struct Case
    {
        HINSTANCE instance;
        DWORD version;
        GUID interfaceId;
        HRESULT expected;
    };
    const HINSTANCE program = GetModuleHandleA(nullptr);
    const Case cases[] = {
        {program, DIRECTINPUT_VERSION, IID_IDirectInput8A, DI_OK},
        {nullptr, DIRECTINPUT_VERSION, IID_IDirectInput8A, DIERR_INVALIDPARAM},
        {program, 0x0700, IID_IDirectInput8A, DIERR_INVALIDPARAM},
        {program, DIRECTINPUT_VERSION, GUID_SysKeyboard, DIERR_NOINTERFACE},
    };
    for (const Case& c : cases) {
        // Preset to a non-null value so each failing call must write null into it.
        LPVOID created = reinterpret_cast<LPVOID>(std::intptr_t(1));
        EXPECT_EQ(DirectInput8Create(c.instance, c.version, c.interfaceId, &created, nullptr),
                  c.expected);
        EXPECT_EQ(created != nullptr, c.expected == DI_OK);
        if (created)
            static_cast<IDirectInput8*>(created)->Release();
    }
    // GetModuleHandleA is expected to return null for a module name other than the program's.
    EXPECT_EQ(GetModuleHandleA("other.dll"), nullptr);
}

TEST_F(DirectInputTest, UnknownDevicesAreNotRegistered)
{
    // The pointer starts non-null, so the refused call has to set it to null.
    const GUID joystick{0x6F1D2B70, 0xD5A0, 0x11CF, {0xBF, 0xC7, 0x44, 0x45, 0x53, 0x54, 0, 0}};
    IDirectInputDevice8* device = keyboard;
    EXPECT_EQ(directInput->CreateDevice(joystick, &device, nullptr), DIERR_DEVICENOTREG);
    EXPECT_EQ(device, nullptr);
}

// The call order matters here. Reads and Acquire are refused before a data format is set, and the
// mouse format is refused for a keyboard. A second Acquire or Unacquire has no effect, and the
// format cannot change while acquired. A buffer of 20 bytes, shorter than the keyboard's 256, is
// refused, as is a null buffer.
TEST_F(DirectInputTest, DeviceCallsFollowTheAcquisitionRules)
{
    IDirectInputDevice8* device = nullptr;
    ASSERT_EQ(directInput->CreateDevice(GUID_SysKeyboard, &device, nullptr), DI_OK);
    std::array<BYTE, 256> keys{};
    EXPECT_EQ(device->GetDeviceState(256, keys.data()), DIERR_NOTACQUIRED);
    EXPECT_EQ(device->Acquire(), DIERR_INVALIDPARAM) << "no data format yet";
    EXPECT_EQ(device->SetDataFormat(&c_dfDIMouse2), DIERR_INVALIDPARAM);
    EXPECT_EQ(device->SetDataFormat(&c_dfDIKeyboard), DI_OK);
    EXPECT_EQ(device->Acquire(), DI_OK);
    EXPECT_EQ(device->Acquire(), DI_NOEFFECT);
    EXPECT_EQ(device->SetDataFormat(&c_dfDIKeyboard), DIERR_ACQUIRED);
    EXPECT_EQ(device->GetDeviceState(20, keys.data()), DIERR_INVALIDPARAM);
    EXPECT_EQ(device->GetDeviceState(256, nullptr), DIERR_INVALIDPARAM);
    EXPECT_EQ(device->GetDeviceState(256, keys.data()), DI_OK);
    EXPECT_EQ(device->Unacquire(), DI_OK);
    EXPECT_EQ(device->Unacquire(), DI_NOEFFECT);
    EXPECT_EQ(device->GetDeviceState(256, keys.data()), DIERR_NOTACQUIRED);
    device->Release();
}

TEST_F(DirectInputTest, CooperativeLevelIsNonExclusiveBackgroundOnATopLevelWindow)
{
    // A child of the devices' window has its own handle, and SetCooperativeLevel refuses it.
    QWidget child(&devices->window);
    struct Case
    {
        HWND window;
        DWORD flags;
        HRESULT expected;
    };
    // Foreground levels are unsupported. Omitting the background or foreground choice, combining
    // exclusive with non-exclusive, or adding an unknown flag bit is invalid. A value that is not
    // a window handle, or null, gives E_HANDLE.
    const Case cases[] = {
        {topLevel(), background, DI_OK},
        {topLevel(), DISCL_EXCLUSIVE | DISCL_FOREGROUND, DIERR_UNSUPPORTED},
        {topLevel(), DISCL_NONEXCLUSIVE | DISCL_FOREGROUND, DIERR_UNSUPPORTED},
        {topLevel(), DISCL_NONEXCLUSIVE, DIERR_INVALIDPARAM},
        {topLevel(), DISCL_EXCLUSIVE | DISCL_NONEXCLUSIVE | DISCL_BACKGROUND, DIERR_INVALIDPARAM},
        {topLevel(), background | 0x100, DIERR_INVALIDPARAM},
        {windowhandles::handleFor(&child), background, DIERR_INVALIDPARAM},
        {reinterpret_cast<HWND>(std::intptr_t(0x7FF0)), background, E_HANDLE},
        {nullptr, background, E_HANDLE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "flags " << c.flags);
        EXPECT_EQ(mouse->SetCooperativeLevel(c.window, c.flags), c.expected);
    }
}

// The hooks set key state directly and each case starts from resetAll, so the two polls see
// exactly the case's states. In "released", W reads 0x80 at the first poll and 0 at the second.
TEST_F(DirectInputTest, KeyStatesSeenThroughTwoPolls)
{
    struct Case
    {
        const char* state;
        bool downAtFirstPoll;
        bool downAtSecondPoll;
    };
    const Case cases[] = {
        {"pressed, then held", false, true},
        {"held", true, true},
        {"released", true, false},
        {"up", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        dinputtest::resetAll();
        if (c.downAtFirstPoll)
            dinputtest::pressKey(DIK_W);
        const auto first = readKeys();
        // The second state is set either way, so "held" presses W again while it is already down.
        c.downAtSecondPoll ? dinputtest::pressKey(DIK_W) : dinputtest::releaseKey(DIK_W);
        const auto second = readKeys();
        EXPECT_EQ(first[DIK_W], c.downAtFirstPoll ? down : 0);
        EXPECT_EQ(second[DIK_W], c.downAtSecondPoll ? down : 0);
        EXPECT_EQ(second[DIK_S], 0) << "other keys stay up";
    }
}

// A read reports a key or button down if it was down at any moment since the previous read. A tap
// released before the read therefore shows down once and then reads up, "tapped twice" still shows
// a single down read, and "tapped, then held" stays down at both reads.
TEST_F(DirectInputTest, PressesBetweenTwoReadsReadAsDownOnce)
{
    struct Case
    {
        const char* name;
        std::vector<bool> changes; // the key's or button's positions between the reads, in order
        bool downAtFirstRead;
        bool downAtSecondRead;
    };
    const Case cases[] = {
        {"tapped", {true, false}, true, false},
        {"tapped twice", {true, false, true, false}, true, false},
        {"tapped, then held", {true, false, true}, true, true},
        {"held", {true}, true, true},
        {"released only", {false}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // These reads consume whatever the previous case left before the case's changes begin.
        readKeys();
        readMouse();
        for (const bool down : c.changes) {
            sendKey(down ? QEvent::KeyPress : QEvent::KeyRelease, Qt::Key_W, wScanCode);
            // The right button moves with the key, so both devices are checked against the same
            // expectations.
            sendMouse(down ? QEvent::MouseButtonPress : QEvent::MouseButtonRelease, QPointF(3, 3),
                      Qt::RightButton, down ? Qt::RightButton : Qt::NoButton);
        }
        EXPECT_EQ(readKeys()[DIK_W], c.downAtFirstRead ? down : 0);
        EXPECT_EQ(readMouse().rgbButtons[1], c.downAtFirstRead ? down : 0);
        EXPECT_EQ(readKeys()[DIK_W], c.downAtSecondRead ? down : 0);
        EXPECT_EQ(readMouse().rgbButtons[1], c.downAtSecondRead ? down : 0);
        dinputtest::resetAll();
    }

    // Each device keeps its own reads; a press before the acquisition is not reported.
    dinputtest::pressKey(DIK_W);
    dinputtest::releaseKey(DIK_W);
    // The tap was never read, so only the re-acquisition can have dropped it.
    ASSERT_EQ(keyboard->Unacquire(), DI_OK);
    ASSERT_EQ(keyboard->Acquire(), DI_OK);
    EXPECT_EQ(readKeys()[DIK_W], 0);
}

// The Escape or Return that closes a message box over the devices' window, or the click on its
// button, once read as the engine's own key or click in the next frame.
TEST_F(DirectInputTest, OnlyPressesInTheDevicesWindowReachThem)
{
    QWidget child(&devices->window);
    QMessageBox box(&devices->window);
    QWidget otherWindow;
    struct Case
    {
        const char* receiver;
        QWidget* widget;
        bool reachesTheDevices;
    };
    const Case cases[] = {
        {"the devices' window", &devices->window, true},
        {"a widget inside it", &child, true},
        {"a message box over it", &box, false},
        {"another window", &otherWindow, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.receiver);
        readKeys();
        readMouse();
        // Sent with scan code 0, so the toolkit key picks the DIK code.
        for (const int key : {Qt::Key_Escape, Qt::Key_Return}) {
            sendKey(QEvent::KeyPress, key, 0, false, c.widget);
            sendKey(QEvent::KeyRelease, key, 0, false, c.widget);
        }
        sendMouse(QEvent::MouseButtonPress, QPointF(3, 3), Qt::LeftButton, Qt::LeftButton,
                  c.widget);
        sendMouse(QEvent::MouseButtonRelease, QPointF(3, 3), Qt::LeftButton, {}, c.widget);
        // Down only for receivers in the devices' window. The message box has that window as its
        // parent, yet it must not reach the devices.
        const BYTE expected = c.reachesTheDevices ? down : 0;
        const auto keys = readKeys();
        EXPECT_EQ(keys[DIK_ESCAPE], expected);
        EXPECT_EQ(keys[DIK_RETURN], expected);
        EXPECT_EQ(readMouse().rgbButtons[0], expected);
    }

    // A key or button held in the devices' window goes up wherever it is released.
    sendKey(QEvent::KeyPress, Qt::Key_W, wScanCode);
    sendMouse(QEvent::MouseButtonPress, QPointF(3, 3), Qt::LeftButton, Qt::LeftButton);
    ASSERT_EQ(readKeys()[DIK_W], down);
    ASSERT_EQ(readMouse().rgbButtons[0], down);
    // The release goes to the message box, whose presses are ignored, yet the held key and button
    // still go up.
    sendKey(QEvent::KeyRelease, Qt::Key_W, wScanCode, false, &box);
    sendMouse(QEvent::MouseButtonRelease, QPointF(3, 3), Qt::LeftButton, {}, &box);
    EXPECT_EQ(readKeys()[DIK_W], 0);
    EXPECT_EQ(readMouse().rgbButtons[0], 0);
}

// Scan codes decide here. Left Alt's code gives DIK_LMENU and right Alt's gives DIK_RMENU, and
// keypad Enter sets DIK_NUMPADENTER while DIK_RETURN stays up.
TEST_F(DirectInputTest, KeyEventsAreRecordedByScanCodeWithLeftAndRightAltApart)
{
    sendKey(QEvent::KeyPress, Qt::Key_Alt, leftAltScanCode);
    auto keys = readKeys();
    EXPECT_EQ(keys[DIK_LMENU], down);
    EXPECT_EQ(keys[DIK_RMENU], 0);

    sendKey(QEvent::KeyPress, Qt::Key_AltGr, rightAltScanCode);
    // Releasing left Alt leaves right Alt down.
    sendKey(QEvent::KeyRelease, Qt::Key_Alt, leftAltScanCode);
    sendKey(QEvent::KeyPress, Qt::Key_Enter, keypadEnterScanCode);
    keys = readKeys();
    EXPECT_EQ(keys[DIK_LMENU], 0);
    EXPECT_EQ(keys[DIK_RMENU], down);
    EXPECT_EQ(keys[DIK_NUMPADENTER], down);
    EXPECT_EQ(keys[DIK_RETURN], 0);

    sendKey(QEvent::KeyPress, Qt::Key_Return, returnScanCode);
    // Without a scan code (offscreen platform) the toolkit key decides.
    sendKey(QEvent::KeyPress, Qt::Key_Escape, 0);
    keys = readKeys();
    EXPECT_EQ(keys[DIK_RETURN], down);
    EXPECT_EQ(keys[DIK_ESCAPE], down);
}

// An auto-repeated release leaves W down and an auto-repeated press adds nothing; only the real
// release brings it up.
TEST_F(DirectInputTest, AutoRepeatIsIgnored)
{
    sendKey(QEvent::KeyPress, Qt::Key_W, wScanCode);
    sendKey(QEvent::KeyRelease, Qt::Key_W, wScanCode, true);
    EXPECT_EQ(readKeys()[DIK_W], down);
    sendKey(QEvent::KeyPress, Qt::Key_W, wScanCode, true);
    sendKey(QEvent::KeyRelease, Qt::Key_W, wScanCode);
    EXPECT_EQ(readKeys()[DIK_W], 0);
}

// Both an inactive ApplicationStateChange and ApplicationDeactivate must release W, left Alt and
// the left button.
TEST_F(DirectInputTest, FocusLossReleasesEveryKeyAndButton)
{
    const QEvent::Type focusLosses[] = {QEvent::ApplicationStateChange,
                                        QEvent::ApplicationDeactivate};
    for (const QEvent::Type loss : focusLosses) {
        SCOPED_TRACE(int(loss));
        sendKey(QEvent::KeyPress, Qt::Key_W, wScanCode);
        sendKey(QEvent::KeyPress, Qt::Key_Alt, leftAltScanCode);
        sendMouse(QEvent::MouseButtonPress, QPointF(5, 5), Qt::LeftButton, Qt::LeftButton);
        ASSERT_EQ(readKeys()[DIK_W], down);
        ASSERT_EQ(readMouse().rgbButtons[0], down);

        if (loss == QEvent::ApplicationStateChange) {
            focusLost();
        } else {
            QEvent deactivate(QEvent::ApplicationDeactivate);
            QCoreApplication::sendEvent(qApp, &deactivate);
        }
        const auto keys = readKeys();
        EXPECT_EQ(keys[DIK_W], 0);
        EXPECT_EQ(keys[DIK_LMENU], 0);
        EXPECT_EQ(readMouse().rgbButtons[0], 0);
    }
}

// Movement is the difference between successive global positions, and the first move only sets the
// starting point. Going from (100, 100) to (110, 95) to (113, 90) gives 13 and -10.
TEST_F(DirectInputTest, MouseMovementAccumulatesBetweenReads)
{
    moveTo(QPointF(100, 100));
    moveTo(QPointF(110, 95));
    moveTo(QPointF(113, 90));
    DIMOUSESTATE2 state = readMouse();
    EXPECT_EQ(state.lX, 13);
    EXPECT_EQ(state.lY, -10);
    EXPECT_EQ(state.lZ, 0);

    state = readMouse();
    EXPECT_EQ(state.lX, 0) << "a read takes the movement";
    EXPECT_EQ(state.lY, 0);

    // The starting point carries over the read: (113, 90) to (100, 120) is -13 and 30, and the
    // hook's -3 and 4 add up to -16 and 34.
    moveTo(QPointF(100, 120));
    dinputtest::moveMouse(-3, 4);
    state = readMouse();
    EXPECT_EQ(state.lX, -16);
    EXPECT_EQ(state.lY, 34);
}

// Movement before Unacquire or while unacquired is dropped; only the 1 and 2 made after Acquire
// are read.
TEST_F(DirectInputTest, MovementStartsAfreshAtAcquisition)
{
    dinputtest::moveMouse(50, 50);
    ASSERT_EQ(mouse->Unacquire(), DI_OK);
    dinputtest::moveMouse(7, 7);
    ASSERT_EQ(mouse->Acquire(), DI_OK);
    dinputtest::moveMouse(1, 2);
    const DIMOUSESTATE2 state = readMouse();
    EXPECT_EQ(state.lX, 1);
    EXPECT_EQ(state.lY, 2);
}

TEST_F(DirectInputTest, ButtonsComeInDirectInputOrder)
{
    struct Case
    {
        Qt::MouseButton button;
        int index;
    };
    const Case cases[] = {{Qt::LeftButton, 0},
                          {Qt::RightButton, 1},
                          {Qt::MiddleButton, 2},
                          {Qt::BackButton, 3},
                          {Qt::ForwardButton, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        sendMouse(QEvent::MouseButtonPress, QPointF(3, 3), c.button, c.button);
        DIMOUSESTATE2 state = readMouse();
        // All eight buttons are checked, so exactly one may read down in each case.
        for (int index = 0; index < 8; ++index)
            EXPECT_EQ(state.rgbButtons[index], index == c.index ? down : 0) << index;
        sendMouse(QEvent::MouseButtonRelease, QPointF(3, 3), c.button, {});
        state = readMouse();
        EXPECT_EQ(state.rgbButtons[c.index], 0);
    }
}

TEST_F(DirectInputTest, LostInputIsAcquiredAgain)
{
    dinputtest::pressKey(DIK_ESCAPE);
    // The fault set here is expected to fail the next read with DIERR_INPUTLOST, and the next two
    // Acquire calls the same way, before the third Acquire succeeds.
    dinputtest::faults().keyboard = {1, 2};
    std::array<BYTE, 256> keys;
    // Filled with a non-zero byte so the test can tell that the failed read cleared the buffer.
    keys.fill(0xAB);
    EXPECT_EQ(keyboard->GetDeviceState(256, keys.data()), DIERR_INPUTLOST);
    EXPECT_EQ(keys[DIK_ESCAPE], 0) << "a failed read reports nothing down";
    EXPECT_EQ(keys[0], 0);
    // A lost device is left unacquired.
    EXPECT_EQ(keyboard->GetDeviceState(256, keys.data()), DIERR_NOTACQUIRED);
    EXPECT_EQ(keyboard->Acquire(), DIERR_INPUTLOST);
    EXPECT_EQ(keyboard->Acquire(), DIERR_INPUTLOST);
    EXPECT_EQ(keyboard->Acquire(), DI_OK);
    // Escape was pressed before the fault and is still held, so it reads down after the new
    // acquisition.
    EXPECT_EQ(readKeys()[DIK_ESCAPE], down);
    // The keyboard's faults leave the mouse acquired and readable.
    EXPECT_EQ(readMouse().lX, 0) << "the mouse has faults of its own";
}

} // namespace
