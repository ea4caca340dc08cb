// Drawing objects: bitmaps, brushes, pens, fonts and icons, their registry of
// live handles, and the stock objects.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/draw/context.h"

namespace draw {

// Makes, checks and frees the drawing handles, and sets up the built-in objects that are never
// freed. The factories build an object, record its address in the context's live set and hand out
// the raw pointer as the handle. A handle coming back is looked up by address before anything
// reads through it, so null and freed ones are refused instead of followed. Deleting takes the
// address out of the set first, then frees the memory. Stock objects sit in a set of their own,
// which makes them valid handles without counting as live.
StockObjects::StockObjects() {
    // In the order of the stock brush constants, because GetStockObject uses the constant as the
    // index: DKGRAY_BRUSH = 3 gives 0x404040. The array of brushes therefore has to hold exactly
    // five.
    const std::uint32_t greys[] = {0xFFFFFF, 0xC0C0C0, 0x808080, 0x404040, 0x000000};
    for (std::size_t i = 0; i < brushes.size(); ++i) brushes[i].pixel = greys[i];
    hollow.hollow = true;
    whitePen.pixel = 0xFFFFFF;
    nullPen.style = PS_NULL;
    // The classic system font would be a bold raster face; the dialog
    // face reads better and keeps every default text in one look.
    for (Font* f : {&systemFont, &guiFont}) {
        f->lf.lfHeight = -11;
        std::strcpy(f->lf.lfFaceName, "MS Sans Serif");
    }
    oneByOne.width = oneByOne.height = 1;
    oneByOne.pixels.assign(1, 0);
    // This mark is what makes DeleteObject leave these objects alone and still report success.
    for (Tracked* t : std::initializer_list<Tracked*>{&hollow, &whitePen, &blackPen, &nullPen,
                                                      &systemFont, &guiFont, &oneByOne})
        t->stock = true;
    for (Brush& b : brushes) b.stock = true;
    // The cast to HGDIOBJ comes before the one to void so that the stored address is the one a
    // handle carries; the Tracked part of the same object lies at another address.
    for (const void* p : std::initializer_list<const void*>{
             static_cast<HGDIOBJ>(&hollow), static_cast<HGDIOBJ>(&whitePen),
             static_cast<HGDIOBJ>(&blackPen), static_cast<HGDIOBJ>(&nullPen),
             static_cast<HGDIOBJ>(&systemFont), static_cast<HGDIOBJ>(&guiFont),
             static_cast<HGDIOBJ>(&oneByOne)})
        all.insert(p);
    for (Brush& b : brushes) all.insert(static_cast<HGDIOBJ>(&b));
}

namespace {

std::unordered_set<const void*>& Live() { return TheContext().live; }

// The address goes in while the unique_ptr still owns the object, so a failing insert cannot leak
// it. From the release on, only DeleteObject frees it.
template <class T>
T* Track(std::unique_ptr<T> obj) {
    Live().insert(static_cast<const void*>(obj.get()));
    return obj.release();
}

StockObjects& Stocks() { return TheContext().stock; }

// Compares addresses only and never reads through p, which may point to freed memory.
bool IsKnown(const void* p) {
    const Context& c = TheContext();
    return p && (c.live.count(p) || c.stock.all.count(p) || IsSysColorBrush(p));
}

// The lookup has to precede ObjectType(), a virtual call that needs a live object. A valid handle
// of another kind gives null too, so a pen passed to AsBrush is refused.
template <class T>
T* Cast(HGDIOBJ o) {
    if (!IsKnown(static_cast<const void*>(o))) return nullptr;
    return o->ObjectType() == T::kType ? static_cast<T*>(o) : nullptr;
}

}  // namespace

Bitmap* AsBitmap(HGDIOBJ o) { return Cast<Bitmap>(o); }
Brush* AsBrush(HGDIOBJ o) { return Cast<Brush>(o); }
Pen* AsPen(HGDIOBJ o) { return Cast<Pen>(o); }
Font* AsFont(HGDIOBJ o) { return Cast<Font>(o); }
// A DC has no ObjectType() to ask, so membership of the live set is the whole check.
HDC__* AsDC(HDC dc) { return dc && Live().count(static_cast<const void*>(dc)) ? dc : nullptr; }

void Complain(const char* what) { std::fprintf(stderr, "quorvane draw: %s\n", what); }

// These two only record and forget the address; they neither create nor free the DC.
void RegisterDC(HDC dc) { Live().insert(static_cast<const void*>(dc)); }
void UnregisterDC(HDC dc) { Live().erase(static_cast<const void*>(dc)); }
namespace {
void RegisterIcon(HICON icon) { Live().insert(static_cast<const void*>(icon)); }
bool UnregisterIcon(HICON icon) { return Live().erase(static_cast<const void*>(icon)) == 1; }
}  // namespace

Bitmap* StockBitmap() { return &Stocks().oneByOne; }
Pen* StockBlackPen() { return &Stocks().blackPen; }
Brush* StockWhiteBrush() { return &Stocks().brushes[0]; }
Font* StockSystemFont() { return &Stocks().systemFont; }

// The face is looked up once and kept in the font, so a later change to lf would go unnoticed. The
// face cache owns it, and deleting the font leaves it in place.
FaceSize* FaceOfFont(Font* f) {
    if (!f) f = &Stocks().guiFont;
    if (!f->face) f->face = ResolveFace(f->lf);
    return f->face;
}

}  // namespace draw

