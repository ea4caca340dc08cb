// The window tree: handles, classes, the links between windows, message
// delivery and the properties a window keeps.
#include <cctype>

#include "platform/window/observer.h"
#include "platform/window/context.h"

namespace win {
namespace {

// Resolves window handles, keeps the class table and walks the links between parents, owners and
// siblings, all on the shared state behind Tree(). The public functions take handles and look them
// up through Get, which gives null for a window that no longer exists, so they fail quietly with
// 0, null or FALSE. Messages sent synchronously run through Deliver, and window text is read and
// set by message too, so a control's procedure can keep its own text.
std::string Upper(const char* s) {
    std::string r = s ? s : "";
    for (char& c : r) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return r;
}

}  // namespace

Window* Get(HWND h) { return Tree().windows.Find(FromHandle(h)); }

// Climbs parent links to the first window that is not a child. Owners are not followed.
Window* TopOf(Window* w) {
    while (w && w->IsChild()) w = Get(w->parent);
    return w;
}

const WindowClass* FindClass(const std::string& name) {
    // RegisterClass stores its keys in upper case, so "Button" and "BUTTON" find the same entry.
    auto it = Tree().classes.find(Upper(name.c_str()));
    return it == Tree().classes.end() ? nullptr : &it->second;
}

std::vector<HWND>& TopLevels() { return Tree().topLevels; }

// The front of the list is the top of the order. With A, B, C, raising C gives C, A, B; a handle
// not in the list, such as a child's, changes nothing.
void BringTopLevelToFront(HWND h) {
    auto& v = Tree().topLevels;
    auto it = std::find(v.begin(), v.end(), h);
    if (it == v.end() || it == v.begin()) return;
    v.erase(it);
    v.insert(v.begin(), h);
}

// True only if the window and each ancestor up to its top-level window have WS_VISIBLE. An owner's
// visibility does not count, and a null window is not visible.
bool IsVisibleChain(Window* w) {
    while (w) {
        if (!(w->style & WS_VISIBLE)) return false;
        if (!w->IsChild()) return true;
        w = Get(w->parent);
    }
    return false;
}

// Compares exactly against the stored upper-case name: "EDIT" can match, "Edit" never does.
bool ClassIs(const Window* w, const char* upperName) {
    return w && w->cls && w->cls->name == upperName;
}

LRESULT Deliver(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    Window* w = Get(h);
    if (!w || !w->proc) return 0;
    WNDPROC proc = w->proc;
    if (Tree().hook) Tree().hook(h, msg, wp, lp);
    // Counts nested deliveries: a procedure that sends another message raises it to 2.
    // CollectGarbage does nothing until it is back at 0.
    ++Tree().deliverDepth;
    LRESULT r = proc(h, msg, wp, lp);
    --Tree().deliverDepth;
    // A check changes no style: tell the observer here, whoever sent it.
    if (msg == BM_SETCHECK && Get(h))
        if (WindowObserver* o = GetWindowObserver()) o->StateChanged(h);
    return r;
}

void CollectGarbage() {
    if (Tree().deliverDepth == 0) Tree().graveyard.clear();
}

// There is one hook for all windows; setting another replaces it. It runs before the window's
// procedure.
void SetMessageHook(MessageHook hook) { Tree().hook = hook; }

ControlData* GetControlData(HWND hwnd) {
    Window* w = Get(hwnd);
    return w ? w->control.get() : nullptr;
}

// Takes ownership and destroys the data held before, so earlier pointers from GetControlData
// become invalid. Null clears the slot; for a window that is gone, the new data is freed and null
// returned.
ControlData* SetControlData(HWND hwnd, std::unique_ptr<ControlData> data) {
    Window* w = Get(hwnd);
    if (!w) return nullptr;
    w->control = std::move(data);
    return w->control.get();
}

}  // namespace win

using namespace win;

// --- Classes -------------------------------------------------------------------

