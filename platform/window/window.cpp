// Window tree: handles, classes, creation and destruction, properties,
// message delivery and the default window procedure.
#include <cctype>
#include <cstring>

#include "platform/draw/gdi.h"
#include "platform/window/internal.h"
#include "platform/window/observer.h"

namespace win {
namespace {

struct Slot {
    std::unique_ptr<Window> window;
    std::uint32_t generation = 1;
};

struct TreeState {
    std::vector<Slot> slots;
    std::vector<std::uint32_t> freeSlots;
    std::vector<std::unique_ptr<Window>> graveyard;  // destroyed, freed when no message is in flight
    std::map<std::string, WindowClass> classes;
    std::vector<HWND> topLevels;
    int deliverDepth = 0;
    MessageHook hook = nullptr;
    CreateWindowHook createHook = nullptr;
    HWND mainWindow = nullptr;
};

TreeState& T() {
    static TreeState state;
    return state;
}

std::string Upper(const char* s) {
    std::string r = s ? s : "";
    for (char& c : r) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return r;
}

HWND MakeHandle(std::uint32_t index, std::uint32_t gen) {
    auto v = (static_cast<std::uintptr_t>(gen) << 32) | (index + 1);
    return reinterpret_cast<HWND>(v);
}

void RemoveFrom(std::vector<HWND>& v, HWND h) { std::erase(v, h); }


}  // namespace

Window* Get(HWND h) {
    auto v = reinterpret_cast<std::uintptr_t>(h);
    std::uint32_t index = static_cast<std::uint32_t>(v & 0xFFFFFFFFu);
    std::uint32_t gen = static_cast<std::uint32_t>(v >> 32);
    if (index == 0) return nullptr;
    auto& slots = T().slots;
    if (index - 1 >= slots.size()) return nullptr;
    Slot& s = slots[index - 1];
    if (s.generation != gen || !s.window) return nullptr;
    return s.window.get();
}

Window* TopOf(Window* w) {
    while (w && w->IsChild()) w = Get(w->parent);
    return w;
}

const WindowClass* FindClass(const std::string& name) {
    auto it = T().classes.find(Upper(name.c_str()));
    return it == T().classes.end() ? nullptr : &it->second;
}

std::vector<HWND>& TopLevels() { return T().topLevels; }

void BringTopLevelToFront(HWND h) {
    auto& v = T().topLevels;
    auto it = std::find(v.begin(), v.end(), h);
    if (it == v.end() || it == v.begin()) return;
    v.erase(it);
    v.insert(v.begin(), h);
}

bool IsVisibleChain(Window* w) {
    while (w) {
        if (!(w->style & WS_VISIBLE)) return false;
        if (!w->IsChild()) return true;
        w = Get(w->parent);
    }
    return false;
}

bool ClassIs(const Window* w, const char* upperName) {
    return w && w->cls && w->cls->name == upperName;
}

RECT NonClientInsets(const Window* w) {
    RECT r{};
    if (!w->IsChild()) {
        if (HasFrame(w)) {
            r = RECT{3, 3, 3, 3};
            if ((w->style & WS_CAPTION) == WS_CAPTION) r.top += 19;
        } else if (w->style & WS_BORDER) {
            r = RECT{1, 1, 1, 1};
        }
        return r;
    }
    int n = 0;
    if (w->exStyle & WS_EX_CLIENTEDGE) n += 2;
    if (w->exStyle & WS_EX_STATICEDGE) n += 1;
    if (w->exStyle & WS_EX_DLGMODALFRAME) n += 3;
    if (w->style & WS_BORDER) n += 1;
    return RECT{n, n, n, n};
}

RECT ClientRectOf(const Window* w) {
    RECT in = NonClientInsets(w);
    int cx = (w->rect.right - w->rect.left) - in.left - in.right;
    int cy = (w->rect.bottom - w->rect.top) - in.top - in.bottom;
    return RECT{0, 0, std::max(0, cx), std::max(0, cy)};
}

POINT WindowOriginOnTop(const Window* w) {
    if (!w->IsChild()) return POINT{0, 0};
    const Window* p = Get(w->parent);
    if (!p) return POINT{0, 0};
    POINT pc = ClientOriginOnTop(p);
    return POINT{pc.x + w->rect.left, pc.y + w->rect.top};
}

POINT ClientOriginOnTop(const Window* w) {
    POINT o = WindowOriginOnTop(w);
    RECT in = NonClientInsets(w);
    return POINT{o.x + in.left, o.y + in.top};
}

POINT ClientOriginOnScreen(const Window* w) {
    const Window* top = TopOf(const_cast<Window*>(w));
    POINT o = ClientOriginOnTop(w);
    if (!top) return o;
    return POINT{o.x + top->rect.left, o.y + top->rect.top};
}

LRESULT Deliver(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    Window* w = Get(h);
    if (!w || !w->proc) return 0;
    WNDPROC proc = w->proc;
    if (T().hook) T().hook(h, msg, wp, lp);
    ++T().deliverDepth;
    LRESULT r = proc(h, msg, wp, lp);
    --T().deliverDepth;
    // A check changes no style: tell the observer here, whoever sent it.
    if (msg == BM_SETCHECK && Get(h))
        if (WindowObserver* o = GetWindowObserver()) o->StateChanged(h);
    return r;
}

void CollectGarbage() {
    if (T().deliverDepth == 0) T().graveyard.clear();
}

void SetMessageHook(MessageHook hook) { T().hook = hook; }

// --- Destruction ---------------------------------------------------------------

namespace {

void SendDestroyTree(HWND h) {
    Deliver(h, WM_DESTROY, 0, 0);
    Window* w = Get(h);
    if (!w) return;
    std::vector<HWND> kids = w->children;
    for (HWND c : kids) {
        Window* cw = Get(c);
        if (cw && !cw->destroying) {
            cw->destroying = true;
            SendDestroyTree(c);
        }
    }
}

void FreeTree(HWND h) {
    Window* w = Get(h);
    if (!w) return;
    std::vector<HWND> kids = w->children;
    for (HWND c : kids) FreeTree(c);
    Deliver(h, WM_NCDESTROY, 0, 0);
    w = Get(h);
    if (!w) return;
    DropQueuedFor(h);
    if (w->dlg) ReleaseDialogResources(*w->dlg);
    if (w->top) {
        if (w->top->sysMenu) DestroyMenuInternal(w->top->sysMenu);
        if (w->top->surface && HostIfAny()) HostIfAny()->DestroySurface(w->top->surface);
        if (w->top->backing) DeleteObject(w->top->backing);
        if (w->top->captionFont) DeleteObject(w->top->captionFont);
        if (w->top->ownedIcon) DestroyIcon(w->top->ownedIcon);
        w->top.reset();
    }
    if (Window* p = Get(w->parent)) RemoveFrom(p->children, h);
    RemoveFrom(T().topLevels, h);
    if (T().mainWindow == h) T().mainWindow = nullptr;
    auto v = reinterpret_cast<std::uintptr_t>(h);
    std::uint32_t index = static_cast<std::uint32_t>(v & 0xFFFFFFFFu) - 1;
    Slot& s = T().slots[index];
    T().graveyard.push_back(std::move(s.window));
    ++s.generation;
    T().freeSlots.push_back(index);
}

}  // namespace

void DestroyAllWindows() {
    // Owned windows go with their owners; destroy from the topmost down.
    while (!T().topLevels.empty()) {
        HWND h = T().topLevels.front();
        if (!::DestroyWindow(h)) RemoveFrom(T().topLevels, h);
    }
    T().graveyard.clear();
    T().mainWindow = nullptr;
}

void SetTopLevelBounds(Window* w, const RECT& r, bool fromHost) {
    HWND h = w->handle;
    bool sized = (r.right - r.left) != (w->rect.right - w->rect.left) ||
                 (r.bottom - r.top) != (w->rect.bottom - w->rect.top);
    bool moved = r.left != w->rect.left || r.top != w->rect.top;
    w->rect = r;
    if (sized) ResizeBacking(w);
    if (!fromHost && w->top && w->top->surface)
        Host().SetBounds(w->top->surface, r.left, r.top, r.right - r.left, r.bottom - r.top);
    if (moved) {
        POINT o = ClientOriginOnScreen(w);
        Deliver(h, WM_MOVE, 0, MAKELPARAM(o.x, o.y));
    }
    if (sized) {
        if (Window* ww = Get(h)) {
            RECT c = ClientRectOf(ww);
            Deliver(h, WM_SIZE, 0, MAKELPARAM(c.right, c.bottom));
        }
    }
}

}  // namespace win

