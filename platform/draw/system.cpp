// System colours and metrics of the classic grey desktop.
#include <array>

#include "platform/draw/gdi_internal.h"
#include "platform/draw/surface_dc.h"

namespace draw {
namespace {

constexpr int kColorCount = COLOR_GRADIENTINACTIVECAPTION + 1;

struct SysColors {
    std::array<COLORREF, kColorCount> colors{};
    std::array<Brush, kColorCount> brushes;

    SysColors() {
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
        for (int i = 0; i < kColorCount; ++i) {
            Brush& b = brushes[static_cast<std::size_t>(i)];
            b.stock = true;
            b.pixel = ToPixel(colors[static_cast<std::size_t>(i)]);
        }
    }
};

SysColors& Colors() {
    static SysColors c;
    return c;
}

struct Metrics {
    std::array<int, 64> values{};
    Metrics() {
        auto set = [&](int i, int v) { values[static_cast<std::size_t>(i)] = v; };
        set(SM_CXSCREEN, 1024);
        set(SM_CYSCREEN, 768);
        set(SM_CXVSCROLL, 16);
        set(SM_CYHSCROLL, 16);
        set(SM_CYCAPTION, 18);
        set(SM_CXBORDER, 1);
        set(SM_CYBORDER, 1);
        set(SM_CXDLGFRAME, 3);
        set(SM_CYDLGFRAME, 3);
        set(SM_CXICON, 32);
        set(SM_CYICON, 32);
        set(SM_CYMENU, 18);
        set(SM_CXFULLSCREEN, 1024);
        set(SM_CYFULLSCREEN, 768 - 18);
        set(SM_CXDOUBLECLK, 4);
        set(SM_CYDOUBLECLK, 4);
        set(SM_CXEDGE, 2);
        set(SM_CYEDGE, 2);
        set(SM_CXSMICON, 16);
        set(SM_CYSMICON, 16);
        set(SM_CYSMCAPTION, 15);
    }
};

Metrics& TheMetrics() {
    static Metrics m;
    return m;
}

bool ValidColor(int i) { return i >= 0 && i < kColorCount; }
bool ValidMetric(int i) { return i >= 0 && i < 64; }

}  // namespace

bool IsSysColorBrush(const void* p) {
    for (const Brush& b : Colors().brushes)
        if (p == static_cast<const HGDIOBJ__*>(&b)) return true;
    return false;
}

}  // namespace draw

using namespace draw;

DWORD GetSysColor(int index) {
    return ValidColor(index) ? Colors().colors[static_cast<std::size_t>(index)] : 0;
}

HBRUSH GetSysColorBrush(int index) {
    return ValidColor(index) ? &Colors().brushes[static_cast<std::size_t>(index)] : nullptr;
}

void SetSysColorForTest(int index, COLORREF c) {
    if (!ValidColor(index)) return;
    Colors().colors[static_cast<std::size_t>(index)] = c & 0xFFFFFF;
    Colors().brushes[static_cast<std::size_t>(index)].pixel = ToPixel(c);
}

int GetSystemMetrics(int index) {
    return ValidMetric(index) ? TheMetrics().values[static_cast<std::size_t>(index)] : 0;
}

void SetSystemMetricForTest(int index, int value) {
    if (ValidMetric(index)) TheMetrics().values[static_cast<std::size_t>(index)] = value;
}

void SetScreenSize(int width, int height) {
    auto& v = TheMetrics().values;
    v[SM_CXSCREEN] = v[SM_CXFULLSCREEN] = width;
    v[SM_CYSCREEN] = height;
    v[SM_CYFULLSCREEN] = height - v[SM_CYCAPTION];
}
