#include "app/AboutDialog.h"

#include "platform/framework/afxmsg.h"
#include "res/resource_ids.h"

// No entries: colour requests go on to the backdrop's answer, which gives
// "fine." its black caption.
BEGIN_MESSAGE_MAP(CAboutDialog, CBackdropDialog)
END_MESSAGE_MAP()

CAboutDialog::CAboutDialog() : CBackdropDialog(IDD_ABOUTBOX, nullptr) {}

void CAboutDialog::DoDataExchange(CDataExchange* pDX) {
    CBackdropDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDOK, m_btnOk);
}

BOOL CAboutDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    SetBackgroundBitmap(IDB_BACKDROP);
    m_btnOk.m_nShape = 2;  // black rounded outline
    m_btnOk.m_bTransparent = TRUE;
    return TRUE;  // the focus goes to "fine."
}