using namespace win;

// --- Classes -------------------------------------------------------------------

BOOL RegisterClass(const WNDCLASS* wc) {
    if (!wc || !wc->lpszClassName || !wc->lpfnWndProc) return FALSE;
    std::string key = Upper(wc->lpszClassName);
    auto& classes = T().classes;
    // Re-registration replaces the procedure (tests register fixtures repeatedly).
    WindowClass& c = classes[key];
    c.name = key;
    c.style = wc->style;
    c.proc = wc->lpfnWndProc;
    c.background = wc->hbrBackground;
    return TRUE;
}

std::string GetClassNameOf(HWND hwnd) {
    Window* w = Get(hwnd);
    return w && w->cls ? w->cls->name : std::string();
}

CreateWindowHook SetCreateWindowHook(CreateWindowHook hook) {
    CreateWindowHook old = T().createHook;
    T().createHook = hook;
    return old;
}

void SetMainWindow(HWND hwnd) { T().mainWindow = Get(hwnd) ? hwnd : nullptr; }
HWND GetMainWindow() { return Get(T().mainWindow) ? T().mainWindow : nullptr; }

// --- Creation ------------------------------------------------------------------

HWND CreateWindowEx(DWORD exStyle, const char* className, const char* windowName, DWORD style,
                    int x, int y, int cx, int cy, HWND parent, HMENU menuOrId, HINSTANCE,
                    void* param) {
    InitPlatform();
    const WindowClass* cls = FindClass(className ? className : "");
    if (!cls) return nullptr;
    bool child = (style & WS_CHILD) != 0;
    Window* pw = Get(parent);
    if (child && !pw) return nullptr;

    auto& t = T();
    std::uint32_t index;
    if (!t.freeSlots.empty()) {
        index = t.freeSlots.back();
        t.freeSlots.pop_back();
    } else {
        index = static_cast<std::uint32_t>(t.slots.size());
        t.slots.emplace_back();
    }
    Slot& slot = t.slots[index];
    slot.window = std::make_unique<Window>();
    Window* w = slot.window.get();
    HWND h = MakeHandle(index, slot.generation);
    w->handle = h;
    w->cls = cls;
    w->proc = cls->proc;
    w->style = style & ~WS_VISIBLE;
    w->exStyle = exStyle;
    if (cx < 0) cx = 0;
    if (cy < 0) cy = 0;
    w->rect = RECT{x, y, x + cx, y + cy};
    if (child) {
        w->parent = parent;
        w->id = static_cast<UINT>(reinterpret_cast<std::uintptr_t>(menuOrId));
        pw->children.push_back(h);
    } else {
        Window* ow = TopOf(pw);
        w->owner = ow ? ow->handle : nullptr;
        w->top = std::make_unique<TopLevel>();
        w->top->width = std::max(1, cx);
        w->top->height = std::max(1, cy);
        w->top->backing = CreateBitmap32(w->top->width, w->top->height, nullptr);
        t.topLevels.insert(t.topLevels.begin(), h);
    }

    if (cls->name == "#32770") w->dlg = TakePendingDialogData();

    CREATESTRUCT cs;
    cs.lpCreateParams = param;
    cs.hwndParent = parent;
    cs.hMenu = menuOrId;
    cs.x = x;
    cs.y = y;
    cs.cx = cx;
    cs.cy = cy;
    cs.style = style;
    cs.lpszName = windowName;
    cs.lpszClass = className;
    cs.dwExStyle = exStyle;
    if (t.createHook) t.createHook(h, &cs);
    if (!Get(h)) return nullptr;

    if (!Deliver(h, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
        ::DestroyWindow(h);
        return nullptr;
    }
    if (!Get(h)) return nullptr;
    if (Deliver(h, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        ::DestroyWindow(h);
        return nullptr;
    }
    if (!(w = Get(h))) return nullptr;
    {
        RECT c = ClientRectOf(w);
        Deliver(h, WM_SIZE, 0, MAKELPARAM(c.right, c.bottom));
    }
    if (!(w = Get(h))) return nullptr;
    {
        POINT o = child ? POINT{w->rect.left + NonClientInsets(w).left, w->rect.top + NonClientInsets(w).top}
                        : ClientOriginOnScreen(w);
        Deliver(h, WM_MOVE, 0, MAKELPARAM(o.x, o.y));
    }
    if (!Get(h)) return nullptr;
    if (WindowObserver* o = GetWindowObserver()) o->WindowCreated(h);
    if (style & WS_VISIBLE) ShowWindow(h, SW_SHOW);
    return Get(h) ? h : nullptr;
}

BOOL DestroyWindow(HWND hwnd) {
    Window* w = Get(hwnd);
    if (!w || w->destroying) return FALSE;
    w->destroying = true;
    bool top = !w->IsChild();
    if (top) {
        // Owned windows go first, as on the classic platform.
        std::vector<HWND> owned;
        for (HWND t2 : T().topLevels) {
            Window* o = Get(t2);
            if (o && o->owner == hwnd) owned.push_back(t2);
        }
        for (HWND o : owned) ::DestroyWindow(o);
        if (!(w = Get(hwnd))) return TRUE;
    }
    // Hide first: the parent repaints the area, activation moves on.
    if (w->style & WS_VISIBLE) {
        if (top) {
            ShowWindow(hwnd, SW_HIDE);
        } else {
            InvalidateParentArea(w);
            w->style &= ~WS_VISIBLE;
        }
    }
    if (!(w = Get(hwnd))) return TRUE;
    OnWindowDestroyed(w);
    if (WindowObserver* o = GetWindowObserver()) o->WindowDestroying(hwnd);
    if (!Get(hwnd)) return TRUE;
    SendDestroyTree(hwnd);
    FreeTree(hwnd);
    return TRUE;
}

BOOL IsWindow(HWND hwnd) { return Get(hwnd) != nullptr; }

LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (!proc) return 0;
    if (!Get(hwnd)) return 0;
    return proc(hwnd, msg, wp, lp);
}

LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) { return Deliver(hwnd, msg, wp, lp); }

