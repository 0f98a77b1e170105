/*
 * Translates keys into DIK codes by fixed rules and tables. Evdev codes up to 83 map to the same
 * number, and higher ones go through a pair table. Qt keys go through the keypad table when the
 * keypad modifier is set, then through fixed ranges for letters, digits and F1 to F10, then
 * through the main table. Every path answers 0 for a key it does not know.
 */
#include "keymapping.h"

#include "dinput.h"

#include <Qt>

#include <array>
#include <utility>

namespace {

// evdev codes 1 to 83 are the set-1 scan codes of the main block and the keypad, as DIK codes are.
constexpr std::uint32_t lastIdentityEvdevCode = 83;
// X11 and Wayland report XKB key codes, each of them the evdev code plus 8.
constexpr std::uint32_t xkbKeycodeOffset = 8;

// Evdev codes above the pass-through range, paired with their DIK codes; a code not listed maps to
// 0.
constexpr auto evdevExtendedKeys = std::to_array<std::pair<std::uint32_t, int>>({
    {86, DIK_OEM_102},      {87, DIK_F11},     {88, DIK_F12},           {96, DIK_NUMPADENTER},
    {97, DIK_RCONTROL},     {98, DIK_DIVIDE},  {99, DIK_SYSRQ},         {100, DIK_RMENU},
    {102, DIK_HOME},        {103, DIK_UP},     {104, DIK_PRIOR},        {105, DIK_LEFT},
    {106, DIK_RIGHT},       {107, DIK_END},    {108, DIK_DOWN},         {109, DIK_NEXT},
    {110, DIK_INSERT},      {111, DIK_DELETE}, {117, DIK_NUMPADEQUALS}, {119, DIK_PAUSE},
    {121, DIK_NUMPADCOMMA}, {125, DIK_LWIN},   {126, DIK_RWIN},         {127, DIK_APPS},
    {183, DIK_F13},         {184, DIK_F14},    {185, DIK_F15},
});

// Qt keys outside the letter, digit and F1 to F10 ranges. Qt reports Shift+Tab as Backtab, so
// Backtab is the Tab key too.
constexpr auto qtMainKeys = std::to_array<std::pair<int, int>>({
    {Qt::Key_Escape, DIK_ESCAPE},
    {Qt::Key_Minus, DIK_MINUS},
    {Qt::Key_Equal, DIK_EQUALS},
    {Qt::Key_Backspace, DIK_BACK},
    {Qt::Key_Tab, DIK_TAB},
    {Qt::Key_Backtab, DIK_TAB},
    {Qt::Key_BracketLeft, DIK_LBRACKET},
    {Qt::Key_BracketRight, DIK_RBRACKET},
    {Qt::Key_Return, DIK_RETURN},
    {Qt::Key_Control, DIK_LCONTROL},
    {Qt::Key_Semicolon, DIK_SEMICOLON},
    {Qt::Key_Apostrophe, DIK_APOSTROPHE},
    {Qt::Key_QuoteLeft, DIK_GRAVE},
    {Qt::Key_Shift, DIK_LSHIFT},
    {Qt::Key_Backslash, DIK_BACKSLASH},
    {Qt::Key_Comma, DIK_COMMA},
    {Qt::Key_Period, DIK_PERIOD},
    {Qt::Key_Slash, DIK_SLASH},
    {Qt::Key_Alt, DIK_LMENU},
    {Qt::Key_AltGr, DIK_RMENU},
    {Qt::Key_Space, DIK_SPACE},
    {Qt::Key_CapsLock, DIK_CAPITAL},
    {Qt::Key_NumLock, DIK_NUMLOCK},
    {Qt::Key_ScrollLock, DIK_SCROLL},
    {Qt::Key_F11, DIK_F11},
    {Qt::Key_F12, DIK_F12},
    {Qt::Key_F13, DIK_F13},
    {Qt::Key_F14, DIK_F14},
    {Qt::Key_F15, DIK_F15},
    {Qt::Key_Enter, DIK_NUMPADENTER},
    {Qt::Key_Print, DIK_SYSRQ},
    {Qt::Key_SysReq, DIK_SYSRQ},
    {Qt::Key_Pause, DIK_PAUSE},
    {Qt::Key_Home, DIK_HOME},
    {Qt::Key_Up, DIK_UP},
    {Qt::Key_PageUp, DIK_PRIOR},
    {Qt::Key_Left, DIK_LEFT},
    {Qt::Key_Right, DIK_RIGHT},
    {Qt::Key_End, DIK_END},
    {Qt::Key_Down, DIK_DOWN},
    {Qt::Key_PageDown, DIK_NEXT},
    {Qt::Key_Insert, DIK_INSERT},
    {Qt::Key_Delete, DIK_DELETE},
    {Qt::Key_Meta, DIK_LWIN},
    {Qt::Key_Super_L, DIK_LWIN},
    {Qt::Key_Super_R, DIK_RWIN},
    {Qt::Key_Menu, DIK_APPS},
});

// Keypad keys by the value they carry with Num Lock on or off.
constexpr auto qtKeypadKeys = std::to_array<std::pair<int, int>>({
    {Qt::Key_0, DIK_NUMPAD0},          {Qt::Key_1, DIK_NUMPAD1},
    {Qt::Key_2, DIK_NUMPAD2},          {Qt::Key_3, DIK_NUMPAD3},
    {Qt::Key_4, DIK_NUMPAD4},          {Qt::Key_5, DIK_NUMPAD5},
    {Qt::Key_6, DIK_NUMPAD6},          {Qt::Key_7, DIK_NUMPAD7},
    {Qt::Key_8, DIK_NUMPAD8},          {Qt::Key_9, DIK_NUMPAD9},
    {Qt::Key_Insert, DIK_NUMPAD0},     {Qt::Key_End, DIK_NUMPAD1},
    {Qt::Key_Down, DIK_NUMPAD2},       {Qt::Key_PageDown, DIK_NUMPAD3},
    {Qt::Key_Left, DIK_NUMPAD4},       {Qt::Key_Clear, DIK_NUMPAD5},
    {Qt::Key_Right, DIK_NUMPAD6},      {Qt::Key_Home, DIK_NUMPAD7},
    {Qt::Key_Up, DIK_NUMPAD8},         {Qt::Key_PageUp, DIK_NUMPAD9},
    {Qt::Key_Period, DIK_DECIMAL},     {Qt::Key_Comma, DIK_DECIMAL},
    {Qt::Key_Delete, DIK_DECIMAL},     {Qt::Key_Asterisk, DIK_MULTIPLY},
    {Qt::Key_Minus, DIK_SUBTRACT},     {Qt::Key_Plus, DIK_ADD},
    {Qt::Key_Slash, DIK_DIVIDE},       {Qt::Key_Enter, DIK_NUMPADENTER},
    {Qt::Key_Equal, DIK_NUMPADEQUALS},
});

// The DIK codes of the letters A to Z, alphabetically (their places on a US layout).
constexpr std::array<int, 26> letterCodes{
    DIK_A, DIK_B, DIK_C, DIK_D, DIK_E, DIK_F, DIK_G, DIK_H, DIK_I, DIK_J, DIK_K, DIK_L, DIK_M,
    DIK_N, DIK_O, DIK_P, DIK_Q, DIK_R, DIK_S, DIK_T, DIK_U, DIK_V, DIK_W, DIK_X, DIK_Y, DIK_Z,
};

// A linear scan of a small table: the first match wins, and 0 means not found.
template <class Key, std::size_t N>
int lookUp(const std::array<std::pair<Key, int>, N>& table, Key key)
{
    for (const auto& [from, to] : table) {
        if (from == key)
            return to;
    }
    return 0;
}

} // namespace

