// An edit control with a flat two-pixel frame painted over its sunken border:
// grey at rest, black while hovered (tracked with the pointer capture) or
// focused, and an optional tint given through its colour answer.
#pragma once

#include <memory>

#include "platform/framework/afxwin.h"

class CFlatEdit : public CEdit {
public:
    CFlatEdit() = default;
    ~CFlatEdit() override;  // releases the tint brush

    // Tints the box's background; a later call replaces the colour. Needs the
    // window, which it invalidates.
    void SetBackgroundColor(COLORREF crColor);

protected:
    // Border metrics, read once when the box is attached.
    BYTE m_cyEdge = 0;
    BYTE m_cxEdge = 0;
    BYTE m_cyHScroll = 0;
    BYTE m_cxLeftVScroll = 0;
    BYTE m_cxRightVScroll = 0;
    BOOL m_bHasFocus = FALSE;     // hover tracking is off while focused
    BOOL m_bHighlighted = FALSE;  // black frame instead of grey
    BOOL m_bTinted = FALSE;
    std::unique_ptr<CBrush> m_pTintBrush;  // set exactly when m_bTinted

    void PreSubclassWindow() override;  // reads the border metrics
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // Paints the frame for the current state at once, over the border.
    void DrawFrame();

    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnPaint();
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg void OnKillFocus(CWnd* pNewWnd);
    // A capture taken away while hovered (a modal window or a menu opening)
    // ends the hover look: the move outside that would end it goes elsewhere.
    afx_msg void OnCaptureChanged(CWnd* pWnd);
    // A colour request the parent passes back: the tint brush, else none.
    afx_msg HBRUSH CtlColor(CDC* pDC, UINT nCtlColor);
    // A colour request of a child of the box: the standard answer, with the
    // tint brush in its place when tinted.
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);

    DECLARE_MESSAGE_MAP()
};
