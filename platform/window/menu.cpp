// Popup menus (the system menu included): menu objects, and the menu window,
// a top-level window of its own driven by a modal loop.
#include <cctype>
#include <cstring>

#include "platform/draw/gdi.h"
#include "platform/window/internal.h"
#include "platform/window/observer.h"

namespace win {
namespace {

struct MenuItem {
    UINT flags = 0;
    UINT_PTR id = 0;
    std::string text;
    HMENU sub = nullptr;
};

struct Menu {
    std::vector<MenuItem> items;
};

struct MenuSlot {
    std::unique_ptr<Menu> menu;
    std::uint32_t generation = 1;
};

constexpr std::uintptr_t kMenuTag = std::uintptr_t{1} << 62;
constexpr int kBorder = 3;
constexpr int kItemHeight = 17;
constexpr int kSeparatorHeight = 9;
constexpr int kTextLeft = 20;
constexpr int kTextRight = 18;

std::vector<MenuSlot>& Slots() {
    static std::vector<MenuSlot> slots;
    return slots;
}

Menu* GetMenu(HMENU h) {
    auto v = reinterpret_cast<std::uintptr_t>(h);
    if (!(v & kMenuTag)) return nullptr;
    v &= ~kMenuTag;
    auto index = static_cast<std::uint32_t>(v & 0xFFFFFFFFu);
    auto gen = static_cast<std::uint32_t>(v >> 32);
    if (index == 0 || index > Slots().size()) return nullptr;
    MenuSlot& s = Slots()[index - 1];
    return s.menu && s.generation == gen ? s.menu.get() : nullptr;
}

HMENU NewMenu() {
    auto& slots = Slots();
    std::uint32_t index = 0;
    for (std::uint32_t i = 0; i < slots.size(); ++i)
        if (!slots[i].menu) {
            index = i + 1;
            break;
        }
    if (!index) {
        slots.emplace_back();
        index = static_cast<std::uint32_t>(slots.size());
    }
    MenuSlot& s = slots[index - 1];
    s.menu = std::make_unique<Menu>();
    auto v = kMenuTag | (static_cast<std::uintptr_t>(s.generation) << 32) | index;
    return reinterpret_cast<HMENU>(v);
}

MenuItem* FindItem(Menu* m, UINT item, UINT flags) {
    if (!m) return nullptr;
    if (flags & MF_BYPOSITION) return item < m->items.size() ? &m->items[item] : nullptr;
    for (MenuItem& it : m->items)
        if (!(it.flags & MF_SEPARATOR) && !(it.flags & MF_POPUP) && it.id == item) return &it;
    return nullptr;
}

std::string StripAmpersands(const std::string& s) {
    std::string r;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '&') {
            if (i + 1 < s.size() && s[i + 1] == '&') r += '&', ++i;
            continue;
        }
        r += s[i];
    }
    return r;
}

