#include "controls/DravlinButton.h"

#include "controls/MemorySurface.h"

IMPLEMENT_DYNAMIC(CDravlinButton, CButton)

BEGIN_MESSAGE_MAP(CDravlinButton, CWnd)
    ON_WM_ERASEBKGND()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_CAPTURECHANGED()
END_MESSAGE_MAP()

namespace {

constexpr UINT kCaptionFormat = DT_CENTER | DT_VCENTER | DT_SINGLELINE;

bool IsFlatShape(int nShape) { return nShape >= 0 && nShape <= 2; }

// A rectangle for the square shapes 0 and 1, else a rounded rectangle whose
// corner ellipse is as wide and high as the corner size given.
void DrawShape(CDC* pDC, const CRect& rc, bool bSquare, int nCorner) {
    if (bSquare)
        pDC->Rectangle(rc);
    else
        pDC->RoundRect(rc, CPoint(nCorner, nCorner));
}

// A mask the size of the button: white inside the outline of the shape,
// black on the outline and outside it.
void DrawShapeMask(CDC* pMask, int cx, int cy, const CRect& shape, bool bSquare, int nCorner) {
    pMask->FillSolidRect(0, 0, cx, cy, RGB(0, 0, 0));
    pMask->SelectStockObject(WHITE_BRUSH);
    pMask->SelectStockObject(BLACK_PEN);
    DrawShape(pMask, shape, bSquare, nCorner);
}

}  // namespace

CDravlinButton::~CDravlinButton() = default;

void CDravlinButton::PreSubclassWindow() {
    // The platform must never draw its default-button look over ours.
    ModifyStyle(BS_DEFPUSHBUTTON, BS_OWNERDRAW);
    CButton::PreSubclassWindow();
}

BOOL CDravlinButton::PreCreateWindow(CREATESTRUCT& cs) {
    cs.style &= ~BS_DEFPUSHBUTTON;
    cs.style |= BS_OWNERDRAW;
    return CButton::PreCreateWindow(cs);
}

void CDravlinButton::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) {
    CDC* pTarget = CDC::FromHandle(lpDrawItemStruct->hDC);
    const CRect rc(lpDrawItemStruct->rcItem);
    const int w = rc.Width(), h = rc.Height();
    const bool bSquare = m_nShape == 0 || m_nShape == 1;

    // Compose on a copy of the parent's background as it lies under us.
    CMemorySurface comp(pTarget, w, h);
    CMemorySurface back(pTarget, w, h);
    back.CaptureParentBackground(this);
    comp->BitBlt(0, 0, w, h, back.Dc(), 0, 0, SRCCOPY);

    // The outline of the shape, or the raised rim.
    DrawFrame(comp.Dc(), rc);

    // The face, over the inner part of the frame.
    const CRect face(rc.left + 1, rc.top + 1, rc.right - 1, rc.bottom - 1);
    if (m_bTransparent) {
        CMemorySurface mask(pTarget, w, h);
        DrawShapeMask(mask.Dc(), w, h, face, bSquare, h - 2);
        back->BitBlt(0, 0, w, h, mask.Dc(), 0, 0, SRCAND);
        mask->BitBlt(0, 0, w, h, nullptr, 0, 0, DSTINVERT);
        comp->BitBlt(0, 0, w, h, mask.Dc(), 0, 0, SRCAND);
        comp->BitBlt(0, 0, w, h, back.Dc(), 0, 0, SRCPAINT);
    } else {
        CBrush brush(::GetSysColor(COLOR_BTNFACE));
        const CSelectScope brushSelected(*comp.Dc(), &brush);
        const CSelectScope penSelected(*comp.Dc(), ::GetStockObject(NULL_PEN));
        DrawShape(comp.Dc(), face, bSquare, h - 2);
    }

    // One copy to the screen, then the caption on top.
    pTarget->BitBlt(0, 0, w, h, comp.Dc(), 0, 0, SRCCOPY);
    DrawCaption(pTarget, rc, lpDrawItemStruct->itemState);

    // Hot look of the flat shapes: everything inside the outline inverted.
    if (IsFlatShape(m_nShape) && m_bHot) {
        CMemorySurface mask(pTarget, w, h);
        DrawShapeMask(mask.Dc(), w, h, rc, bSquare, h);
        back->BitBlt(0, 0, w, h, pTarget, 0, 0, SRCCOPY);
        back->BitBlt(0, 0, w, h, nullptr, 0, 0, DSTINVERT);
        back->BitBlt(0, 0, w, h, mask.Dc(), 0, 0, SRCAND);
        mask->BitBlt(0, 0, w, h, nullptr, 0, 0, DSTINVERT);
        pTarget->BitBlt(0, 0, w, h, mask.Dc(), 0, 0, SRCAND);
        pTarget->BitBlt(0, 0, w, h, back.Dc(), 0, 0, SRCPAINT);
    }
    // The surfaces release themselves, background first.
}

