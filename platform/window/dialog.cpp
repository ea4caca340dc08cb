// The dialog manager: dialogs built from templates in dialog units, the
// default dialog procedure and modal runs. Moving about a dialog from the
// keyboard is dialog_navigation.cpp's.
#include <cctype>
#include <cmath>
#include <unistd.h>

#include "platform/draw/dc_scope.h"
#include "platform/draw/gdi.h"
#include "platform/resources/resources.h"
#include "platform/window/context.h"

namespace win {
namespace {

// The data of the dialog being created, for CreateWindowEx to attach.

struct BaseUnits {
    double x = 6, y = 13;
};

// The base units are the average width of the 52 letters and the text height, both taken in a
// memory DC. If the DC or a measurement fails, the default of 6 by 13 stays for that part, so
// callers need no error path.
BaseUnits MeasureBaseUnits(HFONT font, const std::string& face) {
    BaseUnits b;
    HDC dc = CreateCompatibleDC(nullptr);
    if (!dc) return b;
    {
        draw::SelectScope selected(dc, font);
        static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
        SIZE s{};
        TEXTMETRIC tm;
        if (GetTextExtentPoint32(dc, kLetters, 52, &s) && s.cx > 0) {
            // With s.cx = 338 the average is 6.5. Normally that rounds to 7, but with the face
            // missing 6.5 itself is kept, and a 40-unit label becomes 65 pixels instead of 70.
            double avg = s.cx / 52.0;
            // Where the MS Sans Serif face is missing its stand-in is wider; the
            // unrounded average keeps the template's labels inside their boxes.
            std::string f = face;
            for (char& ch : f) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
            bool missingFace = f == "ms sans serif" && access("/usr/share/wine/fonts/ms_sans_serif.ttf", R_OK) != 0;
            b.x = missingFace ? avg : std::round(avg);
        }
        if (GetTextMetrics(dc, &tm) && tm.tmHeight > 0) b.y = tm.tmHeight;
    }
    // The inner scope has ended by now, so the font selector is destroyed while its DC still
    // exists.
    DeleteDC(dc);
    return b;
}

// A horizontal unit is a quarter of the base width, a vertical one an eighth of the base height.
// With a base of 6, 7 units give 10.5 and so 10 pixels; floor also takes negative values
// downwards, so -1 gives -2.
int ToPxX(int dlu, double base) { return static_cast<int>(std::floor(dlu * base / 4.0)); }
int ToPxY(int dlu, double base) { return static_cast<int>(std::floor(dlu * base / 8.0)); }

// A static control showing a bitmap or an icon from the resources takes
// the image's size, unless it centres the image in its own rectangle.
void LoadStaticImage(HWND c, DWORD style, unsigned imageId, DialogData& data) {
    DWORD type = style & SS_TYPEMASK;
    int w = 0, h = 0;
    if (type == SS_BITMAP) {
        HBITMAP b = LoadBitmapResource(imageId);
        if (b) {
            // The bitmap goes on the dialog's list for ReleaseDialogResources to delete. The icon
            // below isn't recorded there.
            data.images.push_back(b);
            Deliver(c, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(b));
            BITMAP bm;
            if (GetObject(b, sizeof bm, &bm)) w = bm.bmWidth, h = bm.bmHeight;
        }
    } else if (type == SS_ICON) {
        HICON icon = LoadIcon(nullptr, imageId);
        if (icon) {
            Deliver(c, STM_SETICON, reinterpret_cast<WPARAM>(icon), 0);
            w = 32;
            h = 32;
        }
    }
    // The width is still 0 when nothing could be loaded, and the control then keeps its template
    // size.
    if (w > 0 && !(style & SS_CENTERIMAGE)) SetWindowPos(c, nullptr, 0, 0, w, h, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CreateItem(HWND dlg, DialogData& data, const res::DialogItemTemplate& it) {
    DWORD style = it.style | WS_CHILD;
    DWORD ex = it.exStyle;
    std::string cls = it.className;
    // The upper-case copy serves only the comparisons with the WC_ names; the window is created
    // with the template's own spelling.
    for (char& c : cls) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (cls == WC_EDIT && (style & WS_BORDER)) {
        // The 3-D dialog look: a bordered edit gets the sunken client edge.
        style &= ~WS_BORDER;
        ex |= WS_EX_CLIENTEDGE;
    }
    int x = ToPxX(it.x, data.baseX), y = ToPxY(it.y, data.baseY);
    int cx = ToPxX(it.cx, data.baseX), cy = ToPxY(it.cy, data.baseY);
    // A child's identifier travels in the menu parameter. Only its low 16 bits are kept, so an id
    // of -1 in the template becomes 65535.
    HWND c = CreateWindowEx(ex, it.className.c_str(), it.text.c_str(), style, x, y, cx, cy, dlg,
                            reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(it.id & 0xFFFF)), nullptr, nullptr);
    // A control that can't be created is left out, and the rest of the dialog is still built.
    if (!c) return;
    Deliver(c, WM_SETFONT, reinterpret_cast<WPARAM>(data.font), FALSE);
    if (cls == WC_STATIC && it.imageId) LoadStaticImage(c, style, it.imageId, data);
    // The first default push button in the template sets the default id. The flag is needed
    // because that button may itself be IDOK, and the id alone couldn't then stop a later one from
    // replacing it.
    if (cls == WC_BUTTON && (style & BS_TYPEMASK) == BS_DEFPUSHBUTTON && data.defId == IDOK && !data.defFromTemplate) {
        data.defId = static_cast<int>(it.id & 0xFFFF);
        data.defFromTemplate = true;
    }
}

// The dialog is asked for its own background brush, so its procedure can choose the colour.
// DefDlgProc hands that answer back unchanged because ReturnsDirectly covers the colour messages.
LRESULT DialogEraseBackground(HWND dlg, WPARAM wp) {
    HDC hdc = reinterpret_cast<HDC>(wp);
    auto b = reinterpret_cast<HBRUSH>(Deliver(dlg, WM_CTLCOLORDLG, wp, reinterpret_cast<LPARAM>(dlg)));
    // The procedure may have destroyed the dialog while answering, and then there is no client
    // area left to fill.
    if (!Get(dlg)) return 1;
    if (!b) b = GetSysColorBrush(COLOR_BTNFACE);
    RECT rc;
    GetClientRect(dlg, &rc);
    FillRect(hdc, &rc, b);
    return 1;
}

// A dialog that gets the focus or is activated passes the focus on: to the
// control that last had it, else to the first tab stop.
LRESULT DialogTakeFocus(Window* w, UINT msg, WPARAM wp) {
    const HWND dlg = w->handle;
    if (msg == WM_ACTIVATE && LOWORD(wp) == WA_INACTIVE) return 0;
    HWND f = GetFocus();
    if (f && f != dlg && IsChild(dlg, f)) return 0;
    HWND saved = w->top ? w->top->lastFocus : nullptr;
    // The last focus is kept per top-level window. When the dialog is itself a child, that control
    // may lie outside it, hence the IsChild test.
    if (IsChild(dlg, saved) && IsUsable(Get(saved))) {
        SetFocus(saved);
    } else if (HWND first = GetNextDlgTabItem(dlg, nullptr, FALSE)) {
        DialogSetFocus(first);
    } else if (msg == WM_ACTIVATE) {
        // Only activation puts the focus on the dialog itself. The WM_SETFOCUS this causes comes
        // back here, finds no control either and stops, because this branch is closed to it.
        SetFocus(dlg);
    }
    return 0;
}

LRESULT DefDialogDefault(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
    Window* w = Get(dlg);
    if (!w || !w->dlg) return DefWindowProc(dlg, msg, wp, lp);
    DialogData& d = *w->dlg;
    switch (msg) {
    case WM_ERASEBKGND: return DialogEraseBackground(dlg, wp);
    case WM_CLOSE: PressCancel(dlg); return 0;
    // Only the font in use changes. The font made from the template stays in ownedFont, so it is
    // still deleted at the end.
    case WM_SETFONT: d.font = reinterpret_cast<HFONT>(wp); return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(d.font);
    // The id is in the low word and the marker in the high word; OnReturn takes them apart again.
    case DM_GETDEFID: return MAKELPARAM(d.defId, DC_HASDEFID);
    case DM_SETDEFID:
        d.defId = static_cast<int>(wp);
        RestyleDefaultButton(w, GetFocus());
        return TRUE;
    case WM_ACTIVATE:
    case WM_SETFOCUS: return DialogTakeFocus(w, msg, wp);
    case WM_NEXTDLGCTL: {
        // With lp set, wp is the control's handle. Otherwise wp is a direction: nonzero goes to
        // the previous tab stop, zero to the next.
        HWND target = lp ? reinterpret_cast<HWND>(wp) : GetNextDlgTabItem(dlg, GetFocus(), wp ? TRUE : FALSE);
        if (target) DialogSetFocus(target);
        return 0;
    }
    default: return DefWindowProc(dlg, msg, wp, lp);
    }
}

// For these messages the dialog procedure's return value is the result itself, such as a brush.
// For others it only says whether the message was handled, and the result is in msgResult.
bool ReturnsDirectly(UINT msg) {
    return (msg >= WM_CTLCOLORMSGBOX && msg <= WM_CTLCOLORSTATIC) || msg == WM_INITDIALOG ||
           msg == WM_QUERYDRAGICON || msg == 0x0039 || msg == 0x002E || msg == 0x002F;
}

}  // namespace

// Moving the data out empties the slot, so one set of data can't reach two windows. With nothing
// pending the caller gets a new DialogData, never null.
std::unique_ptr<DialogData> TakePendingDialogData() {
    if (Service().pendingDialog) return std::move(Service().pendingDialog);
    return std::make_unique<DialogData>();
}

void SetPendingDialogData(std::unique_ptr<DialogData> d) { Service().pendingDialog = std::move(d); }

// The list and the font handle are cleared after deletion, so a second call finds nothing to
// delete.
void ReleaseDialogResources(DialogData& d) {
    for (HBITMAP b : d.images) DeleteObject(b);
    d.images.clear();
    if (d.ownedFont) DeleteObject(d.ownedFont);
    d.ownedFont = nullptr;
}

bool IsDialog(const Window* w) { return w && w->dlg != nullptr; }

void RegisterDialogClass() {
    WNDCLASS wc;
    wc.style = CS_DBLCLKS | CS_SAVEBITS;
    wc.lpfnWndProc = DefDlgProc;
    wc.lpszClassName = WC_DIALOG;
    RegisterClass(&wc);
}

// An owner has to be a top-level window, so a control passed as parent is replaced by the window
// it sits in. A null or dead parent gives the main window.
HWND ResolveOwner(HWND parent) {
    if (Window* p = Get(parent)) return TopOf(p)->handle;
    return GetMainWindow();
}

// The dialog is built hidden: window, font, controls, WM_INITDIALOG, position, and only then
// shown. The result is null if the template is unknown or the dialog is destroyed at any step.
HWND CreateDialogFromTemplate(unsigned templateId, HWND owner, DLGPROC proc, LPARAM init, bool modal) {
    InitPlatform();
    const res::DialogTemplate* t = res::FindDialog(templateId);
    if (!t) return nullptr;
    auto data = std::make_unique<DialogData>();
    data->proc = proc;
    data->modal = modal;
    data->ownedFont = CreatePointFont(t->pointSize * 10, t->fontFace.empty() ? "MS Sans Serif" : t->fontFace.c_str());
    data->font = data->ownedFont;
    BaseUnits b = MeasureBaseUnits(data->font, t->fontFace.empty() ? "MS Sans Serif" : t->fontFace);
    data->baseX = b.x;
    data->baseY = b.y;

    // Without this the user would see the dialog fill up control by control. A modeless dialog is
    // shown at the end of this function, a modal one by RunDialogModal.
    DWORD style = t->style & ~WS_VISIBLE;
    DWORD ex = t->exStyle;
    if (style & DS_MODALFRAME) ex |= WS_EX_DLGMODALFRAME;
    // The insets depend only on a window's styles here, so a temporary Window carries them before
    // the real one exists. The template gives the client size, to which the insets are added.
    Window probe;
    probe.style = style;
    probe.exStyle = ex;
    RECT in = NonClientInsets(&probe);
    int cx = ToPxX(t->cx, b.x) + in.left + in.right;
    int cy = ToPxY(t->cy, b.y) + in.top + in.bottom;
    POINT origin{};
    if (Window* o = Get(owner)) origin = ClientOriginOnScreen(o);
    int x = origin.x + ToPxX(t->x, b.x), y = origin.y + ToPxY(t->y, b.y);

    SetPendingDialogData(std::move(data));
    HWND dlg = CreateWindowEx(ex, WC_DIALOG, t->title.c_str(), style, x, y, cx, cy, owner, nullptr, nullptr,
                              reinterpret_cast<void*>(init));
    // If creation failed before the data was taken, it is dropped here; otherwise the next dialog
    // would pick it up.
    Service().pendingDialog.reset();
    Window* w = Get(dlg);
    if (!w) return nullptr;
    w->kind = WindowKind::Dialog;
    Deliver(dlg, WM_SETFONT, reinterpret_cast<WPARAM>(w->dlg->font), FALSE);
    for (const auto& item : t->items) {
        // Creating a control delivers messages that can destroy the dialog, so the pointer is
        // looked up again before each use.
        if (!(w = Get(dlg))) return nullptr;
        CreateItem(dlg, *w->dlg, item);
    }
    if (!(w = Get(dlg))) return nullptr;
    HWND first = GetNextDlgTabItem(dlg, nullptr, FALSE);
    LRESULT r = Deliver(dlg, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), init);
    if (!(w = Get(dlg))) return nullptr;
    // A dialog procedure that set the focus itself returns 0 and its choice stands. It may also
    // have destroyed the first control, hence IsWindow.
    if (r && first && IsWindow(first)) DialogSetFocus(first);
    // A template at position 0,0 is centred even without DS_CENTER.
    if ((t->style & DS_CENTER) || (t->x == 0 && t->y == 0)) CentreWindow(dlg, owner, !(t->style & DS_CENTER));
    if (!(w = Get(dlg))) return nullptr;
    if (!modal && (t->style & WS_VISIBLE) && !w->dlg->ended) ShowWindow(dlg, SW_SHOW);
    return Get(dlg) ? dlg : nullptr;
}

// The owner is disabled, the loop runs until the dialog has ended or is gone, and then the dialog
// is destroyed. The result is -1 if it vanished without its end being seen.
INT_PTR RunDialogModal(HWND dlg, HWND owner) {
    CancelModeForModal();
    bool disabledOwner = false;
    // An owner that is already disabled is left alone and isn't enabled afterwards, so a nested
    // modal run doesn't free a window that an outer one still blocks.
    if (Get(owner) && IsWindowEnabled(owner)) {
        EnableWindow(owner, FALSE);
        disabledOwner = true;
    }
    Window* w = Get(dlg);
    // EndDialog may already have been called during WM_INITDIALOG; such a dialog is never shown.
    if (w && !w->dlg->ended) ShowWindow(dlg, SW_SHOW);
    INT_PTR result = -1;
    auto done = [&] {
        Window* dw = Get(dlg);
        if (dw && dw->dlg->ended) result = dw->dlg->result;
        return !dw || dw->dlg->ended;
    };
    // The dialog procedure first gets the chance to treat this as a click on Cancel. If it doesn't
    // end the dialog, the dialog is ended by force, so the loop can finish.
    auto cancel = [dlg] {
        Deliver(dlg, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dlg, IDCANCEL)));
        if (Window* dw = Get(dlg); dw && !dw->dlg->ended) EndDialog(dlg, IDCANCEL);
    };
    std::string what = "dialog \"" + (w ? w->text : std::string()) + "\"";
    RunModalLoop(done, cancel, what);
    done();
    // The owner must be enabled before the dialog is destroyed. A disabled window can't take the
    // activation, which would otherwise go to some other window.
    if (disabledOwner && Get(owner)) EnableWindow(owner, TRUE);
    DestroyWindow(dlg);
    return result;
}

}  // namespace win

