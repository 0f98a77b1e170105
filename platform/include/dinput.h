// What the DirectInput 8 part of the layer offers: the system keyboard and mouse as immediate
// devices with the standard keyboard format (256 key bytes, bit 7 = down, indexed by DIK code) and
// the extended mouse format (DIMOUSESTATE2: relative x and y since the previous read, buttons 0
// left, 1 right, 2 middle, 3 and 4 the side buttons). The state comes from an application-wide
// toolkit event filter: key and mouse events of the program's own windows only, every key and
// button released when the program loses the focus, and movement measured from pointer positions,
// so it stops at the screen's edge. Keys and buttons go down only in the devices' cooperative
// window and the windows a Direct3D device presents into; a press in a message box or any other
// window counts for no device, as for a foreground device, while releases count everywhere. A key
// or button that went down since a device's previous read reads as down in its next read, so
// presses shorter than the time between reads are not lost. Not offered: buffered data, custom data
// formats, joysticks, exclusive or foreground cooperation, the wheel (lZ stays 0), device
// enumeration and properties. Objects are reference counted as in COM and used on the GUI thread.
#pragma once

#include "hresult.h"
#include "iunknown.h"

struct GUID
{
    DWORD Data1;
    WORD Data2;
    WORD Data3;
    BYTE Data4[8];

    friend constexpr bool operator==(const GUID&, const GUID&) = default;
};
using REFGUID = const GUID&;
using REFIID = const GUID&;