using namespace draw;

HBITMAP CreateCompatibleBitmap(HDC, int width, int height) {
    return CreateBitmap32(width, height, nullptr);
}

HBITMAP CreateBitmap32(int width, int height, const std::uint32_t* pixels) {
    // A cap keeps width * height * 4 far from overflow.
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384) return nullptr;
    auto b = std::make_unique<Bitmap>();
    b->width = width;
    b->height = height;
    const std::size_t n = static_cast<std::size_t>(width) * height;
    if (pixels) {
        b->pixels.resize(n);
        // The top byte is cleared to keep stored pixels in the 0x00RRGGBB form.
        for (std::size_t i = 0; i < n; ++i) b->pixels[i] = pixels[i] & 0x00FFFFFF;
    } else {
        b->pixels.assign(n, 0);
    }
    return Track(std::move(b));
}

HBRUSH CreateSolidBrush(COLORREF c) {
    auto b = std::make_unique<Brush>();
    b->pixel = ToPixel(c);
    return Track(std::move(b));
}

HPEN CreatePen(int style, int width, COLORREF c) {
    auto p = std::make_unique<Pen>();
    // Lines are one pixel wide whatever the width; dotted styles draw solid
    // except for LineTo.
    p->style = style == PS_NULL ? PS_NULL : (style == PS_DOT ? PS_DOT : PS_SOLID);
    p->pixel = ToPixel(c);
    return Track(std::move(p));
}

HFONT CreateFontIndirect(const LOGFONT* lf) {
    if (!lf) return nullptr;
    auto f = std::make_unique<Font>();
    f->lf = *lf;
    // The caller's array may be filled to its last byte, so the end of the name is forced here.
    f->lf.lfFaceName[sizeof f->lf.lfFaceName - 1] = '\0';
    return Track(std::move(f));
}

HFONT CreateFont(int height, int width, int, int, int weight, DWORD italic, DWORD underline,
                 DWORD strikeOut, DWORD charSet, DWORD, DWORD, DWORD, DWORD, const char* face) {
    LOGFONT lf;
    lf.lfHeight = height;
    lf.lfWidth = width;
    lf.lfWeight = weight == 0 ? FW_NORMAL : weight;
    lf.lfItalic = italic ? 1 : 0;
    lf.lfUnderline = underline ? 1 : 0;
    lf.lfStrikeOut = strikeOut ? 1 : 0;
    lf.lfCharSet = static_cast<BYTE>(charSet);
    // Copies at most 31 bytes; the last one stays zero from LOGFONT's initialiser. A null face
    // leaves the name empty.
    if (face) std::strncpy(lf.lfFaceName, face, sizeof lf.lfFaceName - 1);
    return CreateFontIndirect(&lf);
}

HFONT CreatePointFont(int pointSizeTenths, const char* face) {
    // Tenths of a point at 96 DPI: px = pt * 96 / 72, rounded half up.
    const int em = (pointSizeTenths * 96 + 360) / 720;
    return CreateFont(-std::max(em, 1), 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0,
                      face);
}

HGDIOBJ GetStockObject(int which) {
    StockObjects& s = Stocks();
    switch (which) {
    case WHITE_BRUSH: case LTGRAY_BRUSH: case GRAY_BRUSH: case DKGRAY_BRUSH: case BLACK_BRUSH:
        return &s.brushes[static_cast<std::size_t>(which)];
    case NULL_BRUSH: return &s.hollow;
    case WHITE_PEN: return &s.whitePen;
    case BLACK_PEN: return &s.blackPen;
    case NULL_PEN: return &s.nullPen;
    case SYSTEM_FONT: return &s.systemFont;
    case DEFAULT_GUI_FONT: return &s.guiFont;
    default: return nullptr;
    }
}

