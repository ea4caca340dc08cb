// The dialog manager: dialogs from templates, dialog units, the default
// dialog procedure, keyboard navigation and modal runs.
#include <cctype>
#include <cmath>
#include <unistd.h>

#include "platform/draw/gdi.h"
#include "platform/resources/resources.h"
#include "platform/window/internal.h"

namespace win {
namespace {

constexpr const char* kDialogClass = "#32770";
std::unique_ptr<DialogData> g_pending;

bool IsButtonType(const Window* w, std::initializer_list<DWORD> types) {
    if (!ClassIs(w, "BUTTON")) return false;
    DWORD t = w->style & BS_TYPEMASK;
    for (DWORD x : types)
        if (t == x) return true;
    return false;
}

bool IsOrdinaryPush(const Window* w) { return IsButtonType(w, {BS_PUSHBUTTON, BS_DEFPUSHBUTTON}); }
bool IsAnyPush(const Window* w) { return IsButtonType(w, {BS_PUSHBUTTON, BS_DEFPUSHBUTTON, BS_OWNERDRAW}); }

bool Usable(const Window* w) { return w && (w->style & WS_VISIBLE) && !(w->style & WS_DISABLED); }

// The direct child of `dlg` that is or contains `h`.
HWND DirectChild(Window* dlg, HWND h) {
    Window* w = Get(h);
    while (w && w->IsChild() && w->parent != dlg->handle) w = Get(w->parent);
    return (w && w->IsChild()) ? w->handle : nullptr;
}

void RestyleDefault(Window* d, HWND focus) {
    Window* fw = Get(focus);
    HWND target = (fw && fw->IsChild() && fw->parent == d->handle && IsAnyPush(fw)) ? focus : GetDlgItem(d->handle, d->dlg->defId);
    std::vector<HWND> kids = d->children;
    for (HWND c : kids) {
        Window* cw = Get(c);
        if (!cw || !IsOrdinaryPush(cw)) continue;
        DWORD want = c == target ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
        if ((cw->style & BS_TYPEMASK) != want) Deliver(c, BM_SETSTYLE, (cw->style & ~BS_TYPEMASK) | want, TRUE);
    }
}

char MnemonicOf(const std::string& s) {
    for (std::size_t i = 0; i + 1 < s.size(); ++i) {
        if (s[i] != '&') continue;
        if (s[i + 1] == '&') {
            ++i;
            continue;
        }
        return static_cast<char>(std::tolower(static_cast<unsigned char>(s[i + 1])));
    }
    return 0;
}

// Alt+letter, or a letter typed where no control wants characters.
bool HandleMnemonic(Window* d, std::uint32_t ch) {
    if (ch == 0 || ch > 0x7F) return false;
    char c = static_cast<char>(std::tolower(static_cast<int>(ch)));
    std::vector<HWND> kids = d->children;
    for (std::size_t i = 0; i < kids.size(); ++i) {
        Window* cw = Get(kids[i]);
        if (!Usable(cw)) continue;
        bool isStatic = ClassIs(cw, "STATIC");
        if (isStatic && (cw->style & SS_NOPREFIX)) continue;
        if (!isStatic && !ClassIs(cw, "BUTTON")) continue;
        if (MnemonicOf(GetWindowTextString(kids[i])) != c) continue;
        if (isStatic) {
            // A label gives the focus to the control after it.
            for (std::size_t j = i + 1; j < kids.size(); ++j) {
                Window* nw = Get(kids[j]);
                if (Usable(nw) && (nw->style & WS_TABSTOP)) {
                    DialogSetFocus(kids[j]);
                    break;
                }
            }
            return true;
        }
        if (IsButtonType(cw, {BS_GROUPBOX})) continue;
        SetFocus(kids[i]);
        if (IsWindow(kids[i])) Deliver(kids[i], BM_CLICK, 0, 0);
        return true;
    }
    return false;
}

struct BaseUnits {
    double x = 6, y = 13;
};

BaseUnits MeasureBaseUnits(HFONT font, const std::string& face) {
    BaseUnits b;
    HDC dc = CreateCompatibleDC(nullptr);
    if (!dc) return b;
    HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
    static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    SIZE s{};
    TEXTMETRIC tm;
    if (GetTextExtentPoint32(dc, kLetters, 52, &s) && s.cx > 0) {
        double avg = s.cx / 52.0;
        // Where the MS Sans Serif face is missing its stand-in is wider; the
        // unrounded average keeps the template's labels inside their boxes.
        std::string f = face;
        for (char& ch : f) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        bool missingFace = f == "ms sans serif" && access("/usr/share/wine/fonts/ms_sans_serif.ttf", R_OK) != 0;
        b.x = missingFace ? avg : std::round(avg);
    }
    if (GetTextMetrics(dc, &tm) && tm.tmHeight > 0) b.y = tm.tmHeight;
    if (old) SelectObject(dc, old);
    DeleteDC(dc);
    return b;
}

int ToPxX(int dlu, double base) { return static_cast<int>(std::floor(dlu * base / 4.0)); }
int ToPxY(int dlu, double base) { return static_cast<int>(std::floor(dlu * base / 8.0)); }

void Centre(HWND dlg, HWND owner, bool overOwner) {
    Window* w = Get(dlg);
    if (!w) return;
    RECT work;
    SystemParametersInfoWorkArea(&work);
    RECT around = work;
    if (overOwner) {
        // Over the nearest visible owner; an owner not yet shown has no place on screen.
        for (Window* o = Get(owner); o; o = Get(o->owner)) {
            if (o->style & WS_VISIBLE) {
                around = o->rect;
                break;
            }
        }
    }
    int cx = w->rect.right - w->rect.left, cy = w->rect.bottom - w->rect.top;
    int x = around.left + ((around.right - around.left) - cx) / 2;
    int y = around.top + ((around.bottom - around.top) - cy) / 2;
    x = std::max<int>(work.left, std::min<int>(x, work.right - cx));
    y = std::max<int>(work.top, std::min<int>(y, work.bottom - cy));
    SetWindowPos(dlg, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CreateItem(HWND dlg, DialogData& data, const res::DialogItemTemplate& it) {
    DWORD style = it.style | WS_CHILD;
    DWORD ex = it.exStyle;
    std::string cls = it.className;
    for (char& c : cls) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (cls == "EDIT" && (style & WS_BORDER)) {
        // The 3-D dialog look: a bordered edit gets the sunken client edge.
        style &= ~WS_BORDER;
        ex |= WS_EX_CLIENTEDGE;
    }
    int x = ToPxX(it.x, data.baseX), y = ToPxY(it.y, data.baseY);
    int cx = ToPxX(it.cx, data.baseX), cy = ToPxY(it.cy, data.baseY);
    HWND c = CreateWindowEx(ex, it.className.c_str(), it.text.c_str(), style, x, y, cx, cy, dlg,
                            reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(it.id & 0xFFFF)), nullptr, nullptr);
    if (!c) return;
    Deliver(c, WM_SETFONT, reinterpret_cast<WPARAM>(data.font), FALSE);
    if (cls == "STATIC" && it.imageId) {
        DWORD type = style & SS_TYPEMASK;
        int w = 0, h = 0;
        if (type == SS_BITMAP) {
            HBITMAP b = LoadBitmapResource(it.imageId);
            if (b) {
                data.images.push_back(b);
                Deliver(c, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(b));
                BITMAP bm;
                if (GetObject(b, sizeof bm, &bm)) w = bm.bmWidth, h = bm.bmHeight;
            }
        } else if (type == SS_ICON) {
            HICON icon = LoadIcon(nullptr, it.imageId);
            if (icon) {
                Deliver(c, STM_SETICON, reinterpret_cast<WPARAM>(icon), 0);
                w = 32;
                h = 32;
            }
        }
        if (w > 0 && !(style & SS_CENTERIMAGE)) SetWindowPos(c, nullptr, 0, 0, w, h, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    if (cls == "BUTTON" && (style & BS_TYPEMASK) == BS_DEFPUSHBUTTON && data.defId == IDOK && !data.defFromTemplate) {
        data.defId = static_cast<int>(it.id & 0xFFFF);
        data.defFromTemplate = true;
    }
}

LRESULT DefDialogDefault(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
    Window* w = Get(dlg);
    if (!w || !w->dlg) return DefWindowProc(dlg, msg, wp, lp);
    DialogData& d = *w->dlg;
    switch (msg) {
    case WM_ERASEBKGND: {
        HDC hdc = reinterpret_cast<HDC>(wp);
        auto b = reinterpret_cast<HBRUSH>(Deliver(dlg, WM_CTLCOLORDLG, wp, reinterpret_cast<LPARAM>(dlg)));
        if (!Get(dlg)) return 1;
        if (!b) b = GetSysColorBrush(COLOR_BTNFACE);
        RECT rc;
        GetClientRect(dlg, &rc);
        FillRect(hdc, &rc, b);
        return 1;
    }
    case WM_CLOSE: {
        HWND cancel = GetDlgItem(dlg, IDCANCEL);
        if (cancel && !IsWindowEnabled(cancel)) return 0;
        Deliver(dlg, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(cancel));
        return 0;
    }
    case WM_SETFONT: d.font = reinterpret_cast<HFONT>(wp); return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(d.font);
    case DM_GETDEFID: return MAKELPARAM(d.defId, DC_HASDEFID);
    case DM_SETDEFID:
        d.defId = static_cast<int>(wp);
        RestyleDefault(w, GetFocus());
        return TRUE;
    case WM_ACTIVATE:
    case WM_SETFOCUS: {
        if (msg == WM_ACTIVATE && LOWORD(wp) == WA_INACTIVE) return 0;
        HWND f = GetFocus();
        if (f && f != dlg && IsChild(dlg, f)) return 0;
        HWND saved = w->top ? w->top->lastFocus : nullptr;
        if (IsChild(dlg, saved) && Usable(Get(saved))) {
            SetFocus(saved);
        } else if (HWND first = GetNextDlgTabItem(dlg, nullptr, FALSE)) {
            DialogSetFocus(first);
        } else if (msg == WM_ACTIVATE) {
            SetFocus(dlg);
        }
        return 0;
    }
    case WM_NEXTDLGCTL: {
        HWND target = lp ? reinterpret_cast<HWND>(wp) : GetNextDlgTabItem(dlg, GetFocus(), wp ? TRUE : FALSE);
        if (target) DialogSetFocus(target);
        return 0;
    }
    default: return DefWindowProc(dlg, msg, wp, lp);
    }
}

bool ReturnsDirectly(UINT msg) {
    return (msg >= WM_CTLCOLORMSGBOX && msg <= WM_CTLCOLORSTATIC) || msg == WM_INITDIALOG ||
           msg == WM_QUERYDRAGICON || msg == 0x0039 || msg == 0x002E || msg == 0x002F;
}

}  // namespace

std::unique_ptr<DialogData> TakePendingDialogData() {
    if (g_pending) return std::move(g_pending);
    return std::make_unique<DialogData>();
}

void SetPendingDialogData(std::unique_ptr<DialogData> d) { g_pending = std::move(d); }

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
    wc.lpszClassName = kDialogClass;
    RegisterClass(&wc);
}

void OnFocusMoved(HWND, HWND newFocus) {
    Window* nw = Get(newFocus);
    if (!nw || !nw->IsChild()) return;
    Window* d = Get(nw->parent);
    if (IsDialog(d)) RestyleDefault(d, newFocus);
}

void DialogSetFocus(HWND ctl) {
    if (!Get(ctl)) return;
    if (Deliver(ctl, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) Deliver(ctl, EM_SETSEL, 0, -1);
    SetFocus(ctl);
}

HWND ResolveOwner(HWND parent) {
    if (Window* p = Get(parent)) return TopOf(p)->handle;
    return GetMainWindow();
}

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
    DialogData* raw = data.get();

    DWORD style = t->style & ~WS_VISIBLE;
    DWORD ex = t->exStyle;
    if (style & DS_MODALFRAME) ex |= WS_EX_DLGMODALFRAME;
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
    HWND dlg = CreateWindowEx(ex, kDialogClass, t->title.c_str(), style, x, y, cx, cy, owner, nullptr, nullptr,
                              reinterpret_cast<void*>(init));
    g_pending.reset();
    Window* w = Get(dlg);
    if (!w) {
        return nullptr;
    }
    w->kind = WindowKind::Dialog;
    (void)raw;
    Deliver(dlg, WM_SETFONT, reinterpret_cast<WPARAM>(w->dlg->font), FALSE);
    for (const auto& item : t->items) {
        if (!(w = Get(dlg))) return nullptr;
        CreateItem(dlg, *w->dlg, item);
    }
    if (!(w = Get(dlg))) return nullptr;
    HWND first = GetNextDlgTabItem(dlg, nullptr, FALSE);
    LRESULT r = Deliver(dlg, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), init);
    if (!(w = Get(dlg))) return nullptr;
    if (r && first && IsWindow(first)) DialogSetFocus(first);
    if ((t->style & DS_CENTER) || (t->x == 0 && t->y == 0)) Centre(dlg, owner, !(t->style & DS_CENTER));
    if (!(w = Get(dlg))) return nullptr;
    if (!modal && (t->style & WS_VISIBLE) && !w->dlg->ended) ShowWindow(dlg, SW_SHOW);
    return Get(dlg) ? dlg : nullptr;
}

INT_PTR RunDialogModal(HWND dlg, HWND owner) {
    CancelModeForModal();
    bool disabledOwner = false;
    if (Get(owner) && IsWindowEnabled(owner)) {
        EnableWindow(owner, FALSE);
        disabledOwner = true;
    }
    Window* w = Get(dlg);
    if (w && !w->dlg->ended) ShowWindow(dlg, SW_SHOW);
    INT_PTR result = -1;
    auto done = [&] {
        Window* dw = Get(dlg);
        if (dw && dw->dlg->ended) result = dw->dlg->result;
        return !dw || dw->dlg->ended;
    };
    auto cancel = [dlg] {
        Deliver(dlg, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dlg, IDCANCEL)));
        if (Window* dw = Get(dlg); dw && !dw->dlg->ended) EndDialog(dlg, IDCANCEL);
    };
    std::string what = "dialog \"" + (w ? w->text : std::string()) + "\"";
    RunModalLoop(dlg, done, cancel, what);
    done();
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
        w->dlg->msgResult = 0;
        INT_PTR r = w->dlg->proc(dlg, msg, wp, lp);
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

BOOL EndDialog(HWND dlg, INT_PTR result) {
    Window* w = Get(dlg);
    if (!w || !w->dlg) return FALSE;
    w->dlg->ended = true;
    w->dlg->result = result;
    if (!w->dlg->modal) ShowWindow(dlg, SW_HIDE);
    return TRUE;
}

BOOL MapDialogRect(HWND dlg, RECT* r) {
    Window* w = Get(dlg);
    if (!w || !w->dlg || !r) return FALSE;
    r->left = ToPxX(r->left, w->dlg->baseX);
    r->right = ToPxX(r->right, w->dlg->baseX);
    r->top = ToPxY(r->top, w->dlg->baseY);
    r->bottom = ToPxY(r->bottom, w->dlg->baseY);
    return TRUE;
}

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
        i = (i < 0) ? (previous ? n - 1 : 0) : (i + step + n) % n;
        Window* cw = Get(kids[static_cast<std::size_t>(i)]);
        if (Usable(cw) && (cw->style & WS_TABSTOP) && cw->handle != start) return cw->handle;
    }
    Window* sw = Get(start);
    return (Usable(sw) && (sw->style & WS_TABSTOP)) ? start : nullptr;
}