inline constexpr GUID GUID_SysMouse{
    0x6F1D2B60, 0xD5A0, 0x11CF, {0xBF, 0xC7, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
inline constexpr GUID GUID_SysKeyboard{
    0x6F1D2B61, 0xD5A0, 0x11CF, {0xBF, 0xC7, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
inline constexpr GUID IID_IDirectInput8A{
    0xBF798030, 0x483A, 0x4DA2, {0xAA, 0x99, 0x5D, 0x64, 0xED, 0x36, 0x97, 0x00}};

inline constexpr DWORD DIRECTINPUT_VERSION = 0x0800;

// Cooperative levels
inline constexpr DWORD DISCL_EXCLUSIVE = 0x01;
inline constexpr DWORD DISCL_NONEXCLUSIVE = 0x02;
inline constexpr DWORD DISCL_FOREGROUND = 0x04;
inline constexpr DWORD DISCL_BACKGROUND = 0x08;

// Data formats: only the two predefined ones below are accepted, each by its own device.
inline constexpr DWORD DIDF_ABSAXIS = 0x01;
inline constexpr DWORD DIDF_RELAXIS = 0x02;

struct DIDATAFORMAT
{
    DWORD dwSize;
    DWORD dwFlags;
    DWORD dwDataSize;
};

extern const DIDATAFORMAT c_dfDIKeyboard;
extern const DIDATAFORMAT c_dfDIMouse2;

struct DIMOUSESTATE2
{
    LONG lX;
    LONG lY;
    LONG lZ;
    BYTE rgbButtons[8];
};
static_assert(sizeof(DIMOUSESTATE2) == 20);

struct IDirectInputDevice8A : IUnknown
{
    virtual HRESULT SetDataFormat(const DIDATAFORMAT* format) = 0;
    virtual HRESULT SetCooperativeLevel(HWND window, DWORD flags) = 0;
    virtual HRESULT Acquire() = 0;
    virtual HRESULT Unacquire() = 0;
    virtual HRESULT GetDeviceState(DWORD size, LPVOID data) = 0;

protected:
    ~IDirectInputDevice8A() = default;
};

struct IDirectInput8A : IUnknown
{
    // outer must be null: aggregation is not offered.
    virtual HRESULT CreateDevice(REFGUID device, IDirectInputDevice8A** created,
                                 IUnknown* outer) = 0;

protected:
    ~IDirectInput8A() = default;
};

using IDirectInput8 = IDirectInput8A;
using IDirectInputDevice8 = IDirectInputDevice8A;
using LPDIRECTINPUT8 = IDirectInput8A*;
using LPDIRECTINPUTDEVICE8 = IDirectInputDevice8A*;

// instance must be the program's module handle (GetModuleHandleA(nullptr)), version
// DIRECTINPUT_VERSION and the interface IID_IDirectInput8A.
HRESULT DirectInput8Create(HINSTANCE instance, DWORD version, REFIID interfaceId, LPVOID* created,
                           IUnknown* outer);

// Key codes (the keyboard's set-1 scan codes, extended keys with bit 7 set)
inline constexpr int DIK_ESCAPE = 0x01;
inline constexpr int DIK_1 = 0x02;
inline constexpr int DIK_2 = 0x03;
inline constexpr int DIK_3 = 0x04;
inline constexpr int DIK_4 = 0x05;
inline constexpr int DIK_5 = 0x06;
inline constexpr int DIK_6 = 0x07;
inline constexpr int DIK_7 = 0x08;
inline constexpr int DIK_8 = 0x09;
inline constexpr int DIK_9 = 0x0A;
inline constexpr int DIK_0 = 0x0B;
inline constexpr int DIK_MINUS = 0x0C;
inline constexpr int DIK_EQUALS = 0x0D;
inline constexpr int DIK_BACK = 0x0E;
inline constexpr int DIK_TAB = 0x0F;
inline constexpr int DIK_Q = 0x10;
inline constexpr int DIK_W = 0x11;
inline constexpr int DIK_E = 0x12;
inline constexpr int DIK_R = 0x13;
inline constexpr int DIK_T = 0x14;
inline constexpr int DIK_Y = 0x15;
inline constexpr int DIK_U = 0x16;
inline constexpr int DIK_I = 0x17;
inline constexpr int DIK_O = 0x18;
inline constexpr int DIK_P = 0x19;
inline constexpr int DIK_LBRACKET = 0x1A;
inline constexpr int DIK_RBRACKET = 0x1B;
inline constexpr int DIK_RETURN = 0x1C;
inline constexpr int DIK_LCONTROL = 0x1D;
inline constexpr int DIK_A = 0x1E;
inline constexpr int DIK_S = 0x1F;
inline constexpr int DIK_D = 0x20;
inline constexpr int DIK_F = 0x21;
inline constexpr int DIK_G = 0x22;
inline constexpr int DIK_H = 0x23;
inline constexpr int DIK_J = 0x24;
inline constexpr int DIK_K = 0x25;
inline constexpr int DIK_L = 0x26;
inline constexpr int DIK_SEMICOLON = 0x27;
inline constexpr int DIK_APOSTROPHE = 0x28;
inline constexpr int DIK_GRAVE = 0x29;
inline constexpr int DIK_LSHIFT = 0x2A;
inline constexpr int DIK_BACKSLASH = 0x2B;
inline constexpr int DIK_Z = 0x2C;
inline constexpr int DIK_X = 0x2D;
inline constexpr int DIK_C = 0x2E;
inline constexpr int DIK_V = 0x2F;
inline constexpr int DIK_B = 0x30;
inline constexpr int DIK_N = 0x31;
inline constexpr int DIK_M = 0x32;
inline constexpr int DIK_COMMA = 0x33;
inline constexpr int DIK_PERIOD = 0x34;
inline constexpr int DIK_SLASH = 0x35;
inline constexpr int DIK_RSHIFT = 0x36;
inline constexpr int DIK_MULTIPLY = 0x37;
inline constexpr int DIK_LMENU = 0x38;
inline constexpr int DIK_SPACE = 0x39;
inline constexpr int DIK_CAPITAL = 0x3A;
inline constexpr int DIK_F1 = 0x3B;
inline constexpr int DIK_F2 = 0x3C;
inline constexpr int DIK_F3 = 0x3D;
inline constexpr int DIK_F4 = 0x3E;
inline constexpr int DIK_F5 = 0x3F;
inline constexpr int DIK_F6 = 0x40;
inline constexpr int DIK_F7 = 0x41;
inline constexpr int DIK_F8 = 0x42;
inline constexpr int DIK_F9 = 0x43;
inline constexpr int DIK_F10 = 0x44;
inline constexpr int DIK_NUMLOCK = 0x45;
inline constexpr int DIK_SCROLL = 0x46;
inline constexpr int DIK_NUMPAD7 = 0x47;
inline constexpr int DIK_NUMPAD8 = 0x48;
inline constexpr int DIK_NUMPAD9 = 0x49;
inline constexpr int DIK_SUBTRACT = 0x4A;
inline constexpr int DIK_NUMPAD4 = 0x4B;
inline constexpr int DIK_NUMPAD5 = 0x4C;
inline constexpr int DIK_NUMPAD6 = 0x4D;
inline constexpr int DIK_ADD = 0x4E;
inline constexpr int DIK_NUMPAD1 = 0x4F;
inline constexpr int DIK_NUMPAD2 = 0x50;
inline constexpr int DIK_NUMPAD3 = 0x51;
inline constexpr int DIK_NUMPAD0 = 0x52;
inline constexpr int DIK_DECIMAL = 0x53;
inline constexpr int DIK_OEM_102 = 0x56;
inline constexpr int DIK_F11 = 0x57;
inline constexpr int DIK_F12 = 0x58;
inline constexpr int DIK_F13 = 0x64;
inline constexpr int DIK_F14 = 0x65;
inline constexpr int DIK_F15 = 0x66;
inline constexpr int DIK_NUMPADEQUALS = 0x8D;
inline constexpr int DIK_NUMPADENTER = 0x9C;
inline constexpr int DIK_RCONTROL = 0x9D;
inline constexpr int DIK_NUMPADCOMMA = 0xB3;
inline constexpr int DIK_DIVIDE = 0xB5;
inline constexpr int DIK_SYSRQ = 0xB7;
inline constexpr int DIK_RMENU = 0xB8;
inline constexpr int DIK_PAUSE = 0xC5;
inline constexpr int DIK_HOME = 0xC7;
inline constexpr int DIK_UP = 0xC8;
inline constexpr int DIK_PRIOR = 0xC9;
inline constexpr int DIK_LEFT = 0xCB;
inline constexpr int DIK_RIGHT = 0xCD;
inline constexpr int DIK_END = 0xCF;
inline constexpr int DIK_DOWN = 0xD0;
inline constexpr int DIK_NEXT = 0xD1;
inline constexpr int DIK_INSERT = 0xD2;
inline constexpr int DIK_DELETE = 0xD3;
inline constexpr int DIK_LWIN = 0xDB;
inline constexpr int DIK_RWIN = 0xDC;
inline constexpr int DIK_APPS = 0xDD;