char Mnemonic(const std::string& s) {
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

// --- The menu window -------------------------------------------------------------

struct Popup {
    HMENU menu = nullptr;
    HWND owner = nullptr;
    HWND hwnd = nullptr;
    int hot = -1;
    bool done = false;
    bool altPressed = false;  // Alt went down while the menu was open; its release closes it
    UINT_PTR result = 0;
    HFONT font = nullptr;
    std::vector<RECT> rects;
};

Popup* g_popup = nullptr;

Popup* PopupOf(HWND h) { return g_popup && g_popup->hwnd == h ? g_popup : nullptr; }

bool Selectable(const MenuItem& it) { return !(it.flags & (MF_SEPARATOR | MF_GRAYED | MF_DISABLED)); }

int ItemAt(Popup* p, POINT pt) {
    for (std::size_t i = 0; i < p->rects.size(); ++i)
        if (Contains(p->rects[i], pt)) return static_cast<int>(i);
    return -1;
}

void Repaint(HWND h) {
    InvalidateRect(h, nullptr, FALSE);
    UpdateWindow(h);
}

void SetHot(Popup* p, int hot) {
    if (p->hot == hot) return;
    p->hot = hot;
    Menu* m = GetMenu(p->menu);
    if (m && hot >= 0 && p->owner) {
        const MenuItem& it = m->items[static_cast<std::size_t>(hot)];
        Deliver(p->owner, WM_MENUSELECT, MAKEWPARAM(static_cast<int>(it.id), static_cast<int>(it.flags)),
                reinterpret_cast<LPARAM>(p->menu));
    }
    if (WindowObserver* o = GetWindowObserver()) o->StateChanged(p->hwnd);
    Repaint(p->hwnd);
}

void Choose(Popup* p, int index) {
    Menu* m = GetMenu(p->menu);
    if (!m || index < 0 || index >= static_cast<int>(m->items.size())) return;
    const MenuItem& it = m->items[static_cast<std::size_t>(index)];
    if (!Selectable(it) || (it.flags & MF_POPUP)) return;
    p->result = it.id;
    p->done = true;
}

void MoveHot(Popup* p, int dir) {
    Menu* m = GetMenu(p->menu);
    if (!m || m->items.empty()) return;
    int n = static_cast<int>(m->items.size());
    int i = p->hot;
    for (int k = 0; k < n; ++k) {
        i = (i < 0) ? (dir > 0 ? 0 : n - 1) : (i + dir + n) % n;
        if (!(m->items[static_cast<std::size_t>(i)].flags & MF_SEPARATOR)) {
            SetHot(p, i);
            return;
        }
    }
}

void OnMnemonic(Popup* p, std::uint32_t ch) {
    Menu* m = GetMenu(p->menu);
    if (!m || ch > 0x7F) return;
    char c = static_cast<char>(std::tolower(static_cast<int>(ch)));
    std::vector<int> hits;
    for (std::size_t i = 0; i < m->items.size(); ++i)
        if (!(m->items[i].flags & MF_SEPARATOR) && Mnemonic(m->items[i].text) == c) hits.push_back(static_cast<int>(i));
    if (hits.size() == 1) {
        SetHot(p, hits[0]);
        Choose(p, hits[0]);
    } else if (hits.size() > 1) {
        auto next = std::upper_bound(hits.begin(), hits.end(), p->hot);
        SetHot(p, next == hits.end() ? hits[0] : *next);
    }
}

void PaintMenu(HWND h, Popup* p) {
    PAINTSTRUCT ps;
    HDC hdc = BeginPaint(h, &ps);
    Menu* m = GetMenu(p->menu);
    RECT rc;
    GetClientRect(h, &rc);
    FillSolidRect(hdc, &rc, GetSysColor(COLOR_MENU));
    Draw3dRect(hdc, 0, 0, rc.right, rc.bottom, GetSysColor(COLOR_3DLIGHT), GetSysColor(COLOR_3DDKSHADOW));
    Draw3dRect(hdc, 1, 1, rc.right - 2, rc.bottom - 2, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNSHADOW));
    HGDIOBJ oldFont = p->font ? SelectObject(hdc, p->font) : nullptr;
    SetBkMode(hdc, TRANSPARENT);
    for (std::size_t i = 0; m && i < m->items.size(); ++i) {
        const MenuItem& it = m->items[i];
        RECT r = p->rects[i];
        if (it.flags & MF_SEPARATOR) {
            int y = (r.top + r.bottom) / 2 - 1;
            RECT a{r.left + 1, y, r.right - 1, y + 1}, b{r.left + 1, y + 1, r.right - 1, y + 2};
            FillSolidRect(hdc, &a, GetSysColor(COLOR_BTNSHADOW));
            FillSolidRect(hdc, &b, GetSysColor(COLOR_BTNHIGHLIGHT));
            continue;
        }
        bool hot = static_cast<int>(i) == p->hot;
        bool grey = (it.flags & (MF_GRAYED | MF_DISABLED)) != 0;
        if (hot) FillSolidRect(hdc, &r, GetSysColor(COLOR_HIGHLIGHT));
        std::string label = it.text, accel;
        if (auto tab = label.find('\t'); tab != std::string::npos) {
            accel = label.substr(tab + 1);
            label.resize(tab);
        }
        RECT tr{r.left + kTextLeft, r.top, r.right - kTextRight, r.bottom};
        auto text = [&](COLORREF c, int dx) {
            SetTextColor(hdc, c);
            RECT t = Offset(tr, dx, dx);
            DrawText(hdc, label.c_str(), -1, &t, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
            if (!accel.empty()) DrawText(hdc, accel.c_str(), -1, &t, DT_SINGLELINE | DT_VCENTER | DT_RIGHT | DT_NOPREFIX);
        };
        if (grey && !hot) {
            text(GetSysColor(COLOR_BTNHIGHLIGHT), 1);
            text(GetSysColor(COLOR_GRAYTEXT), 0);
        } else {
            text(GetSysColor(grey ? COLOR_GRAYTEXT : hot ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT), 0);
        }
        if (it.flags & MF_CHECKED) {
            COLORREF c = GetSysColor(hot ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT);
            int cx = r.left + 6, cy = (r.top + r.bottom) / 2;
            for (int k = 0; k < 7; ++k) {
                int yy = k < 3 ? cy + k - 1 : cy + 3 - k + 1;
                SetPixel(hdc, cx + k, yy, c);
                SetPixel(hdc, cx + k, yy + 1, c);
                SetPixel(hdc, cx + k, yy + 2, c);
            }
        }
    }
    if (oldFont) SelectObject(hdc, oldFont);
    EndPaint(h, &ps);
}

LRESULT CALLBACK_MenuProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    Popup* p = PopupOf(h);
    if (!p) return DefWindowProc(h, msg, wp, lp);
    POINT pt{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
    RECT rc;
    GetClientRect(h, &rc);
    switch (msg) {
    case WM_PAINT: PaintMenu(h, p); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_MOUSEMOVE:
        if (Contains(rc, pt)) SetHot(p, ItemAt(p, pt));
        return 0;
    case WM_LBUTTONDOWN: case WM_RBUTTONDOWN: case WM_LBUTTONDBLCLK: case WM_RBUTTONDBLCLK: case WM_MBUTTONDOWN:
        if (!Contains(rc, pt)) {
            p->done = true;
            p->result = 0;
        } else {
            SetHot(p, ItemAt(p, pt));
        }
        return 0;
    case WM_LBUTTONUP: case WM_RBUTTONUP:
        if (Contains(rc, pt)) {
            int i = ItemAt(p, pt);
            if (i >= 0) Choose(p, i);
        }
        return 0;
    case WM_KEYDOWN: case WM_SYSKEYDOWN:
        switch (static_cast<int>(wp)) {
        case VK_UP: MoveHot(p, -1); break;
        case VK_DOWN: MoveHot(p, 1); break;
        case VK_RETURN: case VK_SPACE: Choose(p, p->hot); break;
        case VK_ESCAPE: case VK_F10:
            p->done = true;
            p->result = 0;
            break;
        case VK_MENU:
            // Only a press made while the menu is open: the Alt of Alt+Space
            // that opened it is still held, and released later.
            if (!(lp & (1 << 30))) p->altPressed = true;
            break;
        default:
            // Letters come as key presses too when no text input arrives (Alt held).
            if (msg == WM_SYSKEYDOWN && wp >= 'A' && wp <= 'Z') OnMnemonic(p, static_cast<std::uint32_t>(wp));
            break;
        }
        return 0;
    case WM_KEYUP: case WM_SYSKEYUP:
        if (static_cast<int>(wp) == VK_MENU && p->altPressed) {
            p->done = true;
            p->result = 0;
        }
        return 0;
    case WM_CANCELMODE:  // the program lost the focus, or something else needs the pointer
        p->done = true;
        p->result = 0;
        return 0;
    case WM_CHAR: OnMnemonic(p, static_cast<std::uint32_t>(wp)); return 0;
    case WM_GETDLGCODE: return DLGC_WANTALLKEYS;
    default: return DefWindowProc(h, msg, wp, lp);
    }
}

SIZE Layout(Popup* p) {
    Menu* m = GetMenu(p->menu);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = (dc && p->font) ? SelectObject(dc, p->font) : nullptr;
    int widest = 60, accelWidest = 0, y = kBorder;
    p->rects.clear();
    for (const MenuItem& it : m->items) {
        int h = (it.flags & MF_SEPARATOR) ? kSeparatorHeight : kItemHeight;
        p->rects.push_back(RECT{kBorder, y, 0, y + h});
        y += h;
        if (it.flags & MF_SEPARATOR) continue;
        std::string label = it.text, accel;
        if (auto tab = label.find('\t'); tab != std::string::npos) {
            accel = label.substr(tab + 1);
            label.resize(tab);
        }
        label = StripAmpersands(label);
        SIZE s{}, a{};
        if (dc) {
            GetTextExtentPoint32(dc, label.c_str(), static_cast<int>(label.size()), &s);
            if (!accel.empty()) GetTextExtentPoint32(dc, accel.c_str(), static_cast<int>(accel.size()), &a);
        }
        widest = std::max(widest, static_cast<int>(s.cx));
        accelWidest = std::max(accelWidest, static_cast<int>(a.cx));
    }
    if (old) SelectObject(dc, old);
    if (dc) DeleteDC(dc);
    int width = kBorder * 2 + kTextLeft + widest + (accelWidest ? 16 + accelWidest : 0) + kTextRight;
    for (RECT& r : p->rects) r.right = width - kBorder;
    return SIZE{width, y + kBorder};
}

}  // namespace

