// The popup menu window: a top-level window of its own that shows a menu
// object and runs a modal loop until an item is chosen or the menu is
// dismissed. The system menu opens through it too.
#include <cctype>
#include <optional>

#include "platform/draw/dc_scope.h"
#include "platform/draw/gdi.h"
#include "platform/window/context.h"
#include "platform/window/observer.h"

namespace win {

// The open menu and where the pointer and keys have taken it.
struct Popup {
    HMENU menu = nullptr;
    HWND owner = nullptr;
    HWND hwnd = nullptr;
    // Index into both the menu's items and rects; -1 means that no item is highlighted.
    int hot = -1;
    bool done = false;
    bool altPressed = false;  // Alt went down while the menu was open; its release closes it
    UINT_PTR result = 0;
    HFONT font = nullptr;
    // One client-area rectangle per item, separators included, in item order, so the same index
    // serves both lists.
    std::vector<RECT> rects;
};

namespace {

constexpr int kBorder = 3;
constexpr int kItemHeight = 17;
constexpr int kSeparatorHeight = 9;
constexpr int kTextLeft = 20;
constexpr int kTextRight = 18;

// The window procedure reaches its state through the service's openMenu. While the window is being
// created its handle is not stored yet, so messages arriving then fall through to DefWindowProc.
Popup* PopupOf(HWND h) {
    Popup* open = Service().openMenu;
    return open && open->hwnd == h ? open : nullptr;
}

// An item's text is its label, then after a tab its accelerator.
struct ItemText {
    std::string label, accelerator;
};

ItemText SplitItemText(const std::string& text) {
    ItemText t{text, {}};
    if (auto tab = text.find('\t'); tab != std::string::npos) {
        t.accelerator = text.substr(tab + 1);
        t.label.resize(tab);
    }
    return t;
}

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
    // Pointer moves within one item stop here, so the owner hears of a change once and the menu is
    // not repainted for each move. Clearing the highlight to -1 still repaints but sends the owner
    // no WM_MENUSELECT.
    if (p->hot == hot) return;
    p->hot = hot;
    Menu* m = MenuOf(p->menu);
    if (m && hot >= 0 && p->owner) {
        const MenuItem& it = m->items[static_cast<std::size_t>(hot)];
        Deliver(p->owner, WM_MENUSELECT, MAKEWPARAM(static_cast<int>(it.id), static_cast<int>(it.flags)),
                reinterpret_cast<LPARAM>(p->menu));
    }
    if (WindowObserver* o = GetWindowObserver()) o->StateChanged(p->hwnd);
    Repaint(p->hwnd);
}

void Choose(Popup* p, int index) {
    Menu* m = MenuOf(p->menu);
    if (!m || index < 0 || index >= static_cast<int>(m->items.size())) return;
    const MenuItem& it = m->items[static_cast<std::size_t>(index)];
    // An item that cannot be selected, or that stands for a submenu, leaves the menu open. For the
    // rest, setting done ends the modal loop in TrackPopupMenu, which then reads the id from
    // result.
    if (!Selectable(it) || (it.flags & MF_POPUP)) return;
    p->result = it.id;
    p->done = true;
}

// The menu closes with nothing chosen.
void Dismiss(Popup* p) {
    p->done = true;
    p->result = 0;
}

void MoveHot(Popup* p, int dir) {
    Menu* m = MenuOf(p->menu);
    if (!m || m->items.empty()) return;
    int n = static_cast<int>(m->items.size());
    int i = p->hot;
    // At most one round over the items, so a menu of nothing but separators keeps its highlight as
    // it was. Adding n keeps an upward step from going negative: with 5 items, up from 0 gives (0
    // - 1 + 5) % 5 = 4. With no highlight, down starts at the first item and up at the last.
    for (int k = 0; k < n; ++k) {
        i = (i < 0) ? (dir > 0 ? 0 : n - 1) : (i + dir + n) % n;
        if (!(m->items[static_cast<std::size_t>(i)].flags & MF_SEPARATOR)) {
            SetHot(p, i);
            return;
        }
    }
}

// A letter chooses the one item it marks, or steps through several.
void OnMnemonic(Popup* p, std::uint32_t ch) {
    Menu* m = MenuOf(p->menu);
    if (!m || ch > 0x7F) return;
    char c = static_cast<char>(std::tolower(static_cast<int>(ch)));
    std::vector<int> hits;
    for (std::size_t i = 0; i < m->items.size(); ++i)
        if (!(m->items[i].flags & MF_SEPARATOR) && MnemonicOf(m->items[i].text) == c) hits.push_back(static_cast<int>(i));
    if (hits.size() == 1) {
        SetHot(p, hits[0]);
        Choose(p, hits[0]);
    } else if (hits.size() > 1) {
        // hits is in rising order, so this finds the first match below the highlight: with matches
        // 1, 4 and 6, a highlight on 4 moves to 6, and one on 6 wraps round to 1.
        auto next = std::upper_bound(hits.begin(), hits.end(), p->hot);
        SetHot(p, next == hits.end() ? hits[0] : *next);
    }
}

void PaintSeparator(HDC hdc, const RECT& r) {
    int y = (r.top + r.bottom) / 2 - 1;
    RECT a{r.left + 1, y, r.right - 1, y + 1}, b{r.left + 1, y + 1, r.right - 1, y + 2};
    FillSolidRect(hdc, &a, GetSysColor(COLOR_BTNSHADOW));
    FillSolidRect(hdc, &b, GetSysColor(COLOR_BTNHIGHLIGHT));
}

void PaintCheckMark(HDC hdc, const RECT& r, COLORREF c) {
    int cx = r.left + 6, cy = (r.top + r.bottom) / 2;
    for (int k = 0; k < 7; ++k) {
        // Seven columns of three pixels each: the top pixel goes down from cy - 1 to cy + 1 while
        // k runs from 0 to 2, then climbs from cy + 1 at k = 3 to cy - 2 at k = 6.
        int yy = k < 3 ? cy + k - 1 : cy + 3 - k + 1;
        SetPixel(hdc, cx + k, yy, c);
        SetPixel(hdc, cx + k, yy + 1, c);
        SetPixel(hdc, cx + k, yy + 2, c);
    }
}

// A grey item not under the highlight is embossed: white, then grey over it.
void PaintItem(HDC hdc, const MenuItem& it, const RECT& r, bool hot) {
    bool grey = (it.flags & (MF_GRAYED | MF_DISABLED)) != 0;
    if (hot) FillSolidRect(hdc, &r, GetSysColor(COLOR_HIGHLIGHT));
    const ItemText t = SplitItemText(it.text);
    RECT tr{r.left + kTextLeft, r.top, r.right - kTextRight, r.bottom};
    auto text = [&](COLORREF c, int dx) {
        SetTextColor(hdc, c);
        RECT box = Offset(tr, dx, dx);
        DrawText(hdc, t.label.c_str(), -1, &box, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
        if (!t.accelerator.empty())
            DrawText(hdc, t.accelerator.c_str(), -1, &box, DT_SINGLELINE | DT_VCENTER | DT_RIGHT | DT_NOPREFIX);
    };
    if (grey && !hot) {
        text(GetSysColor(COLOR_BTNHIGHLIGHT), 1);
        text(GetSysColor(COLOR_GRAYTEXT), 0);
    } else {
        text(GetSysColor(grey ? COLOR_GRAYTEXT : hot ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT), 0);
    }
    if (it.flags & MF_CHECKED) PaintCheckMark(hdc, r, GetSysColor(hot ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT));
}

void PaintMenu(HWND h, Popup* p) {
    PAINTSTRUCT ps;
    HDC hdc = BeginPaint(h, &ps);
    Menu* m = MenuOf(p->menu);
    RECT rc;
    GetClientRect(h, &rc);
    FillSolidRect(hdc, &rc, GetSysColor(COLOR_MENU));
    Draw3dRect(hdc, 0, 0, rc.right, rc.bottom, GetSysColor(COLOR_3DLIGHT), GetSysColor(COLOR_3DDKSHADOW));
    Draw3dRect(hdc, 1, 1, rc.right - 2, rc.bottom - 2, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNSHADOW));
    draw::SelectScope font(hdc, p->font);
    SetBkMode(hdc, TRANSPARENT);
    for (std::size_t i = 0; m && i < m->items.size(); ++i) {
        const MenuItem& it = m->items[i];
        if (it.flags & MF_SEPARATOR) PaintSeparator(hdc, p->rects[i]);
        else PaintItem(hdc, it, p->rects[i], static_cast<int>(i) == p->hot);
    }
    EndPaint(h, &ps);
}

void OnMenuKeyDown(Popup* p, UINT msg, WPARAM wp, LPARAM lp) {
    switch (static_cast<int>(wp)) {
    case VK_UP: MoveHot(p, -1); break;
    case VK_DOWN: MoveHot(p, 1); break;
    case VK_RETURN: case VK_SPACE: Choose(p, p->hot); break;
    case VK_ESCAPE: case VK_F10: Dismiss(p); break;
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
}

LRESULT PopupMenuProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    Popup* p = PopupOf(h);
    if (!p) return DefWindowProc(h, msg, wp, lp);
    POINT pt{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
    RECT rc;
    GetClientRect(h, &rc);
    switch (msg) {
    case WM_PAINT: PaintMenu(h, p); return 0;
    // PaintMenu fills the whole client area itself, so the background is reported as erased;
    // erasing it first would only add flicker.
    case WM_ERASEBKGND: return 1;
    case WM_MOUSEMOVE:
        // Outside the menu the last highlight stays; over the menu's own border ItemAt gives -1,
        // which clears it.
        if (Contains(rc, pt)) SetHot(p, ItemAt(p, pt));
        return 0;
    case WM_LBUTTONDOWN: case WM_RBUTTONDOWN: case WM_LBUTTONDBLCLK: case WM_RBUTTONDBLCLK: case WM_MBUTTONDOWN:
        // A click outside the menu closes it.
        if (!Contains(rc, pt)) Dismiss(p);
        else SetHot(p, ItemAt(p, pt));
        return 0;
    case WM_LBUTTONUP: case WM_RBUTTONUP:
        // A release outside does nothing, so letting go of the button that opened the menu does
        // not close it again.
        if (Contains(rc, pt)) {
            int i = ItemAt(p, pt);
            if (i >= 0) Choose(p, i);
        }
        return 0;
    case WM_KEYDOWN: case WM_SYSKEYDOWN: OnMenuKeyDown(p, msg, wp, lp); return 0;
    case WM_KEYUP: case WM_SYSKEYUP:
        if (static_cast<int>(wp) == VK_MENU && p->altPressed) Dismiss(p);
        return 0;
    case WM_CANCELMODE:  // the program lost the focus, or something else needs the pointer
        Dismiss(p);
        return 0;
    case WM_CHAR: OnMnemonic(p, static_cast<std::uint32_t>(wp)); return 0;
    // Claims all keys from the dialog manager, which would otherwise take the arrows, Enter and
    // Escape for its own navigation.
    case WM_GETDLGCODE: return DLGC_WANTALLKEYS;
    default: return DefWindowProc(h, msg, wp, lp);
    }
}

// Measures the items and places them one under another; returns the size
// of the window that shows them.
SIZE Layout(Popup* p) {
    Menu* m = MenuOf(p->menu);
    HDC dc = CreateCompatibleDC(nullptr);
    std::optional<draw::SelectScope> font;
    if (dc) font.emplace(dc, p->font);
    // 60 is the least text width. y runs down from the top border: an item, a separator and an
    // item get the tops 3, 20 and 29, and the window becomes 46 + 3 = 49 high.
    int widest = 60, accelWidest = 0, y = kBorder;
    p->rects.clear();
    for (const MenuItem& it : m->items) {
        int h = (it.flags & MF_SEPARATOR) ? kSeparatorHeight : kItemHeight;
        p->rects.push_back(RECT{kBorder, y, 0, y + h});
        y += h;
        if (it.flags & MF_SEPARATOR) continue;
        ItemText t = SplitItemText(it.text);
        // DrawText does not draw the ampersands that mark a mnemonic, so they are left out of the
        // measured width as well.
        t.label = StripAmpersands(t.label);
        SIZE s{}, a{};
        if (dc) {
            GetTextExtentPoint32(dc, t.label.c_str(), static_cast<int>(t.label.size()), &s);
            if (!t.accelerator.empty())
                GetTextExtentPoint32(dc, t.accelerator.c_str(), static_cast<int>(t.accelerator.size()), &a);
        }
        widest = std::max(widest, static_cast<int>(s.cx));
        accelWidest = std::max(accelWidest, static_cast<int>(a.cx));
    }
    // The font has to leave the DC before the DC is deleted; the font itself lives on until
    // TrackPopupMenu deletes it.
    font.reset();
    if (dc) DeleteDC(dc);
    // The 16 is the gap before the accelerator column, added when some item has one. A widest
    // label of 60 gives 6 + 20 + 60 + 18 = 104, and a 30-pixel accelerator makes that 150. The
    // right edges of the rectangles can be set once this total is known.
    int width = kBorder * 2 + kTextLeft + widest + (accelWidest ? 16 + accelWidest : 0) + kTextRight;
    for (RECT& r : p->rects) r.right = width - kBorder;
    return SIZE{width, y + kBorder};
}

}  // namespace

HWND ActiveMenuWindow() {
    const Popup* open = Service().openMenu;
    // A menu that is done no longer counts as active, so pointer events stop going to it even
    // before its window is destroyed.
    return open && !open->done && IsWindow(open->hwnd) ? open->hwnd : nullptr;
}

void RegisterMenuClass() {
    WNDCLASS wc;
    wc.style = CS_SAVEBITS;
    wc.lpfnWndProc = PopupMenuProc;
    wc.lpszClassName = WC_POPUPMENU;
    RegisterClass(&wc);
}

void OpenSystemMenu(HWND top, int x, int y) {
    Window* w = Get(top);
    if (!w || ActiveMenuWindow() || (w->style & WS_DISABLED)) return;
    HMENU menu = GetSystemMenu(top, FALSE);
    if (!menu) return;
    // Lets the program update the items before they are measured and shown; the 1 in the high word
    // marks the system menu.
    Deliver(top, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), MAKELPARAM(0, 1));
    // TPM_RETURNCMD brings the choice back here instead of posting it as WM_COMMAND, because it
    // has to go out as WM_SYSCOMMAND. The window may have been destroyed during the modal loop,
    // hence the check before delivery.
    UINT cmd = static_cast<UINT>(TrackPopupMenu(menu, TPM_RETURNCMD, x, y, 0, top, nullptr));
    if (cmd && IsWindow(top)) Deliver(top, WM_SYSCOMMAND, cmd, MAKELPARAM(x, y));
}

