/*
 * Works out from a window's class, style and neighbours what an accessibility client is told about
 * it: its kind, name, text, label relations and radio group. Most queries first classify the
 * window with KindOf and give an empty answer for kinds they do not cover. Edits and check boxes
 * without text have no caption of their own, so NamersOf finds one by comparing screen rectangles
 * among the siblings, then by sibling order. LabelsOf turns the same search into relations, and
 * LabelledBy inverts it by asking LabelsOf about the label's siblings. Nothing is cached here, so
 * each answer reflects the windows at the time of the call.
 */
#include "platform/a11y/describe.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "platform/a11y/window_access.h"
#include "platform/window/stdctl/button_kind.h"
#include "platform/window/mnemonic.h"

namespace a11y {
namespace {

bool IsTextStatic(HWND hwnd) {
    if (wnd::GetClassNameOf(hwnd) != WC_STATIC) return false;
    // The static's type is one value under the mask, not a set of flags, so it is compared whole.
    switch (wnd::Style(hwnd) & SS_TYPEMASK) {
        case SS_LEFT: case SS_CENTER: case SS_RIGHT: case SS_SIMPLE: case SS_LEFTNOWORDWRAP: return true;
        default: return false;
    }
}

// A label that can name something: text with at least one letter, so the
// "-" marks and the figures beside the fields do not count.
bool IsNamingLabel(HWND hwnd) {
    if (!IsTextStatic(hwnd)) return false;
    const std::string text = wnd::GetWindowTextString(hwnd);
    // Bytes with the high bit set count as letters, so labels in non-ASCII alphabets qualify. The
    // cast matters because isalpha is undefined for negative char values.
    return std::any_of(text.begin(), text.end(), [](char c) {
        return std::isalpha(static_cast<unsigned char>(c)) || (static_cast<unsigned char>(c) & 0x80);
    });
}

std::string LabelText(HWND label) {
    const std::string text = wnd::GetWindowTextString(label);
    // With SS_NOPREFIX an ampersand is ordinary text and has to stay.
    return (wnd::Style(label) & SS_NOPREFIX) ? text : win::StripAmpersands(text);
}

RECT WindowRectOf(HWND hwnd) {
    RECT r{};
    wnd::GetWindowRect(hwnd, &r);
    return r;
}

// Two rectangles share a row when they overlap by at least half the height of the smaller. Spans
// 10-30 and 18-26 overlap by 8 of 8 and match; 10-30 and 24-44 overlap by 6 of 20 and do not. The
// test for a positive overlap keeps out rectangles of zero height.
bool SameRow(const RECT& a, const RECT& b) {
    const long overlap = std::min(a.bottom, b.bottom) - std::max(a.top, b.top);
    const long smaller = std::min(a.bottom - a.top, b.bottom - b.top);
    return overlap > 0 && overlap * 2 >= smaller;
}

// What lies beside `ctl` on its row, looking one way: the nearest label,
// passing over statics that name nothing (marks, figures, lines); or the
// button that ends the search there (any other control ends it with nothing).
HWND RowNeighbour(HWND ctl, const std::vector<HWND>& siblings, bool leftwards) {
    const RECT c = WindowRectOf(ctl);
    std::vector<std::pair<long, HWND>> side;
    for (HWND s : siblings) {
        if (s == ctl) continue;
        const RECT r = WindowRectOf(s);
        if (!SameRow(c, r)) continue;
        // Neighbours may intrude by up to 2 pixels: with the control's left edge at 100, a right
        // edge of 102 is accepted at distance -2, and 103 is not.
        if (leftwards && r.right <= c.left + 2) side.emplace_back(c.left - r.right, s);
        if (!leftwards && r.left >= c.right - 2) side.emplace_back(r.left - c.right, s);
    }
    std::sort(side.begin(), side.end());
    for (const auto& [distance, s] : side) {
        if (IsNamingLabel(s)) return s;
        const std::string cls = wnd::GetClassNameOf(s);
        // This can be any kind of button, so callers check the result with IsNamingLabel or
        // IsChoice before using it.
        if (cls == WC_BUTTON) return s;
        if (cls != WC_STATIC) break;
    }
    return nullptr;
}

// The list includes `ctl` itself, in the window layer's child order, and is empty for a window
// without a parent.
std::vector<HWND> Siblings(HWND ctl) {
    std::vector<HWND> r;
    HWND parent = wnd::GetAncestor(ctl, GA_PARENT);
    if (!parent) return r;
    for (HWND s = wnd::GetWindow(parent, GW_CHILD); s; s = wnd::GetWindow(s, GW_HWNDNEXT)) r.push_back(s);
    return r;
}

bool IsChoice(HWND hwnd) {
    const Kind k = KindOf(hwnd);
    return k == Kind::RadioButton || k == Kind::CheckBox;
}

// What names a field or a text-less check box: the label on its row (before
// it, else after it); a field that follows a choice on its row (the minutes
// of "other:") is named by that choice and the label after it, its unit;
// else the nearest label before it in template order.
std::vector<HWND> NamersOf(HWND ctl) {
    const std::vector<HWND> siblings = Siblings(ctl);
    const HWND left = RowNeighbour(ctl, siblings, true);
    if (left && IsNamingLabel(left)) return {left};
    const HWND right = RowNeighbour(ctl, siblings, false);
    // This has to precede the plain right-hand label: in "( ) other: [15] minutes" the edit would
    // otherwise be named just "minutes" instead of "other: minutes".
    if (left && IsChoice(left) && KindOf(ctl) == Kind::Edit) {
        if (right && IsNamingLabel(right)) return {left, right};
        return {left};
    }
    if (right && IsNamingLabel(right)) return {right};
    const auto at = std::find(siblings.begin(), siblings.end(), ctl);
    // The reversed iterator starts at the sibling just before `ctl`, so the control itself is
    // skipped and a first child ends the loop at once.
    for (auto it = std::make_reverse_iterator(at); it != siblings.rend(); ++it)
        if (IsNamingLabel(*it)) return {*it};
    return {};
}

std::string LabelOf(HWND ctl) {
    std::string name;
    for (HWND n : NamersOf(ctl)) {
        // Testing the name so far, not the position, avoids a leading space when the first namer
        // has no text.
        if (!name.empty()) name += ' ';
        name += IsNamingLabel(n) ? LabelText(n) : win::StripAmpersands(wnd::GetWindowTextString(n));
    }
    return name;
}

bool NamedByLabel(HWND hwnd) {
    const Kind k = KindOf(hwnd);
    return k == Kind::Edit || (k == Kind::CheckBox && wnd::GetWindowTextString(hwnd).empty());
}

}  // namespace

Kind KindOf(HWND hwnd) {
    if (!wnd::IsWindow(hwnd)) return Kind::None;
    const std::string cls = wnd::GetClassNameOf(hwnd);
    const DWORD style = wnd::Style(hwnd);
    // Parentless windows are settled first and get a top-level kind whatever their class. The
    // message box test comes before the class test, so an alert is never reported as a plain
    // dialog.
    if (!wnd::GetAncestor(hwnd, GA_PARENT)) {
        if (cls == WC_POPUPMENU) return Kind::Menu;
        if (wnd::IsMessageBoxWindow(hwnd)) return Kind::Alert;
        return cls == WC_DIALOG ? Kind::Dialog : Kind::Frame;
    }
    if (cls == WC_BUTTON) {
        switch (stdctl::button::KindOf(style)) {
            case stdctl::button::Kind::Check: return Kind::CheckBox;
            case stdctl::button::Kind::Radio: return Kind::RadioButton;
            case stdctl::button::Kind::Group: return Kind::GroupBox;
            default: return Kind::PushButton;  // owner-drawn ones too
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

// These are the kinds KindOf gives to windows without a parent; the two lists must stay in step.
bool IsTopLevelKind(Kind kind) {
    return kind == Kind::Frame || kind == Kind::Dialog || kind == Kind::Alert || kind == Kind::Menu;
}

std::string NameOf(HWND hwnd) {
    switch (KindOf(hwnd)) {
        // Titles are returned as they are, since an ampersand there marks no mnemonic.
        case Kind::Frame: case Kind::Dialog: case Kind::Alert: return wnd::GetWindowTextString(hwnd);
        case Kind::PushButton: case Kind::RadioButton: case Kind::GroupBox:
            return win::StripAmpersands(wnd::GetWindowTextString(hwnd));
        case Kind::CheckBox: {
            std::string own = win::StripAmpersands(wnd::GetWindowTextString(hwnd));
            return own.empty() ? LabelOf(hwnd) : own;
        }
        case Kind::Edit: return LabelOf(hwnd);
        case Kind::Label: return LabelText(hwnd);
        default: return {};
    }
}

std::string DescriptionOf(HWND hwnd) {
    return KindOf(hwnd) == Kind::Alert ? wnd::MessageBoxText(hwnd) : std::string();
}

std::string TextOf(HWND hwnd) {
    switch (KindOf(hwnd)) {
        case Kind::Edit: return wnd::GetWindowTextString(hwnd);
        case Kind::Label: return LabelText(hwnd);
        default: return {};
    }
}

std::vector<HWND> RadioGroupOf(HWND radio) {
    if (KindOf(radio) != Kind::RadioButton) return {};
    const std::vector<HWND> siblings = Siblings(radio);
    const auto at = std::find(siblings.begin(), siblings.end(), radio);
    // The walk below dereferences this iterator, so a radio button not found among its siblings
    // must leave here.
    if (at == siblings.end()) return {};
    // The group runs from a radio button with WS_GROUP (or the first of a
    // run) to the next one with WS_GROUP or the next control of another kind.
    auto first = at;
    auto starts = [](HWND h) { return (wnd::Style(h) & WS_GROUP) != 0; };
    while (!starts(*first) && first != siblings.begin() && KindOf(*(first - 1)) == Kind::RadioButton) --first;
    std::vector<HWND> group{*first};
    // With siblings A (WS_GROUP), B, C, D (WS_GROUP), asking for C walks back to A, then forward
    // until D, giving A, B, C.
    for (auto it = first + 1; it != siblings.end() && KindOf(*it) == Kind::RadioButton && !starts(*it); ++it)
        group.push_back(*it);
    return group;
}

std::vector<HWND> LabelsOf(HWND hwnd) {
    std::vector<HWND> labels;
    if (NamedByLabel(hwnd)) {
        // A choice that helped name an edit is dropped here: it adds to the name but is not a
        // label.
        for (HWND n : NamersOf(hwnd))
            if (IsNamingLabel(n)) labels.push_back(n);
    } else if (const auto group = RadioGroupOf(hwnd); !group.empty()) {
        // The label is sought left of the group's first button, so every button of the group
        // reports the same one.
        if (HWND left = RowNeighbour(group.front(), Siblings(hwnd), true); left && IsNamingLabel(left))
            labels.push_back(left);
    }
    return labels;
}

std::vector<HWND> LabelledBy(HWND label) {
    std::vector<HWND> r;
    if (KindOf(label) != Kind::Label || !IsNamingLabel(label)) return r;
    for (HWND s : Siblings(label)) {
        // LabelsOf has nothing for other kinds, so they are skipped before its costlier search.
        if (!NamedByLabel(s) && KindOf(s) != Kind::RadioButton) continue;
        const auto labels = LabelsOf(s);
        if (std::find(labels.begin(), labels.end(), label) != labels.end()) r.push_back(s);
    }
    return r;
}

bool IsEditable(HWND hwnd) {
    return KindOf(hwnd) == Kind::Edit && wnd::IsWindowEnabled(hwnd) && !(wnd::Style(hwnd) & ES_READONLY);
}

bool IsDefaultButton(HWND hwnd) {
    if (KindOf(hwnd) != Kind::PushButton) return false;
    HWND dialog = wnd::GetAncestor(hwnd, GA_PARENT);
    const auto answer = static_cast<std::uintptr_t>(wnd::SendMessage(dialog, DM_GETDEFID, 0, 0));
    // The high word must be checked, or an answer of 0 would match a button with id 0. The id is
    // cut to 16 bits because the low word holds no more: an id of -1 compares as 0xFFFF.
    return HIWORD(answer) == DC_HASDEFID && LOWORD(answer) == (wnd::GetDlgCtrlID(hwnd) & 0xFFFF);
}

}  // namespace a11y
