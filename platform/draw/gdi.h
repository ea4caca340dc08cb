// The 2-D drawing service: bitmaps of 32-bit pixels (0x00RRGGBB), device
// contexts with a logical origin and a clip rectangle, pens, brushes, fonts,
// raster operations and text. Names, arguments and meaning follow the classic
// platform's drawing interface; strings are UTF-8.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/types/wintypes.h"

// Handles name objects the service owns. Every drawing object derives from
// HGDIOBJ__ so that SelectObject/DeleteObject take any of them, and says
// which kind it is (one of the OBJ_ constants below), so that checking a
// handle needs no run-time type search.
struct HGDIOBJ__ {
    virtual ~HGDIOBJ__() = default;
    virtual UINT ObjectType() const = 0;
};
struct HBITMAP__ : HGDIOBJ__ {};
struct HBRUSH__ : HGDIOBJ__ {};
struct HPEN__ : HGDIOBJ__ {};
struct HFONT__ : HGDIOBJ__ {};
using HGDIOBJ = HGDIOBJ__*;
using HBITMAP = HBITMAP__*;
using HBRUSH = HBRUSH__*;
using HPEN = HPEN__*;
using HFONT = HFONT__*;
struct HDC__;
using HDC = HDC__*;
struct HICON__;
using HICON = HICON__*;
using HCURSOR = HICON;

// Raster operations (ternary codes of the classic platform).
constexpr DWORD SRCCOPY = 0x00CC0020;
constexpr DWORD SRCPAINT = 0x00EE0086;
constexpr DWORD SRCAND = 0x008800C6;
constexpr DWORD SRCINVERT = 0x00660046;
constexpr DWORD SRCERASE = 0x00440328;
constexpr DWORD NOTSRCCOPY = 0x00330008;
constexpr DWORD NOTSRCERASE = 0x001100A6;
constexpr DWORD MERGEPAINT = 0x00BB0226;
constexpr DWORD PATCOPY = 0x00F00021;
constexpr DWORD PATINVERT = 0x005A0049;
constexpr DWORD DSTINVERT = 0x00550009;
constexpr DWORD BLACKNESS = 0x00000042;
constexpr DWORD WHITENESS = 0x00FF0062;

// Stock objects.
constexpr int WHITE_BRUSH = 0, LTGRAY_BRUSH = 1, GRAY_BRUSH = 2, DKGRAY_BRUSH = 3,
              BLACK_BRUSH = 4, NULL_BRUSH = 5, HOLLOW_BRUSH = NULL_BRUSH, WHITE_PEN = 6,
              BLACK_PEN = 7, NULL_PEN = 8, SYSTEM_FONT = 13, DEFAULT_GUI_FONT = 17;

// Background modes.
constexpr int TRANSPARENT = 1, OPAQUE = 2;

// Pen styles.
constexpr int PS_SOLID = 0, PS_DOT = 2, PS_NULL = 5;

// DrawText flags.
constexpr UINT DT_TOP = 0x0, DT_LEFT = 0x0, DT_CENTER = 0x1, DT_RIGHT = 0x2, DT_VCENTER = 0x4,
               DT_BOTTOM = 0x8, DT_WORDBREAK = 0x10, DT_SINGLELINE = 0x20, DT_EXPANDTABS = 0x40,
               DT_NOCLIP = 0x100, DT_CALCRECT = 0x400, DT_NOPREFIX = 0x800,
               DT_EDITCONTROL = 0x2000, DT_END_ELLIPSIS = 0x8000, DT_HIDEPREFIX = 0x100000;

// DrawState (plain bitmap form only is needed).
constexpr UINT DST_BITMAP = 0x0004, DSS_NORMAL = 0x0000;

// Font weights and quality.
constexpr int FW_NORMAL = 400, FW_BOLD = 700;
constexpr int DEFAULT_CHARSET = 1;

// System colours (values as on the classic platform, see GetSysColor).
constexpr int COLOR_SCROLLBAR = 0, COLOR_BACKGROUND = 1, COLOR_ACTIVECAPTION = 2,
              COLOR_INACTIVECAPTION = 3, COLOR_MENU = 4, COLOR_WINDOW = 5, COLOR_WINDOWFRAME = 6,
              COLOR_MENUTEXT = 7, COLOR_WINDOWTEXT = 8, COLOR_CAPTIONTEXT = 9,
              COLOR_ACTIVEBORDER = 10, COLOR_INACTIVEBORDER = 11, COLOR_APPWORKSPACE = 12,
              COLOR_HIGHLIGHT = 13, COLOR_HIGHLIGHTTEXT = 14, COLOR_BTNFACE = 15,
              COLOR_3DFACE = 15, COLOR_BTNSHADOW = 16, COLOR_3DSHADOW = 16, COLOR_GRAYTEXT = 17,
              COLOR_BTNTEXT = 18, COLOR_INACTIVECAPTIONTEXT = 19, COLOR_BTNHIGHLIGHT = 20,
              COLOR_3DHIGHLIGHT = 20, COLOR_3DDKSHADOW = 21, COLOR_3DLIGHT = 22,
              COLOR_INFOTEXT = 23, COLOR_INFOBK = 24, COLOR_GRADIENTACTIVECAPTION = 27,
              COLOR_GRADIENTINACTIVECAPTION = 28;

