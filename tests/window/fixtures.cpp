/*
 * Supplies the dialogs, window classes and procedures that the window tests share.
 * RegisterTemplates and RegisterTestClass have to run before a dialog or test window is created. A
 * modal run passes its Script by pointer through DialogBoxParam to CALLBACK_Proc, which keeps it
 * in the dialog's DWLP_USER slot, records each command there and lets the script's callbacks
 * decide what happens. Test windows instead go through one shared probe, which sees a message
 * first and may handle it or let DefWindowProc have it.
 */
#include "tests/window/fixtures.h"

namespace fixture {
namespace {

LRESULT TestClassProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    LRESULT r = 0;
    // An empty probe is tested first, since calling an empty std::function throws. A probe that
    // returns true without writing the result answers 0.
    if (Probe() && Probe()(h, msg, wp, lp, &r)) return r;
    return DefWindowProc(h, msg, wp, lp);
}

}  // namespace

void RegisterTemplates() {
    res::DialogTemplate every = ModalDialogTemplate("Every Kind", 200, 120);
    // The order of the items is the tab order, and each WS_GROUP starts a new arrow-key group.
    // Tests rely on both, so moving an item or changing these styles changes their expected ids.
    every.items = {
        DialogItem("BUTTON", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 140, 100, 50, 14, "OK"),
        DialogItem("BUTTON", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 85, 100, 50, 14, "Cancel"),
        DialogItem("EDIT", kEdit1, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL | WS_GROUP, 10, 10, 60, 12),
        DialogItem("EDIT", kEdit2, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 10, 26, 60, 12),
        DialogItem("BUTTON", kCheck, BS_AUTOCHECKBOX | WS_TABSTOP | WS_GROUP, 90, 10, 60, 10, "&Check"),
        DialogItem("STATIC", kFrame, SS_ETCHEDFRAME, 85, 34, 80, 44),
        DialogItem("BUTTON", kRadio1, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 90, 40, 50, 10, "One"),
        DialogItem("BUTTON", kRadio2, BS_AUTORADIOBUTTON, 90, 52, 50, 10, "Two"),
        DialogItem("BUTTON", kRadio3, BS_AUTORADIOBUTTON, 90, 64, 50, 10, "Three"),
        DialogItem("STATIC", kLabel, SS_LEFT | WS_GROUP, 10, 45, 60, 10, "&Label"),
        DialogItem("BUTTON", kOwnerDraw, BS_OWNERDRAW | WS_TABSTOP, 10, 60, 50, 14, "Owner"),
        DialogItem("BUTTON", kPush, BS_PUSHBUTTON | WS_TABSTOP, 10, 80, 50, 14, "&Push"),
    };
    res::RegisterDialog(kEveryKind, every);

    res::DialogTemplate simple = ModalDialogTemplate("Simple", 160, 60);
    simple.items = {
        DialogItem("EDIT", kEdit1, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 10, 10, 80, 12),
        DialogItem("BUTTON", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 100, 10, 50, 14, "OK"),
        DialogItem("BUTTON", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 100, 30, 50, 14, "Cancel"),
    };
    res::RegisterDialog(kSimple, simple);

    res::DialogTemplate nested = ModalDialogTemplate("Nested", 120, 50);
    nested.items = {
        DialogItem("BUTTON", kPush, BS_PUSHBUTTON | WS_TABSTOP, 10, 10, 50, 14, "&Open"),
        DialogItem("BUTTON", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 65, 10, 50, 14, "OK"),
        DialogItem("BUTTON", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 65, 30, 50, 14, "Cancel"),
    };
    res::RegisterDialog(kNested, nested);
}

INT_PTR CALLBACK_Proc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
    auto* s = reinterpret_cast<Script*>(GetWindowLongPtr(dlg, DWLP_USER));
    switch (msg) {
    case WM_INITDIALOG:
        // Stored before onInit runs, because onInit may send commands or open a message box, and
        // CALLBACK_Proc must find the script then. Until this point the slot gives null, hence the
        // check under WM_COMMAND.
        SetWindowLongPtr(dlg, DWLP_USER, lp);
        s = reinterpret_cast<Script*>(lp);
        return s && s->onInit ? s->onInit(dlg) : TRUE;
    case WM_COMMAND:
        if (!s) return FALSE;
        // Recorded before the callback, which may end the dialog or block in a nested run.
        s->commands.emplace_back(LOWORD(wp), HIWORD(wp));
        if (s->onCommand) s->onCommand(dlg, LOWORD(wp), HIWORD(wp));
        else if (LOWORD(wp) == IDOK || LOWORD(wp) == IDCANCEL) EndDialog(dlg, LOWORD(wp));
        return TRUE;
    case WM_DRAWITEM: {
        auto* di = reinterpret_cast<DRAWITEMSTRUCT*>(lp);
        FillSolidRect(di->hDC, &di->rcItem, (di->itemState & ODS_SELECTED) ? RGB(0, 0, 0) : RGB(0, 128, 0));
        return TRUE;
    }
    default: return FALSE;
    }
}

// The dialog holds a plain pointer to the script. A caller's local is enough, as the call returns
// only when the dialog has ended.
INT_PTR RunModal(unsigned templateId, Script& s, HWND parent) {
    return DialogBoxParam(nullptr, templateId, parent, CALLBACK_Proc, reinterpret_cast<LPARAM>(&s));
}

void RegisterTestClass() {
    WNDCLASS wc;
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = TestClassProc;
    // A system colour index plus one stands in for a brush handle, so that index 0 is not taken
    // for no brush.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<std::uintptr_t>(COLOR_WINDOW + 1));
    wc.lpszClassName = "QTEST";
    RegisterClass(&wc);
    wc.style = 0;
    wc.lpszClassName = "QPLAIN";
    RegisterClass(&wc);
}

// Returned by reference so that a test can assign to it. Windows of both classes share it, so a
// probe compares the handle to pick out one window.
ProbeFn& Probe() {
    static ProbeFn probe;
    return probe;
}

HWND MakeTopLevel(const char* title, int x, int y, int cx, int cy) {
    // Frame: 3 px on three sides, 3 + 19 px above.
    return CreateWindowEx(WS_EX_DLGMODALFRAME, "QTEST", title, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, x, y,
                          cx + 6, cy + 25, nullptr, nullptr, nullptr, nullptr);
}

// A child window has no menu, so its id travels in the menu parameter.
HWND MakeChild(HWND parent, const char* cls, int id, int x, int y, int cx, int cy, DWORD style, DWORD exStyle,
               const char* text) {
    return CreateWindowEx(exStyle, cls, text, WS_CHILD | WS_VISIBLE | style, x, y, cx, cy, parent,
                          reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(id)), nullptr, nullptr);
}

}  // namespace fixture
