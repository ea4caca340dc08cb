#include "controls/FlatEdit.h"

BEGIN_MESSAGE_MAP(CFlatEdit, CWnd)
    ON_WM_MOUSEMOVE()
    ON_WM_PAINT()
    ON_WM_SETFOCUS()
    ON_WM_KILLFOCUS()
    ON_WM_CAPTURECHANGED()
    ON_WM_SYSCOLORCHANGE()
    ON_WM_VSCROLL()
    ON_WM_HSCROLL()
    ON_WM_ERASEBKGND()
    ON_WM_DRAWITEM()
    ON_WM_CTLCOLOR_REFLECT()
    ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

namespace {
// The frame's colours are the kit's own and do not follow the system colours.
constexpr COLORREF kFrameHighlighted = RGB(0, 0, 0);
constexpr COLORREF kFrameAtRest = RGB(110, 110, 110);
}  // namespace

CFlatEdit::~CFlatEdit() = default;  // the tint brush releases itself

void CFlatEdit::PreSubclassWindow() {
    const DWORD dwStyle = GetStyle();
    const DWORD dwExStyle = GetExStyle();
    if (dwStyle & WS_VSCROLL) {
        const BYTE cx = static_cast<BYTE>(::GetSystemMetrics(SM_CXVSCROLL));
        m_cxRightVScroll = cx;
        if (dwExStyle & WS_EX_LEFTSCROLLBAR) {
            m_cxLeftVScroll = cx;
            m_cxRightVScroll = 0;
        }
    }
    if (dwStyle & WS_HSCROLL) m_cyHScroll = static_cast<BYTE>(::GetSystemMetrics(SM_CYHSCROLL));
    m_cyEdge = static_cast<BYTE>(::GetSystemMetrics(SM_CYEDGE));
    m_cxEdge = static_cast<BYTE>(::GetSystemMetrics(SM_CXEDGE));
    CEdit::PreSubclassWindow();
}

LRESULT CFlatEdit::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    return CEdit::WindowProc(message, wParam, lParam);
}

void CFlatEdit::DrawFrame() {
    // The whole window of the box, border and scroll bars included, in
    // client coordinates.
    CRect rc;
    GetClientRect(&rc);
    rc.top -= m_cyEdge;
    rc.bottom += m_cyEdge + m_cyHScroll;
    rc.right += m_cxEdge + m_cxRightVScroll;
    rc.left -= m_cxEdge + m_cxLeftVScroll;

    // The edit class draws with its parent's clipping, so this surface
    // reaches over the border around the client area.
    CDC* pDC = GetDC();
    if (!pDC) return;
    CBrush black(kFrameHighlighted);
    CBrush grey(kFrameAtRest);
    CBrush* pBrush = m_bHighlighted ? &black : &grey;
    pDC->FrameRect(&rc, pBrush);
    rc.DeflateRect(1, 1);
    pDC->FrameRect(&rc, pBrush);
    ReleaseDC(pDC);
}

void CFlatEdit::OnPaint() {
    Default();
    DrawFrame();
}

void CFlatEdit::OnSetFocus(CWnd* pOldWnd) {
    CEdit::OnSetFocus(pOldWnd);
    m_bHasFocus = TRUE;
    m_bHighlighted = TRUE;
    InvalidateRect(nullptr, TRUE);
}

void CFlatEdit::OnKillFocus(CWnd* pNewWnd) {
    CEdit::OnKillFocus(pNewWnd);
    m_bHasFocus = FALSE;
    m_bHighlighted = FALSE;
    InvalidateRect(nullptr, TRUE);
}

void CFlatEdit::OnMouseMove(UINT nFlags, CPoint point) {
    CEdit::OnMouseMove(nFlags, point);
    // While focused the frame stays black and the capture (the edit's own,
    // during a selection drag) is left alone.
    if (m_bHasFocus) return;
    if (::GetCapture() != m_hWnd) {
        m_bHighlighted = TRUE;
        SetCapture();
        DrawFrame();
        return;
    }
    CRect rc;
    GetClientRect(&rc);
    if (rc.PtInRect(point)) return;
    m_bHighlighted = FALSE;
    DrawFrame();
    ReleaseCapture();
}

void CFlatEdit::OnCaptureChanged(CWnd* pWnd) {
    CEdit::OnCaptureChanged(pWnd);
    const bool bLost = pWnd == nullptr || pWnd->GetSafeHwnd() != m_hWnd;
    if (bLost && !m_bHasFocus && m_bHighlighted) {
        m_bHighlighted = FALSE;
        DrawFrame();
    }
}

HBRUSH CFlatEdit::CtlColor(CDC*, UINT) {
    if (m_bTinted && m_pTintBrush) return static_cast<HBRUSH>(m_pTintBrush->GetSafeHandle());
    return nullptr;
}

HBRUSH CFlatEdit::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
    HBRUSH hbr = CEdit::OnCtlColor(pDC, pWnd, nCtlColor);
    if (m_bTinted) hbr = m_pTintBrush ? static_cast<HBRUSH>(m_pTintBrush->GetSafeHandle()) : nullptr;
    return hbr;
}

void CFlatEdit::SetBackgroundColor(COLORREF crColor) {
    m_bTinted = TRUE;
    m_pTintBrush.reset();
    m_pTintBrush = std::make_unique<CBrush>();
    m_pTintBrush->Attach(::CreateSolidBrush(crColor));
    InvalidateRect(nullptr, TRUE);
}