// --- Properties ----------------------------------------------------------------

INT_PTR GetWindowLongPtr(HWND hwnd, int index) {
    Window* w = Get(hwnd);
    if (!w) return 0;
    switch (index) {
    case GWL_STYLE: return static_cast<INT_PTR>(w->style);
    case GWL_EXSTYLE: return static_cast<INT_PTR>(w->exStyle);
    case GWL_ID: return static_cast<INT_PTR>(w->id);
    case GWLP_WNDPROC: return reinterpret_cast<INT_PTR>(w->proc);
    case GWLP_USERDATA: return w->userData;
    default: break;
    }
    if (!w->dlg) return 0;
    switch (index) {
    case DWLP_MSGRESULT: return w->dlg->msgResult;
    case DWLP_DLGPROC: return reinterpret_cast<INT_PTR>(w->dlg->proc);
    case DWLP_USER: return w->dlg->user;
    default: return 0;
    }
}

INT_PTR SetWindowLongPtr(HWND hwnd, int index, INT_PTR value) {
    Window* w = Get(hwnd);
    if (!w) return 0;
    INT_PTR old = GetWindowLongPtr(hwnd, index);
    switch (index) {
    case GWL_STYLE: {
        DWORD keepVisible = w->style & WS_VISIBLE;
        w->style = (static_cast<DWORD>(value) & ~WS_VISIBLE) | keepVisible;
        if (static_cast<DWORD>(old) != w->style)
            if (WindowObserver* o = GetWindowObserver()) o->StateChanged(hwnd);
        return old;
    }
    case GWL_EXSTYLE: w->exStyle = static_cast<DWORD>(value); return old;
    case GWL_ID: w->id = static_cast<UINT>(value); return old;
    case GWLP_WNDPROC:
        if (value) w->proc = reinterpret_cast<WNDPROC>(value);
        return old;
    case GWLP_USERDATA: w->userData = value; return old;
    default: break;
    }
    if (!w->dlg) return 0;
    switch (index) {
    case DWLP_MSGRESULT: w->dlg->msgResult = value; break;
    case DWLP_DLGPROC: w->dlg->proc = reinterpret_cast<DLGPROC>(value); break;
    case DWLP_USER: w->dlg->user = value; break;
    default: break;
    }
    return old;
}

