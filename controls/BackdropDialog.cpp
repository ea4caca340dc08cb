#include "controls/BackdropDialog.h"

BEGIN_MESSAGE_MAP(CBackdropDialog, CDialog)
    ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

CBackdropDialog::CBackdropDialog(UINT nIDTemplate, CWnd* pParentWnd)
    : CDialog(nIDTemplate, pParentWnd) {}

CBackdropDialog::~CBackdropDialog() {
    m_pBackgroundBrush.reset();
    if (m_hBackgroundBitmap) ::DeleteObject(m_hBackgroundBitmap);
}

void CBackdropDialog::DoDataExchange(CDataExchange*) {}

LRESULT CBackdropDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    const HDC hDC = reinterpret_cast<HDC>(wParam);
    if (message == WM_ERASEBKGND && EraseBackground(hDC)) return TRUE;
    if (message == WM_CTLCOLORSTATIC) {
        // Statics draw straight onto the background; their text colour stays
        // as their surface has it.
        ::SetBkMode(hDC, TRANSPARENT);
        return reinterpret_cast<LRESULT>(::GetStockObject(NULL_BRUSH));
    }
    return CDialog::WindowProc(message, wParam, lParam);
}

BOOL CBackdropDialog::EraseBackground(HDC hDC) {
    // Always the dialog's own client area, even on a child's surface: the
    // surface's origin puts the tiles where they lie on the dialog, and the
    // surface clips what falls outside it.
    CRect rc;
    GetClientRect(&rc);
    if (m_hBackgroundBitmap) {
        CDC* pDC = CDC::FromHandle(hDC);
        const CSize tile(m_nBitmapWidth, m_nBitmapHeight);
        for (int x = 0; x < rc.Width(); x += m_nBitmapWidth)
            for (int y = 0; y < rc.Height(); y += m_nBitmapHeight)
                pDC->DrawState(CPoint(x, y), tile, m_hBackgroundBitmap, DST_BITMAP | DSS_NORMAL);
        return TRUE;
    }
    if (m_bUseBackgroundColor) {
        ::FillSolidRect(hDC, &rc, m_crBackground);
        return TRUE;
    }
    return FALSE;
}

HBRUSH CBackdropDialog::OnCtlColor(CDC* pDC, CWnd*, UINT) {
    pDC->SetTextColor(RGB(0, 0, 0));
    pDC->SetBkMode(TRANSPARENT);
    if (!m_bUseBackgroundColor) return static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH));
    return m_pBackgroundBrush ? static_cast<HBRUSH>(m_pBackgroundBrush->GetSafeHandle()) : nullptr;
}

void CBackdropDialog::SetBackgroundColor(COLORREF crColor) {
    m_bUseBackgroundColor = TRUE;
    m_crBackground = crColor;
    m_pBackgroundBrush.reset();  // the old brush goes before the new one is made
    m_pBackgroundBrush = std::make_unique<CBrush>();
    m_pBackgroundBrush->CreateSolidBrush(crColor);
    if (m_hWnd) InvalidateRect(nullptr, TRUE);
}

void CBackdropDialog::SetBackgroundBitmap(UINT nBitmap) {
    if (m_hBackgroundBitmap) ::DeleteObject(m_hBackgroundBitmap);
    m_hBackgroundBitmap = ::LoadBitmapResource(nBitmap & 0xFFFF);
    BITMAP bm;
    if (m_hBackgroundBitmap && ::GetObject(m_hBackgroundBitmap, sizeof bm, &bm) &&
        bm.bmWidth > 0 && bm.bmHeight > 0) {
        m_nBitmapWidth = bm.bmWidth;
        m_nBitmapHeight = bm.bmHeight;
    } else if (m_hBackgroundBitmap) {
        // A tile without a size would never advance the tiling walk.
        ::DeleteObject(m_hBackgroundBitmap);
        m_hBackgroundBitmap = nullptr;
    }
}
