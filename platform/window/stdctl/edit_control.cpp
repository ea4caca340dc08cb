// The single-line edit control's editing: keyboard, pointer, clipboard and
// the messages that change its text, selection and look. What it shows is
// in edit_view.cpp.
#include "platform/window/stdctl/control_procs.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/types/utf8.h"
#include "platform/window/stdctl/parent_notice.h"

namespace stdctl {
namespace edit {
namespace {

// --- Changes -----------------------------------------------------------------

void Redraw(HWND hwnd, EditState& s) {
    // Only marks the area, without erasing; the painting waits for WM_PAINT, so several changes in
    // a row can share one repaint.
    ShowCaretNow(hwnd, s);
    InvalidateRect(hwnd, nullptr, FALSE);
}

// Keeps the window's own copy of the text in step, for GetWindowText paths
// that do not ask the control.
void MirrorText(HWND hwnd, const EditState& s) {
    // Goes straight to DefWindowProc. Sending WM_SETTEXT to the window would come back to SetText
    // and from there to here again, without end.
    DefWindowProc(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(s.text.Text().c_str()));
}

// The common end of every text change made through Edit or SetText. The widths are marked stale
// before scrolling, and the parent hears of it last, when text, mirror and scroll position agree.
// Its handlers may destroy the window, so callers must not use `s` afterwards without looking it
// up again.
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
    // `change` edits the text and returns whether it did anything; on false there is no redraw and
    // no notice. The copy for taking the change back is made only when the width is limited.
    const bool fixedWidth = (Style(hwnd) & ES_AUTOHSCROLL) == 0;
    EditText before;
    if (fixedWidth) before = s.text;
    if (!change(s.text)) return;
    s.measured = false;
    if (fixedWidth) {
        Measure(s);
        const Frame f = FrameOf(hwnd);
        if (TextWidth(s) > f.right - f.left) {
            // Puts the whole EditText back, not just the characters, and the parent is told
            // nothing. In a field 100 wide, text of 98 plus a character of 7 makes 105 and is
            // refused; exactly 100 still fits.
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
    // With no selection the clipboard keeps what it holds.
    if (s.text.HasSelection()) SetClipboardText(s.text.SelectedText());
}

void Cut(HWND hwnd, EditState& s) {
    // A read-only field refuses the whole cut, including the copy.
    if (ReadOnly(hwnd) || !s.text.HasSelection()) return;
    Copy(s);
    // Replacing the selection with nothing deletes it, by the same path as typing, so the notices
    // are sent as well.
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
    // Undoing is subject to the width rule in Edit like any other change.
    Edit(hwnd, s, [](EditText& t) { return t.Undo(); });
}

// --- Input -------------------------------------------------------------------

bool KeyHeld(int vk) { return GetKeyState(vk) < 0; }

// Returns true when the key was taken; OnMessage passes the others on to the default handling.
bool OnKeyDown(HWND hwnd, EditState& s, WPARAM vk) {
    const bool shift = KeyHeld(VK_SHIFT), ctrl = KeyHeld(VK_CONTROL);
    const EditText& t = s.text;
    switch (vk) {
        case VK_LEFT:
            // A plain arrow drops the selection and goes to its near end: with 2 to 5 selected,
            // Left lands on 2 and Right on 5. Otherwise Left tests for 0 first, because the index
            // is unsigned and would wrap.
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
            // The older clipboard keys: Shift+Delete cuts, Ctrl+Insert copies and Shift+Insert
            // pastes. Insert alone is taken but does nothing.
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
    // Ctrl with a letter arrives as the letter's place in the alphabet: V is the 22nd, so paste is
    // 0x16. Select all and copy come before the read-only test below and so work in a read-only
    // field too.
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
    // Filters typed characters only; pasted text and WM_SETTEXT do not come through here.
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
        // If character 10 is the one at the left edge, the result is at most 9. At 0 there is
        // nothing further left to reach.
        if (edge > 0) i = std::min(i, edge - 1);
    } else if (x >= f.right) {
        // The same to the right, capped at the end of the text: with 30 at the edge and a length
        // of 40 it is at least 31.
        i = std::max(i, std::min(s.text.Length(), HitIndex(hwnd, s, f.right) + 1));
    }
    return i;
}

bool PastAnEdge(HWND hwnd, int x) {
    const Frame f = FrameOf(hwnd);
    return x < f.left || x >= f.right;
}

void StopDragTimer(HWND hwnd, EditState& s) {
    // The flag makes repeated calls harmless, so each way of ending a drag can call this.
    if (!s.dragTimer) return;
    s.dragTimer = false;
    KillTimer(hwnd, kDragScrollTimer);
}

void OnDragMove(HWND hwnd, EditState& s, int x) {
    // Kept for the timer, since no mouse moves arrive while the pointer rests outside the field.
    s.dragX = x;
    MoveCaret(hwnd, s, DragIndex(hwnd, s, x), true);
    // If SetTimer fails the flag stays false, and the next move past the edge tries again.
    if (PastAnEdge(hwnd, x) && !s.dragTimer)
        s.dragTimer = SetTimer(hwnd, kDragScrollTimer, kDragScrollMs, nullptr) != 0;
}

// Each tick reaches one character further past the edge.
void OnDragTimer(HWND hwnd, EditState& s) {
    // The timer ends itself once the drag is over or the pointer is back inside.
    if (s.dragging && PastAnEdge(hwnd, s.dragX))
        MoveCaret(hwnd, s, DragIndex(hwnd, s, s.dragX), true);
    else
        StopDragTimer(hwnd, s);
}

void OnButtonDown(HWND hwnd, WPARAM keys, LPARAM lp, bool doubleClick) {
    // Moving the focus sends messages whose handlers may destroy this window. That is why the
    // method takes no state and looks it up only afterwards.
    if (GetFocus() != hwnd) SetFocus(hwnd);
    EditState* s = States().Find(hwnd);
    if (!s) return;
    const std::size_t i = HitIndex(hwnd, *s, GET_X_LPARAM(lp));
    // A double click selects the word and starts no drag, so it takes no capture.
    if (doubleClick) {
        const auto [a, b] = s->text.WordAt(i);
        s->text.Select(a, b);
    } else {
        s->text.MoveTo(i, (keys & MK_SHIFT) != 0);
        SetCapture(hwnd);
        // Taking the capture can notify the window that loses it, so the state is looked up once
        // more.
        if (!(s = States().Find(hwnd))) return;
        s->dragging = true;
    }
    ScrollToCaret(hwnd, *s);
    Redraw(hwnd, *s);
}

void EndDrag(HWND hwnd, EditState& s) {
    StopDragTimer(hwnd, s);
    if (!s.dragging) return;
    // Cleared before the release, because ReleaseCapture sends WM_CAPTURECHANGED back to this
    // window while the call is still running. The capture is given up only if it is still held
    // here.
    s.dragging = false;
    if (GetCapture() == hwnd) ReleaseCapture();
}

// EM_SETSEL: start -1 drops the selection; end -1 means the end of the text.
void SetSelection(HWND hwnd, EditState& s, WPARAM wp, LPARAM lp) {
    // Narrowing to int makes -1 come out negative whether the caller passed it as 32 or 64 bits.
    // Start 0 with end -1 selects everything.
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
    // The pointers receive the full positions; the packed result has 16 bits for each. Position
    // 70000 is reported there as 65535 instead of wrapping to 4464.
    return static_cast<LRESULT>(MAKELPARAM(std::min<DWORD>(a, 0xFFFF), std::min<DWORD>(b, 0xFFFF)));
}

// Copies as much as fits without splitting a character.
LRESULT GetText(const EditState& s, WPARAM size, LPARAM buffer) {
    auto* out = reinterpret_cast<char*>(buffer);
    if (!out || size == 0) return 0;
    const std::string& text = s.text.Text();
    // `size` counts the terminating zero, the returned length does not.
    std::size_t n = std::min<std::size_t>(text.size(), size - 1);
    // The cut may fall inside a character. For "aé", 3 bytes in UTF-8, a buffer of 3 leaves room
    // for 2, which would split the é; only "a" is copied and 1 returned.
    if (n < text.size()) n = s.text.ByteOffset(s.text.IndexOfByte(n));
    std::memcpy(out, text.data(), n);
    out[n] = '\0';
    return static_cast<LRESULT>(n);
}

// --- Message handlers ----------------------------------------------------------

void SetText(HWND hwnd, EditState& s, LPARAM text) {
    // Null counts as empty text. This does not go through Edit, so the width rule does not apply
    // to text set by the program, but the parent still gets both notices.
    s.text.SetText(text ? reinterpret_cast<const char*>(text) : "");
    s.scrollX = 0;
    AfterTextChange(hwnd, s);
}

void SetFont(HWND hwnd, EditState& s, WPARAM font, LPARAM redraw) {
    s.font = reinterpret_cast<HFONT>(font);
    // The measured widths belong to the old font. This is why WM_SETFONT is handled here and not
    // left to DefControlProc, which only stores the handle.
    s.measured = false;
    ScrollToCaret(hwnd, s);
    if (redraw) InvalidateRect(hwnd, nullptr, TRUE);
}

void OnSetFocus(HWND hwnd, EditState& s) {
    s.focused = true;
    Redraw(hwnd, s);
    NotifyParent(hwnd, EN_SETFOCUS);
}

void OnKillFocus(HWND hwnd, EditState& s) {
    s.focused = false;
    StopBlinking(hwnd, s);
    EndDrag(hwnd, s);
    // Ending the drag can release the capture and so run other handlers; the window is checked
    // before it is used again.
    if (IsWindow(hwnd)) {
        Redraw(hwnd, s);
        NotifyParent(hwnd, EN_KILLFOCUS);
    }
}

// The drag's scrolling and the caret's blink; false for a timer not ours.
bool OnTimer(HWND hwnd, EditState& s, WPARAM id) {
    if (id == kDragScrollTimer) {
        OnDragTimer(hwnd, s);
        return true;
    }
    if (id == kCaretBlinkTimer) {
        OnBlink(hwnd, s);
        return true;
    }
    return false;
}

// Another window took the capture: the drag ends without its button-up.
void OnCaptureChanged(HWND hwnd, EditState& s, HWND newCapture) {
    // Losing the capture to itself is no loss, and the drag goes on. Otherwise ReleaseCapture must
    // not be called, as the capture already belongs to someone else.
    if (newCapture == hwnd) return;
    s.dragging = false;
    StopDragTimer(hwnd, s);
}

// `canUndo` FALSE: a change that cannot be undone, so nothing before it can be either.
void ReplaceSelection(HWND hwnd, EditState& s, WPARAM canUndo, LPARAM text) {
    const std::string replacement = text ? reinterpret_cast<const char*>(text) : "";
    Edit(hwnd, s, [&replacement](EditText& t) { return t.ReplaceSelection(replacement); });
    if (!canUndo) {
        // Edit notifies the parent, which may have destroyed the window, so `s` is not used again
        // here.
        if (EditState* now = States().Find(hwnd)) now->text.EmptyUndo();
    }
}

void SetReadOnly(HWND hwnd, bool readOnly) {
    const DWORD style = Style(hwnd);
    SetWindowLongPtr(hwnd, GWL_STYLE, static_cast<INT_PTR>(readOnly ? (style | ES_READONLY) : (style & ~ES_READONLY)));
    InvalidateRect(hwnd, nullptr, TRUE);
}

}  // namespace

// Cases that return are finished; those that break go on to DefControlProc and mostly from there
// to DefWindowProc. WM_NCCREATE has to take that way, because its result decides whether the
// window is created at all.
LRESULT OnMessage(HWND hwnd, EditState& s, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_NCCREATE:
            // Set directly on the text, without the redraw and notices of AfterTextChange, as the
            // window is still being made. WM_CREATE then brings the window's own copy in line.
            if (const char* text = CreationText(lp)) s.text.SetText(text);
            break;
        case WM_NCDESTROY:
            // Both stops need the state, which ControlProc frees as soon as this message has been
            // handled.
            StopDragTimer(hwnd, s);
            StopBlinking(hwnd, s);
            break;
        case WM_CREATE:
            MirrorText(hwnd, s);
            return 0;
        case WM_PAINT: Paint(hwnd); return 0;
        // Asks a dialog to leave characters and arrow keys to the field. Tab is not claimed, so it
        // can still move between controls.
        case WM_GETDLGCODE: return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
        case WM_SETTEXT: SetText(hwnd, s, lp); return TRUE;
        case WM_GETTEXT: return GetText(s, wp, lp);
        case WM_GETTEXTLENGTH: return static_cast<LRESULT>(s.text.Text().size());
        case WM_SETFONT: SetFont(hwnd, s, wp, lp); return 0;
        case WM_SIZE:
            // A new width can leave the caret outside the visible part.
            ScrollToCaret(hwnd, s);
            Redraw(hwnd, s);
            return 0;
        case WM_SETFOCUS: OnSetFocus(hwnd, s); return 0;
        case WM_KILLFOCUS: OnKillFocus(hwnd, s); return 0;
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
            // Moves without a drag in progress change nothing, but still count as handled.
            if (s.dragging) OnDragMove(hwnd, s, GET_X_LPARAM(lp));
            return 0;
        case WM_TIMER:
            if (OnTimer(hwnd, s, wp)) return 0;
            break;
        case WM_LBUTTONUP: EndDrag(hwnd, s); return 0;
        case WM_CAPTURECHANGED: OnCaptureChanged(hwnd, s, reinterpret_cast<HWND>(lp)); return 0;
        case WM_CANCELMODE: EndDrag(hwnd, s); return 0;
        case WM_COPY: Copy(s); return 0;
        case WM_CUT: Cut(hwnd, s); return 0;
        case WM_PASTE: Paste(hwnd, s); return 0;
        case WM_CLEAR: Clear(hwnd, s); return 0;
        case EM_GETSEL: return GetSelection(s, wp, lp);
        case EM_SETSEL: SetSelection(hwnd, s, wp, lp); return 0;
        case EM_REPLACESEL: ReplaceSelection(hwnd, s, wp, lp); return 0;
        case EM_CANUNDO: return s.text.CanUndo() ? TRUE : FALSE;
        case EM_UNDO:
        case WM_UNDO:
            Undo(hwnd, s);
            return TRUE;  // as the classic single-line edit answers
        case EM_EMPTYUNDOBUFFER: s.text.EmptyUndo(); return 0;
        case EM_LIMITTEXT: s.text.SetLimit(wp); return 0;
        case EM_SETREADONLY: SetReadOnly(hwnd, wp != 0); return TRUE;
        default: break;
    }
    return DefControlProc(hwnd, s.font, msg, wp, lp);
}

}  // namespace edit
}  // namespace stdctl
