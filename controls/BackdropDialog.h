// A dialog that paints its own background (a tiled bitmap or a solid colour)
// and answers its controls' colour requests so that their texts sit straight
// on that background. It also paints its background into any surface a child
// hands it with WM_ERASEBKGND, honouring the surface's logical origin, which
// is how the kit's self-composing controls capture what lies under them.
#pragma once

#include <memory>

#include "platform/framework/afxwin.h"

class CBackdropDialog : public CDialog {
public:
    // Both arguments go unchanged to CDialog.
    explicit CBackdropDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    // Releases the brush and the tile bitmap.
    ~CBackdropDialog() override;

    // Switches to a solid background colour (0x00BBGGRR) and repaints. Once
    // set, the colour mode stays on; a tile bitmap still takes precedence
    // for the erase, the colour then only decides the general colour answer.
    virtual void SetBackgroundColor(COLORREF crColor);
    // Loads bitmap resource nBitmap (low 16 bits) as the tile. Repaints
    // nothing: the next erase uses it. A bitmap loaded earlier is released.
    virtual void SetBackgroundBitmap(UINT nBitmap);

protected:
    void DoDataExchange(CDataExchange* pDX) override;  // exchanges nothing
    // Answers WM_ERASEBKGND (tiles or colour) and WM_CTLCOLORSTATIC
    // (transparent, hollow brush) before the message table sees them.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // Every other colour request, in dialogs whose table chains to this one:
    // black text, transparent mode, hollow brush (or the colour's brush).
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);

    BOOL m_bUseBackgroundColor = FALSE;
    COLORREF m_crBackground = 0;                   // read only while m_bUseBackgroundColor
    std::unique_ptr<CBrush> m_pBackgroundBrush;    // solid brush of m_crBackground
    HBITMAP m_hBackgroundBitmap = nullptr;         // owned tile bitmap
    int m_nBitmapWidth = 0;                        // read only while a tile is held
    int m_nBitmapHeight = 0;

private:
    // The WM_ERASEBKGND answer; FALSE when neither tile nor colour is set.
    BOOL EraseBackground(HDC hDC);

    DECLARE_MESSAGE_MAP()
};
