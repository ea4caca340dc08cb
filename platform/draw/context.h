// The drawing service's state, all of it in one object: a reader finds every
// piece in this declaration, and a test run puts it back in one step
// (ResetService, service.h). Only the files of platform/draw include this.
#pragma once

#include <array>
#include <unordered_set>
#include <vector>

#include "platform/draw/font_cache.h"
#include "platform/draw/gdi_internal.h"

namespace draw {

// The objects GetStockObject hands out: never counted, never freed.
struct StockObjects {
    StockObjects();

    std::array<Brush, 5> brushes;  // white, light grey, grey, dark grey, black
    Brush hollow;
    Pen whitePen, blackPen, nullPen;
    Font systemFont, guiFont;
    Bitmap oneByOne;  // the bitmap of a fresh memory DC
    std::unordered_set<const void*> all;
};

constexpr int kSysColorCount = COLOR_GRADIENTINACTIVECAPTION + 1;
constexpr int kSystemMetricCount = 64;

// The classic grey desktop: its colours, a stock brush of each, and the
// system metrics (the screen size among them, set by the window layer).
struct SystemSettings {
    SystemSettings();
    // Back to the defaults. The brushes stay the same objects, as handles
    // to them may be held anywhere.
    void Restore();

    std::array<COLORREF, kSysColorCount> colors{};
    std::array<Brush, kSysColorCount> brushes;
    std::array<int, kSystemMetricCount> metrics{};
};

struct Context {
    Context();
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

    // Live non-stock objects, DCs and icons. A handle not in here (freed, or
    // never made by us) is refused rather than dereferenced.
    std::unordered_set<const void*> live;
    StockObjects stock;
    SystemSettings system;
    FontSystem fonts;
    // Scratch space reused from call to call, so that laying out text and
    // filling shapes allocate nothing once warm (text.cpp, shapes.cpp).
    std::vector<char32_t> decodedText;
    std::vector<int> shapeRowStarts;
};

// The one context, made on the service's first use. Drawing happens on the
// user-interface thread only. Inline: every drawing call reaches it.
inline Context& TheContext() {
    static Context context;
    return context;
}

}  // namespace draw