// System metrics.
constexpr int SM_CXSCREEN = 0, SM_CYSCREEN = 1, SM_CXVSCROLL = 2, SM_CYHSCROLL = 3,
              SM_CYCAPTION = 4, SM_CXBORDER = 5, SM_CYBORDER = 6, SM_CXDLGFRAME = 7,
              SM_CYDLGFRAME = 8, SM_CXICON = 11, SM_CYICON = 12, SM_CYMENU = 15,
              SM_CXFULLSCREEN = 16, SM_CYFULLSCREEN = 17, SM_CXDOUBLECLK = 36,
              SM_CYDOUBLECLK = 37, SM_CXEDGE = 45, SM_CYEDGE = 46, SM_CXSMICON = 49,
              SM_CYSMICON = 50, SM_CYSMCAPTION = 51, SM_CXFIXEDFRAME = 7, SM_CYFIXEDFRAME = 8;

struct TEXTMETRIC {
    LONG tmHeight = 0, tmAscent = 0, tmDescent = 0, tmInternalLeading = 0, tmExternalLeading = 0,
         tmAveCharWidth = 0, tmMaxCharWidth = 0, tmWeight = 0;
};

struct LOGFONT {
    LONG lfHeight = 0;  // negative: em height in pixels; positive: cell height
    LONG lfWidth = 0;
    LONG lfWeight = FW_NORMAL;
    BYTE lfItalic = 0, lfUnderline = 0, lfStrikeOut = 0, lfCharSet = DEFAULT_CHARSET;
    char lfFaceName[32] = {};
};

struct BITMAP {
    LONG bmType = 0, bmWidth = 0, bmHeight = 0, bmWidthBytes = 0;
    WORD bmPlanes = 1, bmBitsPixel = 32;
    void* bmBits = nullptr;
};

// --- Device contexts -------------------------------------------------------
HDC CreateCompatibleDC(HDC hdc);  // hdc may be null
BOOL DeleteDC(HDC hdc);
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ obj);  // returns the replaced object
HGDIOBJ GetCurrentObject(HDC hdc, UINT type);
constexpr UINT OBJ_PEN = 1, OBJ_BRUSH = 2, OBJ_FONT = 6, OBJ_BITMAP = 7;
int SaveDC(HDC hdc);
BOOL RestoreDC(HDC hdc, int saved);  // -1: the last saved state

BOOL SetWindowOrgEx(HDC hdc, int x, int y, POINT* old);
BOOL OffsetWindowOrgEx(HDC hdc, int dx, int dy, POINT* old);
BOOL GetWindowOrgEx(HDC hdc, POINT* org);
BOOL SetViewportOrgEx(HDC hdc, int x, int y, POINT* old);
BOOL GetViewportOrgEx(HDC hdc, POINT* org);
int GetClipBox(HDC hdc, RECT* r);                                   // in logical coordinates
int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom);  // logical
int ExcludeClipRect(HDC hdc, int left, int top, int right, int bottom);    // approximated by the bounding rectangle
constexpr int NULLREGION = 1, SIMPLEREGION = 2, COMPLEXREGION = 3, ERROR_REGION = 0;

COLORREF SetTextColor(HDC hdc, COLORREF c);
COLORREF GetTextColor(HDC hdc);
COLORREF SetBkColor(HDC hdc, COLORREF c);
COLORREF GetBkColor(HDC hdc);
int SetBkMode(HDC hdc, int mode);
int GetBkMode(HDC hdc);

// --- Objects ---------------------------------------------------------------
HBITMAP CreateCompatibleBitmap(HDC hdc, int width, int height);  // cleared to black
HBITMAP CreateBitmap32(int width, int height, const std::uint32_t* pixels);  // top-down 0x00RRGGBB, may be null
int GetObject(HGDIOBJ obj, int size, void* out);  // BITMAP for bitmaps, LOGFONT for fonts
HBRUSH CreateSolidBrush(COLORREF c);
// Lines and outlines are one pixel wide whatever the width; PS_DOT dots
// LineTo only and draws outlines solid.
HPEN CreatePen(int style, int width, COLORREF c);
HFONT CreateFontIndirect(const LOGFONT* lf);
HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                 DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision,
                 DWORD clipPrecision, DWORD quality, DWORD pitchAndFamily, const char* face);
