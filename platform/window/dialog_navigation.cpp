// Moving about a dialog from the keyboard (Tab, the arrows within a group,
// mnemonics, Return and Escape) and keeping the default push button in step
// with the focus.
#include <cctype>

#include "platform/window/internal.h"

namespace win {
namespace {

bool IsButtonType(const Window* w, std::initializer_list<DWORD> types) {
    if (!ClassIs(w, WC_BUTTON)) return false;
    // Button types are numbers within the mask, not separate flags, so the whole masked value has
    // to match.
    DWORD t = w->style & BS_TYPEMASK;
    for (DWORD x : types)
        if (t == x) return true;
    return false;
}

bool IsOrdinaryPush(const Window* w) { return IsButtonType(w, {BS_PUSHBUTTON, BS_DEFPUSHBUTTON}); }
// An owner-drawn button can act as a push button but isn't an ordinary one: switching it between
// plain and default would overwrite its owner-draw type.
bool IsAnyPush(const Window* w) { return IsButtonType(w, {BS_PUSHBUTTON, BS_DEFPUSHBUTTON, BS_OWNERDRAW}); }

// The direct child of `dlg` that is or contains `h`.
HWND DirectChild(Window* dlg, HWND h) {
    // Climbs the parents until one sits directly in the dialog, so the inner edit of a combo box
    // leads to the combo box. The dialog itself, or a window outside it, gives null.
    Window* w = Get(h);
    while (w && w->IsChild() && w->parent != dlg->handle) w = Get(w->parent);
    return (w && w->IsChild()) ? w->handle : nullptr;
}

// Focus to the first usable tab stop after the label at `label`.
void FocusAfterLabel(const std::vector<HWND>& kids, std::size_t label) {
    // The search doesn't wrap round. With no usable tab stop after the label, the focus stays
    // where it is.
    for (std::size_t j = label + 1; j < kids.size(); ++j) {
        Window* nw = Get(kids[j]);
        if (IsUsable(nw) && (nw->style & WS_TABSTOP)) {
            DialogSetFocus(kids[j]);
            return;
        }
    }
}

// Alt+letter, or a letter typed where no control wants characters.
bool HandleMnemonic(Window* d, std::uint32_t ch) {
    // Only ASCII is matched; other characters are reported as not handled.
    if (ch == 0 || ch > 0x7F) return false;
    char c = static_cast<char>(std::tolower(static_cast<int>(ch)));
    // A copy, because the focus change and click below run handlers that can add or remove
    // children.
    std::vector<HWND> kids = d->children;
    for (std::size_t i = 0; i < kids.size(); ++i) {
        Window* cw = Get(kids[i]);
        if (!IsUsable(cw)) continue;
        bool isStatic = ClassIs(cw, WC_STATIC);
        // With SS_NOPREFIX an ampersand is plain text, so the label has no mnemonic.
        if (isStatic && (cw->style & SS_NOPREFIX)) continue;
        if (!isStatic && !ClassIs(cw, WC_BUTTON)) continue;
        if (MnemonicOf(GetWindowTextString(kids[i])) != c) continue;
        if (isStatic) {
            // A label gives the focus to the control after it.
            FocusAfterLabel(kids, i);
            return true;
        }
        // A group box can't be clicked, so the search goes on to a later control with the same
        // letter.
        if (IsButtonType(cw, {BS_GROUPBOX})) continue;
        SetFocus(kids[i]);
        // Losing or gaining the focus may have destroyed the button.
        if (IsWindow(kids[i])) Deliver(kids[i], BM_CLICK, 0, 0);
        return true;
    }
    return false;
}

BOOL OnTab(HWND dlg, LRESULT code) {
    // FALSE leaves the key to the control, as for an edit that takes tabs as text. Otherwise the
    // key counts as used even when there is nowhere to go.
    if (code & DLGC_WANTTAB) return FALSE;
    HWND next = GetNextDlgTabItem(dlg, GetFocus(), ModifierDown(VK_SHIFT));
    if (next) DialogSetFocus(next);
    return TRUE;
}

// The arrows move within the control's group; an automatic radio button
// they reach is checked.
BOOL OnArrow(HWND dlg, HWND ctl, int vk, LRESULT code) {
    if (code & DLGC_WANTARROWS) return FALSE;
    HWND next = GetNextDlgGroupItem(dlg, ctl, vk == VK_LEFT || vk == VK_UP);
    if (next && next != ctl) {
        LRESULT ncode = Deliver(next, WM_GETDLGCODE, 0, 0);
        SetFocus(next);
        Window* nw = Get(next);
        // An automatic radio button is clicked so that the selection follows the focus. Other
        // controls, manual radio buttons among them, only get the focus.
        if ((ncode & DLGC_RADIOBUTTON) && nw && IsButtonType(nw, {BS_AUTORADIOBUTTON}))
            Deliver(next, BM_CLICK, 0, 0);
    }
    return TRUE;
}

// Return presses the focused push button, else the default one.
BOOL OnReturn(HWND dlg, HWND ctl) {
    HWND target = nullptr;
    int id = 0;
    if (Window* cw = Get(ctl); cw && cw->IsChild() && IsAnyPush(cw)) {
        target = ctl;
        id = static_cast<int>(cw->id);
    } else {
        LRESULT def = Deliver(dlg, DM_GETDEFID, 0, 0);
        // The reply counts only if its high word carries the marker; otherwise IDOK is assumed.
        id = HIWORD(static_cast<std::uintptr_t>(def)) == DC_HASDEFID ? LOWORD(static_cast<std::uintptr_t>(def)) : IDOK;
        target = GetDlgItem(dlg, id);
    }
    // A disabled button swallows the key. If no control has the id, the command is still sent with
    // a null handle, so a dialog without an OK button can react to Return.
    if (target && !IsWindowEnabled(target)) return TRUE;
    Deliver(dlg, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(target));
    return TRUE;
}

BOOL OnDialogKeyDown(HWND dlg, HWND ctl, MSG* msg) {
    // The control sees the message itself and can claim single keys. FALSE from here means the
    // message should go on to the control in the usual way.
    LRESULT code = Deliver(ctl, WM_GETDLGCODE, msg->wParam, reinterpret_cast<LPARAM>(msg));
    if (!IsWindow(ctl) || (code & DLGC_WANTALLKEYS)) return FALSE;
    int vk = static_cast<int>(msg->wParam);
    switch (vk) {
    case VK_TAB: return OnTab(dlg, code);
    case VK_LEFT: case VK_RIGHT: case VK_UP: case VK_DOWN: return OnArrow(dlg, ctl, vk, code);
    case VK_RETURN: return OnReturn(dlg, ctl);
    case VK_ESCAPE: PressCancel(dlg); return TRUE;
    default: return FALSE;
    }
}

BOOL OnDialogChar(Window* d, HWND ctl, MSG* msg) {
    LRESULT code = Deliver(ctl, WM_GETDLGCODE, msg->wParam, reinterpret_cast<LPARAM>(msg));
    if (!IsWindow(ctl) || (code & (DLGC_WANTCHARS | DLGC_WANTALLKEYS))) return FALSE;
    // The key-down has already done the work of these three keys. Their characters are swallowed
    // so that they don't reach the control as well.
    if (msg->wParam == VK_TAB || msg->wParam == VK_RETURN || msg->wParam == VK_ESCAPE) return TRUE;
    return HandleMnemonic(d, static_cast<std::uint32_t>(msg->wParam)) ? TRUE : FALSE;
}

}  // namespace

// Only the window's own style bits count, not those of its parents. Controls of a dialog that is
// still hidden are therefore usable, which lets the first focus be chosen before it is shown.
bool IsUsable(const Window* w) { return w && (w->style & WS_VISIBLE) && !(w->style & WS_DISABLED); }

// A focused push button becomes the default, otherwise the button with the stored id does; all
// other ordinary push buttons go back to plain. `d` must have dialog data, since its defId is read
// without a check.
void RestyleDefaultButton(Window* d, HWND focus) {
    Window* fw = Get(focus);
    HWND target = (fw && fw->IsChild() && fw->parent == d->handle && IsAnyPush(fw)) ? focus : GetDlgItem(d->handle, d->dlg->defId);
    std::vector<HWND> kids = d->children;
    for (HWND c : kids) {
        Window* cw = Get(c);
        if (!cw || !IsOrdinaryPush(cw)) continue;
        DWORD want = c == target ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
        // The message is sent only when the type differs, so an unchanged button isn't restyled on
        // each focus move. The remaining style bits are kept.
        if ((cw->style & BS_TYPEMASK) != want) Deliver(c, BM_SETSTYLE, (cw->style & ~BS_TYPEMASK) | want, TRUE);
    }
}

void PressCancel(HWND dlg) {
    HWND cancel = GetDlgItem(dlg, IDCANCEL);
    // A disabled Cancel button blocks the command, while a dialog with no Cancel button still
    // receives it.
    if (cancel && !IsWindowEnabled(cancel)) return;
    Deliver(dlg, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(cancel));
}

// SetFocus calls this after WM_SETFOCUS. Only a direct child of a dialog has an effect; a window
// nested deeper leaves the buttons as they are.
void OnFocusMoved(HWND, HWND newFocus) {
    Window* nw = Get(newFocus);
    if (!nw || !nw->IsChild()) return;
    Window* d = Get(nw->parent);
    if (IsDialog(d)) RestyleDefaultButton(d, newFocus);
}

void DialogSetFocus(HWND ctl) {
    if (!Get(ctl)) return;
    // A control that supports selection, such as an edit, gets all its text selected, so typing
    // replaces it.
    if (Deliver(ctl, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) Deliver(ctl, EM_SETSEL, 0, -1);
    SetFocus(ctl);
}

}  // namespace win

using namespace win;

HWND GetNextDlgTabItem(HWND dlg, HWND ctl, BOOL previous) {
    Window* d = Get(dlg);
    if (!d) return nullptr;
    const auto& kids = d->children;
    int n = static_cast<int>(kids.size());
    if (n == 0) return nullptr;
    HWND start = ctl ? DirectChild(d, ctl) : nullptr;
    int idx = -1;
    for (int i = 0; i < n; ++i)
        if (kids[static_cast<std::size_t>(i)] == start) idx = i;
    int step = previous ? -1 : 1;
    int i = idx;
    for (int k = 0; k < n; ++k) {
        // Without a starting control the first step lands on child 0, or on the last one when
        // going backwards. Adding n keeps the remainder positive: with 4 children, going back from
        // 0 gives (0 - 1 + 4) % 4 = 3.
        i = (i < 0) ? (previous ? n - 1 : 0) : (i + step + n) % n;
        Window* cw = Get(kids[static_cast<std::size_t>(i)]);
        if (IsUsable(cw) && (cw->style & WS_TABSTOP) && cw->handle != start) return cw->handle;
    }
    Window* sw = Get(start);
    // The starting control is returned only when it is the sole usable tab stop.
    return (IsUsable(sw) && (sw->style & WS_TABSTOP)) ? start : nullptr;
}

HWND GetNextDlgGroupItem(HWND dlg, HWND ctl, BOOL previous) {
    Window* d = Get(dlg);
    if (!d) return nullptr;
    HWND c = DirectChild(d, ctl);
    const auto& kids = d->children;
    auto it = std::find(kids.begin(), kids.end(), c);
    if (it == kids.end()) return nullptr;
    int idx = static_cast<int>(it - kids.begin());
    // A group runs from the nearest WS_GROUP control at or before this one up to, but not
    // including, the next. Without such controls it reaches to the ends of the child list.
    int first = idx;
    while (first > 0) {
        Window* fw = Get(kids[static_cast<std::size_t>(first)]);
        if (fw && (fw->style & WS_GROUP)) break;
        --first;
    }
    int last = idx + 1;
    while (last < static_cast<int>(kids.size())) {
        Window* lw = Get(kids[static_cast<std::size_t>(last)]);
        if (lw && (lw->style & WS_GROUP)) break;
        ++last;
    }
    int n = last - first;
    int i = idx;
    for (int k = 0; k < n; ++k) {
        // Wraps within the group. For children 2 to 4, going on from 4 gives 2 + (2 + 1 + 3) % 3 =
        // 2, and going back from 2 gives 4.
        i = first + ((i - first + (previous ? -1 : 1) + n) % n);
        Window* cw = Get(kids[static_cast<std::size_t>(i)]);
        if (IsUsable(cw)) return cw->handle;
    }
    return c;
}

BOOL IsDialogMessage(HWND dlg, MSG* msg) {
    Window* d = Get(dlg);
    if (!d || !msg || !msg->hwnd) return FALSE;
    // Only messages for the dialog or something inside it are considered; others are left to the
    // caller's usual dispatch.
    if (msg->hwnd != dlg && !IsChild(dlg, msg->hwnd)) return FALSE;
    HWND ctl = msg->hwnd;
    switch (msg->message) {
    case WM_KEYDOWN: return OnDialogKeyDown(dlg, ctl, msg);
    case WM_CHAR: return OnDialogChar(d, ctl, msg);
    case WM_SYSCHAR:
        if (msg->wParam == ' ') return FALSE;  // the system menu's
        // Alt+letter goes straight to the mnemonics, without asking the control whether it wants
        // characters.
        return HandleMnemonic(d, static_cast<std::uint32_t>(msg->wParam)) ? TRUE : FALSE;
    default: return FALSE;
    }
}
