// What the accessible objects read of their windows: name, text and states.
#include <atk/atk.h>

#include "platform/a11y/accessible_object.h"

namespace a11y::objects {

std::vector<win::MenuItemInfo> ItemsOfMenu(HWND menu) { return wnd::MenuItemsOf(menu); }

// The menu is read afresh on each call and the item is found by position alone, so a menu that
// shrank gives false and leaves `out` untouched. An object that is no menu item has index -1 and
// gets false too.
bool ItemInfo(const Accessible* a, win::MenuItemInfo* out) {
    const auto items = ItemsOfMenu(a->hwnd);
    if (a->item < 0 || a->item >= static_cast<int>(items.size())) return false;
    *out = items[static_cast<std::size_t>(a->item)];
    return true;
}

bool Focusable(Kind kind) {
    return kind == Kind::PushButton || kind == Kind::RadioButton || kind == Kind::CheckBox || kind == Kind::Edit;
}

namespace {

// The enumerators are bit positions, some of them above 31 (ATK_STATE_CHECKABLE is one), so the
// one being shifted has to be 64 bits wide.
void Add(guint64& bits, AtkStateType s) { bits |= guint64{1} << s; }

guint64 ItemStates(const Accessible* a) {
    guint64 bits = 0;
    win::MenuItemInfo info;
    if (!ItemInfo(a, &info)) return kGone;
    Add(bits, ATK_STATE_VISIBLE);
    if (wnd::IsWindowVisible(a->hwnd)) Add(bits, ATK_STATE_SHOWING);
    // A separator reports visibility alone: it can be neither chosen nor focused.
    if (info.separator) return bits;
    Add(bits, ATK_STATE_SELECTABLE);
    Add(bits, ATK_STATE_FOCUSABLE);
    if (info.enabled) {
        Add(bits, ATK_STATE_ENABLED);
        Add(bits, ATK_STATE_SENSITIVE);
    }
    // The highlight counts as both selection and focus, because GetFocus names a window and cannot
    // tell one item of a menu from another.
    if (info.highlighted) {
        Add(bits, ATK_STATE_SELECTED);
        Add(bits, ATK_STATE_FOCUSED);
    }
    return bits;
}

// The states only some kinds of window have.
void AddKindStates(const Accessible* a, DWORD style, guint64& bits) {
    HWND h = a->hwnd;
    switch (a->kind) {
        case Kind::Frame: case Kind::Dialog: case Kind::Alert:
            if (wnd::GetActiveWindow() == h) Add(bits, ATK_STATE_ACTIVE);
            // An owner alone is not enough: an owned frame is not reported as modal, and neither
            // is a dialog without an owner.
            if (wnd::GetWindow(h, GW_OWNER) && a->kind != Kind::Frame) Add(bits, ATK_STATE_MODAL);
            break;
        case Kind::CheckBox: case Kind::RadioButton: {
            Add(bits, ATK_STATE_CHECKABLE);
            const LRESULT check = wnd::SendMessage(h, BM_GETCHECK, 0, 0);
            if (check == BST_CHECKED) Add(bits, ATK_STATE_CHECKED);
            if (check == 2) Add(bits, ATK_STATE_INDETERMINATE);
            break;
        }
        case Kind::PushButton:
            if (IsDefaultButton(h)) Add(bits, ATK_STATE_DEFAULT);
            break;
        case Kind::Edit:
            Add(bits, ATK_STATE_SINGLE_LINE);
            Add(bits, ATK_STATE_SELECTABLE_TEXT);
            // IsEditable is also false for a disabled window, so a disabled edit is reported
            // read-only even without ES_READONLY.
            if (IsEditable(h)) Add(bits, ATK_STATE_EDITABLE);
            else Add(bits, ATK_STATE_READ_ONLY);
            break;
        case Kind::Label: {
            const DWORD type = style & SS_TYPEMASK;
            Add(bits, (type == SS_LEFTNOWORDWRAP || type == SS_SIMPLE) ? ATK_STATE_SINGLE_LINE : ATK_STATE_MULTI_LINE);
            break;
        }
        default: break;
    }
}

}  // namespace

std::string CurrentName(const Accessible* a) {
    if (!a->hwnd || !wnd::IsWindow(a->hwnd)) return {};
    if (IsItem(a)) {
        win::MenuItemInfo info;
        return ItemInfo(a, &info) ? info.text : std::string();
    }
    return NameOf(a->hwnd);
}

std::string CurrentText(const Accessible* a) {
    // An item holds its menu window's handle, so it is ruled out here explicitly.
    return a->hwnd && wnd::IsWindow(a->hwnd) && !IsItem(a) ? TextOf(a->hwnd) : std::string();
}

guint64 CurrentStates(const Accessible* a) {
    HWND h = a->hwnd;
    if (!h || !wnd::IsWindow(h)) return kGone;
    // Items must branch off before the queries below, which would describe the menu window instead
    // of the item.
    if (IsItem(a)) return ItemStates(a);
    guint64 bits = 0;
    const DWORD style = wnd::Style(h);
    if (wnd::IsWindowEnabled(h)) {
        Add(bits, ATK_STATE_ENABLED);
        Add(bits, ATK_STATE_SENSITIVE);
    }
    // VISIBLE is the window's own style bit, while SHOWING is asked of the window layer, so the
    // two are tested separately.
    if (style & WS_VISIBLE) Add(bits, ATK_STATE_VISIBLE);
    if (wnd::IsWindowVisible(h)) Add(bits, ATK_STATE_SHOWING);
    if (Focusable(a->kind)) Add(bits, ATK_STATE_FOCUSABLE);
    if (wnd::GetFocus() == h) Add(bits, ATK_STATE_FOCUSED);
    AddKindStates(a, style, bits);
    return bits;
}

}  // namespace a11y::objects
