// What the GDI part of the layer offers: text drawn into a memory device context, as the texture
// font rasterises its glyphs. Fonts are toolkit fonts; a face the system lacks falls back to a
// similar installed one (Times New Roman to Liberation Serif, Arial to Liberation Sans, Courier
// New to Liberation Mono, other faces by the family bits of pitchAndFamily). Bitmaps are 32-bit
// top-down DIB sections whose bits the caller reads directly. Text is 8-bit, one character per
// byte (Latin-1). Not offered: screen or printer contexts, rotated text (escapement,
// orientation), explicit character widths, mapping modes other than MM_TEXT, the current-position
// alignment, bottom-up or palette bitmaps, lines, shapes and regions. Needs the toolkit's GUI
// application; usable from any thread, each context from one thread at a time. Objects live until
// DeleteObject or DeleteDC; an object deleted while selected lives on until its context goes.
#pragma once

#include "win32types.h"

using COLORREF = DWORD;

constexpr COLORREF RGB(BYTE red, BYTE green, BYTE blue)
{
    return COLORREF(red) | (COLORREF(green) << 8) | (COLORREF(blue) << 16);
}
inline constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;

struct HDC__;
using HDC = HDC__*;
struct HFONT__;
using HFONT = HFONT__*;
struct HBITMAP__;
using HBITMAP = HBITMAP__*;
using HGDIOBJ = void*;

inline const HGDIOBJ HGDI_ERROR = reinterpret_cast<HGDIOBJ>(std::intptr_t(-1));
inline constexpr UINT GDI_ERROR = 0xFFFFFFFF;

// ---- Fonts
inline constexpr int FW_DONTCARE = 0;
inline constexpr int FW_NORMAL = 400;
inline constexpr int FW_BOLD = 700;

inline constexpr DWORD ANSI_CHARSET = 0;
inline constexpr DWORD DEFAULT_CHARSET = 1;
inline constexpr DWORD OUT_DEFAULT_PRECIS = 0;
inline constexpr DWORD CLIP_DEFAULT_PRECIS = 0;

inline constexpr DWORD DEFAULT_QUALITY = 0;
inline constexpr DWORD NONANTIALIASED_QUALITY = 3;
inline constexpr DWORD ANTIALIASED_QUALITY = 4;

inline constexpr DWORD DEFAULT_PITCH = 0;
inline constexpr DWORD FIXED_PITCH = 1;
inline constexpr DWORD VARIABLE_PITCH = 2;
inline constexpr DWORD FF_DONTCARE = 0x00;
inline constexpr DWORD FF_ROMAN = 0x10;
inline constexpr DWORD FF_SWISS = 0x20;
inline constexpr DWORD FF_MODERN = 0x30;

// height > 0 is the cell height (ascent + descent) in pixels, height < 0 the character height, 0 a
// default size. width, escapement and orientation must be 0; the character set and the two
// precisions are taken as their defaults.
HFONT CreateFontA(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                  DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision,
                  DWORD clipPrecision, DWORD quality, DWORD pitchAndFamily, LPCSTR faceName);

// ---- Bitmaps
inline constexpr DWORD BI_RGB = 0;
inline constexpr UINT DIB_RGB_COLORS = 0;

struct BITMAPINFOHEADER
{
    DWORD biSize;
    LONG biWidth;
    LONG biHeight; // negative: top-down
    WORD biPlanes;
    WORD biBitCount;
    DWORD biCompression;
    DWORD biSizeImage;
    LONG biXPelsPerMeter;
    LONG biYPelsPerMeter;
    DWORD biClrUsed;
    DWORD biClrImportant;
};

struct RGBQUAD
{
    BYTE rgbBlue;
    BYTE rgbGreen;
    BYTE rgbRed;
    BYTE rgbReserved;
};

struct BITMAPINFO
{
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[1];
};

// A zeroed top-down 32-bit BI_RGB bitmap (blue, green, red, unused byte per pixel, rows packed);
// bits receives its pixels, valid until the bitmap is deleted. Sides up to 16384 pixels.
HBITMAP CreateDIBSection(HDC context, const BITMAPINFO* info, UINT usage, void** bits,
                         HANDLE section, DWORD offset);

// ---- Device contexts
HDC CreateCompatibleDC(HDC context); // a memory context; context may be null
BOOL DeleteDC(HDC context);
// A font or a bitmap; returns the object it replaces (a stock object at first).
HGDIOBJ SelectObject(HDC context, HGDIOBJ object);
BOOL DeleteObject(HGDIOBJ object);

COLORREF SetTextColor(HDC context, COLORREF colour);
COLORREF SetBkColor(HDC context, COLORREF colour);

inline constexpr UINT TA_LEFT = 0;
inline constexpr UINT TA_RIGHT = 2;
inline constexpr UINT TA_CENTER = 6;
inline constexpr UINT TA_TOP = 0;
inline constexpr UINT TA_BOTTOM = 8;
inline constexpr UINT TA_BASELINE = 24;
// Returns the previous alignment, GDI_ERROR for other flags.
UINT SetTextAlign(HDC context, UINT align);

inline constexpr int MM_TEXT = 1;
// Returns the previous mode; 0 for any mode but MM_TEXT.
int SetMapMode(HDC context, int mode);

inline constexpr int LOGPIXELSX = 88;
inline constexpr int LOGPIXELSY = 90;
// The primary screen's logical dots per inch (96 without a screen); 0 for other indices.
int GetDeviceCaps(HDC context, int index);

// cx the advance of the characters, cy the font's cell height.
BOOL GetTextExtentPoint32A(HDC context, LPCSTR text, int count, SIZE* size);

inline constexpr UINT ETO_OPAQUE = 0x0002;
inline constexpr UINT ETO_CLIPPED = 0x0004;
// Draws the text at (x, y) in the text colour over its cell filled with the background colour;
// ETO_OPAQUE also fills rect, ETO_CLIPPED clips to it. spacing must be null.
BOOL ExtTextOutA(HDC context, int x, int y, UINT options, const RECT* rect, LPCSTR text, UINT count,
                 const INT* spacing);