HWND GetNextDlgGroupItem(HWND dlg, HWND ctl, BOOL previous) {
    Window* d = Get(dlg);
    if (!d) return nullptr;
    HWND c = DirectChild(d, ctl);
    const auto& kids = d->children;
    auto it = std::find(kids.begin(), kids.end(), c);
    if (it == kids.end()) return nullptr;
    int idx = static_cast<int>(it - kids.begin());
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
        i = first + ((i - first + (previous ? -1 : 1) + n) % n);
        Window* cw = Get(kids[static_cast<std::size_t>(i)]);
        if (Usable(cw)) return cw->handle;
    }
    return c;
}

BOOL IsDialogMessage(HWND dlg, MSG* msg) {
    Window* d = Get(dlg);
    if (!d || !msg || !msg->hwnd) return FALSE;
    if (msg->hwnd != dlg && !IsChild(dlg, msg->hwnd)) return FALSE;
    HWND ctl = msg->hwnd;
    switch (msg->message) {
    case WM_KEYDOWN: {
        LRESULT code = Deliver(ctl, WM_GETDLGCODE, msg->wParam, reinterpret_cast<LPARAM>(msg));
        if (!IsWindow(ctl) || (code & DLGC_WANTALLKEYS)) return FALSE;
        int vk = static_cast<int>(msg->wParam);
        switch (vk) {
        case VK_TAB: {
            if (code & DLGC_WANTTAB) return FALSE;
            HWND next = GetNextDlgTabItem(dlg, GetFocus(), ModifierDown(VK_SHIFT));
            if (next) DialogSetFocus(next);
            return TRUE;
        }
        case VK_LEFT: case VK_RIGHT: case VK_UP: case VK_DOWN: {
            if (code & DLGC_WANTARROWS) return FALSE;
            HWND next = GetNextDlgGroupItem(dlg, ctl, vk == VK_LEFT || vk == VK_UP);
            if (next && next != ctl) {
                LRESULT ncode = Deliver(next, WM_GETDLGCODE, 0, 0);
                SetFocus(next);
                Window* nw = Get(next);
                if ((ncode & DLGC_RADIOBUTTON) && nw && IsButtonType(nw, {BS_AUTORADIOBUTTON}))
                    Deliver(next, BM_CLICK, 0, 0);
            }
            return TRUE;
        }
        case VK_RETURN: {
            HWND target = nullptr;
            int id = 0;
            if (Window* cw = Get(ctl); cw && cw->IsChild() && IsAnyPush(cw)) {
                target = ctl;
                id = static_cast<int>(cw->id);
            } else {
                LRESULT def = Deliver(dlg, DM_GETDEFID, 0, 0);
                id = HIWORD(static_cast<std::uintptr_t>(def)) == DC_HASDEFID ? LOWORD(static_cast<std::uintptr_t>(def)) : IDOK;
                target = GetDlgItem(dlg, id);
            }
            if (target && !IsWindowEnabled(target)) return TRUE;
            Deliver(dlg, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(target));
            return TRUE;
        }
        case VK_ESCAPE: {
            HWND cancel = GetDlgItem(dlg, IDCANCEL);
            if (cancel && !IsWindowEnabled(cancel)) return TRUE;
            Deliver(dlg, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(cancel));
            return TRUE;
        }
        default: return FALSE;
        }
    }
    case WM_CHAR: {
        LRESULT code = Deliver(ctl, WM_GETDLGCODE, msg->wParam, reinterpret_cast<LPARAM>(msg));
        if (!IsWindow(ctl) || (code & (DLGC_WANTCHARS | DLGC_WANTALLKEYS))) return FALSE;
        if (msg->wParam == VK_TAB || msg->wParam == VK_RETURN || msg->wParam == VK_ESCAPE) return TRUE;
        return HandleMnemonic(d, static_cast<std::uint32_t>(msg->wParam)) ? TRUE : FALSE;
    }
    case WM_SYSCHAR:
        if (msg->wParam == ' ') return FALSE;
        return HandleMnemonic(d, static_cast<std::uint32_t>(msg->wParam)) ? TRUE : FALSE;
    default: return FALSE;
    }
}

BOOL CheckRadioButton(HWND dlg, int first, int last, int check) {
    if (!Get(dlg)) return FALSE;
    for (int id = first; id <= last; ++id)
        if (HWND c = GetDlgItem(dlg, id)) Deliver(c, BM_SETCHECK, id == check ? BST_CHECKED : BST_UNCHECKED, 0);
    return TRUE;
}

UINT IsDlgButtonChecked(HWND dlg, int id) {
    HWND c = GetDlgItem(dlg, id);
    return c ? static_cast<UINT>(Deliver(c, BM_GETCHECK, 0, 0)) : 0;
}

BOOL CheckDlgButton(HWND dlg, int id, UINT check) {
    HWND c = GetDlgItem(dlg, id);
    if (!c) return FALSE;
    Deliver(c, BM_SETCHECK, check, 0);
    return TRUE;
}