HWND ActiveMenuWindow() { return g_popup && !g_popup->done && IsWindow(g_popup->hwnd) ? g_popup->hwnd : nullptr; }

void RegisterMenuClass() {
    WNDCLASS wc;
    wc.style = CS_SAVEBITS;
    wc.lpfnWndProc = CALLBACK_MenuProc;
    wc.lpszClassName = "#32768";
    RegisterClass(&wc);
}

void DestroyMenuInternal(HMENU m) { ::DestroyMenu(m); }

void ResetMenus() {
    g_popup = nullptr;
    for (MenuSlot& s : Slots())
        if (s.menu) {
            s.menu.reset();
            ++s.generation;
        }
}

bool IsMenuItemEnabled(HMENU m, UINT cmd) {
    MenuItem* it = FindItem(GetMenu(m), cmd, MF_BYCOMMAND);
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

void OpenSystemMenu(HWND top, int x, int y) {
    Window* w = Get(top);
    if (!w || ActiveMenuWindow() || (w->style & WS_DISABLED)) return;
    HMENU menu = GetSystemMenu(top, FALSE);
    if (!menu) return;
    Deliver(top, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), MAKELPARAM(0, 1));
    UINT cmd = static_cast<UINT>(TrackPopupMenu(menu, TPM_RETURNCMD, x, y, 0, top, nullptr));
    if (cmd && IsWindow(top)) Deliver(top, WM_SYSCOMMAND, cmd, MAKELPARAM(x, y));
}

