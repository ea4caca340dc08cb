// The single-line edit control's view: its per-window state, the layout of
// its text in the control's font, its painting and its blinking caret. The
// keyboard and mouse editing that change the state are in edit_control.cpp;
// the text model itself is EditText.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/window/stdctl/edit_text.h"
#include "platform/window/stdctl/window_state.h"
#include "platform/window/user.h"

namespace stdctl::edit {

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

inline WindowState<EditState> States() { return {}; }

bool ReadOnly(HWND hwnd);

// Lays the text out in the control's font, unless that is done already.
void Measure(EditState& s);

struct Frame {
    int width = 0, height = 0;
    int left = 0, right = 0;  // the text's horizontal range
};

Frame FrameOf(HWND hwnd);
int TextWidth(const EditState& s);

// Scrolls so that the caret shows.
void ScrollToCaret(HWND hwnd, EditState& s);

// The character boundary nearest to client x.
std::size_t HitIndex(HWND hwnd, EditState& s, int x);

// WM_PAINT: the colours the parent answers with, then the visible part of
// the line with its selection and caret.
void Paint(HWND hwnd);

// The caret blinks on a timer while the control has the focus and stands
// still otherwise, so an idle program without a focused edit never wakes.
void StopBlinking(HWND hwnd, EditState& s);
// Every change and caret move shows the caret at once and starts its cycle
// afresh, so it never vanishes while the user is typing.
void ShowCaretNow(HWND hwnd, EditState& s);
// The blink timer: the caret's next phase.
void OnBlink(HWND hwnd, EditState& s);

}  // namespace stdctl::edit