HWND GetParent(HWND hwnd) {
    Window* w = Get(hwnd);
    if (!w) return nullptr;
    if (w->IsChild()) return w->parent;
    return (w->style & WS_POPUP) ? w->owner : nullptr;
}

HWND GetAncestor(HWND hwnd, UINT flags) {
    Window* w = Get(hwnd);
    if (!w) return nullptr;
    switch (flags) {
    case GA_PARENT: return w->IsChild() ? w->parent : nullptr;
    case GA_ROOT: return TopOf(w)->handle;
    case GA_ROOTOWNER: {
        Window* t = TopOf(w);
        while (Window* o = Get(t->owner)) t = o;
        return t->handle;
    }
    default: return nullptr;
    }
}

HWND GetWindow(HWND hwnd, UINT cmd) {
    Window* w = Get(hwnd);
    if (!w) return nullptr;
    if (cmd == GW_CHILD) return w->children.empty() ? nullptr : w->children.front();
    if (cmd == GW_OWNER) return w->IsChild() ? nullptr : w->owner;
    const std::vector<HWND>* list = &T().topLevels;
    if (w->IsChild()) {
        Window* p = Get(w->parent);
        if (!p) return nullptr;
        list = &p->children;
    }
    auto it = std::find(list->begin(), list->end(), hwnd);
    if (it == list->end()) return nullptr;
    switch (cmd) {
    case GW_HWNDFIRST: return list->front();
    case GW_HWNDLAST: return list->back();
    case GW_HWNDNEXT: return (it + 1 == list->end()) ? nullptr : *(it + 1);
    case GW_HWNDPREV: return it == list->begin() ? nullptr : *(it - 1);
    default: return nullptr;
    }
}

HWND GetDlgItem(HWND dlg, int id) {
    Window* w = Get(dlg);
    if (!w) return nullptr;
    for (HWND c : w->children) {
        Window* cw = Get(c);
        if (cw && (cw->id & 0xFFFF) == (static_cast<UINT>(id) & 0xFFFF)) return c;
    }
    return nullptr;
}

int GetDlgCtrlID(HWND hwnd) {
    Window* w = Get(hwnd);
    return w && w->IsChild() ? static_cast<int>(w->id) : 0;
}

BOOL IsChild(HWND parent, HWND hwnd) {
    Window* w = Get(hwnd);
    while (w && w->IsChild()) {
        if (w->parent == parent) return TRUE;
        w = Get(w->parent);
    }
    return FALSE;
}

BOOL SetWindowText(HWND hwnd, const char* text) {
    if (!Get(hwnd)) return FALSE;
    return Deliver(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : "")) ? TRUE : FALSE;
}

std::string GetWindowTextString(HWND hwnd) {
    if (!Get(hwnd)) return {};
    LRESULT len = Deliver(hwnd, WM_GETTEXTLENGTH, 0, 0);
    if (len <= 0) return {};
    std::string buf(static_cast<std::size_t>(len) + 1, '\0');
    LRESULT got = Deliver(hwnd, WM_GETTEXT, buf.size(), reinterpret_cast<LPARAM>(buf.data()));
    buf.resize(static_cast<std::size_t>(std::clamp<LRESULT>(got, 0, len)));
    return buf;
}