BOOL RegisterClass(const WNDCLASS* wc) {
    if (!wc || !wc->lpszClassName || !wc->lpfnWndProc) return FALSE;
    std::string key = Upper(wc->lpszClassName);
    auto& classes = Tree().classes;
    // Re-registration replaces the procedure (tests register fixtures repeatedly).
    WindowClass& c = classes[key];
    // The key doubles as the name, so GetClassNameOf reports upper case however the class was
    // spelled. Windows keep a procedure of their own, which this does not change.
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

void SetMainWindow(HWND hwnd) { Tree().mainWindow = Get(hwnd) ? hwnd : nullptr; }
// Checked again on reading, because the window may have been destroyed since it was set.
HWND GetMainWindow() { return Get(Tree().mainWindow) ? Tree().mainWindow : nullptr; }

BOOL IsWindow(HWND hwnd) { return Get(hwnd) != nullptr; }

// Calls the procedure directly, without the hook, the depth count or the BM_SETCHECK report that
// Deliver adds.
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
    // The remaining indexes exist for dialogs alone; other windows answer 0.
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
        // WS_VISIBLE cannot be changed here: writing 0x40000000 to a window with 0x50000000 leaves
        // 0x50000000, and the observer is not told because nothing changed.
        DWORD keepVisible = w->style & WS_VISIBLE;
        w->style = (static_cast<DWORD>(value) & ~WS_VISIBLE) | keepVisible;
        if (static_cast<DWORD>(old) != w->style)
            if (WindowObserver* o = GetWindowObserver()) o->StateChanged(hwnd);
        return old;
    }
    case GWL_EXSTYLE: w->exStyle = static_cast<DWORD>(value); return old;
    case GWL_ID: w->id = static_cast<UINT>(value); return old;
    case GWLP_WNDPROC:
        // A null procedure is ignored, so the window keeps one that Deliver can call.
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
    // An owner counts as parent only for WS_POPUP windows; GetWindow with GW_OWNER reports it for
    // any window that is not a child.
    return (w->style & WS_POPUP) ? w->owner : nullptr;
}

HWND GetAncestor(HWND hwnd, UINT flags) {
    Window* w = Get(hwnd);
    if (!w) return nullptr;
    switch (flags) {
    case GA_PARENT: return w->IsChild() ? w->parent : nullptr;
    case GA_ROOT: return TopOf(w)->handle;
    // Goes on through the owners: a message box owned by a dialog that the main window owns gives
    // the main window.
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
    const std::vector<HWND>* list = &Tree().topLevels;
    if (w->IsChild()) {
        Window* p = Get(w->parent);
        if (!p) return nullptr;
        list = &p->children;
    }
    auto it = std::find(list->begin(), list->end(), hwnd);
    // Having found hwnd also proves the list is not empty, which front() and back() below rely on.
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
        // Only the low 16 bits count, so an id of -1 matches a control created with 0xFFFF. Among
        // direct children with equal ids the first in order wins.
        if (cw && (cw->id & 0xFFFF) == (static_cast<UINT>(id) & 0xFFFF)) return c;
    }
    return nullptr;
}

int GetDlgCtrlID(HWND hwnd) {
    Window* w = Get(hwnd);
    return w && w->IsChild() ? static_cast<int>(w->id) : 0;
}

// Matches at any depth, but a window is not its own child, and the walk ends at the top-level
// window.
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
    // One byte more than the length, for the terminator WM_GETTEXT writes.
    std::string buf(static_cast<std::size_t>(len) + 1, '\0');
    LRESULT got = Deliver(hwnd, WM_GETTEXT, buf.size(), reinterpret_cast<LPARAM>(buf.data()));
    // The procedure's count is not taken on trust: with len 5, a reply of 3 keeps 3 bytes and a
    // reply of 9 keeps 5.
    buf.resize(static_cast<std::size_t>(std::clamp<LRESULT>(got, 0, len)));
    return buf;
}

int GetWindowText(HWND hwnd, char* buf, int max) {
    if (!buf || max <= 0) return 0;
    // Terminated first, so a stale handle leaves the caller an empty string.
    buf[0] = '\0';
    if (!Get(hwnd)) return 0;
    return static_cast<int>(Deliver(hwnd, WM_GETTEXT, static_cast<WPARAM>(max), reinterpret_cast<LPARAM>(buf)));
}

int GetWindowTextLength(HWND hwnd) { return static_cast<int>(Deliver(hwnd, WM_GETTEXTLENGTH, 0, 0)); }

// With no such control GetDlgItem gives null, and SetWindowText returns FALSE.
BOOL SetDlgItemText(HWND dlg, int id, const char* text) { return SetWindowText(GetDlgItem(dlg, id), text); }