void CDravlinButton::DrawFrame(CDC* pDC, const CRect& rc) {
    const int h = rc.Height();
    CPen penHighlight(PS_SOLID, 0, ::GetSysColor(COLOR_BTNHIGHLIGHT));
    CPen penLight(PS_SOLID, 0, ::GetSysColor(COLOR_3DLIGHT));
    CPen penShadow(PS_SOLID, 0, ::GetSysColor(COLOR_BTNSHADOW));
    CPen penBlack(PS_SOLID, 0, RGB(0, 0, 0));
    // Declared after the pens: the DC's own pen and brush go back in before
    // the pens are released.
    CSelectScope pen(*pDC);
    CSelectScope brush(*pDC);

    if (m_nShape == 4 || (m_nShape == 3 && m_bHot)) {
        // Raised (or sunken) rim: four outlines of one size stacked diagonally
        // on a light rounded fill.
        {
            CBrush light(::GetSysColor(COLOR_3DLIGHT));
            pen.SelectStock(NULL_PEN);
            brush.Select(&light);
            pDC->RoundRect(rc, CPoint(h, h));
            brush.SelectStock(NULL_BRUSH);
        }
        CRect q(rc.left, rc.top, rc.right - 4, rc.bottom - 4);
        const CPoint corner(h - 4, h - 4);
        pen.Select(m_bPressed ? &penShadow : &penHighlight);
        pDC->RoundRect(q, corner);
        pen.Select(&penLight);
        q.OffsetRect(1, 1);
        pDC->RoundRect(q, corner);
        q.OffsetRect(1, 1);
        pDC->RoundRect(q, corner);
        pen.Select(m_bPressed ? &penHighlight : &penShadow);
        q.OffsetRect(1, 1);
        pDC->RoundRect(q, corner);
    } else if (m_nShape == 2 || (m_nShape == 3 && m_bOutlineAtRest)) {
        pen.Select(&penBlack);
        brush.SelectStock(NULL_BRUSH);
        pDC->RoundRect(rc, CPoint(h, h));
        if (!m_bTransparent) {
            pen.Select(&penShadow);
            pDC->RoundRect(CRect(rc.left + 1, rc.top + 1, rc.right - 1, rc.bottom - 1),
                           CPoint(h - 2, h - 2));
        }
    } else if (m_nShape == 1) {
        pen.Select(&penBlack);
        brush.SelectStock(NULL_BRUSH);
        pDC->Rectangle(rc);
    } else if (m_nShape == 0) {
        pDC->Draw3dRect(rc.left, rc.top, rc.right, rc.bottom, ::GetSysColor(COLOR_BTNSHADOW),
                        ::GetSysColor(COLOR_BTNHIGHLIGHT));
    }
}