int GetWindowText(HWND hwnd, char* buf, int max) {
    if (!buf || max <= 0) return 0;
    buf[0] = '\0';
    if (!Get(hwnd)) return 0;
    return static_cast<int>(Deliver(hwnd, WM_GETTEXT, static_cast<WPARAM>(max), reinterpret_cast<LPARAM>(buf)));
}

int GetWindowTextLength(HWND hwnd) { return static_cast<int>(Deliver(hwnd, WM_GETTEXTLENGTH, 0, 0)); }

BOOL SetDlgItemText(HWND dlg, int id, const char* text) { return SetWindowText(GetDlgItem(dlg, id), text); }

// --- Showing, enabling, moving ------------------------------------------------

namespace {

void NotifyVisibility(HWND hwnd) {
    if (WindowObserver* o = GetWindowObserver()) o->VisibilityChanged(hwnd);
}

host::SurfaceKind KindOf(Window* w) {
    if (w->kind == WindowKind::Menu) return host::SurfaceKind::Menu;
    if (IsMessageBox(w->handle)) return host::SurfaceKind::Popup;
    HWND main = GetMainWindow();
    if (main == w->handle || (!main && !w->owner)) return host::SurfaceKind::Main;
    return host::SurfaceKind::Dialog;
}

void EnsureSurface(Window* w) {
    if (w->top->surface) return;
    host::SurfaceDesc d;
    d.x = w->rect.left;
    d.y = w->rect.top;
    d.width = w->rect.right - w->rect.left;
    d.height = w->rect.bottom - w->rect.top;
    d.kind = KindOf(w);
    d.title = w->text;
    if (Window* o = Get(w->owner); o && o->top) d.owner = o->top->surface;
    d.modal = IsMessageBox(w->handle) || (w->dlg && w->dlg->modal);
    w->top->surface = Host().CreateSurface(d);
    UpdateHostDragArea(w);
    HICON icon = w->iconBig ? w->iconBig : w->iconSmall;
    if (icon) {
        int iw = 0, ih = 0;
        const std::uint32_t* px = nullptr;
        if (GetIconSize(icon, false, &iw, &ih, &px) && px) Host().SetIcon(w->top->surface, iw, ih, px);
    }
}

}  // namespace

BOOL ShowWindow(HWND hwnd, int cmd) {
    Window* w = Get(hwnd);
    if (!w) return FALSE;
    bool was = (w->style & WS_VISIBLE) != 0;
    bool show = cmd != SW_HIDE;
    if (!w->IsChild()) {
        if (cmd == SW_MINIMIZE || cmd == SW_SHOWMINIMIZED) {
            if (w->top->surface) Host().Minimize(w->top->surface);
            return was;
        }
        if (show == was) {
            if (show && cmd != SW_SHOWNA) ActivateTopLevel(hwnd, false);
            return was;
        }
        Deliver(hwnd, WM_SHOWWINDOW, show, 0);
        if (!(w = Get(hwnd))) return was;
        if (show) {
            w->style |= WS_VISIBLE;
            NotifyVisibility(hwnd);
            if (!(w = Get(hwnd))) return was;
            EnsureSurface(w);
            BringTopLevelToFront(hwnd);
            w->top->frameDirty = true;
            InvalidateWindow(w, nullptr, true, true);
            bool activate = cmd != SW_SHOWNA && !ClassIs(w, "#32768") && !(w->style & WS_DISABLED);
            PaintNow(w);  // the first frame is ready before the window appears
            if (!(w = Get(hwnd))) return was;
            PresentAll();
            Host().Show(w->top->surface, true, activate);
            if (activate) ActivateTopLevel(hwnd, false);
        } else {
            w->style &= ~WS_VISIBLE;
            NotifyVisibility(hwnd);
            if (!(w = Get(hwnd))) return was;
            if (w->top->surface) Host().Show(w->top->surface, false, false);
            if (w->top->active) {
                // Activation passes to the owner, else to the next visible window.
                HWND next = nullptr;
                Window* o = Get(w->owner);
                if (o && (o->style & WS_VISIBLE) && !(o->style & WS_DISABLED)) next = o->handle;
                if (!next) {
                    for (HWND t2 : T().topLevels) {
                        Window* c = Get(t2);
                        if (c && t2 != hwnd && (c->style & WS_VISIBLE) && !(c->style & WS_DISABLED) &&
                            !ClassIs(c, "#32768")) {
                            next = t2;
                            break;
                        }
                    }
                }
                ActivateTopLevel(next, false);
            }
            // The host's keyboard focus goes back to the active window (a menu
            // or box that took it is gone).
            if (Window* a = Get(GetActiveWindow()); a && a->top->surface && (a->style & WS_VISIBLE))
                Host().Raise(a->top->surface);
        }
        return was;
    }
    if (show == was) return was;
    Deliver(hwnd, WM_SHOWWINDOW, show, 0);
    if (!(w = Get(hwnd))) return was;
    if (show) {
        w->style |= WS_VISIBLE;
        InvalidateParentArea(w);
        InvalidateWindow(w, nullptr, true, true);
    } else {
        InvalidateParentArea(w);
        w->style &= ~WS_VISIBLE;
    }
    NotifyVisibility(hwnd);
    return was;
}

