// Internal shapes of the drawing service's objects. Only the files of
// platform/draw include this; other layers go through gdi.h and surface_dc.h.
#pragma once

#include <climits>
#include <cstdint>
#include <vector>

#include "platform/draw/gdi.h"
#include "platform/types/rect.h"

namespace draw {

class FaceSize;

// Every drawing object carries this: stock objects are never counted nor
// freed, and `refs` counts the device-context states that hold the object,
// so that deleting a selected object can be refused.
struct Tracked {
    bool stock = false;
    int refs = 0;
};

struct Bitmap final : HBITMAP__, Tracked {
    static constexpr UINT kType = OBJ_BITMAP;
    UINT ObjectType() const override { return kType; }
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;  // top-down rows, `width` apart
};

struct Brush final : HBRUSH__, Tracked {
    static constexpr UINT kType = OBJ_BRUSH;
    UINT ObjectType() const override { return kType; }
    std::uint32_t pixel = 0;  // 0x00RRGGBB
    bool hollow = false;
};

struct Pen final : HPEN__, Tracked {
    static constexpr UINT kType = OBJ_PEN;
    UINT ObjectType() const override { return kType; }
    int style = PS_SOLID;
    std::uint32_t pixel = 0;
    bool null() const { return style == PS_NULL; }
};

struct Font final : HFONT__, Tracked {
    static constexpr UINT kType = OBJ_FONT;
    UINT ObjectType() const override { return kType; }
    LOGFONT lf;
    FaceSize* face = nullptr;  // resolved on first use; owned by the face cache
};

// Pixel rectangles and coordinates of a device context are kept in device
// space (pixels of the target bitmap); this bound stands for "no limit".
constexpr int kNoLimit = 1 << 29;

struct DCState {
    POINT windowOrg, viewportOrg, position;
    RECT clip{-kNoLimit, -kNoLimit, kNoLimit, kNoLimit};  // device space
    Pen* pen = nullptr;
    Brush* brush = nullptr;
    Font* font = nullptr;
    Bitmap* bitmap = nullptr;
    COLORREF textColor = 0;
    COLORREF bkColor = 0xFFFFFF;
    int bkMode = OPAQUE;
};

// The resolved target of one drawing call: pixels, the effective clip
// (DC clip within the bitmap) and the logical-to-device offset.
struct Surface {
    std::uint32_t* px = nullptr;
    int width = 0, height = 0;
    RECT clip;
    int dx = 0, dy = 0;
    std::uint32_t* row(int y) const { return px + static_cast<std::size_t>(y) * width; }
};

// Colour reference 0x00BBGGRR to pixel 0x00RRGGBB and back.
constexpr std::uint32_t ToPixel(COLORREF c) {
    return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}
constexpr COLORREF ToColorRef(std::uint32_t p) { return ToPixel(p); }

// Handle checks (null and freed handles are refused, as the classic API does).
Bitmap* AsBitmap(HGDIOBJ o);
Brush* AsBrush(HGDIOBJ o);
Pen* AsPen(HGDIOBJ o);
Font* AsFont(HGDIOBJ o);
HDC__* AsDC(HDC dc);

// Resolves `dc` for drawing; false when there is nothing to draw on.
bool Resolve(HDC dc, Surface& s);
const DCState* StateOf(HDC dc);
FaceSize* FaceOf(HDC dc);  // the selected font, falling back to the GUI font

// Rectangle arithmetic on device coordinates.
using geometry::Empty;
using geometry::Intersect;
RECT ToDevice(const Surface& s, int l, int t, int r, int b);
void FillDevice(const Surface& s, RECT r, std::uint32_t pixel);  // clipped

// Registry and stock objects (objects.cpp, system.cpp).
void RegisterDC(HDC dc);
void UnregisterDC(HDC dc);
bool IsSysColorBrush(const void* p);
Bitmap* StockBitmap();
Pen* StockBlackPen();
Brush* StockWhiteBrush();
Font* StockSystemFont();
FaceSize* FaceOfFont(Font* f);  // null: the GUI font

// Diagnostic for refused programmer errors (never aborts: tests exercise them).
void Complain(const char* what);

}  // namespace draw

struct HDC__ {
    draw::DCState state;
    std::vector<draw::DCState> saved;
    bool surface = false;      // a window-surface DC: the bitmap cannot be replaced
    POINT deviceOrigin;        // where the window's logical 0,0 lies on the bitmap
};

struct HICON__ {
    int largeW = 0, largeH = 0, smallW = 0, smallH = 0;
    std::vector<std::uint32_t> large, small;
};
