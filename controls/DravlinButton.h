// An owner-drawn push button with a skinned look: one of five frame shapes,
// a face that shows the parent's background or the button-face colour, a
// centred caption (engraved when disabled), and its own pointer tracking
// that inverts the inside of the flat shapes while hot. The platform button
// underneath keeps focus, keyboard and the click command.
//
// The parent must paint its background into the surface that arrives with
// WM_ERASEBKGND, in that surface's logical coordinates (CBackdropDialog does).
#pragma once

#include "platform/framework/afxwin.h"

class CDravlinButton : public CButton {
    DECLARE_DYNAMIC(CDravlinButton)
public:
    CDravlinButton() = default;
    ~CDravlinButton() override;

    // Settings, written directly by the owner after attaching the button and
    // before its first paint; read at every draw, writing them repaints nothing.
    //   0 sunken one-pixel rectangle, 1 black rectangle, 2 black rounded outline,
    //   3 outline at rest (see m_bOutlineAtRest) and raised rim when hot,
    //   4 raised rim always; any other value draws no frame.
    int m_nShape = 4;
    BOOL m_bTransparent = FALSE;   // face shows the parent's background
    BOOL m_bOutlineAtRest = TRUE;  // shape 3: draw the outline while not hot
    HFONT m_hFont = nullptr;       // caption font, not owned; null: DEFAULT_GUI_FONT

    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;

protected:
    // Tracking state, written only by the pointer handlers.
    BOOL m_bHot = FALSE;          // pointer over the button, or a press in progress
    BOOL m_bPressed = FALSE;      // rim drawn sunken
    BOOL m_bLButtonDown = FALSE;  // a left press began here and is not released yet
    BOOL m_bCaptured = FALSE;     // holds the capture it took itself

    // Both turn the button owner-drawn and drop the default-button bit.
    void PreSubclassWindow() override;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;

    void DrawFrame(CDC* pDC, const CRect& rc);
    void DrawCaption(CDC* pDC, const CRect& rc, UINT nState);

    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    // A capture taken away (a modal window or a menu opening) ends the tracking.
    afx_msg void OnCaptureChanged(CWnd* pWnd);

private:
    void Repaint();  // invalidate with erase, then update at once
    // A press makes the button hot, held and drawn pressed; a release clears all three.
    void SetPressed(BOOL bDown);

    DECLARE_MESSAGE_MAP()
};