BOOL IsWindowVisible(HWND hwnd) {
    Window* w = Get(hwnd);
    return w && IsVisibleChain(w) ? TRUE : FALSE;
}

BOOL EnableWindow(HWND hwnd, BOOL enable) {
    Window* w = Get(hwnd);
    if (!w) return FALSE;
    bool wasDisabled = (w->style & WS_DISABLED) != 0;
    if (wasDisabled == !enable) return wasDisabled;
    if (enable) {
        w->style &= ~WS_DISABLED;
    } else {
        OnWindowDisabled(w);
        if (!(w = Get(hwnd))) return wasDisabled;
        w->style |= WS_DISABLED;
    }
    Deliver(hwnd, WM_ENABLE, enable ? TRUE : FALSE, 0);
    if (Get(hwnd))
        if (WindowObserver* o = GetWindowObserver()) o->StateChanged(hwnd);
    if ((w = Get(hwnd)) && !w->IsChild()) {
        w->top->frameDirty = true;
        InvalidateNonClient(w);
        UpdateHostDragArea(w);  // at once: the caption of a disabled window drags nothing
    }
    return wasDisabled;
}

BOOL IsWindowEnabled(HWND hwnd) {
    Window* w = Get(hwnd);
    return w && !(w->style & WS_DISABLED) ? TRUE : FALSE;
}

BOOL IsIconic(HWND hwnd) {
    Window* w = Get(hwnd);
    return w && (w->style & WS_MINIMIZE) ? TRUE : FALSE;
}