namespace keymapping {

int dikFromEvdev(std::uint32_t evdevCode)
{
    // Codes 1 to 83 pass through unchanged, so evdev 30 is DIK code 30, the A key. Code 0 and
    // codes above 83 go to the table.
    if (evdevCode >= 1 && evdevCode <= lastIdentityEvdevCode)
        return int(evdevCode);
    // Evdev 103 gives DIK_UP; 84 and 200 are not in the table and give 0.
    return lookUp(evdevExtendedKeys, evdevCode);
}

int dikFromNativeScanCode(std::uint32_t scanCode)
{
    // A scan code of 8 or less has no evdev code and gives 0; 38 gives evdev 30.
    return scanCode > xkbKeycodeOffset ? dikFromEvdev(scanCode - xkbKeycodeOffset) : 0;
}

int dikFromQtKey(int qtKey, bool keypad)
{
    if (keypad) {
        // The keypad table goes first so keypad digits and operators do not land on the main row.
        // A keypad key it lacks falls through to the general rules.
        if (const int code = lookUp(qtKeypadKeys, qtKey))
            return code;
    }
    // Qt::Key_A to Key_Z are consecutive, so the offset indexes letterCodes: Key_C gives
    // letterCodes[2], which is DIK_C.
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)
        return letterCodes[qtKey - Qt::Key_A];
    // DIK_1 to DIK_9 are consecutive, like Qt::Key_1 to Key_9, so Key_5 gives DIK_1 + 4, which is
    // DIK_5. DIK_0 comes after DIK_9 and needs a case of its own.
    if (qtKey >= Qt::Key_1 && qtKey <= Qt::Key_9)
        return DIK_1 + (qtKey - Qt::Key_1);
    if (qtKey == Qt::Key_0)
        return DIK_0;
    // F1 to F10 are consecutive in both sets. F11 and above do not continue the DIK run and come
    // from qtMainKeys.
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F10)
        return DIK_F1 + (qtKey - Qt::Key_F1);
    // Any other key is looked up in qtMainKeys and gives 0 when it is absent.
    return lookUp(qtMainKeys, qtKey);
}

} // namespace keymapping