HFONT CreatePointFont(int pointSizeTenths, const char* face);  // em height = pt * 96 / 72, rounded
// Never deleted; DeleteObject on them is a no-op. SYSTEM_FONT, the font of a
// fresh DC, is the same 8-pt MS Sans Serif face as DEFAULT_GUI_FONT.
HGDIOBJ GetStockObject(int which);
// False when the object is still selected into a DC or held by a saved DC
// state: the refusal is logged on stderr (no abort, so failure paths stay
// testable) and the object stays alive. Unknown or freed handles give false.
BOOL DeleteObject(HGDIOBJ obj);

// Pixel access for the window layer, hosts and tests.
std::uint32_t* BitmapPixels(HBITMAP bmp, int* width, int* height);  // rows are `width` pixels apart
HBITMAP GetDCBitmap(HDC hdc);

// Live drawing objects (bitmaps, brushes, pens, fonts, DCs; not stock objects),
// so tests can assert that a paint releases everything it made.
int GdiLiveObjectCount();

// --- Drawing ---------------------------------------------------------------
BOOL BitBlt(HDC dst, int x, int y, int cx, int cy, HDC src, int sx, int sy, DWORD rop);
BOOL PatBlt(HDC hdc, int x, int y, int cx, int cy, DWORD rop);  // with the selected brush
int FillRect(HDC hdc, const RECT* r, HBRUSH brush);
int FrameRect(HDC hdc, const RECT* r, HBRUSH brush);
BOOL InvertRect(HDC hdc, const RECT* r);
BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom);
BOOL RoundRect(HDC hdc, int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight);
BOOL Ellipse(HDC hdc, int left, int top, int right, int bottom);
BOOL MoveToEx(HDC hdc, int x, int y, POINT* old);
BOOL LineTo(HDC hdc, int x, int y);  // excludes the end point
COLORREF SetPixel(HDC hdc, int x, int y, COLORREF c);
COLORREF GetPixel(HDC hdc, int x, int y);
BOOL DrawState(HDC hdc, HBRUSH brush, void* proc, LPARAM data, WPARAM wdata, int x, int y, int cx,
               int cy, UINT flags);  // DST_BITMAP: data is the HBITMAP; cx,cy 0 = its own size
BOOL DrawIconEx(HDC hdc, int x, int y, HICON icon, int cx, int cy);  // cx,cy 0 = large image

// Convenience forms used by the framework (the classic CDC helpers).
// FillSolidRect works through the background colour as the classic helper
// does: the DC's bk colour is `c` afterwards.
void FillSolidRect(HDC hdc, const RECT* r, COLORREF c);
void Draw3dRect(HDC hdc, int x, int y, int cx, int cy, COLORREF topLeft, COLORREF bottomRight);

// --- Text ------------------------------------------------------------------
// Draws UTF-8 text; count -1 means up to the terminating NUL. Returns the
// height of the text drawn. Ampersand processing unless DT_NOPREFIX.
int DrawText(HDC hdc, const char* text, int count, RECT* r, UINT format);
BOOL TextOut(HDC hdc, int x, int y, const char* text, int count);
BOOL GetTextExtentPoint32(HDC hdc, const char* text, int count, SIZE* size);
BOOL GetTextMetrics(HDC hdc, TEXTMETRIC* tm);
// Caret positions for edit controls. The text decodes into units: a
// well-formed UTF-8 sequence is one unit, every other byte is a unit of its
// own (drawn as U+FFFD). xs[i] receives the x offset, in pixels from the
// text's start, of the boundary before unit i, for i = 0..n: xs[0] = 0 and
// xs[n] = the width of the whole text (GetTextExtentPoint32). Writes at most
// maxCount entries and returns how many it wrote; with xs null it returns
// n + 1, the count needed.
int GetTextCharacterExtents(HDC hdc, std::string_view text, int* xs, int maxCount);

// --- Icons -----------------------------------------------------------------
HICON CreateIconFromImages(int largeW, int largeH, const std::uint32_t* large, int smallW, int smallH,
                           const std::uint32_t* small);
BOOL DestroyIcon(HICON icon);
BOOL GetIconSize(HICON icon, bool small, int* w, int* h, const std::uint32_t** pixels);

// --- System ----------------------------------------------------------------
DWORD GetSysColor(int index);
HBRUSH GetSysColorBrush(int index);  // stock, never deleted
int GetSystemMetrics(int index);
