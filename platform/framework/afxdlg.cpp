/*
 * Runs modal and modeless dialogs and moves values between their controls and the program's
 * variables. DoModal and Create announce the object before the window is made, so that the window
 * can be tied to it; WM_INITDIALOG then leads through AfxDlgProc to OnInitDialog, which fills the
 * controls. OnOK reads them back and closes the dialog only if that succeeds. In an exchange,
 * CDataExchange carries the direction and the last control prepared, and the DDX and DDV functions
 * give up by throwing CUserException.
 */
#include "numbers/number_field.h"
#include "platform/framework/afxstate.h"

IMPLEMENT_DYNAMIC(CDialog, CWnd)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
    ON_COMMAND(IDOK, OnOK)
    ON_COMMAND(IDCANCEL, OnCancel)
END_MESSAGE_MAP()

namespace {

constexpr UINT kNextDlgCtl = 0x0028;  // WM_NEXTDLGCTL

// Keeps the dialog on the stack of running modal dialogs while it runs.
class ModalScope {
public:
    explicit ModalScope(CDialog* dlg) { afx::GetState().modalDialogs.push_back(dlg); }
    // Pops whatever is on top, so scopes must end in the reverse order of their start, as nested
    // DoModal calls do.
    ~ModalScope() { afx::GetState().modalDialogs.pop_back(); }
    // A copy would pop the stack a second time.
    ModalScope(const ModalScope&) = delete;
    ModalScope& operator=(const ModalScope&) = delete;
};

// The owner a dialog gets: its parent's top-level window, else the
// application's main window (unless that is the dialog itself).
HWND DialogOwner(const CDialog* dlg, CWnd* parent) {
    if (parent) {
        CWnd* top = parent->GetTopLevelParent();
        // A given parent without a top-level window means no owner; the main window is not tried
        // instead.
        return top ? top->m_hWnd : nullptr;
    }
    CWnd* main = AfxGetMainWnd();
    if (!main || main == dlg) return nullptr;
    return main->m_hWnd;
}

}  // namespace

// Dialogs are subclassed with AfxWndProc when they are made, so every
// message reaches WindowProc first; what the tables leave goes on through the
// dialog manager's own procedure, which calls this dialog procedure. Only
// WM_INITDIALOG needs anything from it.
INT_PTR AfxDlgProc(HWND hWnd, UINT message, WPARAM, LPARAM) {
    afx::State& st = afx::GetState();
    CWnd* wnd = CWnd::FromHandlePermanent(hWnd);
    if (!wnd && st.pendingCreate && st.pendingCreate->IsKindOf(RUNTIME_CLASS(CDialog))) {
        // Made without the creation hook: attach now.
        wnd = st.pendingCreate;
        // Cleared before attaching, so that a message for another window arriving meanwhile cannot
        // claim the same object.
        st.pendingCreate = nullptr;
        afx::AttachCreated(wnd, hWnd);
    }
    auto* dlg = dynamic_cast<CDialog*>(wnd);
    // The flag keeps a WM_INITDIALOG that arrives while OnInitDialog is running from starting it
    // again.
    if (message != WM_INITDIALOG || !dlg || dlg->m_bInInitDialog) return FALSE;
    // OnInitDialog may destroy the object, so dlg is touched afterwards only if the tracker still
    // finds it alive.
    afx::WndTracker tracker(dlg);
    dlg->m_bInInitDialog = true;
    const BOOL result = dlg->OnInitDialog();
    if (tracker.Alive()) dlg->m_bInInitDialog = false;
    // TRUE lets the dialog manager set the initial focus; FALSE means OnInitDialog has set it.
    return result;
}

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd)
    : m_nIDHelp(nIDTemplate), m_nIDTemplate(nIDTemplate), m_pParentWnd(pParentWnd) {}