BOOL SetWindowPos(HWND hwnd, HWND after, int x, int y, int cx, int cy, UINT flags) {
    Window* w = Get(hwnd);
    if (!w) return FALSE;
    RECT r = w->rect;
    if (!(flags & SWP_NOMOVE)) r = Offset(r, x - r.left, y - r.top);
    if (!(flags & SWP_NOSIZE)) {
        r.right = r.left + std::max(0, cx);
        r.bottom = r.top + std::max(0, cy);
    }
    if (!(flags & SWP_NOZORDER) && w->IsChild()) {
        if (Window* p = Get(w->parent)) {
            auto& v = p->children;
            RemoveFrom(v, hwnd);
            if (after == HWND_TOP) v.insert(v.begin(), hwnd);
            else if (after == HWND_BOTTOM) v.push_back(hwnd);
            else {
                auto it = std::find(v.begin(), v.end(), after);
                v.insert(it == v.end() ? v.end() : it + 1, hwnd);
            }
            if (w->style & WS_VISIBLE) InvalidateParentArea(w);
        }
    }
    bool changed = r.left != w->rect.left || r.top != w->rect.top || r.right != w->rect.right ||
                   r.bottom != w->rect.bottom;
    if (changed) {
        if (!w->IsChild()) {
            SetTopLevelBounds(w, r, false);
            if ((w = Get(hwnd))) {
                w->top->frameDirty = true;
                InvalidateWindow(w, nullptr, true, true);
            }
        } else {
            bool sized = (r.right - r.left) != (w->rect.right - w->rect.left) ||
                         (r.bottom - r.top) != (w->rect.bottom - w->rect.top);
            bool moved = r.left != w->rect.left || r.top != w->rect.top;
            if (w->style & WS_VISIBLE) InvalidateParentArea(w);
            w->rect = r;
            if (w->style & WS_VISIBLE) {
                InvalidateParentArea(w);
                InvalidateWindow(w, nullptr, true, true);
            }
            RECT in = NonClientInsets(w);
            if (moved) Deliver(hwnd, WM_MOVE, 0, MAKELPARAM(r.left + in.left, r.top + in.top));
            if (sized && (w = Get(hwnd))) {
                RECT c = ClientRectOf(w);
                Deliver(hwnd, WM_SIZE, 0, MAKELPARAM(c.right, c.bottom));
            }
        }
    }
    if (!Get(hwnd)) return TRUE;
    if (flags & SWP_SHOWWINDOW) ShowWindow(hwnd, (flags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
    if (flags & SWP_HIDEWINDOW) ShowWindow(hwnd, SW_HIDE);
    if ((flags & SWP_FRAMECHANGED) && (w = Get(hwnd))) {
        if (w->top) w->top->frameDirty = true;
        InvalidateNonClient(w);
        InvalidateWindow(w, nullptr, true, true);
    }
    return TRUE;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int cx, int cy, BOOL repaint) {
    return SetWindowPos(hwnd, nullptr, x, y, cx, cy, SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

BOOL GetClientRect(HWND hwnd, RECT* r) {
    Window* w = Get(hwnd);
    if (!w || !r) return FALSE;
    *r = ClientRectOf(w);
    return TRUE;
}

BOOL GetWindowRect(HWND hwnd, RECT* r) {
    Window* w = Get(hwnd);
    if (!w || !r) return FALSE;
    if (!w->IsChild()) {
        *r = w->rect;
        return TRUE;
    }
    Window* p = Get(w->parent);
    POINT o = p ? ClientOriginOnScreen(p) : POINT{};
    *r = Offset(w->rect, o.x, o.y);
    return TRUE;
}

BOOL ClientToScreen(HWND hwnd, POINT* pt) {
    Window* w = Get(hwnd);
    if (!w || !pt) return FALSE;
    POINT o = ClientOriginOnScreen(w);
    pt->x += o.x;
    pt->y += o.y;
    return TRUE;
}

BOOL ScreenToClient(HWND hwnd, POINT* pt) {
    Window* w = Get(hwnd);
    if (!w || !pt) return FALSE;
    POINT o = ClientOriginOnScreen(w);
    pt->x -= o.x;
    pt->y -= o.y;
    return TRUE;
}

int MapWindowPoints(HWND from, HWND to, POINT* pts, UINT count) {
    POINT of{}, ot{};
    if (from) {
        Window* w = Get(from);
        if (!w) return 0;
        of = ClientOriginOnScreen(w);
    }
    if (to) {
        Window* w = Get(to);
        if (!w) return 0;
        ot = ClientOriginOnScreen(w);
    }
    int dx = of.x - ot.x, dy = of.y - ot.y;
    for (UINT i = 0; pts && i < count; ++i) {
        pts[i].x += dx;
        pts[i].y += dy;
    }
    return static_cast<int>(MAKELPARAM(dx, dy));
}

BOOL SystemParametersInfoWorkArea(RECT* r) {
    if (!r) return FALSE;
    InitPlatform();
    *r = Host().WorkArea();
    return TRUE;
}

HICON LoadIcon(HINSTANCE, unsigned id) {
    // Shared icons, as the classic LoadIcon: loaded once, never destroyed.
    // Never destroyed, so the icons stay reachable to the end.
    static auto* cache = new std::map<unsigned, HICON>;
    auto it = cache->find(id & 0xFFFF);
    if (it != cache->end()) return it->second;
    HICON icon = LoadIconResource(id);
    if (icon) (*cache)[id & 0xFFFF] = icon;
    return icon;
}

// --- Default window procedure ---------------------------------------------------

namespace {

LRESULT DefCtlColor(UINT msg, WPARAM wp) {
    HDC hdc = reinterpret_cast<HDC>(wp);
    if (msg == WM_CTLCOLOREDIT || msg == WM_CTLCOLORLISTBOX) {
        SetTextColor(hdc, GetSysColor(COLOR_WINDOWTEXT));
        SetBkColor(hdc, GetSysColor(COLOR_WINDOW));
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
    }
    SetTextColor(hdc, GetSysColor(COLOR_WINDOWTEXT));
    SetBkColor(hdc, GetSysColor(COLOR_BTNFACE));
    return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
}

HBRUSH ClassBrush(const Window* w) {
    HBRUSH b = w->cls ? w->cls->background : nullptr;
    auto v = reinterpret_cast<std::uintptr_t>(b);
    if (v == 0) return nullptr;
    if (v <= 64) return GetSysColorBrush(static_cast<int>(v) - 1);
    return b;
}

LRESULT DefSysCommand(HWND hwnd, WPARAM wp, LPARAM lp) {
    Window* w = Get(hwnd);
    if (!w) return 0;
    Window* top = TopOf(w);
    switch (wp & 0xFFF0) {
    case SC_CLOSE:
        if (top->top && top->top->sysMenu && !IsMenuItemEnabled(top->top->sysMenu, SC_CLOSE)) return 0;
        Deliver(hwnd, WM_CLOSE, 0, 0);
        return 0;
    case SC_KEYMENU:
    case SC_MOUSEMENU_INTERNAL: {
        RECT ir = IconRect(top);
        OpenSystemMenu(top->handle, top->rect.left + ir.left, top->rect.top + CaptionRect(top).bottom);
        return 0;
    }
    case SC_MOVE:
        // Where no person can press keys, there is nothing to move with.
        if (Host().CanWaitForInput()) MoveWithKeyboard(top->handle);
        return 0;
    case SC_MINIMIZE:
        if (top->top && top->top->surface) Host().Minimize(top->top->surface);
        return 0;
    default:
        (void)lp;
        return 0;
    }
}

}  // namespace

LRESULT DefWindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    Window* w = Get(hwnd);
    if (!w) return 0;
    switch (msg) {
    case WM_NCCREATE: {
        auto* cs = reinterpret_cast<const CREATESTRUCT*>(lp);
        if (cs && cs->lpszName) w->text = cs->lpszName;
        return TRUE;
    }
    case WM_SETTEXT: {
        const char* s = reinterpret_cast<const char*>(lp);
        w->text = s ? s : "";
        if (w->top) {
            w->top->frameDirty = true;
            InvalidateNonClient(w);
            if (w->top->surface) Host().SetTitle(w->top->surface, w->text);
        }
        if (WindowObserver* o = GetWindowObserver()) o->TextChanged(hwnd);
        return TRUE;
    }
    case WM_GETTEXT: {
        char* buf = reinterpret_cast<char*>(lp);
        if (!buf || wp == 0) return 0;
        std::size_t n = std::min<std::size_t>(w->text.size(), wp - 1);
        // Never cut a UTF-8 sequence in half.
        while (n > 0 && n < w->text.size() && (static_cast<unsigned char>(w->text[n]) & 0xC0) == 0x80) --n;
        std::memcpy(buf, w->text.data(), n);
        buf[n] = '\0';
        return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(w->text.size());
    case WM_PAINT: {
        PAINTSTRUCT ps;
        BeginPaint(hwnd, &ps);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_ERASEBKGND: {
        HBRUSH b = ClassBrush(w);
        if (!b) return 0;
        RECT rc = ClientRectOf(w);
        FillRect(reinterpret_cast<HDC>(wp), &rc, b);
        return 1;
    }
    case WM_CLOSE: DestroyWindow(hwnd); return 0;
    case WM_CTLCOLORMSGBOX: case WM_CTLCOLOREDIT: case WM_CTLCOLORLISTBOX: case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG: case WM_CTLCOLORSCROLLBAR: case WM_CTLCOLORSTATIC:
        return DefCtlColor(msg, wp);
    case WM_CANCELMODE:
        if (GetCapture() == hwnd) ReleaseCapture();
        return 0;
    case WM_SYSCOMMAND: return DefSysCommand(hwnd, wp, lp);
    case WM_SYSKEYDOWN:
        if (w->IsChild()) return Deliver(w->parent, msg, wp, lp);
        if (static_cast<int>(wp) == VK_F4 && ModifierDown(VK_MENU)) Deliver(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
        return 0;
    case WM_SYSCHAR:
        if (w->IsChild()) return Deliver(w->parent, msg, wp, lp);
        if (wp == ' ') Deliver(hwnd, WM_SYSCOMMAND, SC_KEYMENU, ' ');
        return 0;
    case WM_SYSKEYUP: case WM_MOUSEWHEEL:
        if (w->IsChild()) return Deliver(w->parent, msg, wp, lp);
        return 0;
    case WM_SETICON: {
        HICON old = wp == ICON_BIG ? w->iconBig : w->iconSmall;
        (wp == ICON_BIG ? w->iconBig : w->iconSmall) = reinterpret_cast<HICON>(lp);
        if (w->top) {
            w->top->frameDirty = true;
            InvalidateNonClient(w);
            HICON big = w->iconBig ? w->iconBig : w->iconSmall;
            int iw = 0, ih = 0;
            const std::uint32_t* px = nullptr;
            if (w->top->surface && big && GetIconSize(big, false, &iw, &ih, &px) && px)
                Host().SetIcon(w->top->surface, iw, ih, px);
        }
        return reinterpret_cast<LRESULT>(old);
    }
    case WM_GETICON: return reinterpret_cast<LRESULT>(wp == ICON_BIG ? w->iconBig : w->iconSmall);
    case WM_NCHITTEST: {
        POINT p{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
        RECT wr;
        GetWindowRect(hwnd, &wr);
        if (!Contains(wr, p)) return HTNOWHERE;
        if (!w->IsChild()) return FrameHitTest(w, POINT{p.x - wr.left, p.y - wr.top});
        POINT o = ClientOriginOnScreen(w);
        RECT c = ClientRectOf(w);
        return Contains(c, POINT{p.x - o.x, p.y - o.y}) ? HTCLIENT : HTBORDER;
    }
    case WM_NCLBUTTONDOWN:
        if (wp == HTCLOSE) TrackCloseBox(hwnd);
        else if (wp == HTSYSMENU) Deliver(hwnd, WM_SYSCOMMAND, SC_MOUSEMENU_INTERNAL, lp);
        return 0;
    case WM_NCRBUTTONUP:
        if (wp == HTCAPTION || wp == HTSYSMENU) OpenSystemMenu(hwnd, GET_X_LPARAM(lp), GET_Y_LPARAM(lp));
        return 0;
    case WM_ACTIVATE:
        if (LOWORD(wp) != WA_INACTIVE) {
            HWND f = GetFocus();
            if (!f || (f != hwnd && !IsChild(hwnd, f))) {
                HWND saved = w->top ? w->top->lastFocus : nullptr;
                SetFocus(IsChild(hwnd, saved) ? saved : hwnd);
            }
        }
        return 0;
    case WM_MOUSEACTIVATE: return 1;
    case WM_NCACTIVATE: return TRUE;
    case WM_QUERYDRAGICON: return 0;
    default: return 0;
    }
}
