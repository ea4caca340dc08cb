// The message box: a modal dialog of its own with a drawn icon, the text
// wrapped, and real push buttons.
#include <cstring>

#include "platform/draw/dc_scope.h"
#include "platform/draw/gdi.h"
#include "platform/window/context.h"
#include "platform/window/observer.h"

namespace win {
namespace {

// Builds a modal message box out of ordinary child controls and runs a nested loop until it has an
// answer. MessageBox measures the text, sizes the window around it, and gives the dialog its
// procedure and the type bits through DialogData. BoxProc turns button commands into EndDialog
// calls, and the loop's test copies the result out while the window still exists. ButtonsFor
// decides both which buttons are made and which answers are accepted, so the two cannot disagree.
constexpr int kMargin = 11;
constexpr int kButtonW = 75, kButtonH = 23, kButtonGap = 6;
constexpr int kIcon = 32;
constexpr UINT kTextId = 0xFFFF;  // the static that shows the text

struct ButtonSpec {
    int id;
    const char* text;
};

std::vector<ButtonSpec> ButtonsFor(UINT type) {
    // The low four bits choose the buttons and the icon bits above them are ignored: 0x24 gives 4,
    // MB_YESNO. The order counts, since the first button becomes the default and gets the focus.
    switch (type & 0xF) {
    case MB_OKCANCEL: return {{IDOK, "OK"}, {IDCANCEL, "Cancel"}};
    case 2: return {{IDABORT, "&Abort"}, {IDRETRY, "&Retry"}, {IDIGNORE, "&Ignore"}};
    case 3: return {{IDYES, "&Yes"}, {IDNO, "&No"}, {IDCANCEL, "Cancel"}};
    case MB_YESNO: return {{IDYES, "&Yes"}, {IDNO, "&No"}};
    case 5: return {{IDRETRY, "&Retry"}, {IDCANCEL, "Cancel"}};
    default: return {{IDOK, "OK"}};
    }
}

bool HasButton(UINT type, int id) {
    for (const ButtonSpec& b : ButtonsFor(type))
        if (b.id == id) return true;
    return false;
}

// What Escape and the close box answer; 0 when they do nothing (Yes/No).
int EscapeResult(UINT type) {
    // Cancel is preferred where it exists. A box with only OK answers OK, because there is nothing
    // else to choose.
    if (HasButton(type, IDCANCEL)) return IDCANCEL;
    if ((type & 0xF) == MB_OK) return IDOK;
    return 0;
}

INT_PTR BoxProc(HWND h, UINT msg, WPARAM wp, LPARAM) {
    if (msg != WM_COMMAND) return FALSE;
    UINT type = static_cast<UINT>(GetWindowLongPtr(h, DWLP_USER));
    int id = LOWORD(wp);
    // A cancel command can arrive without a Cancel button. It is translated by EscapeResult, so an
    // OK box ends with IDOK, while a Yes/No box swallows it and stays open.
    if (id == IDCANCEL && !HasButton(type, IDCANCEL)) {
        if (int r = EscapeResult(type)) EndDialog(h, r);
        return TRUE;
    }
    // Commands with other ids leave the box open.
    if (HasButton(type, id)) EndDialog(h, id);
    return TRUE;
}

// Paints the icon of `kind` into the kIcon x kIcon bitmap selected into `dc`.
void DrawIcon(HDC dc, UINT kind) {
    RECT all{0, 0, kIcon, kIcon};
    // The corners outside the shape keep this colour, so the icon blends into the dialog's face.
    FillSolidRect(dc, &all, GetSysColor(COLOR_BTNFACE));
    COLORREF fill = RGB(255, 255, 255), outline = RGB(0, 0, 0), glyph = RGB(0, 0, 255);
    const char* text = "i";
    bool triangle = false;
    switch (kind) {
    case MB_ICONHAND: fill = RGB(255, 0, 0); outline = RGB(128, 0, 0); glyph = RGB(255, 255, 255); text = nullptr; break;
    case MB_ICONQUESTION: text = "?"; break;
    case MB_ICONEXCLAMATION: fill = RGB(255, 255, 0); glyph = RGB(0, 0, 0); text = "!"; triangle = true; break;
    default: break;
    }
    HBRUSH brush = CreateSolidBrush(fill);
    HPEN pen = CreatePen(PS_SOLID, 1, outline);
    {
        // The inner block ends the selection before the pen and brush are deleted below. A GDI
        // object must not be deleted while it is selected into a DC.
        draw::SelectScope brushScope(dc, brush), penScope(dc, pen);
        if (triangle) {
            // Row by row: a yellow triangle with a black outline.
            for (int y = 1; y < 31; ++y) {
                // The half width grows from 0 at y = 1 to 15 at y = 30. The outline row is one
                // pixel wider on each side and the fill then covers its middle. Row 30 gets no
                // fill and forms the bottom edge, from x = 0 to 32.
                int half = (y * 15) / 30;
                RECT row{16 - half - 1, y, 16 + half + 1, y + 1};
                FillSolidRect(dc, &row, outline);
                RECT in{16 - half, y, 16 + half, y + 1};
                if (y < 30) FillSolidRect(dc, &in, fill);
            }
        } else {
            Ellipse(dc, 1, 1, 31, 31);
        }
        if (text) {
            HFONT font = CreateFont(-22, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Liberation Serif");
            {
                draw::SelectScope fontScope(dc, font);
                SetBkMode(dc, TRANSPARENT);
                SetTextColor(dc, glyph);
                // In the triangle the glyph is centred between 6 and 32, lower down where the
                // shape is wide enough to hold it.
                RECT tr{0, triangle ? 6 : 1, kIcon, kIcon};
                DrawText(dc, text, -1, &tr, DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOPREFIX);
            }
            if (font) DeleteObject(font);
        } else {
            // A white cross, three pixels thick.
            for (int i = 9; i < 23; ++i)
                for (int t = -1; t <= 1; ++t) {
                    // Both diagonals run over x = 9 to 22, one falling and one rising, and t
                    // widens each sideways by a pixel on both sides.
                    SetPixel(dc, i + t, i, glyph);
                    SetPixel(dc, 31 - i + t, i, glyph);
                }
        }
    }
    DeleteObject(pen);
    DeleteObject(brush);
}

// Draws one of the classic message-box icons on the button face.
HICON MakeIcon(UINT kind) {
    // Without an icon kind the handle stays null, and MessageBox then reserves no room for an
    // icon.
    if (!kind) return nullptr;
    HBITMAP bmp = CreateBitmap32(kIcon, kIcon, nullptr);
    HDC dc = CreateCompatibleDC(nullptr);
    if (!bmp || !dc) {
        if (bmp) DeleteObject(bmp);
        if (dc) DeleteDC(dc);
        return nullptr;
    }
    {
        draw::SelectScope bitmap(dc, bmp);
        DrawIcon(dc, kind);
    }
    DeleteDC(dc);
    int bw = 0, bh = 0;
    std::uint32_t* px = BitmapPixels(bmp, &bw, &bh);
    // The pixels are copied out because the bitmap is deleted before the icon is made.
    std::vector<std::uint32_t> large(px, px + kIcon * kIcon), small(16 * 16);
    // The small image takes every second pixel of every second row: its pixel (3, 5), index 83,
    // comes from (6, 10), index 326.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) small[static_cast<std::size_t>(y * 16 + x)] = large[static_cast<std::size_t>(y * 2 * kIcon + x * 2)];
    DeleteObject(bmp);
    return CreateIconFromImages(kIcon, kIcon, large.data(), 16, 16, small.data());
}

SIZE MeasureText(HFONT font, const std::string& text, int maxWidth) {
    HDC dc = CreateCompatibleDC(nullptr);
    if (!dc) return SIZE{100, 13};
    RECT r{0, 0, maxWidth, 0};
    {
        draw::SelectScope selected(dc, font);
        // DT_CALCRECT only measures, wrapping at maxWidth and writing the needed size to r.
        // DT_NOPREFIX counts '&' as a visible character, matching the SS_NOPREFIX static that
        // shows the text.
        DrawText(dc, text.c_str(), -1, &r, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS);
    }
    DeleteDC(dc);
    return SIZE{r.right - r.left, r.bottom - r.top};
}

}  // namespace

void SetMessageBoxListener(MessageBoxListener* listener) { Service().messageBoxListener = listener; }

bool IsMessageBoxWindow(HWND hwnd) {
    const Window* w = Get(hwnd);
    return w && w->kind == WindowKind::MessageBox;
}

std::string MessageBoxText(HWND hwnd) {
    if (!IsMessageBoxWindow(hwnd)) return {};
    // The icon has the same identifier (IDC_STATIC).
    for (HWND c : Get(hwnd)->children)
        if (const Window* w = Get(c); w && w->id == kTextId && (w->style & SS_TYPEMASK) != SS_ICON)
            return GetWindowTextString(c);
    return {};
}

}  // namespace win

using namespace win;

int MessageBox(HWND owner, const char* textIn, const char* captionIn, UINT type) {
    InitPlatform();
    std::string text = textIn ? textIn : "";
    std::string caption = captionIn ? captionIn : "Error";
    // The root window is the one to disable, since a child's siblings would otherwise still take
    // input.
    HWND ownerTop = owner && IsWindow(owner) ? GetAncestor(owner, GA_ROOT) : nullptr;
    CancelModeForModal();

    HFONT font = CreatePointFont(80, "MS Sans Serif");
    RECT work;
    SystemParametersInfoWorkArea(&work);
    // Text wraps at five eighths of the work area but never below 200: a width of 1024 gives 640.
    int maxText = std::max(200, static_cast<int>((work.right - work.left) * 5 / 8));
    SIZE ts = MeasureText(font, text, maxText);
    UINT iconKind = type & 0xF0;
    HICON icon = MakeIcon(iconKind);
    auto buttons = ButtonsFor(type);

    // With an icon the text starts at 11 + 32 + 14 = 57, without one at 11.
    int textLeft = kMargin + (icon ? kIcon + 14 : 0);
    int bodyH = std::max<int>(icon ? kIcon : 0, ts.cy);
    int rowW = static_cast<int>(buttons.size()) * kButtonW + (static_cast<int>(buttons.size()) - 1) * kButtonGap;
    // The widest need wins. Two buttons take 2 * 75 + 6 = 156, or 178 with margins, so short text
    // does not squeeze them.
    int clientW = std::max<int>({textLeft + ts.cx + kMargin, rowW + 2 * kMargin, 120});
    int clientH = kMargin + bodyH + kMargin + kButtonH + kMargin;

    auto data = std::make_unique<DialogData>();
    data->proc = BoxProc;
    data->modal = true;
    data->font = font;
    data->user = static_cast<INT_PTR>(type);
    data->defId = buttons.front().id;
    DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
    DWORD ex = WS_EX_DLGMODALFRAME;
    // A window that exists only to carry the styles, so that the border sizes are known before the
    // real window is created.
    Window probe;
    probe.style = style;
    probe.exStyle = ex;
    RECT in = NonClientInsets(&probe);
    int cx = clientW + in.left + in.right, cy = clientH + in.top + in.bottom;

    // This has to come before CreateWindowEx, which takes no dialog data of its own.
    SetPendingDialogData(std::move(data));
    HWND box = CreateWindowEx(ex, WC_DIALOG, caption.c_str(), style, 0, 0, cx, cy, ownerTop, nullptr, nullptr, nullptr);
    if (Service().messageBoxListener) Service().messageBoxListener->Opened(box, owner, text, caption, type);
    if (!box) {
        // Nothing owns the icon yet, so it is freed here. Once the box exists, its top-level data
        // holds the icon.
        if (icon) DestroyIcon(icon);
        DeleteObject(font);
        if (Service().messageBoxListener) Service().messageBoxListener->Answered(box, IDCANCEL);
        return 0;
    }
    // A message box from here on, before it is shown: the host classes it as a popup.
    if (Window* w = Get(box)) {
        w->kind = WindowKind::MessageBox;
        w->top->ownedIcon = icon;
    }
    if (icon) {
        HWND ic = CreateWindowEx(0, WC_STATIC, "", WS_CHILD | WS_VISIBLE | SS_ICON, kMargin, kMargin, kIcon, kIcon, box,
                                 reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(IDC_STATIC)), nullptr, nullptr);
        Deliver(ic, STM_SETICON, reinterpret_cast<WPARAM>(icon), 0);
    }
    // Text lower than the icon is centred against it: 13 high beside 32 gives 11 + 19 / 2 = 20.
    int textTop = kMargin + (bodyH - ts.cy) / 2;
    HWND st = CreateWindowEx(0, WC_STATIC, text.c_str(), WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX, textLeft, textTop,
                             ts.cx + 2, ts.cy, box, reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(kTextId)), nullptr, nullptr);
    Deliver(st, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    int bx = (clientW - rowW) / 2, by = clientH - kMargin - kButtonH;
    HWND firstButton = nullptr;
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        // Only the first button opens a group, so the arrow keys treat the row as one. Its default
        // style agrees with defId above.
        DWORD bs = WS_CHILD | WS_VISIBLE | WS_TABSTOP | (i == 0 ? (WS_GROUP | BS_DEFPUSHBUTTON) : BS_PUSHBUTTON);
        HWND b = CreateWindowEx(0, WC_BUTTON, buttons[i].text, bs, bx, by, kButtonW, kButtonH, box,
                                reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(buttons[i].id)), nullptr, nullptr);
        Deliver(b, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        if (!firstButton) firstButton = b;
        bx += kButtonW + kButtonGap;
    }
    // Yes/No has no answer for closing, so Close is greyed. GetSystemMenu builds the menu here if
    // need be, which requires the box to exist.
    if (!EscapeResult(type)) EnableMenuItem(GetSystemMenu(box, FALSE), SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);

    // Centre over the nearest visible owner, else on the work area.
    CentreWindow(box, ownerTop, true);
    if (firstButton) SetFocus(firstButton);

    bool disabledOwner = false;
    // Only an owner that was enabled is disabled and later restored. A box opened over an already
    // disabled owner thus does not enable it too early.
    if (ownerTop && IsWindowEnabled(ownerTop)) {
        EnableWindow(ownerTop, FALSE);
        disabledOwner = true;
    }
    ShowWindow(box, SW_SHOW);
    int result = 0;
    auto done = [&] {
        // The box may be destroyed while the loop runs. That also counts as done, with the result
        // left at 0.
        Window* w = Get(box);
        if (w && w->dlg->ended) result = static_cast<int>(w->dlg->result);
        return !w || w->dlg->ended;
    };
    // Unlike Escape, this always ends the box: where there is no escape answer it gives IDNO.
    auto cancel = [box, type] {
        int r = EscapeResult(type);
        EndDialog(box, r ? r : IDNO);
    };
    RunModalLoop(done, cancel, "message box \"" + text + "\"");
    // Reads the result once more, in case the loop returned without asking after the dialog ended.
    done();
    // 0 means that no button answered, so the caller gets the same answer as from cancel.
    if (result == 0) result = EscapeResult(type) ? EscapeResult(type) : IDNO;
    if (Service().messageBoxListener) Service().messageBoxListener->Answered(box, result);
    // The owner is enabled before the box goes, so that activation can return to it. It is checked
    // again because the loop may have let it be destroyed.
    if (disabledOwner && IsWindow(ownerTop)) EnableWindow(ownerTop, TRUE);
    DestroyWindow(box);
    // The controls use this font, so it is deleted only after the box.
    DeleteObject(font);
    return result;
}