INT_PTR CDialog::DoModal() {
    // An object that already has a window cannot run again; -1 is also the result when the dialog
    // cannot be made.
    if (m_hWnd) return -1;
    HWND owner = DialogOwner(this, m_pParentWnd);
    if (CWnd* main = AfxGetMainWnd(); main && main->m_hWnd) SetMainWindow(main->m_hWnd);
    INT_PTR result = -1;
    {
        // The inner block ends both scopes before the handle is checked below: first the creation
        // scope, then the entry on the modal stack.
        ModalScope modal(this);
        afx::CreateScope scope(this);
        result = DialogBoxParam(AfxGetInstanceHandle(), m_nIDTemplate, owner, &AfxDlgProc,
                                reinterpret_cast<LPARAM>(this));
    }
    // The window is gone; an object it could not tell is let go here.
    if (m_hWnd && !IsWindow(m_hWnd)) Detach();
    return result;
}

BOOL CDialog::Create(UINT nIDTemplate, CWnd* pParentWnd) {
    if (m_hWnd) return FALSE;
    m_nIDTemplate = nIDTemplate;
    m_pParentWnd = pParentWnd;
    // Zero counts as unset, so a help id given earlier survives.
    if (!m_nIDHelp) m_nIDHelp = nIDTemplate;
    HWND owner = DialogOwner(this, pParentWnd);
    HWND hWnd = nullptr;
    {
        afx::CreateScope scope(this);
        hWnd = CreateDialogParam(AfxGetInstanceHandle(), nIDTemplate, owner, &AfxDlgProc,
                                 reinterpret_cast<LPARAM>(this));
    }
    if (!hWnd) return FALSE;
    // Creation may already have tied the window to this object, through the hook or AfxDlgProc;
    // this covers the case where neither did.
    if (!m_hWnd) afx::AttachCreated(this, hWnd);
    m_bCreatedHere = true;  // a modeless dialog goes with its object
    return m_hWnd == hWnd;
}

// Ends a modal dialog's loop. A modeless dialog needs its own OnOK and OnCancel that destroy the
// window.
void CDialog::EndDialog(int nResult) {
    if (m_hWnd) ::EndDialog(m_hWnd, nResult);
}

BOOL CDialog::OnInitDialog() {
    // An override that doesn't call this version must fill the controls itself.
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK() {
    // Failed validation leaves the dialog open for correction.
    if (!UpdateData(TRUE)) return;
    EndDialog(IDOK);
}

// Skips UpdateData, so the variables stay as they were and invalid input cannot block cancelling.
void CDialog::OnCancel() { EndDialog(IDCANCEL); }

// With lParam 0, wParam gives the direction: 0 is forward and 1 is back. With lParam 1, as in
// GotoDlgCtrl, wParam is the window to focus.
void CDialog::NextDlgCtrl() const { SendMessage(kNextDlgCtl, 0, 0); }
void CDialog::PrevDlgCtrl() const { SendMessage(kNextDlgCtl, 1, 0); }
void CDialog::GotoDlgCtrl(CWnd* pWndCtrl) {
    if (pWndCtrl) SendMessage(kNextDlgCtl, reinterpret_cast<WPARAM>(pWndCtrl->m_hWnd), 1);
}
void CDialog::SetDefID(UINT nID) { SendMessage(DM_SETDEFID, nID); }
// The id is in the low word; the high word holds DC_HASDEFID when there is a default button.
DWORD CDialog::GetDefID() const { return static_cast<DWORD>(SendMessage(DM_GETDEFID)); }

BOOL CDialog::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    return CWnd::OnWndMsg(message, wParam, lParam, pResult);
}

LRESULT CDialog::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (m_pfnSuper) return CallWindowProc(m_pfnSuper, m_hWnd, message, wParam, lParam);
    return DefDlgProc(m_hWnd, message, wParam, lParam);
}

// The dialog's own handlers come first. Only plain commands go on to the application; other
// notification codes stop here.
BOOL CDialog::OnCmdMsg(UINT nID, int nCode) {
    if (CWnd::OnCmdMsg(nID, nCode)) return TRUE;
    if (nCode != CN_COMMAND) return FALSE;
    CWinApp* app = AfxGetApp();
    return app ? app->OnCmdMsg(nID, nCode) : FALSE;
}

// --- Data exchange -------------------------------------------------------------------

CDataExchange::CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate)
    : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd) {}

