/*
 * Offers the window functions under their familiar names, each passing its call through one shared
 * table of function pointers. Use sets that table and has to come first: without one, every
 * function answers with a neutral value such as null, 0, FALSE or an empty text. Handles cross as
 * void* and are turned back on return. Texts and the list of top levels are read by offering a
 * buffer, learning the full size and asking again if it was too small.
 */
#include "platform/a11y/window_access.h"

#include <algorithm>

namespace a11y::wnd {
namespace {

// Borrowed, not owned: the table must stay valid for as long as any function here may be called.
const QuorvaneWindowCalls* g_calls = nullptr;

void* P(HWND h) { return static_cast<void*>(h); }
HWND H(void* p) { return static_cast<HWND>(p); }

// A text through a call that copies into a buffer and says how long it is.
template <typename Call>
std::string Fetch(Call call) {
    // Texts of up to 127 bytes need one call and no second buffer. The length leaves out the
    // terminator, so 128 already means the text was cut and is read again into 129 bytes. The call
    // may therefore run twice and must bear repeating.
    char small[128];
    const std::size_t n = call(small, sizeof small);
    if (n < sizeof small) return std::string(small, n);
    std::string big(n + 1, '\0');
    const std::size_t again = call(big.data(), big.size());
    // The text may have changed between the two calls. If it went from 200 bytes to 150, the
    // result is cut to 150; if it grew to 300, only the first 200 were copied.
    big.resize(std::min(again, n));
    return big;
}

}  // namespace

void Use(const QuorvaneWindowCalls* calls) { g_calls = calls; }

BOOL IsWindow(HWND hwnd) { return g_calls && hwnd && g_calls->is_window(P(hwnd)); }
HWND GetWindow(HWND hwnd, UINT cmd) { return g_calls ? H(g_calls->relative(P(hwnd), cmd)) : nullptr; }
HWND GetAncestor(HWND hwnd, UINT flags) { return g_calls ? H(g_calls->ancestor(P(hwnd), flags)) : nullptr; }
DWORD Style(HWND hwnd) { return g_calls ? static_cast<DWORD>(g_calls->style(P(hwnd))) : 0; }
int GetDlgCtrlID(HWND hwnd) { return g_calls ? g_calls->control_id(P(hwnd)) : 0; }

std::string GetClassNameOf(HWND hwnd) {
    if (!g_calls) return {};
    return Fetch([&](char* b, std::size_t cap) { return g_calls->class_name(P(hwnd), b, cap); });
}

std::string GetWindowTextString(HWND hwnd) {
    if (!g_calls) return {};
    return Fetch([&](char* b, std::size_t cap) { return g_calls->text(P(hwnd), b, cap); });
}

BOOL SetWindowText(HWND hwnd, const char* text) { return g_calls && g_calls->set_text(P(hwnd), text); }
LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    // wp and lp cross as pointer-sized integers, so a pointer carried in lp arrives intact.
    return g_calls ? static_cast<LRESULT>(g_calls->send(P(hwnd), msg, static_cast<uintptr_t>(wp),
                                                        static_cast<intptr_t>(lp)))
                   : 0;
}
BOOL PostMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    return g_calls && g_calls->post(P(hwnd), msg, static_cast<uintptr_t>(wp), static_cast<intptr_t>(lp));
}
BOOL IsWindowEnabled(HWND hwnd) { return g_calls && g_calls->enabled(P(hwnd)); }
BOOL IsWindowVisible(HWND hwnd) { return g_calls && g_calls->visible(P(hwnd)); }
HWND GetFocus() { return g_calls ? H(g_calls->focus()) : nullptr; }
HWND GetActiveWindow() { return g_calls ? H(g_calls->active()) : nullptr; }
HWND SetFocus(HWND hwnd) { return g_calls ? H(g_calls->set_focus(P(hwnd))) : nullptr; }
HWND SetActiveWindow(HWND hwnd) { return g_calls ? H(g_calls->set_active(P(hwnd))) : nullptr; }

// r is left untouched when this returns FALSE.
BOOL GetWindowRect(HWND hwnd, RECT* r) {
    QuorvaneRect q{};
    if (!g_calls || !g_calls->window_rect(P(hwnd), &q)) return FALSE;
    *r = RECT{q.left, q.top, q.right, q.bottom};
    return TRUE;
}

// The table gives only the client area's origin, which is added to the point: origin (100, 50)
// turns (5, 7) into (105, 57). On FALSE the point keeps its client coordinates.
BOOL ClientToScreen(HWND hwnd, POINT* pt) {
    int32_t x = 0, y = 0;
    if (!g_calls || !g_calls->client_origin(P(hwnd), &x, &y)) return FALSE;
    pt->x += x;
    pt->y += y;
    return TRUE;
}

std::vector<HWND> TopLevelWindows() {
    if (!g_calls) return {};
    // The call returns the total even when it exceeds the room given, so 20 windows enlarge the
    // array to 20 and are asked for again, until the total fits.
    std::vector<void*> tops(16);
    std::size_t n = 0;
    while ((n = g_calls->top_levels(tops.data(), tops.size())) > tops.size()) tops.resize(n);
    std::vector<HWND> r;
    // Stops at n, not at the array's size: with 3 windows the other 13 entries are still null.
    for (std::size_t i = 0; i < n; ++i) r.push_back(H(tops[i]));
    return r;
}

bool IsMessageBoxWindow(HWND hwnd) { return g_calls && g_calls->is_message_box(P(hwnd)); }

std::string MessageBoxText(HWND hwnd) {
    if (!g_calls) return {};
    return Fetch([&](char* b, std::size_t cap) { return g_calls->message_box_text(P(hwnd), b, cap); });
}

std::vector<win::MenuItemInfo> MenuItemsOf(HWND menu) {
    std::vector<win::MenuItemInfo> r;
    if (!g_calls) return r;
    const int n = g_calls->menu_item_count(P(menu));
    for (int i = 0; i < n; ++i) {
        QuorvaneMenuItem q{};
        std::size_t length = 0;
        bool ok = true;
        // Fetch goes by the returned length, while ok and q keep the outcome of the last call
        // made. A failed first call leaves length at 0 and so gives an empty text.
        std::string text = Fetch([&](char* b, std::size_t cap) {
            ok = g_calls->menu_item(P(menu), i, &q, b, cap, &length) != 0;
            return length;
        });
        // The menu may have lost items since they were counted; those read so far are still
        // returned.
        if (!ok) break;
        win::MenuItemInfo info;
        info.text = std::move(text);
        info.separator = q.separator != 0;
        info.enabled = q.enabled != 0;
        info.highlighted = q.highlighted != 0;
        info.rect = RECT{q.rect.left, q.rect.top, q.rect.right, q.rect.bottom};
        r.push_back(std::move(info));
    }
    return r;
}

// Never below 1, so a caller can multiply or divide by it.
int ScreenScale() { return g_calls ? std::max(1, g_calls->screen_scale()) : 1; }

}  // namespace a11y::wnd
