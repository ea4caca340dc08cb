// The calculator: the program's one working window. Reads the form, runs the
// bitrate calculation on every relevant click and shows the byte budgets,
// the total and video rates and the warning that applies; loads the inputs
// from the per-user store when it opens and stores them on "exit".
#pragma once

#include <span>

#include "controls/BackdropDialog.h"
#include "controls/DravlinButton.h"
#include "controls/FlatEdit.h"
#include "controls/MaskedPicture.h"
#include "controls/TransparentLabel.h"
#include "platform/framework/afxwin.h"

class CCalculatorDialog : public CBackdropDialog {
public:
    explicit CCalculatorDialog(CWnd* pParent = nullptr);

    // Reads the form, calculates and shows the results.
    void Recalculate();
    // 74, 80, 90 or the "other" minutes for the first checked size; 0 for none.
    int GetCdMinutes();

    // The inputs from the per-user store, and back; both read one table.
    void LoadSettings();
    void SaveSettings();

protected:
    CStatic m_wndLowWarning;
    CStatic m_wndHighWarning;
    CDravlinButton m_btnRecalc;
    CDravlinButton m_btnAbout;
    CTransparentLabel m_wndVideoLabel;
    CFlatEdit m_editAudio;
    CStatic m_wndTotal;
    CStatic m_wndAvailable;
    CStatic m_wndScanOffset;
    CStatic m_wndSeqAlign;
    CStatic m_wndMux;
    CFlatEdit m_editMovie;
    CFlatEdit m_editIso;
    CStatic m_wndRaw;
    CFlatEdit m_editOther;
    CMaskedPicture m_picMakerLogo;
    CMaskedPicture m_picTitleBanner;
    CDravlinButton m_btnExit;

    UINT m_nOtherMinutes = 0;
    CString m_strRawBytes;
    DWORD m_dwIsoBytes = 0;
    UINT m_nMovieMinutes = 0;
    CString m_strMuxBytes;
    CString m_strSeqAlignBytes;
    BOOL m_bSeqAlign = FALSE;
    CString m_strScanOffsetBytes;
    BOOL m_bScanOffsets = FALSE;
    CString m_strAvailableBytes;
    CString m_strTotalKbps;
    UINT m_nAudioKbps = 0;
    CString m_strVideoKbps;
    CString m_strWarning;

    HICON m_hIcon = nullptr;
    CFont m_fontResult;
    CFont m_fontWarning;  // the warnings' font: the result face, sized to fit one line
    // Per result field, in the order Recalculate shows them: the field's face
    // at the size that fits a figure too wide for the field's own font.
    static constexpr int kResultFields = 7;
    CFont m_fontFigure[kResultFields];

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;

    afx_msg void OnSysCommand(UINT nID, LPARAM lParam);
    afx_msg void OnPaint();
    afx_msg HCURSOR OnQueryDragIcon();
    afx_msg void OnCdSizeFixed();
    afx_msg void OnCdSizeOther();
    afx_msg void OnAbout();

private:
    void AddAboutToSystemMenu();
    void FitVideoFieldToFont();
    void MakeWarningFont();
    void ShowFigureWhole(CWnd& field, CFont& base, CFont& fitted, const CString& text);

    struct StoredInput;
    static std::span<const StoredInput> StoredInputs();

    DECLARE_MESSAGE_MAP()
};
