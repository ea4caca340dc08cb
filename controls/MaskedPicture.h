// A static control that shows a bitmap through a 1-bit mask over whatever its
// parent paints as background: white mask pixels show the image, black ones
// the parent's background, captured afresh through WM_ERASEBKGND on every
// paint. Nothing is kept between paints.
#pragma once

#include "platform/framework/afxwin.h"

class CMaskedPicture : public CStatic {
public:
    CMaskedPicture() = default;
    ~CMaskedPicture() override;

    // Written by the owner after attaching, before the first paint; only the
    // low 16 bits name the resource.
    UINT m_nImageID = 0;  // 0: nothing is drawn
    UINT m_nMaskID = 0;   // 0: the image is its own mask

protected:
    afx_msg void OnPaint();

    DECLARE_MESSAGE_MAP()
};