std::vector<std::string> MenuItemTexts(HWND menuWindow) {
    std::vector<std::string> r;
    Popup* p = PopupOf(menuWindow);
    Menu* m = p ? MenuOf(p->menu) : nullptr;
    if (!m) return r;
    // A separator adds an empty string, so that positions in the result match the positions of the
    // items.
    for (const MenuItem& it : m->items)
        r.push_back((it.flags & MF_SEPARATOR) ? std::string() : StripAmpersands(SplitItemText(it.text).label));
    return r;
}

bool MenuItemRect(HWND menuWindow, const std::string& text, RECT* out) {
    Popup* p = PopupOf(menuWindow);
    if (!p) return false;
    auto texts = MenuItemTexts(menuWindow);
    Menu* m = MenuOf(p->menu);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        // The first selectable item with this text wins. A greyed match is passed over, and `out`
        // stays untouched when nothing is found.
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
    Menu* m = p ? MenuOf(p->menu) : nullptr;
    if (!m) return r;
    const std::vector<std::string> texts = MenuItemTexts(menuWindow);
    // rects dates from the opening of the menu while the items are read now, so the loop stops at
    // the shorter of the two.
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

BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const RECT*) {
    Menu* m = MenuOf(menu);
    if (!m || m->items.empty() || Service().openMenu) return 0;
    // The capture holder gives up its drag before the menu opens, since RoutePointer will send the
    // button release to the menu instead.
    CancelModeForModal();
    Popup popup;
    popup.menu = menu;
    popup.owner = owner;
    popup.font = CreatePointFont(80, "MS Sans Serif");
    SIZE size = Layout(&popup);
    RECT work;
    SystemParametersInfoWorkArea(&work);
    // A menu too wide for the spot slides left, and one too tall opens upward from y. With a work
    // area of 800 by 600 and a menu of 104 by 49, the point (750, 590) becomes (696, 541).
    if (x + size.cx > work.right) x = std::max<int>(work.left, work.right - size.cx);
    if (y + size.cy > work.bottom) y = std::max<int>(work.top, y - size.cy);
    // popup lives in this call's stack frame, so openMenu must be cleared again before returning.
    // While it is set, a second TrackPopupMenu returns 0 at once.
    Service().openMenu = &popup;
    popup.hwnd = CreateWindowEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, WC_POPUPMENU, "", WS_POPUP, x, y, size.cx,
                                size.cy, owner, nullptr, nullptr, nullptr);
    if (Window* w = Get(popup.hwnd)) w->kind = WindowKind::Menu;
    if (popup.hwnd) {
        Deliver(owner, WM_ENTERMENULOOP, 0, 0);
        ShowWindow(popup.hwnd, SW_SHOWNA);
        RunModalLoop(
            [&] { return popup.done || !IsWindow(popup.hwnd); },
            [&] {
                popup.done = true;
                popup.result = 0;
            },
            "popup menu");
        DestroyWindow(popup.hwnd);
        Deliver(owner, WM_EXITMENULOOP, 0, 0);
    }
    Service().openMenu = nullptr;
    // The font goes after the window, because painting the menu selects it.
    if (popup.font) DeleteObject(popup.font);
    if (flags & TPM_RETURNCMD) return static_cast<BOOL>(popup.result);
    // Posted, so the command runs after the menu is gone and this call has returned. A result of 0
    // means nothing was chosen, so an item whose id is 0 sends no command.
    if (popup.result && IsWindow(owner)) PostMessage(owner, WM_COMMAND, popup.result, 0);
    return TRUE;
}