using namespace win;

LRESULT DefDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
    Window* w = Get(dlg);
    if (!w) return 0;
    if (w->dlg && w->dlg->proc) {
        // Cleared before each call, so a procedure that handles a message without setting a result
        // returns 0 and not the value left by an earlier message.
        w->dlg->msgResult = 0;
        INT_PTR r = w->dlg->proc(dlg, msg, wp, lp);
        // The procedure may have destroyed the dialog, so the old pointer can't be used after the
        // call.
        w = Get(dlg);
        if (r) {
            if (ReturnsDirectly(msg)) return r;
            return w && w->dlg ? w->dlg->msgResult : 0;
        }
        if (!w) return 0;
    }
    return DefDialogDefault(dlg, msg, wp, lp);
}

HWND CreateDialogParam(HINSTANCE, unsigned templateId, HWND parent, DLGPROC proc, LPARAM init) {
    return CreateDialogFromTemplate(templateId, ResolveOwner(parent), proc, init, false);
}

INT_PTR DialogBoxParam(HINSTANCE, unsigned templateId, HWND parent, DLGPROC proc, LPARAM init) {
    HWND owner = ResolveOwner(parent);
    HWND dlg = CreateDialogFromTemplate(templateId, owner, proc, init, true);
    if (!dlg) return -1;
    return RunDialogModal(dlg, owner);
}