HWND CDataExchange::PrepareCtrl(int nIDC) {
    HWND hWnd = ::GetDlgItem(m_pDlgWnd->m_hWnd, nIDC);
    ASSERT(hWnd && "data exchange names a control the dialog does not have");
    // Still stops the exchange in builds where ASSERT does nothing.
    if (!hWnd) throw CUserException();
    m_hWndLastControl = hWnd;
    m_bEditLastControl = FALSE;
    return hWnd;
}

HWND CDataExchange::PrepareEditCtrl(int nIDC) {
    HWND hWnd = PrepareCtrl(nIDC);
    // Must follow PrepareCtrl, which clears the flag.
    m_bEditLastControl = TRUE;
    return hWnd;
}

// Never returns. Focus moves only when saving, and an edit control also gets its whole text
// selected, ready for retyping.
void CDataExchange::Fail() {
    if (m_bSaveAndValidate && m_hWndLastControl) {
        ::SetFocus(m_hWndLastControl);
        if (m_bEditLastControl) ::SendMessage(m_hWndLastControl, EM_SETSEL, 0, -1);
    }
    throw CUserException();
}

namespace {

// Writes only a changed text, so a field that keeps its value keeps its
// caret and selection and does not repaint.
void SetTextIfChanged(HWND hWnd, const CString& text) {
    if (GetWindowTextString(hWnd) != text) ::SetWindowText(hWnd, text.c_str());
}

}  // namespace

CString AfxDataExchangeParseUIntMessage() { return "Please enter a positive integer."; }

CString AfxDataExchangeRangeUIntMessage(UINT minVal, UINT maxVal) {
    return AfxFormat("Please enter an integer between %u and %u.", minVal, maxVal);
}

// Acts in both directions, so the first exchange binds the control and later ones return at once.
void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl) {
    if (rControl.m_hWnd) return;  // attached by an earlier exchange
    HWND hWnd = pDX->PrepareCtrl(nIDC);
    const BOOL attached = rControl.SubclassWindow(hWnd);
    ASSERT(attached && "the control already has a window object");
    if (!attached) throw CUserException();
}

void DDX_Text(CDataExchange* pDX, int nIDC, CString& value) {
    HWND hWnd = pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        value = GetWindowTextString(hWnd);
    else
        SetTextIfChanged(hWnd, value);
}

// A DWORD variable of another type could not bind to the unsigned int reference below.
static_assert(std::is_same_v<DWORD, unsigned int> && std::is_same_v<UINT, unsigned int>,
              "one DDX_Text overload serves UINT and DWORD");

void DDX_Text(CDataExchange* pDX, int nIDC, unsigned int& value) {
    HWND hWnd = pDX->PrepareEditCtrl(nIDC);
    if (!pDX->m_bSaveAndValidate) {
        SetTextIfChanged(hWnd, AfxFormat("%u", value));
        return;
    }
    const std::optional<std::uint32_t> parsed = numbers::ParseUnsignedField(GetWindowTextString(hWnd));
    if (!parsed) {
        // The message comes before Fail, which sets the focus and throws. The variable therefore
        // keeps its old value, and the line reading *parsed is not reached.
        AfxMessageBox(AfxDataExchangeParseUIntMessage().c_str(), MB_ICONEXCLAMATION);
        pDX->Fail();
    }
    value = *parsed;
}

void DDX_Check(CDataExchange* pDX, int nIDC, int& value) {
    HWND hWnd = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        value = static_cast<int>(::SendMessage(hWnd, BM_GETCHECK, 0, 0));
    else
        ::SendMessage(hWnd, BM_SETCHECK, static_cast<WPARAM>(value), 0);
}

// Call it right after the DDX_Text of the same field, because Fail returns to the last control
// prepared. Both bounds are allowed: with 1 to 100, 100 passes and 101 fails. The variable already
// holds the rejected number when this throws.
void DDV_MinMaxUInt(CDataExchange* pDX, UINT value, UINT minVal, UINT maxVal) {
    if (!pDX->m_bSaveAndValidate || (value >= minVal && value <= maxVal)) return;
    AfxMessageBox(AfxDataExchangeRangeUIntMessage(minVal, maxVal).c_str(), MB_ICONEXCLAMATION);
    pDX->Fail();
}