std::vector<std::string> MenuItemTexts(HWND menuWindow) {
    std::vector<std::string> r;
    Popup* p = PopupOf(menuWindow);
    Menu* m = p ? GetMenu(p->menu) : nullptr;
    if (!m) return r;
    for (const MenuItem& it : m->items) {
        std::string t = it.text;
        if (auto tab = t.find('\t'); tab != std::string::npos) t.resize(tab);
        r.push_back((it.flags & MF_SEPARATOR) ? std::string() : StripAmpersands(t));
    }
    return r;
}

bool MenuItemRect(HWND menuWindow, const std::string& text, RECT* out) {
    Popup* p = PopupOf(menuWindow);
    if (!p) return false;
    auto texts = MenuItemTexts(menuWindow);
    Menu* m = GetMenu(p->menu);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (texts[i] == text && !(m->items[i].flags & MF_SEPARATOR) && Selectable(m->items[i])) {
            *out = p->rects[i];
            return true;
        }
    }
    return false;
}

std::vector<MenuItemInfo> MenuItemsOf(HWND menuWindow) {
    std::vector<MenuItemInfo> r;
    Popup* p = PopupOf(menuWindow);
    Menu* m = p ? GetMenu(p->menu) : nullptr;
    if (!m) return r;
    const std::vector<std::string> texts = MenuItemTexts(menuWindow);
    for (std::size_t i = 0; i < m->items.size() && i < p->rects.size(); ++i) {
        MenuItemInfo info;
        info.text = texts[i];
        info.separator = (m->items[i].flags & MF_SEPARATOR) != 0;
        info.enabled = Selectable(m->items[i]);
        info.highlighted = static_cast<int>(i) == p->hot;
        info.rect = p->rects[i];
        r.push_back(std::move(info));
    }
    return r;
}

}  // namespace win

using namespace win;

HMENU CreatePopupMenu() { return NewMenu(); }

BOOL DestroyMenu(HMENU menu) {
    auto v = reinterpret_cast<std::uintptr_t>(menu);
    if (!GetMenu(menu)) return FALSE;
    std::vector<HMENU> subs;
    for (const MenuItem& it : GetMenu(menu)->items)
        if (it.sub) subs.push_back(it.sub);
    auto index = static_cast<std::uint32_t>((v & ~kMenuTag) & 0xFFFFFFFFu);
    MenuSlot& s = Slots()[index - 1];
    s.menu.reset();
    ++s.generation;
    for (HMENU sub : subs) DestroyMenu(sub);
    return TRUE;
}