// This only marks the dialog as ended and stores the result; the modal loop notices and
// RunDialogModal destroys the window. A modeless dialog is hidden but continues to exist.
BOOL EndDialog(HWND dlg, INT_PTR result) {
    Window* w = Get(dlg);
    if (!w || !w->dlg) return FALSE;
    w->dlg->ended = true;
    w->dlg->result = result;
    if (!w->dlg->modal) ShowWindow(dlg, SW_HIDE);
    return TRUE;
}

// Converts dialog units to pixels in place, with the base measured for this dialog's font. With a
// base of 6 by 13, a corner at 4,8 moves to 6,13.
BOOL MapDialogRect(HWND dlg, RECT* r) {
    Window* w = Get(dlg);
    if (!w || !w->dlg || !r) return FALSE;
    r->left = ToPxX(r->left, w->dlg->baseX);
    r->right = ToPxX(r->right, w->dlg->baseX);
    r->top = ToPxY(r->top, w->dlg->baseY);
    r->bottom = ToPxY(r->bottom, w->dlg->baseY);
    return TRUE;
}


BOOL CheckRadioButton(HWND dlg, int first, int last, int check) {
    if (!Get(dlg)) return FALSE;
    // Both ends belong to the range and ids without a control are skipped. If `check` lies outside
    // the range, every button in it is cleared.
    for (int id = first; id <= last; ++id)
        if (HWND c = GetDlgItem(dlg, id)) Deliver(c, BM_SETCHECK, id == check ? BST_CHECKED : BST_UNCHECKED, 0);
    return TRUE;
}

UINT IsDlgButtonChecked(HWND dlg, int id) {
    HWND c = GetDlgItem(dlg, id);
    // A missing control gives 0, the same as an unchecked one.
    return c ? static_cast<UINT>(Deliver(c, BM_GETCHECK, 0, 0)) : 0;
}

BOOL CheckDlgButton(HWND dlg, int id, UINT check) {
    HWND c = GetDlgItem(dlg, id);
    if (!c) return FALSE;
    Deliver(c, BM_SETCHECK, check, 0);
    return TRUE;
}
