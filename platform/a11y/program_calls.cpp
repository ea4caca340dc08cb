// Each call catches what the program's code may throw: nothing but plain
// values goes back across.
#include "platform/a11y/program_calls.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/window/observer.h"

namespace a11y {
namespace {

HWND H(void* p) { return static_cast<HWND>(p); }
void* P(HWND h) { return static_cast<void*>(h); }

// Returns the full length of s without the terminator, even when buf holds less, so a result of
// cap or more tells the caller its text was cut. "Cancel" with cap 4 writes "Can" and a terminator
// and returns 6. With cap 0 nothing is written, so buf may then be null.
std::size_t Copy(const std::string& s, char* buf, std::size_t cap) {
    if (cap > 0) {
        const std::size_t n = std::min(s.size(), cap - 1);
        std::memcpy(buf, s.data(), n);
        buf[n] = '\0';
    }
    return s.size();
}

// The fallback is an argument, so it is worked out before f runs and outside the try: it must not
// throw itself, as an exception leaving a noexcept function's caller here would cross the
// boundary.
template <typename T, typename F>
T Guard(T fallback, F f) noexcept {
    try {
        return f();
    } catch (...) {
        return fallback;
    }
}

// The casts are spelled out because braces reject an implicit narrowing where RECT's fields are
// wider than 32 bits.
QuorvaneRect ToC(const RECT& r) {
    return QuorvaneRect{static_cast<int32_t>(r.left), static_cast<int32_t>(r.top), static_cast<int32_t>(r.right),
                        static_cast<int32_t>(r.bottom)};
}

// Filled by position: the entries must stand in the order of the struct's fields. Neighbours of
// the same signature, such as the two that read enabled and visible, would compile just as well if
// swapped. The lambdas capture nothing, which is what lets them become plain function pointers.
const QuorvaneWindowCalls kCalls = {
    sizeof(QuorvaneWindowCalls),
    [](void* w) -> int { return Guard(0, [&] { return IsWindow(H(w)) ? 1 : 0; }); },
    [](void* w, unsigned which) -> void* { return Guard<void*>(nullptr, [&] { return P(GetWindow(H(w), which)); }); },
    [](void* w, unsigned which) -> void* {
        return Guard<void*>(nullptr, [&] { return P(GetAncestor(H(w), which)); });
    },
    [](void* w) -> intptr_t {
        return Guard<intptr_t>(0, [&] { return static_cast<intptr_t>(GetWindowLongPtr(H(w), GWL_STYLE)); });
    },
    [](void* w) -> int { return Guard(0, [&] { return GetDlgCtrlID(H(w)); }); },
    [](void* w, char* buf, size_t cap) -> size_t {
        // The fallback has already put an empty string in buf and yields 0, so a throw while
        // reading leaves the caller a terminated, empty text.
        return Guard<size_t>(Copy({}, buf, cap), [&] { return Copy(GetClassNameOf(H(w)), buf, cap); });
    },
    [](void* w, char* buf, size_t cap) -> size_t {
        return Guard<size_t>(Copy({}, buf, cap), [&] { return Copy(GetWindowTextString(H(w)), buf, cap); });
    },
    [](void* w, const char* text) -> int { return Guard(0, [&] { return SetWindowText(H(w), text) ? 1 : 0; }); },
    [](void* w, unsigned msg, uintptr_t wp, intptr_t lp) -> intptr_t {
        // A throw gives 0, which the caller cannot tell from a message answered with 0.
        return Guard<intptr_t>(0, [&] {
            return static_cast<intptr_t>(SendMessage(H(w), msg, static_cast<WPARAM>(wp), static_cast<LPARAM>(lp)));
        });
    },
    [](void* w, unsigned msg, uintptr_t wp, intptr_t lp) -> int {
        return Guard(0, [&] {
            return PostMessage(H(w), msg, static_cast<WPARAM>(wp), static_cast<LPARAM>(lp)) ? 1 : 0;
        });
    },
    [](void* w) -> int { return Guard(0, [&] { return IsWindowEnabled(H(w)) ? 1 : 0; }); },
    [](void* w) -> int { return Guard(0, [&] { return IsWindowVisible(H(w)) ? 1 : 0; }); },
    []() -> void* { return Guard<void*>(nullptr, [] { return P(GetFocus()); }); },
    []() -> void* { return Guard<void*>(nullptr, [] { return P(GetActiveWindow()); }); },
    [](void* w) -> void* { return Guard<void*>(nullptr, [&] { return P(SetFocus(H(w))); }); },
    [](void* w) -> void* { return Guard<void*>(nullptr, [&] { return P(SetActiveWindow(H(w))); }); },
    [](void* w, QuorvaneRect* out) -> int {
        // out is written only when 1 is returned.
        return Guard(0, [&] {
            RECT r{};
            if (!GetWindowRect(H(w), &r)) return 0;
            *out = ToC(r);
            return 1;
        });
    },
    [](void* w, int32_t* x, int32_t* y) -> int {
        // Converts the client point (0, 0), so x and y receive the client area's origin on the
        // screen. The caller adds its own point to that.
        return Guard(0, [&] {
            POINT p{0, 0};
            if (!ClientToScreen(H(w), &p)) return 0;
            *x = static_cast<int32_t>(p.x);
            *y = static_cast<int32_t>(p.y);
            return 1;
        });
    },
    [](void** out, size_t cap) -> size_t {
        // Returns how many windows there are, not how many were stored: 20 windows with cap 16
        // store 16 and return 20, which tells the caller to ask again with more room.
        return Guard<size_t>(0, [&] {
            const auto tops = win::TopLevelWindows();
            for (std::size_t i = 0; i < tops.size() && i < cap; ++i) out[i] = P(tops[i]);
            return tops.size();
        });
    },
    [](void* w) -> int { return Guard(0, [&] { return win::IsMessageBoxWindow(H(w)) ? 1 : 0; }); },
    [](void* w, char* buf, size_t cap) -> size_t {
        return Guard<size_t>(Copy({}, buf, cap), [&] { return Copy(win::MessageBoxText(H(w)), buf, cap); });
    },
    [](void* menu) -> int {
        return Guard(0, [&] { return static_cast<int>(win::MenuItemsOf(H(menu)).size()); });
    },
    [](void* menu, int index, QuorvaneMenuItem* out, char* text, size_t cap, size_t* length) -> int {
        // The list is built afresh on each call, so an index taken from an earlier count may be
        // past the end by now; it then gives 0 and leaves out, text and length as they were.
        return Guard(0, [&] {
            const auto items = win::MenuItemsOf(H(menu));
            if (index < 0 || index >= static_cast<int>(items.size())) return 0;
            const win::MenuItemInfo& item = items[static_cast<std::size_t>(index)];
            *out = QuorvaneMenuItem{item.separator, item.enabled, item.highlighted, ToC(item.rect)};
            *length = Copy(item.text, text, cap);
            return 1;
        });
    },
    []() -> int { return Guard(1, [] { return win::ScreenScale(); }); },
};

}  // namespace

const QuorvaneWindowCalls* ProgramWindowCalls() { return &kCalls; }

}  // namespace a11y
