#include "platform/a11y/describe.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "platform/window/observer.h"

namespace a11y {
namespace {

DWORD Style(HWND hwnd) { return static_cast<DWORD>(GetWindowLongPtr(hwnd, GWL_STYLE)); }

bool IsTextStatic(HWND hwnd) {
    if (GetClassNameOf(hwnd) != WC_STATIC) return false;
    switch (Style(hwnd) & SS_TYPEMASK) {
        case SS_LEFT: case SS_CENTER: case SS_RIGHT: case SS_SIMPLE: case SS_LEFTNOWORDWRAP: return true;
        default: return false;
    }
}

// A label that can name something: text with at least one letter, so the
// "-" marks and the figures beside the fields do not count.
bool IsNamingLabel(HWND hwnd) {
    if (!IsTextStatic(hwnd)) return false;
    const std::string text = GetWindowTextString(hwnd);
    return std::any_of(text.begin(), text.end(), [](char c) {
        return std::isalpha(static_cast<unsigned char>(c)) || (static_cast<unsigned char>(c) & 0x80);
    });
}

std::string LabelText(HWND label) {
    const std::string text = GetWindowTextString(label);
    return (Style(label) & SS_NOPREFIX) ? text : WithoutMnemonic(text);
}

RECT WindowRectOf(HWND hwnd) {
    RECT r{};
    GetWindowRect(hwnd, &r);
    return r;
}

bool SameRow(const RECT& a, const RECT& b) {
    const long overlap = std::min(a.bottom, b.bottom) - std::max(a.top, b.top);
    const long smaller = std::min(a.bottom - a.top, b.bottom - b.top);
    return overlap > 0 && overlap * 2 >= smaller;
}

// The label beside `ctl` on its row, looking one way: statics that name
// nothing (marks, figures, lines) are passed over, any other control ends
// the search.
std::string RowNeighbour(HWND ctl, const std::vector<HWND>& siblings, bool leftwards) {
    const RECT c = WindowRectOf(ctl);
    std::vector<std::pair<long, HWND>> side;
    for (HWND s : siblings) {
        if (s == ctl) continue;
        const RECT r = WindowRectOf(s);
        if (!SameRow(c, r)) continue;
        if (leftwards && r.right <= c.left + 2) side.emplace_back(c.left - r.right, s);
        if (!leftwards && r.left >= c.right - 2) side.emplace_back(r.left - c.right, s);
    }
    std::sort(side.begin(), side.end());
    for (const auto& [distance, s] : side) {
        if (IsNamingLabel(s)) return LabelText(s);
        if (GetClassNameOf(s) != WC_STATIC) break;
    }
    return {};
}

std::string LabelOf(HWND ctl) {
    HWND parent = GetAncestor(ctl, GA_PARENT);
    if (!parent) return {};
    std::vector<HWND> siblings;
    for (HWND s = GetWindow(parent, GW_CHILD); s; s = GetWindow(s, GW_HWNDNEXT)) siblings.push_back(s);
    for (bool leftwards : {true, false})
        if (std::string name = RowNeighbour(ctl, siblings, leftwards); !name.empty()) return name;
    const auto at = std::find(siblings.begin(), siblings.end(), ctl);
    for (auto it = std::make_reverse_iterator(at); it != siblings.rend(); ++it)
        if (IsNamingLabel(*it)) return LabelText(*it);
    return {};
}

}  // namespace

Kind KindOf(HWND hwnd) {
    if (!IsWindow(hwnd)) return Kind::None;
    const std::string cls = GetClassNameOf(hwnd);
    const DWORD style = Style(hwnd);
    if (!GetAncestor(hwnd, GA_PARENT)) {
        if (cls == WC_POPUPMENU) return Kind::Menu;
        if (win::IsMessageBoxWindow(hwnd)) return Kind::Alert;
        return cls == WC_DIALOG ? Kind::Dialog : Kind::Frame;
    }
    if (cls == WC_BUTTON) {
        switch (style & BS_TYPEMASK) {
            case BS_CHECKBOX: case BS_AUTOCHECKBOX: case BS_3STATE: case BS_AUTO3STATE: return Kind::CheckBox;
            case BS_RADIOBUTTON: case BS_AUTORADIOBUTTON: return Kind::RadioButton;
            case BS_GROUPBOX: return Kind::GroupBox;
            default: return Kind::PushButton;
        }
    }
    if (cls == WC_EDIT) return Kind::Edit;
    if (cls == WC_STATIC) {
        if (IsTextStatic(hwnd)) return Kind::Label;
        const DWORD type = style & SS_TYPEMASK;
        return (type == SS_BITMAP || type == SS_ICON) ? Kind::Image : Kind::None;
    }
    return Kind::None;
}

bool IsTopLevelKind(Kind kind) {
    return kind == Kind::Frame || kind == Kind::Dialog || kind == Kind::Alert || kind == Kind::Menu;
}

std::string WithoutMnemonic(const std::string& text) {
    std::string r;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&' && i + 1 < text.size()) ++i;
        else if (text[i] == '&') continue;
        r += text[i];
    }
    return r;
}

std::string NameOf(HWND hwnd) {
    switch (KindOf(hwnd)) {
        case Kind::Frame: case Kind::Dialog: case Kind::Alert: return GetWindowTextString(hwnd);
        case Kind::PushButton: case Kind::RadioButton: case Kind::GroupBox:
            return WithoutMnemonic(GetWindowTextString(hwnd));
        case Kind::CheckBox: {
            std::string own = WithoutMnemonic(GetWindowTextString(hwnd));
            return own.empty() ? LabelOf(hwnd) : own;
        }
        case Kind::Edit: return LabelOf(hwnd);
        case Kind::Label: return LabelText(hwnd);
        default: return {};
    }
}

std::string DescriptionOf(HWND hwnd) {
    return KindOf(hwnd) == Kind::Alert ? win::MessageBoxText(hwnd) : std::string();
}

std::string TextOf(HWND hwnd) {
    switch (KindOf(hwnd)) {
        case Kind::Edit: return GetWindowTextString(hwnd);
        case Kind::Label: return LabelText(hwnd);
        default: return {};
    }
}

bool IsEditable(HWND hwnd) {
    return KindOf(hwnd) == Kind::Edit && IsWindowEnabled(hwnd) && !(Style(hwnd) & ES_READONLY);
}

bool IsDefaultButton(HWND hwnd) {
    if (KindOf(hwnd) != Kind::PushButton) return false;
    HWND dialog = GetAncestor(hwnd, GA_PARENT);
    const auto answer = static_cast<std::uintptr_t>(SendMessage(dialog, DM_GETDEFID, 0, 0));
    return HIWORD(answer) == DC_HASDEFID && LOWORD(answer) == (GetDlgCtrlID(hwnd) & 0xFFFF);
}

}  // namespace a11y