void CDravlinButton::DrawCaption(CDC* pDC, const CRect& rc, UINT nState) {
    CString text;
    GetWindowText(text);
    const CSelectScope font(*pDC, m_hFont ? static_cast<HGDIOBJ>(m_hFont) : ::GetStockObject(DEFAULT_GUI_FONT));
    pDC->SetBkMode(TRANSPARENT);
    if (nState & ODS_DISABLED) {
        // Engraved: a highlight copy one pixel down and right under shadow text.
        pDC->SetTextColor(::GetSysColor(COLOR_BTNHIGHLIGHT));
        CRect shifted(rc);
        shifted.OffsetRect(1, 1);
        pDC->DrawText(text, shifted, kCaptionFormat);
        pDC->SetTextColor(::GetSysColor(COLOR_BTNSHADOW));
    }
    CRect textRect(rc);
    pDC->DrawText(text, textRect, kCaptionFormat);
}

void CDravlinButton::Repaint() {
    InvalidateRect(nullptr, TRUE);
    UpdateWindow();
}

BOOL CDravlinButton::OnEraseBkgnd(CDC*) {
    // DrawItem paints every pixel; an erase would only flicker.
    return TRUE;
}

void CDravlinButton::OnMouseMove(UINT nFlags, CPoint point) {
    CRect rc;
    GetClientRect(&rc);
    bool bChanged = false;
    if (rc.PtInRect(point)) {
        if (!m_bHot) {
            m_bHot = TRUE;
            bChanged = true;
        }
        if ((nFlags & MK_LBUTTON) && !m_bPressed && m_bLButtonDown) {
            m_bPressed = TRUE;
            bChanged = true;
        }
        if (!m_bCaptured) {
            SetCapture();
            m_bCaptured = TRUE;
            bChanged = true;
        }
    } else {
        if (nFlags & MK_LBUTTON) {
            // Dragged out: the flat shapes stay hot, the rim pops up.
            if (m_bPressed) {
                m_bPressed = FALSE;
                bChanged = true;
            }
        } else if (m_bHot) {
            m_bHot = FALSE;
            bChanged = true;
        }
        // With Shift, Ctrl or another button held the capture stays.
        if (m_bCaptured && nFlags == 0) {
            ReleaseCapture();
            m_bCaptured = FALSE;
            bChanged = true;
        }
    }
    if (bChanged) Repaint();
    CButton::OnMouseMove(nFlags, point);
}

void CDravlinButton::SetPressed(BOOL bDown) {
    m_bHot = bDown;
    m_bLButtonDown = bDown;
    m_bPressed = bDown;
}

void CDravlinButton::OnLButtonDown(UINT nFlags, CPoint point) {
    SetPressed(TRUE);
    if (!m_bCaptured) {
        SetCapture();
        m_bCaptured = TRUE;
    }
    Repaint();
    CButton::OnLButtonDown(nFlags, point);
}

void CDravlinButton::OnLButtonDblClk(UINT nFlags, CPoint point) {
    SetPressed(TRUE);
    Repaint();
    CButton::OnLButtonDblClk(nFlags, point);
}

void CDravlinButton::OnLButtonUp(UINT nFlags, CPoint point) {
    SetPressed(FALSE);
    // The rest look is on screen before the click command goes out.
    Repaint();
    CButton::OnLButtonUp(nFlags, point);
    if (m_bCaptured) {
        ReleaseCapture();
        m_bCaptured = FALSE;
    }
}

void CDravlinButton::OnCaptureChanged(CWnd* pWnd) {
    // The moves and the release that would bring the button back to rest now
    // go elsewhere: without this it would stay hot until hovered and left
    // again, and hovering would not even take the capture back.
    const bool bLost = pWnd == nullptr || pWnd->GetSafeHwnd() != m_hWnd;
    if (bLost) {
        m_bCaptured = FALSE;
        if (m_bHot || m_bPressed || m_bLButtonDown) {
            m_bHot = FALSE;
            m_bPressed = FALSE;
            m_bLButtonDown = FALSE;
            Repaint();
        }
    }
    CButton::OnCaptureChanged(pWnd);
}
