/*
 * Checks the three keymapping lookups against tables. A Linux evdev code, the same code plus the
 * XKB offset of 8 as a native scan code, and a toolkit key with a keypad flag each map to a
 * DirectInput DIK code, or to 0 when nothing matches. SCOPED_TRACE names the row behind any
 * failure.
 */
#include "dinput.h"
#include "keymapping.h"

#include <gtest/gtest.h>

#include <Qt>

namespace {

// One row: an evdev code, its expected DIK code (0 for none), and a name for failure messages.
struct EvdevCase
{
    std::uint32_t evdev;
    int dik;
    const char* name;
};

// Every key the program reads, the two Alt keys apart, and the extended keys around them.
const EvdevCase evdevCases[] = {
    {1, DIK_ESCAPE, "Escape"},
    {14, DIK_BACK, "Backspace"},
    {15, DIK_TAB, "Tab"},
    {16, DIK_Q, "Q"},
    {17, DIK_W, "W"},
    {18, DIK_E, "E"},
    {19, DIK_R, "R"},
    {20, DIK_T, "T"},
    {24, DIK_O, "O"},
    {28, DIK_RETURN, "Return"},
    {30, DIK_A, "A"},
    {31, DIK_S, "S"},
    {32, DIK_D, "D"},
    {33, DIK_F, "F"},
    {34, DIK_G, "G"},
    {41, DIK_GRAVE, "Grave"},
    {46, DIK_C, "C"},
    {48, DIK_B, "B"},
    {49, DIK_N, "N"},
    {50, DIK_M, "M"},
    {56, DIK_LMENU, "left Alt"},
    {100, DIK_RMENU, "right Alt"},
    {29, DIK_LCONTROL, "left Ctrl"},
    {97, DIK_RCONTROL, "right Ctrl"},
    {42, DIK_LSHIFT, "left Shift"},
    {54, DIK_RSHIFT, "right Shift"},
    {96, DIK_NUMPADENTER, "keypad Enter"},
    {98, DIK_DIVIDE, "keypad slash"},
    {103, DIK_UP, "Up"},
    {104, DIK_PRIOR, "Page Up"},
    {105, DIK_LEFT, "Left"},
    {106, DIK_RIGHT, "Right"},
    {108, DIK_DOWN, "Down"},
    {109, DIK_NEXT, "Page Down"},
    {102, DIK_HOME, "Home"},
    {107, DIK_END, "End"},
    {110, DIK_INSERT, "Insert"},
    {111, DIK_DELETE, "Delete"},
    {87, DIK_F11, "F11"},
    {88, DIK_F12, "F12"},
    {72, DIK_NUMPAD8, "keypad 8"},
    {83, DIK_DECIMAL, "keypad dot"},
    {125, DIK_LWIN, "left Meta"},
    {127, DIK_APPS, "Menu"},
    {0, 0, "no key"},
    {84, 0, "unassigned"},
    {240, 0, "unknown"},
};

TEST(KeyMappingTest, EvdevCodesGiveTheirDirectInputCodes)
{
    for (const EvdevCase& key : evdevCases) {
        SCOPED_TRACE(key.name);
        EXPECT_EQ(keymapping::dikFromEvdev(key.evdev), key.dik);
        // Evdev 0 would become native code 8, which the next test covers. For W, evdev 17 and
        // native 25 both give DIK_W.
        if (key.evdev != 0) {
            EXPECT_EQ(keymapping::dikFromNativeScanCode(key.evdev + 8), key.dik);
        }
    }
}

TEST(KeyMappingTest, ScanCodesWithoutAnXkbOffsetAreUnmapped)
{
    // Removing the offset from codes 0 to 8 leaves evdev -8 to 0, so none of them maps to a key.
    for (std::uint32_t scanCode = 0; scanCode <= 8; ++scanCode)
        EXPECT_EQ(keymapping::dikFromNativeScanCode(scanCode), 0) << scanCode;
}

struct QtKeyCase
{
    // Toolkit key value, plus whether the key came from the keypad.
    int key;
    bool keypad;
    int dik;
};

// When only the toolkit key is known, the keypad flag picks the code. Key_Minus gives DIK_SUBTRACT
// on the keypad and DIK_MINUS off it, and keypad Home and Up give DIK_NUMPAD7 and DIK_NUMPAD8, as
// keypad 7 and 8 do. Keys without a mapping give 0.
TEST(KeyMappingTest, ToolkitKeysMapWhereNoScanCodeIsGiven)
{
    const QtKeyCase cases[] = {
        {Qt::Key_Escape, false, DIK_ESCAPE},
        {Qt::Key_Return, false, DIK_RETURN},
        {Qt::Key_Enter, true, DIK_NUMPADENTER},
        {Qt::Key_Alt, false, DIK_LMENU},
        {Qt::Key_AltGr, false, DIK_RMENU},
        {Qt::Key_A, false, DIK_A},
        {Qt::Key_Z, false, DIK_Z},
        {Qt::Key_M, false, DIK_M},
        {Qt::Key_1, false, DIK_1},
        {Qt::Key_0, false, DIK_0},
        {Qt::Key_F1, false, DIK_F1},
        {Qt::Key_F10, false, DIK_F10},
        {Qt::Key_F12, false, DIK_F12},
        {Qt::Key_QuoteLeft, false, DIK_GRAVE},
        {Qt::Key_Backspace, false, DIK_BACK},
        {Qt::Key_Tab, false, DIK_TAB},
        {Qt::Key_Up, false, DIK_UP},
        {Qt::Key_PageUp, false, DIK_PRIOR},
        {Qt::Key_PageDown, false, DIK_NEXT},
        {Qt::Key_Down, false, DIK_DOWN},
        // The keypad by its Num Lock and navigation values.
        {Qt::Key_7, true, DIK_NUMPAD7},
        {Qt::Key_Home, true, DIK_NUMPAD7},
        {Qt::Key_Up, true, DIK_NUMPAD8},
        {Qt::Key_Minus, true, DIK_SUBTRACT},
        {Qt::Key_Minus, false, DIK_MINUS},
        {Qt::Key_Delete, true, DIK_DECIMAL},
        {Qt::Key_Asterisk, false, 0},
        {Qt::Key_unknown, false, 0},
    };
    for (const QtKeyCase& key : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << key.key << " keypad " << key.keypad);
        EXPECT_EQ(keymapping::dikFromQtKey(key.key, key.keypad), key.dik);
    }
}

} // namespace