BOOL AppendMenu(HMENU menu, UINT flags, UINT_PTR id, const char* text) {
    Menu* m = GetMenu(menu);
    if (!m) return FALSE;
    MenuItem it;
    it.flags = flags;
    if (flags & MF_POPUP) it.sub = reinterpret_cast<HMENU>(id);
    else it.id = (flags & MF_SEPARATOR) ? 0 : id;
    if (!(flags & MF_SEPARATOR) && text) it.text = text;
    m->items.push_back(std::move(it));
    return TRUE;
}

UINT EnableMenuItem(HMENU menu, UINT item, UINT flags) {
    MenuItem* it = FindItem(GetMenu(menu), item, flags);
    if (!it) return static_cast<UINT>(-1);
    UINT old = it->flags & (MF_GRAYED | MF_DISABLED);
    it->flags = (it->flags & ~(MF_GRAYED | MF_DISABLED)) | (flags & (MF_GRAYED | MF_DISABLED));
    return old;
}

BOOL DeleteMenu(HMENU menu, UINT item, UINT flags) {
    Menu* m = GetMenu(menu);
    MenuItem* it = FindItem(m, item, flags);
    if (!it) return FALSE;
    HMENU sub = it->sub;
    m->items.erase(m->items.begin() + (it - m->items.data()));
    if (sub) DestroyMenu(sub);
    return TRUE;
}

int GetMenuItemCount(HMENU menu) {
    Menu* m = GetMenu(menu);
    return m ? static_cast<int>(m->items.size()) : -1;
}

UINT GetMenuItemID(HMENU menu, int pos) {
    Menu* m = GetMenu(menu);
    if (!m || pos < 0 || pos >= static_cast<int>(m->items.size())) return static_cast<UINT>(-1);
    const MenuItem& it = m->items[static_cast<std::size_t>(pos)];
    if (it.flags & MF_POPUP) return static_cast<UINT>(-1);
    return static_cast<UINT>(it.id);
}

int GetMenuString(HMENU menu, UINT item, char* buf, int max, UINT flags) {
    MenuItem* it = FindItem(GetMenu(menu), item, flags);
    if (!it) return 0;
    if (!buf || max <= 0) return static_cast<int>(it->text.size());
    int n = std::min(static_cast<int>(it->text.size()), max - 1);
    std::memcpy(buf, it->text.data(), static_cast<std::size_t>(n));
    buf[n] = '\0';
    return n;
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags) {
    MenuItem* it = FindItem(GetMenu(menu), item, flags);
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
    if (!GetMenu(w->top->sysMenu)) w->top->sysMenu = CreateSystemMenuFor(w);
    return w->top->sysMenu;
}

BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const RECT*) {
    Menu* m = GetMenu(menu);
    if (!m || m->items.empty() || g_popup) return 0;
    CancelModeForModal();
    Popup popup;
    popup.menu = menu;
    popup.owner = owner;
    popup.font = CreatePointFont(80, "MS Sans Serif");
    SIZE size = Layout(&popup);
    RECT work;
    SystemParametersInfoWorkArea(&work);
    if (x + size.cx > work.right) x = std::max<int>(work.left, work.right - size.cx);
    if (y + size.cy > work.bottom) y = std::max<int>(work.top, y - size.cy);
    g_popup = &popup;
    popup.hwnd = CreateWindowEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, "#32768", "", WS_POPUP, x, y, size.cx,
                                size.cy, owner, nullptr, nullptr, nullptr);
    if (Window* w = Get(popup.hwnd)) w->kind = WindowKind::Menu;
    if (popup.hwnd) {
        Deliver(owner, WM_ENTERMENULOOP, 0, 0);
        ShowWindow(popup.hwnd, SW_SHOWNA);
        RunModalLoop(
            popup.hwnd, [&] { return popup.done || !IsWindow(popup.hwnd); },
            [&] {
                popup.done = true;
                popup.result = 0;
            },
            "popup menu");
        DestroyWindow(popup.hwnd);
        Deliver(owner, WM_EXITMENULOOP, 0, 0);
    }
    g_popup = nullptr;
    if (popup.font) DeleteObject(popup.font);
    if (flags & TPM_RETURNCMD) return static_cast<BOOL>(popup.result);
    if (popup.result && IsWindow(owner)) PostMessage(owner, WM_COMMAND, popup.result, 0);
    return TRUE;
}
