// Menu objects: HMENU handles and their items, the system menu included.
// The window that shows a menu is popup_menu.cpp's.
#include <cstring>

#include "platform/window/context.h"

namespace win {
namespace {

// Menu handles are keys into the Menus() table, and calls here resolve them afresh through MenuOf,
// so a stale handle ends in a failure value instead of a bad pointer. FindItem serves the lookups
// by command or position. Its result points into the items vector, so it must not be used after an
// append or erase on that menu. A submenu hangs on its parent item by handle and is destroyed
// along with it. The system menu is built on first request and kept with the top-level window.
MenuItem* FindItem(Menu* m, UINT item, UINT flags) {
    if (!m) return nullptr;
    if (flags & MF_BYPOSITION) return item < m->items.size() ? &m->items[item] : nullptr;
    // The first match wins when ids repeat. Separators and submenu items hold id 0, so skipping
    // them keeps a search for command 0 from landing on one. Submenus are not searched.
    for (MenuItem& it : m->items)
        if (!(it.flags & MF_SEPARATOR) && !(it.flags & MF_POPUP) && it.id == item) return &it;
    return nullptr;
}

}  // namespace

Menu* MenuOf(HMENU h) { return Menus().Find(reinterpret_cast<std::uintptr_t>(h)); }

void DestroyMenuInternal(HMENU m) { ::DestroyMenu(m); }

bool IsMenuItemEnabled(HMENU m, UINT cmd) {
    MenuItem* it = FindItem(MenuOf(m), cmd, MF_BYCOMMAND);
    // A command that is not in the menu, or a bad menu handle, counts as enabled.
    return !it || !(it->flags & (MF_GRAYED | MF_DISABLED));
}

HMENU CreateSystemMenuFor(Window* w) {
    HMENU m = CreatePopupMenu();
    AppendMenu(m, MF_STRING, SC_MOVE, "&Move");
    if (w->style & WS_MINIMIZEBOX) AppendMenu(m, MF_STRING, SC_MINIMIZE, "Mi&nimize");
    if (w->style & WS_MAXIMIZEBOX) AppendMenu(m, MF_STRING, SC_MAXIMIZE, "Ma&ximize");
    AppendMenu(m, MF_SEPARATOR, 0, nullptr);
    AppendMenu(m, MF_STRING, SC_CLOSE, "&Close\tAlt+F4");
    return m;
}

}  // namespace win

using namespace win;

HMENU CreatePopupMenu() { return reinterpret_cast<HMENU>(Menus().Add(std::make_unique<Menu>())); }

BOOL DestroyMenu(HMENU menu) {
    // The menu leaves the table before its submenus are visited, so a submenu handle that leads
    // back here finds nothing and the recursion ends.
    std::unique_ptr<Menu> m = Menus().Remove(reinterpret_cast<std::uintptr_t>(menu));
    if (!m) return FALSE;
    for (const MenuItem& it : m->items)
        if (it.sub) DestroyMenu(it.sub);
    return TRUE;
}

BOOL AppendMenu(HMENU menu, UINT flags, UINT_PTR id, const char* text) {
    Menu* m = MenuOf(menu);
    if (!m) return FALSE;
    MenuItem it;
    it.flags = flags;
    // With MF_POPUP the id argument carries the submenu's handle. The parent owns that submenu
    // from now on.
    if (flags & MF_POPUP) it.sub = reinterpret_cast<HMENU>(id);
    else it.id = (flags & MF_SEPARATOR) ? 0 : id;
    if (!(flags & MF_SEPARATOR) && text) it.text = text;
    m->items.push_back(std::move(it));
    return TRUE;
}

UINT EnableMenuItem(HMENU menu, UINT item, UINT flags) {
    MenuItem* it = FindItem(MenuOf(menu), item, flags);
    if (!it) return static_cast<UINT>(-1);
    UINT old = it->flags & (MF_GRAYED | MF_DISABLED);
    // Only the two state bits are replaced. Passing neither of them enables the item.
    it->flags = (it->flags & ~(MF_GRAYED | MF_DISABLED)) | (flags & (MF_GRAYED | MF_DISABLED));
    return old;
}

BOOL DeleteMenu(HMENU menu, UINT item, UINT flags) {
    Menu* m = MenuOf(menu);
    MenuItem* it = FindItem(m, item, flags);
    if (!it) return FALSE;
    // The handle is copied first because the erase invalidates `it`.
    HMENU sub = it->sub;
    m->items.erase(m->items.begin() + (it - m->items.data()));
    if (sub) DestroyMenu(sub);
    return TRUE;
}

int GetMenuItemCount(HMENU menu) {
    Menu* m = MenuOf(menu);
    return m ? static_cast<int>(m->items.size()) : -1;
}

UINT GetMenuItemID(HMENU menu, int pos) {
    Menu* m = MenuOf(menu);
    if (!m || pos < 0 || pos >= static_cast<int>(m->items.size())) return static_cast<UINT>(-1);
    const MenuItem& it = m->items[static_cast<std::size_t>(pos)];
    if (it.flags & MF_POPUP) return static_cast<UINT>(-1);
    return static_cast<UINT>(it.id);
}

int GetMenuString(HMENU menu, UINT item, char* buf, int max, UINT flags) {
    MenuItem* it = FindItem(MenuOf(menu), item, flags);
    if (!it) return 0;
    if (!buf || max <= 0) return static_cast<int>(it->text.size());
    // One byte is kept for the terminator: a text of 5 with max 4 copies 3 characters and returns
    // 3.
    int n = std::min(static_cast<int>(it->text.size()), max - 1);
    std::memcpy(buf, it->text.data(), static_cast<std::size_t>(n));
    buf[n] = '\0';
    return n;
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags) {
    MenuItem* it = FindItem(MenuOf(menu), item, flags);
    return it ? it->flags : static_cast<UINT>(-1);
}

HMENU GetSystemMenu(HWND hwnd, BOOL revert) {
    Window* w = Get(hwnd);
    if (!w || !w->top || !(w->style & WS_SYSMENU)) return nullptr;
    if (revert) {
        if (w->top->sysMenu) DestroyMenu(w->top->sysMenu);
        w->top->sysMenu = nullptr;
        return nullptr;
    }
    // Testing through MenuOf rather than for null also rebuilds a menu whose handle was destroyed
    // elsewhere.
    if (!MenuOf(w->top->sysMenu)) w->top->sysMenu = CreateSystemMenuFor(w);
    return w->top->sysMenu;
}
