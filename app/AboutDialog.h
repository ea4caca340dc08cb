// The About dialog: name, version and the maker's notices on the same
// texture as the calculator, closed by its one button, "fine.".
#pragma once

#include "controls/BackdropDialog.h"
#include "controls/DravlinButton.h"
#include "platform/framework/afxwin.h"

class CAboutDialog : public CBackdropDialog {
public:
    CAboutDialog();
    ~CAboutDialog() override = default;

protected:
    CDravlinButton m_btnOk;

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;

    DECLARE_MESSAGE_MAP()
};