BOOL DeleteObject(HGDIOBJ obj) {
    if (!IsKnown(static_cast<const void*>(obj))) return FALSE;
    Tracked* t = nullptr;
    // Tracked is a second base that HGDIOBJ knows nothing of, so each kind must be cast to its own
    // type to reach it.
    switch (obj->ObjectType()) {
    case OBJ_BITMAP: t = static_cast<Bitmap*>(obj); break;
    case OBJ_BRUSH: t = static_cast<Brush*>(obj); break;
    case OBJ_PEN: t = static_cast<Pen*>(obj); break;
    case OBJ_FONT: t = static_cast<Font*>(obj); break;
    default: return FALSE;
    }
    if (t->stock) return TRUE;
    if (t->refs > 0) {
        Complain("DeleteObject refused: the object is still selected into a device context");
        return FALSE;
    }
    Live().erase(static_cast<const void*>(obj));
    delete obj;
    return TRUE;
}

// A null `out` asks for the size needed; a buffer that is too small gives 0 and stays untouched,
// as do brushes and pens.
int GetObject(HGDIOBJ obj, int size, void* out) {
    if (Bitmap* b = AsBitmap(obj)) {
        if (!out) return sizeof(BITMAP);
        if (size < static_cast<int>(sizeof(BITMAP))) return 0;
        BITMAP bm;
        bm.bmWidth = b->width;
        bm.bmHeight = b->height;
        bm.bmWidthBytes = b->width * 4;
        // Points into the bitmap itself, not at a copy, so it is valid only while the bitmap
        // lives.
        bm.bmBits = b->pixels.data();
        std::memcpy(out, &bm, sizeof bm);
        return sizeof(BITMAP);
    }
    if (Font* f = AsFont(obj)) {
        if (!out) return sizeof(LOGFONT);
        if (size < static_cast<int>(sizeof(LOGFONT))) return 0;
        std::memcpy(out, &f->lf, sizeof(LOGFONT));
        return sizeof(LOGFONT);
    }
    return 0;
}

std::uint32_t* BitmapPixels(HBITMAP bmp, int* width, int* height) {
    Bitmap* b = AsBitmap(bmp);
    if (!b) return nullptr;
    if (width) *width = b->width;
    if (height) *height = b->height;
    return b->pixels.data();
}

// Icons share the live set with the other objects and are counted as well.
int GdiLiveObjectCount() { return static_cast<int>(Live().size()); }

// --- Icons -------------------------------------------------------------------

HICON CreateIconFromImages(int largeW, int largeH, const std::uint32_t* large, int smallW,
                           int smallH, const std::uint32_t* small) {
    if (largeW <= 0 || largeH <= 0 || !large || largeW > 1024 || largeH > 1024) return nullptr;
    auto icon = std::make_unique<HICON__>();
    icon->largeW = largeW;
    icon->largeH = largeH;
    icon->large.assign(large, large + static_cast<std::size_t>(largeW) * largeH);
    // An unusable small image does not fail the call; the icon is made with the large one alone.
    if (small && smallW > 0 && smallH > 0 && smallW <= 1024 && smallH <= 1024) {
        icon->smallW = smallW;
        icon->smallH = smallH;
        icon->small.assign(small, small + static_cast<std::size_t>(smallW) * smallH);
    }
    for (auto* v : {&icon->large, &icon->small})
        for (auto& p : *v) p &= 0x00FFFFFF;
    HICON h = icon.release();
    RegisterIcon(h);
    return h;
}

BOOL DestroyIcon(HICON icon) {
    // Erasing succeeds only once per handle, so a second call returns FALSE before reaching the
    // delete.
    if (!icon || !UnregisterIcon(icon)) return FALSE;
    delete icon;
    return TRUE;
}

BOOL GetIconSize(HICON icon, bool small, int* w, int* h, const std::uint32_t** pixels) {
    if (!icon || !Live().count(static_cast<const void*>(icon))) return FALSE;
    // Without a small image the large one is reported, so callers must use the returned size. The
    // pixels still belong to the icon.
    const bool useSmall = small && !icon->small.empty();
    if (w) *w = useSmall ? icon->smallW : icon->largeW;
    if (h) *h = useSmall ? icon->smallH : icon->largeH;
    if (pixels) *pixels = useSmall ? icon->small.data() : icon->large.data();
    return TRUE;
}
