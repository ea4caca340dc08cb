#include "app/CalculatorApp.h"

#include "app/CalculatorDialog.h"
#include "app/ProfileStore.h"
#include "app/StoredInputs.h"
#include "platform/framework/afxmsg.h"

BEGIN_MESSAGE_MAP(CCalculatorApp, CWinApp)
    ON_COMMAND(ID_HELP, CWinApp::OnHelp)
END_MESSAGE_MAP()

CCalculatorApp theApp;

BOOL CCalculatorApp::InitInstance() {
    AfxEnableControlContainer();
    Enable3dControls();

    CCalculatorDialog dlg;
    m_pMainWnd = &dlg;

    // The profile calls land in <config>/Dravlin/Quorvane/<program name>.ini.
    AfxSetProfileStoreFactory(&MakeIniProfileStore);
    SetRegistryKey(CString(app::kRegistryKey).c_str());

    dlg.DoModal();
    // No message loop: the program ends with the dialog.
    return FALSE;
}
