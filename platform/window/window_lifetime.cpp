// Creating and destroying windows: the handle and the links in the tree,
// the creation messages, and the destruction of a window with what it owns.
#include "platform/draw/gdi.h"
#include "platform/window/observer.h"
#include "platform/window/context.h"

namespace win {
namespace {

void RemoveFrom(std::vector<HWND>& v, HWND h) { std::erase(v, h); }

// A new window of class `cls` with its handle, linked into the tree: a
// child at the bottom of its parent's children, a top-level window with its
// backing bitmap at the top of the z-order.
Window* AddWindow(const WindowClass* cls, DWORD exStyle, DWORD style, RECT rect, Window* parent, HMENU menuOrId) {
    auto& tree = Tree();
    auto owned = std::make_unique<Window>();
    Window* w = owned.get();
    const HWND h = ToHandle(tree.windows.Add(std::move(owned)));
    w->handle = h;
    w->cls = cls;
    w->proc = cls->proc;
    w->style = style & ~WS_VISIBLE;
    w->exStyle = exStyle;
    w->rect = rect;
    if (style & WS_CHILD) {
        w->parent = parent->handle;
        w->id = static_cast<UINT>(reinterpret_cast<std::uintptr_t>(menuOrId));
        parent->children.push_back(h);
    } else {
        Window* ow = TopOf(parent);
        w->owner = ow ? ow->handle : nullptr;
        w->top = std::make_unique<TopLevel>();
        w->top->width = std::max<int>(1, rect.right - rect.left);
        w->top->height = std::max<int>(1, rect.bottom - rect.top);
        w->top->backing = CreateBitmap32(w->top->width, w->top->height, nullptr);
        tree.topLevels.insert(tree.topLevels.begin(), h);
    }
    if (cls->name == WC_DIALOG) w->dlg = TakePendingDialogData();
    return w;
}

// WM_NCCREATE, WM_CREATE, then the first WM_SIZE and WM_MOVE. False when
// the window refused to be created or is gone.
bool SendCreationMessages(HWND h, CREATESTRUCT& cs, bool child) {
    if (!Deliver(h, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
        ::DestroyWindow(h);
        return false;
    }
    if (!Get(h)) return false;
    if (Deliver(h, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        ::DestroyWindow(h);
        return false;
    }
    Window* w = Get(h);
    if (!w) return false;
    const RECT c = ClientRectOf(w);
    Deliver(h, WM_SIZE, 0, MAKELPARAM(c.right, c.bottom));
    if (!(w = Get(h))) return false;
    const POINT o = child ? POINT{w->rect.left + NonClientInsets(w).left, w->rect.top + NonClientInsets(w).top}
                                 : ClientOriginOnScreen(w);
    Deliver(h, WM_MOVE, 0, MAKELPARAM(o.x, o.y));
    return Get(h) != nullptr;
}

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

// What a top-level window alone holds: its system menu, host surface,
// backing bitmap, caption font and any icon made for it.
void ReleaseTopLevel(Window* w) {
    TopLevel& top = *w->top;
    if (top.sysMenu) DestroyMenuInternal(top.sysMenu);
    if (top.surface && HostIfAny()) HostIfAny()->DestroySurface(top.surface);
    if (top.backing) DeleteObject(top.backing);
    if (top.captionFont) DeleteObject(top.captionFont);
    if (top.ownedIcon) DestroyIcon(top.ownedIcon);
    w->top.reset();
}

// Children first, each after its WM_NCDESTROY; the window object itself
// waits in the graveyard until no message to it is in flight.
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
    if (w->top) ReleaseTopLevel(w);
    auto& tree = Tree();
    if (Window* p = Get(w->parent)) RemoveFrom(p->children, h);
    RemoveFrom(tree.topLevels, h);
    if (tree.mainWindow == h) tree.mainWindow = nullptr;
    tree.graveyard.push_back(tree.windows.Remove(FromHandle(h)));
}

// Owned windows go before their owner, as on the classic platform.
void DestroyOwnedWindows(HWND owner) {
    std::vector<HWND> owned;
    for (HWND t : Tree().topLevels) {
        Window* o = Get(t);
        if (o && o->owner == owner) owned.push_back(t);
    }
    for (HWND o : owned) ::DestroyWindow(o);
}

}  // namespace

void DestroyAllWindows() {
    auto& tree = Tree();
    // Owned windows go with their owners; destroy from the topmost down.
    while (!tree.topLevels.empty()) {
        HWND h = tree.topLevels.front();
        if (!::DestroyWindow(h)) RemoveFrom(tree.topLevels, h);
    }
    tree.graveyard.clear();
    tree.mainWindow = nullptr;
}

}  // namespace win

using namespace win;

CreateWindowHook SetCreateWindowHook(CreateWindowHook hook) {
    CreateWindowHook old = Tree().createHook;
    Tree().createHook = hook;
    return old;
}

HWND CreateWindowEx(DWORD exStyle, const char* className, const char* windowName, DWORD style,
                    int x, int y, int cx, int cy, HWND parent, HMENU menuOrId, HINSTANCE,
                    void* param) {
    InitPlatform();
    const WindowClass* cls = FindClass(className ? className : "");
    if (!cls) return nullptr;
    Window* pw = Get(parent);
    if ((style & WS_CHILD) && !pw) return nullptr;
    cx = std::max(0, cx);
    cy = std::max(0, cy);
    const HWND h = AddWindow(cls, exStyle, style, RECT{x, y, x + cx, y + cy}, pw, menuOrId)->handle;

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
    if (Tree().createHook) Tree().createHook(h, &cs);
    if (!Get(h)) return nullptr;
    if (!SendCreationMessages(h, cs, (style & WS_CHILD) != 0)) return nullptr;
    if (WindowObserver* o = GetWindowObserver()) o->WindowCreated(h);
    if (style & WS_VISIBLE) ShowWindow(h, SW_SHOW);
    return Get(h) ? h : nullptr;
}

BOOL DestroyWindow(HWND hwnd) {
    Window* w = Get(hwnd);
    if (!w || w->destroying) return FALSE;
    w->destroying = true;
    const bool top = !w->IsChild();
    if (top) {
        DestroyOwnedWindows(hwnd);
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
