// A static text drawn in its own colour with no background, straight onto
// whatever its parent painted; all of it through its colour answer.
#pragma once

#include "platform/framework/afxwin.h"

class CTransparentLabel : public CStatic {
public:
    CTransparentLabel() = default;
    ~CTransparentLabel() override;

protected:
    COLORREF m_crText = RGB(0, 0, 0);

    // Both answer alike: text colour m_crText, transparent mode, hollow brush.
    afx_msg HBRUSH CtlColor(CDC* pDC, UINT nCtlColor);
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);

    DECLARE_MESSAGE_MAP()
};
