// Drawing the built-in controls share: the colours and background their
// parent answers with, the focus rectangle, the font, and repainting at once.
#pragma once

#include "platform/draw/dc_scope.h"
#include "platform/window/user.h"

namespace stdctl {

// Asks the parent for colours (WM_CTLCOLOR* `message`) with the DC the
// control is about to paint with. When the answer is no brush, applies the
// platform default: window-text colour, background colour and brush of
// `defaultColor` (COLOR_WINDOW for edits, COLOR_BTNFACE otherwise).
HBRUSH RequestColours(HWND hwnd, HDC hdc, UINT message, int defaultColor);

bool IsHollow(HBRUSH brush);

// Fills `r` with the colour answer: nothing for the hollow brush.
void FillBackground(HDC hdc, const RECT& r, HBRUSH brush);

// Has the parent paint its background under the control into `hdc` (the
// control's client DC), the way a parent erases its own client area. Used
// by controls that answer to the hollow brush but repaint themselves in
// place (edit text, check marks, focus rectangles), so that what they drew
// before does not show through.
void EraseWithParent(HWND hwnd, HDC hdc);

// The classic dotted focus rectangle: every other pixel of the outline
// inverted, so it shows on any background.
void DrawFocusDots(HDC hdc, const RECT& r);

// Invalidates the whole client area and paints it at once.
void RepaintNow(HWND hwnd, bool erase);

// The font set with WM_SETFONT, else the default GUI font.
HFONT ControlFont(HFONT font);

// BeginPaint for the lifetime of the scope and EndPaint at its end, with
// the client rectangle; dc() is null when there is nothing to paint.
class PaintScope {
public:
    explicit PaintScope(HWND hwnd) : m_hwnd(hwnd), m_hdc(BeginPaint(hwnd, &m_ps)) { GetClientRect(hwnd, &m_client); }
    ~PaintScope() {
        if (m_hdc) EndPaint(m_hwnd, &m_ps);
    }
    PaintScope(const PaintScope&) = delete;
    PaintScope& operator=(const PaintScope&) = delete;

    HDC dc() const { return m_hdc; }
    const RECT& client() const { return m_client; }

private:
    HWND m_hwnd;
    PAINTSTRUCT m_ps{};
    HDC m_hdc;
    RECT m_client{};
};

// Selects a control's font (ControlFont) for the lifetime of the scope.
class FontScope : public draw::SelectScope {
public:
    FontScope(HDC hdc, HFONT font) : SelectScope(hdc, ControlFont(font)) {}
};

}  // namespace stdctl
