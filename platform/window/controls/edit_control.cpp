#include "platform/window/controls/edit_control.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/types/utf8.h"
#include "platform/window/controls/control_drawing.h"
#include "platform/window/controls/edit_text.h"
#include "platform/window/controls/parent_notice.h"
#include "platform/window/controls/window_state.h"

namespace stdctl {

namespace {

constexpr int kMargin = 1;  // between the client edge and the text, left and right
constexpr UINT_PTR kDragScrollTimer = 1;
constexpr UINT kDragScrollMs = 100;
constexpr UINT_PTR kCaretBlinkTimer = 2;

struct EditState {
    EditText text;
    HFONT font = nullptr;
    bool focused = false;
    bool caretOn = false;   // the blinking caret's current phase, while focused
    bool dragging = false;  // a selection drag holds the capture
    bool dragTimer = false;  // scrolling on while the pointer rests past an edge
    int dragX = 0;           // the drag's last pointer x
    int scrollX = 0;        // pixels of text scrolled out at the left
    // Layout of the text in the current font, remade after any change.
    bool measured = false;
    std::vector<int> xs;  // x of every character boundary, from the text's start
    int lineHeight = 0;
};

WindowState<EditState>& States() {
    static WindowState<EditState> states;
    return states;
}

DWORD Style(HWND hwnd) { return static_cast<DWORD>(GetWindowLongPtr(hwnd, GWL_STYLE)); }
bool ReadOnly(HWND hwnd) { return (Style(hwnd) & ES_READONLY) != 0; }

// --- Layout ------------------------------------------------------------------

std::vector<int> Boundaries(HDC dc, const EditText& t) {
    std::vector<int> xs(t.Length() + 1, 0);
    const int got = GetTextCharacterExtents(dc, t.Text(), xs.data(), static_cast<int>(xs.size()));
    // Keep the table usable whatever came back: filled and never decreasing.
    for (std::size_t i = static_cast<std::size_t>(std::max(got, 1)); i < xs.size(); ++i)
        xs[i] = xs[i - 1];
    for (std::size_t i = 1; i < xs.size(); ++i) xs[i] = std::max(xs[i], xs[i - 1]);
    return xs;
}

void Measure(EditState& s) {
    if (s.measured) return;
    HDC dc = CreateCompatibleDC(nullptr);
    {
        FontScope font(dc, s.font);
        TEXTMETRIC tm;
        GetTextMetrics(dc, &tm);
        s.lineHeight = tm.tmHeight;
        s.xs = Boundaries(dc, s.text);
    }
    DeleteDC(dc);
    s.measured = true;
}

struct Frame {
    int width = 0, height = 0;
    int left = 0, right = 0;  // the text's horizontal range
};

Frame FrameOf(HWND hwnd) {
    RECT rc;
    GetClientRect(hwnd, &rc);
    Frame f;
    f.width = rc.right;
    f.height = rc.bottom;
    f.left = kMargin;
    f.right = std::max(f.left, rc.right - kMargin);
    return f;
}

int TextWidth(const EditState& s) { return s.xs.empty() ? 0 : s.xs.back(); }

// Client x of the text's start. Text that fits sits by its alignment; longer
// text is scrolled.
int OriginX(HWND hwnd, const EditState& s, const Frame& f) {
    const int avail = f.right - f.left, width = TextWidth(s);
    if (width <= avail) {
        const DWORD style = Style(hwnd);
        if (style & ES_RIGHT) return f.right - width;
        if (style & ES_CENTER) return f.left + (avail - width) / 2;
        return f.left;
    }
    return f.left - s.scrollX;
}

void ScrollToCaret(HWND hwnd, EditState& s) {
    Measure(s);
    const Frame f = FrameOf(hwnd);
    const int avail = f.right - f.left, width = TextWidth(s);
    if (width <= avail) {
        s.scrollX = 0;
        return;
    }
    const int x = s.xs[s.text.Caret()];
    if (x < s.scrollX) s.scrollX = x;
    if (x > s.scrollX + avail) s.scrollX = x - avail;
    s.scrollX = std::clamp(s.scrollX, 0, width - avail);
}

// The character boundary nearest to client x.
std::size_t HitIndex(HWND hwnd, EditState& s, int x) {
    Measure(s);
    const int rel = x - OriginX(hwnd, s, FrameOf(hwnd));
    const auto it = std::lower_bound(s.xs.begin(), s.xs.end(), rel);
    if (it == s.xs.end()) return s.text.Length();
    std::size_t i = static_cast<std::size_t>(it - s.xs.begin());
    if (i > 0 && rel - s.xs[i - 1] < s.xs[i] - rel) --i;
    return i;
}

// --- Painting ----------------------------------------------------------------

void DrawRun(HDC hdc, const EditState& s, int originX, int y, std::size_t a, std::size_t b) {
    if (a >= b) return;
    const std::size_t from = s.text.ByteOffset(a), to = s.text.ByteOffset(b);
    TextOut(hdc, originX + s.xs[a], y, s.text.Text().c_str() + from, static_cast<int>(to - from));
}

void DrawSelectedRun(HDC hdc, const EditState& s, int originX, int y, std::size_t a, std::size_t b) {
    if (a >= b) return;
    // FillSolidRect leaves its colour as the DC's background colour: the
    // text after the selection must keep the answer's.
    const draw::SavedDCState saved(hdc);
    RECT r{originX + s.xs[a], y, originX + s.xs[b], y + s.lineHeight};
    FillSolidRect(hdc, &r, GetSysColor(COLOR_HIGHLIGHT));
    SetBkMode(hdc, TRANSPARENT);
    SetTextColor(hdc, GetSysColor(COLOR_HIGHLIGHTTEXT));
    DrawRun(hdc, s, originX, y, a, b);
}

int LineTop(const EditState& s, const Frame& f) { return (f.height - s.lineHeight) / 2; }

// The caret's one-pixel column in client coordinates (layout measured).
RECT CaretRect(HWND hwnd, const EditState& s) {
    const Frame f = FrameOf(hwnd);
    const int x = std::clamp(OriginX(hwnd, s, f) + s.xs[s.text.Caret()], 0, std::max(0, f.width - 1));
    const int y = LineTop(s, f);
    return RECT{x, y, x + 1, y + s.lineHeight};
}

void DrawLine(HWND hwnd, HDC hdc, const EditState& s) {
    const Frame f = FrameOf(hwnd);
    const int originX = OriginX(hwnd, s, f);
    const int y = LineTop(s, f);
    // Only the characters that reach into the visible range are drawn.
    const std::size_t n = s.text.Length();
    auto first = static_cast<std::size_t>(
        std::upper_bound(s.xs.begin(), s.xs.end(), f.left - originX) - s.xs.begin());
    first = first > 0 ? first - 1 : 0;
    const auto last = std::min(
        n, static_cast<std::size_t>(std::lower_bound(s.xs.begin(), s.xs.end(), f.right - originX) -
                                    s.xs.begin()));
    {
        const draw::SavedDCState clipped(hdc);
        IntersectClipRect(hdc, f.left, 0, f.right, f.height);
        std::size_t selA = s.text.SelStart(), selB = s.text.SelEnd();
        if (!s.focused) selA = selB = n;  // the selection shows only with the focus
        selA = std::clamp(selA, first, std::max(first, last));
        selB = std::clamp(selB, selA, std::max(first, last));
        DrawRun(hdc, s, originX, y, first, selA);
        DrawSelectedRun(hdc, s, originX, y, selA, selB);
        DrawRun(hdc, s, originX, y, selB, std::max(selB, last));
    }
    if (s.focused && s.caretOn) {
        const RECT c = CaretRect(hwnd, s);
        PatBlt(hdc, c.left, c.top, c.right - c.left, c.bottom - c.top, DSTINVERT);
    }
}

void Paint(HWND hwnd) {
    PAINTSTRUCT ps;
    HDC hdc = BeginPaint(hwnd, &ps);
    if (!hdc) return;
    RECT rc;
    GetClientRect(hwnd, &rc);
    const bool enabled = IsWindowEnabled(hwnd) != FALSE;
    const UINT request = (!enabled || ReadOnly(hwnd)) ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT;
    const HBRUSH brush = RequestColours(hwnd, hdc, request, COLOR_WINDOW);
    if (EditState* s = States().Find(hwnd)) {
        // Text is repainted in place, so with the hollow brush the parent's
        // background must come back under it first.
        if (IsHollow(brush))
            EraseWithParent(hwnd, hdc);
        else
            FillBackground(hdc, rc, brush);
        Measure(*s);
        FontScope font(hdc, s->font);
        if (!enabled) SetTextColor(hdc, GetSysColor(COLOR_GRAYTEXT));
        DrawLine(hwnd, hdc, *s);
    }
    EndPaint(hwnd, &ps);
}

// --- Caret blinking ----------------------------------------------------------

// The caret blinks on a timer while the control has the focus and stands
// still otherwise, so an idle program without a focused edit never wakes.
void StopBlinking(HWND hwnd, EditState& s) {
    s.caretOn = false;
    KillTimer(hwnd, kCaretBlinkTimer);
}

// Every change and caret move shows the caret at once and starts its cycle
// afresh, so it never vanishes while the user is typing.
void ShowCaretNow(HWND hwnd, EditState& s) {
    if (!s.focused) return;
    s.caretOn = true;
    SetTimer(hwnd, kCaretBlinkTimer, GetCaretBlinkTime(), nullptr);
}

void OnBlink(HWND hwnd, EditState& s) {
    if (!s.focused) {
        StopBlinking(hwnd, s);
        return;
    }
    s.caretOn = !s.caretOn;
    Measure(s);
    const RECT c = CaretRect(hwnd, s);
    InvalidateRect(hwnd, &c, FALSE);
}

// --- Changes -----------------------------------------------------------------

void Redraw(HWND hwnd, EditState& s) {
    ShowCaretNow(hwnd, s);
    InvalidateRect(hwnd, nullptr, FALSE);
}

// Keeps the window's own copy of the text in step, for GetWindowText paths
// that do not ask the control.
void MirrorText(HWND hwnd, const EditState& s) {
    DefWindowProc(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(s.text.Text().c_str()));
}

void AfterTextChange(HWND hwnd, EditState& s) {
    s.measured = false;
    MirrorText(hwnd, s);
    ScrollToCaret(hwnd, s);
    Redraw(hwnd, s);
    NotifyParent(hwnd, EN_UPDATE);
    if (IsWindow(hwnd)) NotifyParent(hwnd, EN_CHANGE);
}

// A change asked for by the user or by EM_REPLACESEL. Without ES_AUTOHSCROLL
// the text may not grow past the visible width, as in the classic edit.
template <class Change>
void Edit(HWND hwnd, EditState& s, Change change) {
    const bool fixedWidth = (Style(hwnd) & ES_AUTOHSCROLL) == 0;
    EditText before;
    if (fixedWidth) before = s.text;
    if (!change(s.text)) return;
    s.measured = false;
    if (fixedWidth) {
        Measure(s);
        const Frame f = FrameOf(hwnd);
        if (TextWidth(s) > f.right - f.left) {
            s.text = std::move(before);
            s.measured = false;
            return;
        }
    }
    AfterTextChange(hwnd, s);
}

void MoveCaret(HWND hwnd, EditState& s, std::size_t index, bool extend) {
    s.text.MoveTo(index, extend);
    ScrollToCaret(hwnd, s);
    Redraw(hwnd, s);
}

void Copy(const EditState& s) {
    if (s.text.HasSelection()) SetClipboardText(s.text.SelectedText());
}

void Cut(HWND hwnd, EditState& s) {
    if (ReadOnly(hwnd) || !s.text.HasSelection()) return;
    Copy(s);
    Edit(hwnd, s, [](EditText& t) { return t.ReplaceSelection({}); });
}

// A clipboard that cannot be read, or holds nothing a single line keeps,
// changes nothing: the selection is not replaced by nothing. More than the
// field can hold is never fetched.
void Paste(HWND hwnd, EditState& s) {
    if (ReadOnly(hwnd)) return;
    const std::optional<std::string> clip = GetClipboardText(s.text.Limit());
    if (!clip || EditText::Clean(*clip, 1).empty()) return;
    Edit(hwnd, s, [&clip](EditText& t) { return t.ReplaceSelection(*clip); });
}

void Clear(HWND hwnd, EditState& s) {
    if (ReadOnly(hwnd)) return;
    Edit(hwnd, s, [](EditText& t) { return t.ReplaceSelection({}); });
}

void Undo(HWND hwnd, EditState& s) {
    Edit(hwnd, s, [](EditText& t) { return t.Undo(); });
}

// --- Input -------------------------------------------------------------------

bool KeyHeld(int vk) { return GetKeyState(vk) < 0; }

bool OnKeyDown(HWND hwnd, EditState& s, WPARAM vk) {
    const bool shift = KeyHeld(VK_SHIFT), ctrl = KeyHeld(VK_CONTROL);
    const EditText& t = s.text;
    switch (vk) {
        case VK_LEFT:
            if (t.HasSelection() && !shift && !ctrl)
                MoveCaret(hwnd, s, t.SelStart(), false);
            else
                MoveCaret(hwnd, s, ctrl ? t.PrevWordStart(t.Caret()) : (t.Caret() ? t.Caret() - 1 : 0),
                          shift);
            return true;
        case VK_RIGHT:
            if (t.HasSelection() && !shift && !ctrl)
                MoveCaret(hwnd, s, t.SelEnd(), false);
            else
                MoveCaret(hwnd, s, ctrl ? t.NextWordStart(t.Caret()) : t.Caret() + 1, shift);
            return true;
        case VK_HOME: MoveCaret(hwnd, s, 0, shift); return true;
        case VK_END: MoveCaret(hwnd, s, t.Length(), shift); return true;
        case VK_DELETE:
            if (shift) {
                Cut(hwnd, s);
            } else if (!ReadOnly(hwnd)) {
                Edit(hwnd, s, [](EditText& e) { return e.DeleteForward(); });
            }
            return true;
        case VK_INSERT:
            if (ctrl) Copy(s);
            else if (shift) Paste(hwnd, s);
            return true;
        default: return false;
    }
}

// Characters, including the ones the message loop makes of Backspace and
// Ctrl+letter; other control characters are not text and are ignored.
void OnChar(HWND hwnd, EditState& s, WPARAM wp) {
    const auto cp = static_cast<char32_t>(wp);
    switch (cp) {
        case 0x08:
            if (!ReadOnly(hwnd)) Edit(hwnd, s, [](EditText& t) { return t.DeleteBackward(); });
            return;
        case 0x01: s.text.Select(0, s.text.Length()); ScrollToCaret(hwnd, s); Redraw(hwnd, s); return;
        case 0x03: Copy(s); return;
        case 0x16: Paste(hwnd, s); return;
        case 0x18: Cut(hwnd, s); return;
        case 0x1A:
            if (!ReadOnly(hwnd)) Undo(hwnd, s);
            return;
        default: break;
    }
    if (utf8::IsControl(cp) || cp > 0x10FFFF || ReadOnly(hwnd)) return;
    if ((Style(hwnd) & ES_NUMBER) && (cp < U'0' || cp > U'9')) return;
    std::string text;
    utf8::Append(text, cp);
    Edit(hwnd, s, [&text](EditText& t) { return t.ReplaceSelection(text, EditText::Change::Typing); });
}

// While dragging past an edge, each move reaches at least one character
// beyond it, so the text keeps scrolling as the pointer moves out there.
std::size_t DragIndex(HWND hwnd, EditState& s, int x) {
    std::size_t i = HitIndex(hwnd, s, x);
    const Frame f = FrameOf(hwnd);
    if (x < f.left) {
        const std::size_t edge = HitIndex(hwnd, s, f.left);
        if (edge > 0) i = std::min(i, edge - 1);
    } else if (x >= f.right) {
        i = std::max(i, std::min(s.text.Length(), HitIndex(hwnd, s, f.right) + 1));
    }
    return i;
}

bool PastAnEdge(HWND hwnd, int x) {
    const Frame f = FrameOf(hwnd);
    return x < f.left || x >= f.right;
}

void StopDragTimer(HWND hwnd, EditState& s) {
    if (!s.dragTimer) return;
    s.dragTimer = false;
    KillTimer(hwnd, kDragScrollTimer);
}

void OnDragMove(HWND hwnd, EditState& s, int x) {
    s.dragX = x;
    MoveCaret(hwnd, s, DragIndex(hwnd, s, x), true);
    if (PastAnEdge(hwnd, x) && !s.dragTimer)
        s.dragTimer = SetTimer(hwnd, kDragScrollTimer, kDragScrollMs, nullptr) != 0;
}

// Each tick reaches one character further past the edge.
void OnDragTimer(HWND hwnd, EditState& s) {
    if (s.dragging && PastAnEdge(hwnd, s.dragX))
        MoveCaret(hwnd, s, DragIndex(hwnd, s, s.dragX), true);
    else
        StopDragTimer(hwnd, s);
}

void OnButtonDown(HWND hwnd, WPARAM keys, LPARAM lp, bool doubleClick) {
    if (GetFocus() != hwnd) SetFocus(hwnd);
    EditState* s = States().Find(hwnd);
    if (!s) return;
    const std::size_t i = HitIndex(hwnd, *s, GET_X_LPARAM(lp));
    if (doubleClick) {
        const auto [a, b] = s->text.WordAt(i);
        s->text.Select(a, b);
    } else {
        s->text.MoveTo(i, (keys & MK_SHIFT) != 0);
        SetCapture(hwnd);
        if (!(s = States().Find(hwnd))) return;
        s->dragging = true;
    }
    ScrollToCaret(hwnd, *s);
    Redraw(hwnd, *s);
}

void EndDrag(HWND hwnd, EditState& s) {
    StopDragTimer(hwnd, s);
    if (!s.dragging) return;
    s.dragging = false;
    if (GetCapture() == hwnd) ReleaseCapture();
}

// EM_SETSEL: start -1 drops the selection; end -1 means the end of the text.
void SetSelection(HWND hwnd, EditState& s, WPARAM wp, LPARAM lp) {
    const auto start = static_cast<int>(wp), end = static_cast<int>(lp);
    const std::size_t n = s.text.Length();
    if (start < 0) {
        s.text.MoveTo(s.text.Caret(), false);
    } else {
        s.text.Select(static_cast<std::size_t>(start), end < 0 ? n : static_cast<std::size_t>(end));
    }
    ScrollToCaret(hwnd, s);
    Redraw(hwnd, s);
}

LRESULT GetSelection(const EditState& s, WPARAM wp, LPARAM lp) {
    const auto a = static_cast<DWORD>(s.text.SelStart()), b = static_cast<DWORD>(s.text.SelEnd());
    if (wp) *reinterpret_cast<DWORD*>(wp) = a;
    if (lp) *reinterpret_cast<DWORD*>(lp) = b;
    return static_cast<LRESULT>(MAKELPARAM(std::min<DWORD>(a, 0xFFFF), std::min<DWORD>(b, 0xFFFF)));
}

// Copies as much as fits without splitting a character.
LRESULT GetText(const EditState& s, WPARAM size, LPARAM buffer) {
    auto* out = reinterpret_cast<char*>(buffer);
    if (!out || size == 0) return 0;
    const std::string& text = s.text.Text();
    std::size_t n = std::min<std::size_t>(text.size(), size - 1);
    if (n < text.size()) n = s.text.ByteOffset(s.text.IndexOfByte(n));
    std::memcpy(out, text.data(), n);
    out[n] = '\0';
    return static_cast<LRESULT>(n);
}

LRESULT OnMessage(HWND hwnd, EditState& s, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_CREATE:
            MirrorText(hwnd, s);
            return 0;
        case WM_PAINT: Paint(hwnd); return 0;
        case WM_GETDLGCODE: return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
        case WM_SETTEXT:
            s.text.SetText(lp ? reinterpret_cast<const char*>(lp) : "");
            s.scrollX = 0;
            AfterTextChange(hwnd, s);
            return TRUE;
        case WM_GETTEXT: return GetText(s, wp, lp);
        case WM_GETTEXTLENGTH: return static_cast<LRESULT>(s.text.Text().size());
        case WM_SETFONT:
            s.font = reinterpret_cast<HFONT>(wp);
            s.measured = false;
            ScrollToCaret(hwnd, s);
            if (lp) InvalidateRect(hwnd, nullptr, TRUE);
            return 0;
        case WM_GETFONT: return reinterpret_cast<LRESULT>(s.font);
        case WM_SIZE:
            ScrollToCaret(hwnd, s);
            Redraw(hwnd, s);
            return 0;
        case WM_ENABLE: InvalidateRect(hwnd, nullptr, TRUE); return 0;
        case WM_SETFOCUS:
            s.focused = true;
            Redraw(hwnd, s);
            NotifyParent(hwnd, EN_SETFOCUS);
            return 0;
        case WM_KILLFOCUS:
            s.focused = false;
            StopBlinking(hwnd, s);
            EndDrag(hwnd, s);
            if (IsWindow(hwnd)) {
                Redraw(hwnd, s);
                NotifyParent(hwnd, EN_KILLFOCUS);
            }
            return 0;
        case WM_KEYDOWN:
            if (OnKeyDown(hwnd, s, wp)) return 0;
            break;
        case WM_CHAR: OnChar(hwnd, s, wp); return 0;
        case WM_SYSKEYDOWN:
            if (wp == VK_BACK && !ReadOnly(hwnd)) {  // Alt+Backspace, the other undo key
                Undo(hwnd, s);
                return 0;
            }
            break;
        case WM_LBUTTONDOWN: OnButtonDown(hwnd, wp, lp, false); return 0;
        case WM_LBUTTONDBLCLK: OnButtonDown(hwnd, wp, lp, true); return 0;
        case WM_MOUSEMOVE:
            if (s.dragging) OnDragMove(hwnd, s, GET_X_LPARAM(lp));
            return 0;
        case WM_TIMER:
            if (wp == kDragScrollTimer) {
                OnDragTimer(hwnd, s);
                return 0;
            }
            if (wp == kCaretBlinkTimer) {
                OnBlink(hwnd, s);
                return 0;
            }
            break;
        case WM_LBUTTONUP: EndDrag(hwnd, s); return 0;
        case WM_CAPTURECHANGED:
            if (reinterpret_cast<HWND>(lp) != hwnd) {
                s.dragging = false;
                StopDragTimer(hwnd, s);
            }
            return 0;
        case WM_CANCELMODE: EndDrag(hwnd, s); return 0;
        case WM_COPY: Copy(s); return 0;
        case WM_CUT: Cut(hwnd, s); return 0;
        case WM_PASTE: Paste(hwnd, s); return 0;
        case WM_CLEAR: Clear(hwnd, s); return 0;
        case EM_GETSEL: return GetSelection(s, wp, lp);
        case EM_SETSEL: SetSelection(hwnd, s, wp, lp); return 0;
        case EM_REPLACESEL: {
            // wParam FALSE: a change that cannot be undone, so nothing before it can be either.
            const std::string text = lp ? reinterpret_cast<const char*>(lp) : "";
            Edit(hwnd, s, [&text](EditText& t) { return t.ReplaceSelection(text); });
            if (!wp) {
                if (EditState* now = States().Find(hwnd)) now->text.EmptyUndo();
            }
            return 0;
        }
        case EM_CANUNDO: return s.text.CanUndo() ? TRUE : FALSE;
        case EM_UNDO:
        case WM_UNDO:
            Undo(hwnd, s);
            return TRUE;  // as the classic single-line edit answers
        case EM_EMPTYUNDOBUFFER: s.text.EmptyUndo(); return 0;
        case EM_LIMITTEXT: s.text.SetLimit(wp); return 0;
        case EM_SETREADONLY: {
            const DWORD style = Style(hwnd);
            SetWindowLongPtr(hwnd, GWL_STYLE,
                             static_cast<INT_PTR>(wp ? (style | ES_READONLY) : (style & ~ES_READONLY)));
            InvalidateRect(hwnd, nullptr, TRUE);
            return TRUE;
        }
        default: break;
    }
    return DefWindowProc(hwnd, msg, wp, lp);
}

}  // namespace

LRESULT EditWndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_NCCREATE: {
            EditState& s = States().Create(hwnd);
            const auto* cs = reinterpret_cast<const CREATESTRUCT*>(lp);
            if (cs && cs->lpszName) s.text.SetText(cs->lpszName);
            return DefWindowProc(hwnd, msg, wp, lp);
        }
        case WM_NCDESTROY:
            if (EditState* s = States().Find(hwnd)) {
                StopDragTimer(hwnd, *s);
                StopBlinking(hwnd, *s);
            }
            States().Erase(hwnd);
            return DefWindowProc(hwnd, msg, wp, lp);
        default:
            return OnMessage(hwnd, States().Get(hwnd), msg, wp, lp);
    }
}

}  // namespace stdctl
