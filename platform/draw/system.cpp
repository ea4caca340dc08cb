// System colours and metrics of the classic grey desktop.
#include "platform/draw/context.h"
#include "platform/draw/service.h"
#include "platform/draw/surface_dc.h"

namespace draw {

// Holds the table of system colours, a brush for each of them and the table of metrics, all inside
// the shared context. The constructor marks the brushes as stock once and lets Restore fill in the
// values, which can be called again without touching that mark. Lookups check the index and answer
// 0 or null when it is out of range. Whoever changes a colour must change its brush as well, since
// the two are stored separately.
SystemSettings::SystemSettings() {
    for (Brush& b : brushes) b.stock = true;
    Restore();
}

void SystemSettings::Restore() {
    // Every slot starts grey, so an index not set below still has a colour.
    colors.fill(RGB(192, 192, 192));
    auto set = [&](int i, COLORREF c) { colors[static_cast<std::size_t>(i)] = c; };
    set(COLOR_BACKGROUND, RGB(0, 128, 128));
    set(COLOR_ACTIVECAPTION, RGB(0, 0, 128));
    set(COLOR_INACTIVECAPTION, RGB(128, 128, 128));
    set(COLOR_WINDOW, RGB(255, 255, 255));
    set(COLOR_WINDOWFRAME, RGB(0, 0, 0));
    set(COLOR_MENUTEXT, RGB(0, 0, 0));
    set(COLOR_WINDOWTEXT, RGB(0, 0, 0));
    set(COLOR_CAPTIONTEXT, RGB(255, 255, 255));
    set(COLOR_APPWORKSPACE, RGB(128, 128, 128));
    set(COLOR_HIGHLIGHT, RGB(0, 0, 128));
    set(COLOR_HIGHLIGHTTEXT, RGB(255, 255, 255));
    set(COLOR_BTNSHADOW, RGB(128, 128, 128));
    set(COLOR_GRAYTEXT, RGB(128, 128, 128));
    set(COLOR_BTNTEXT, RGB(0, 0, 0));
    set(COLOR_INACTIVECAPTIONTEXT, RGB(192, 192, 192));
    set(COLOR_BTNHIGHLIGHT, RGB(255, 255, 255));
    set(COLOR_3DDKSHADOW, RGB(0, 0, 0));
    set(COLOR_3DLIGHT, RGB(223, 223, 223));
    set(COLOR_INFOTEXT, RGB(0, 0, 0));
    set(COLOR_INFOBK, RGB(255, 255, 225));
    set(COLOR_GRADIENTACTIVECAPTION, RGB(16, 132, 208));
    set(COLOR_GRADIENTINACTIVECAPTION, RGB(181, 181, 181));
    // Must follow the colours above. Only the pixel value is replaced, so brush handles already
    // given out stay valid and show the restored colour.
    for (std::size_t i = 0; i < colors.size(); ++i) brushes[i].pixel = ToPixel(colors[i]);

    // Metrics not listed here read as 0.
    metrics.fill(0);
    auto metric = [&](int i, int v) { metrics[static_cast<std::size_t>(i)] = v; };
    metric(SM_CXSCREEN, 1024);
    metric(SM_CYSCREEN, 768);
    metric(SM_CXVSCROLL, 16);
    metric(SM_CYHSCROLL, 16);
    metric(SM_CYCAPTION, 18);
    metric(SM_CXBORDER, 1);
    metric(SM_CYBORDER, 1);
    metric(SM_CXDLGFRAME, 3);
    metric(SM_CYDLGFRAME, 3);
    metric(SM_CXICON, 32);
    metric(SM_CYICON, 32);
    metric(SM_CYMENU, 18);
    metric(SM_CXFULLSCREEN, 1024);
    // The screen height less the caption, 750; SetScreenSize applies the same formula.
    metric(SM_CYFULLSCREEN, 768 - 18);
    metric(SM_CXDOUBLECLK, 4);
    metric(SM_CYDOUBLECLK, 4);
    metric(SM_CXEDGE, 2);
    metric(SM_CYEDGE, 2);
    metric(SM_CXSMICON, 16);
    metric(SM_CYSMICON, 16);
    metric(SM_CYSMCAPTION, 15);
}

namespace {

SystemSettings& System() { return TheContext().system; }

bool ValidColor(int i) { return i >= 0 && i < kSysColorCount; }
bool ValidMetric(int i) { return i >= 0 && i < kSystemMetricCount; }

}  // namespace

// Compares addresses, casting each brush to the handle base type first so that both sides point to
// the same subobject.
bool IsSysColorBrush(const void* p) {
    for (const Brush& b : System().brushes)
        if (p == static_cast<const HGDIOBJ__*>(&b)) return true;
    return false;
}

void SetSysColor(int index, COLORREF c) {
    // An index out of range is ignored.
    if (!ValidColor(index)) return;
    System().colors[static_cast<std::size_t>(index)] = c & 0xFFFFFF;
    System().brushes[static_cast<std::size_t>(index)].pixel = ToPixel(c);
}

}  // namespace draw

using namespace draw;

// An invalid index gives 0, which is also the value of black.
DWORD GetSysColor(int index) {
    return ValidColor(index) ? System().colors[static_cast<std::size_t>(index)] : 0;
}

// The brush lives in the settings, so repeated calls for one index return the same handle and its
// colour follows SetSysColor.
HBRUSH GetSysColorBrush(int index) {
    return ValidColor(index) ? &System().brushes[static_cast<std::size_t>(index)] : nullptr;
}

int GetSystemMetrics(int index) {
    return ValidMetric(index) ? System().metrics[static_cast<std::size_t>(index)] : 0;
}

void SetScreenSize(int width, int height) {
    auto& v = System().metrics;
    v[SM_CXSCREEN] = v[SM_CXFULLSCREEN] = width;
    v[SM_CYSCREEN] = height;
    // Uses the stored caption height: a height of 600 with the default caption of 18 gives 582.
    v[SM_CYFULLSCREEN] = height - v[SM_CYCAPTION];
}
