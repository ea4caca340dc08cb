#include "controls/TransparentLabel.h"

BEGIN_MESSAGE_MAP(CTransparentLabel, CWnd)
    ON_WM_CTLCOLOR_REFLECT()
    ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

CTransparentLabel::~CTransparentLabel() = default;

HBRUSH CTransparentLabel::CtlColor(CDC* pDC, UINT) {
    pDC->SetTextColor(m_crText);
    pDC->SetBkMode(TRANSPARENT);
    // Always a brush, so a parent passing the request back never falls back
    // to its own colours.
    return static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH));
}

HBRUSH CTransparentLabel::OnCtlColor(CDC* pDC, CWnd*, UINT nCtlColor) {
    return CtlColor(pDC, nCtlColor);
}
