// What the Win32 and C runtime part of the layer offers, on Qt and POSIX: the clocks, Sleep, a
// message pump over the toolkit's event loop, the client size, minimising and showing of the
// layer's windows, file searches with wildcard patterns, debugger output, message boxes, opening
// files and web addresses, the save-file dialog and the restart of the running program. 8-bit
// texts are in the system's 8-bit encoding (UTF-8 on Linux), as the ANSI code page is on Windows.
// Not offered: window creation or messages of our own (there is no window procedure: a "message"
// stands for the toolkit's pending events), file-system changes, processes other than the running
// program. Window, dialog and message-pump calls belong to the GUI thread; the clocks, Sleep, the
// file searches and debugger output may be used from any thread.
#pragma once

#include "win32types.h"

// ---- The program's module
// The handle of the running program for a null name; null for any other name.
HMODULE GetModuleHandleA(LPCSTR moduleName);
inline HMODULE GetModuleHandle(LPCSTR moduleName)
{
    return GetModuleHandleA(moduleName);
}

// ---- Arithmetic
// number * numerator / denominator with a 64-bit intermediate, rounded half away from zero; -1 when
// the denominator is 0 or the result does not fit.
INT MulDiv(INT number, INT numerator, INT denominator);

// ---- Clocks and waiting
// The performance counter runs on the monotonic clock (nanoseconds; tests may stand in for it,
// win32test.h); timeGetTime gives its milliseconds, wrapping every 2^32 ms.
struct LARGE_INTEGER
{
    LONGLONG QuadPart;
};

BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency);
BOOL QueryPerformanceCounter(LARGE_INTEGER* count);
DWORD timeGetTime();
// Counted and replaceable by tests (win32test.h).
void Sleep(DWORD milliseconds);

// ---- The message pump
// PeekMessageA finds a message whenever the calling thread runs the toolkit's application;
// DispatchMessageA then processes the toolkit's pending events once. Counted for tests.
inline constexpr UINT PM_NOREMOVE = 0;
inline constexpr UINT PM_REMOVE = 1;
inline constexpr UINT WM_NULL = 0;

struct MSG
{
    HWND hwnd;
    UINT message;
};

BOOL PeekMessageA(MSG* message, HWND window, UINT filterMin, UINT filterMax, UINT removeFlags);
// Nothing to translate: returns FALSE.
BOOL TranslateMessage(const MSG* message);
INT_PTR DispatchMessageA(const MSG* message);

// ---- Windows (the handles the layer issued for toolkit widgets)
inline constexpr INT SW_HIDE = 0;
inline constexpr INT SW_SHOWNORMAL = 1;
inline constexpr INT SW_SHOWMINIMIZED = 2;
inline constexpr INT SW_SHOWMAXIMIZED = 3;
inline constexpr INT SW_SHOW = 5;
inline constexpr INT SW_MINIMIZE = 6;
inline constexpr INT SW_RESTORE = 9;

// The widget's size in its own pixels at (0, 0).
BOOL GetClientRect(HWND window, RECT* rect);
// Minimises the window (it does not close it). Recorded for tests.
BOOL CloseWindow(HWND window);
// The commands above; returns whether the window was visible before. Recorded for tests.
BOOL ShowWindow(HWND window, INT command);

// ---- File searches
// The pattern is a folder (separated by '/' or '\') and a name with the wildcards '*' and '?',
// matched without regard to ASCII case; "*.*" matches every name, "." and ".." included. The search
// sees the folder as it was at FindFirstFileA, in the order the file system lists it.
inline constexpr DWORD MAX_PATH = 260;
inline constexpr DWORD FILE_ATTRIBUTE_READONLY = 0x01;
inline constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x10;
inline constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x80;

struct WIN32_FIND_DATAA
{
    DWORD dwFileAttributes;
    CHAR cFileName[MAX_PATH];
};

// INVALID_HANDLE_VALUE when nothing matches or the folder cannot be read.
HANDLE FindFirstFileA(LPCSTR pattern, WIN32_FIND_DATAA* found);
// FALSE after the last match.
BOOL FindNextFileA(HANDLE search, WIN32_FIND_DATAA* found);
BOOL FindClose(HANDLE search);

// ---- Debugger output: written to the standard error stream as it stands.
void OutputDebugStringA(LPCSTR text);

// ---- Message boxes (a toolkit message box; replaceable by tests)
inline constexpr UINT MB_OK = 0x00;
inline constexpr UINT MB_OKCANCEL = 0x01;
inline constexpr UINT MB_YESNOCANCEL = 0x03;
inline constexpr UINT MB_YESNO = 0x04;
inline constexpr UINT MB_ICONERROR = 0x10;
inline constexpr UINT MB_ICONQUESTION = 0x20;
inline constexpr UINT MB_ICONWARNING = 0x30;
inline constexpr UINT MB_ICONINFORMATION = 0x40;

inline constexpr INT IDOK = 1;
inline constexpr INT IDCANCEL = 2;
inline constexpr INT IDYES = 6;
inline constexpr INT IDNO = 7;

// The button pressed; 0 for other button sets or without a widget application.
INT MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type);

// ---- Opening a file or a web address with the desktop's handler
// A result above 32 is a success. Only the default verb (null or "open") and no parameters are
// offered; the show command is left to the desktop. Relative file names are taken from directory,
// or from the working directory when it is null.
inline constexpr INT SE_ERR_FNF = 2;
inline constexpr INT SE_ERR_NOASSOC = 31;

HINSTANCE ShellExecuteA(HWND owner, LPCSTR verb, LPCSTR file, LPCSTR parameters, LPCSTR directory,
                        INT showCommand);

// ---- The save-file dialog (a toolkit file dialog; replaceable by tests)
// lpstrFilter is the double-NUL-terminated list of description and pattern pairs; nFilterIndex
// counts from 1 (0 is taken as 1). lpstrFile holds the proposed name and receives the full path.
inline constexpr DWORD OFN_OVERWRITEPROMPT = 0x02;
inline constexpr DWORD OFN_HIDEREADONLY = 0x04; // there is no read-only box to hide
inline constexpr DWORD OFN_NOCHANGEDIR = 0x08;  // the working directory never changes

inline constexpr DWORD CDERR_STRUCTSIZE = 0x0001;
inline constexpr DWORD CDERR_INITIALIZATION = 0x0002;
inline constexpr DWORD FNERR_INVALIDFILENAME = 0x3002;
inline constexpr DWORD FNERR_BUFFERTOOSMALL = 0x3003;

struct OPENFILENAMEA
{
    DWORD lStructSize;
    HWND hwndOwner;
    LPCSTR lpstrFilter;
    DWORD nFilterIndex;
    LPSTR lpstrFile;
    DWORD nMaxFile;
    LPCSTR lpstrInitialDir;
    LPCSTR lpstrTitle;
    DWORD Flags;
    WORD nFileOffset;
    WORD nFileExtension;
};

// TRUE when the user chose a name; FALSE on cancel or error (CommDlgExtendedError tells which).
BOOL GetSaveFileNameA(OPENFILENAMEA* dialog);
// The error of this thread's last dialog call: 0 after success or cancel.
DWORD CommDlgExtendedError();

// ---- Restarting the program
// Replaces the running process by a new start of the running program's binary with the given
// argument list (arg0 first, up to the terminating null), each argument passed whole. path names
// the program's own file as the Windows build calls it ("./quorvant.exe"): the binary started is
// always the running one. Returns -1 only when the new start cannot be made.
INT_PTR _execl(LPCSTR path, LPCSTR arg0, ...);
