// Message dispatch: the window procedure every framework window has, the
// message map lookup it leads to, the requests a child's parent reflects
// back to the child, and the default handlers that pass a message on.
#include "platform/framework/afxstate.h"

namespace {


// Takes a message from the window procedure to a handler and, failing that, to the window's
// previous procedure. AfxWndProc finds the attached object, records the message in the shared
// state and calls WindowProc; OnWndMsg then routes commands to OnCmdMsg, looks other messages up
// in the message map, and offers unclaimed colour and owner-draw requests to the child they came
// from. Default reads the recorded message, so it has an effect only inside a dispatch. The
// dispatch depth in the same state holds back the idle purge of temporary wrappers while a handler
// runs.
bool IsCtlColor(UINT message) {
    return message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC;
}

// The child a colour or owner-draw request of `self` came from, when it has
// a framework object of its own.
CWnd* RequestingChild(CWnd* self, UINT message, LPARAM lParam) {
    HWND hChild = nullptr;
    if (IsCtlColor(message)) {
        hChild = reinterpret_cast<HWND>(lParam);
    } else if (message == WM_DRAWITEM && lParam) {
        hChild = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam)->hwndItem;
    }
    CWnd* child = CWnd::FromHandlePermanent(hChild);
    // A dialog asking for its own background colour passes its own handle; without this test the
    // request would be reflected to the window itself.
    return child == self ? nullptr : child;
}

// Sets the message AfxWndProc is dispatching for the time of one dispatch.
class DispatchScope {
public:
    // Copies the whole previous message first, so a handler that sends another message finds its
    // own back for Default once the nested dispatch ends.
    DispatchScope(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
        : m_saved(afx::GetState().current) {
        afx::State& st = afx::GetState();
        st.current.hwnd = hWnd;
        st.current.message = message;
        st.current.wParam = wParam;
        st.current.lParam = lParam;
        ++st.dispatchDepth;
    }
    ~DispatchScope() {
        afx::State& st = afx::GetState();
        st.current = m_saved;
        --st.dispatchDepth;
    }
    DispatchScope(const DispatchScope&) = delete;
    DispatchScope& operator=(const DispatchScope&) = delete;

private:
    MSG m_saved;
};

}  // namespace

// --- The window procedure ----------------------------------------------------------

LRESULT AfxWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    CWnd* wnd = CWnd::FromHandlePermanent(hWnd);
    if (!wnd) return ::DefWindowProc(hWnd, message, wParam, lParam);
    // Must come before DispatchScope raises the depth, as this purge does nothing at a nonzero
    // depth. A nested dispatch therefore does not delete wrappers an outer handler still uses.
    afx::PurgeTemporariesIfIdle();
    DispatchScope scope(hWnd, message, wParam, lParam);
    // ~CWnd clears this through ForgetWnd, so Alive is false when a handler deleted its object;
    // wnd must not be touched then.
    afx::WndTracker tracker(wnd);
    const LRESULT result = wnd->WindowProc(message, wParam, lParam);
    // The handler may have destroyed the object; only a live one is told.
    if (message == WM_NCDESTROY && tracker.Alive()) wnd->OnNcDestroyInternal();
    return result;
}

// --- CWnd: message processing --------------------------------------------------------------

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    if (!OnWndMsg(message, wParam, lParam, &result)) result = DefWindowProc(message, wParam, lParam);
    return result;
}

// Passes the message to the procedure that was in place before AfxWndProc, such as a button's own;
// m_pfnSuper is null when none was kept.
LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (m_pfnSuper) return CallWindowProc(m_pfnSuper, m_hWnd, message, wParam, lParam);
    return ::DefWindowProc(m_hWnd, message, wParam, lParam);
}

// Replays the recorded parameters, so values a handler changed in its own arguments have no effect
// here.
LRESULT CWnd::Default() {
    const MSG& m = afx::GetState().current;
    if (m.message == WM_NULL && !m.hwnd) return 0;  // not inside a dispatch
    return DefWindowProc(m.message, m.wParam, m.lParam);
}

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    if (message == WM_COMMAND) {
        if (!OnCommand(wParam, lParam)) return FALSE;
        *pResult = 1;
        return TRUE;
    }
    // One map entry serves the whole colour range, but the call keeps the real message, from which
    // the thunk works out the kind.
    const UINT key = IsCtlColor(message) ? WM_CTLCOLOR : message;
    if (const AFX_MSGMAP_ENTRY* e = AfxFindMessageEntry(GetMessageMap(), key, 0, 0)) {
        *pResult = e->pfn(this, AFX_MSG_CALL{message, wParam, lParam});
        return TRUE;
    }
    // No entry: the standard handling offers a child's request back to it.
    if (key == WM_CTLCOLOR || message == WM_DRAWITEM) {
        if (CWnd* child = RequestingChild(this, message, lParam))
            return child->OnChildNotify(message, wParam, lParam, pResult);
    }
    return FALSE;
}

// The low word is the id and the high word the notification code: 0x030003E9 is id 1001 with code
// 0x300, EN_CHANGE. The control handle in lParam is dropped.
BOOL CWnd::OnCommand(WPARAM wParam, LPARAM) {
    return OnCmdMsg(LOWORD(wParam), static_cast<int>(HIWORD(wParam)));
}

BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    const bool ctlColor = IsCtlColor(message);
    if (!ctlColor && message != WM_DRAWITEM) return FALSE;
    // The offset keeps a control's reflected entry apart from an ordinary ON_WM_CTLCOLOR entry,
    // which serves the control's own children.
    const UINT key = WM_REFLECT_BASE + (ctlColor ? WM_CTLCOLOR : message);
    const AFX_MSGMAP_ENTRY* e = AfxFindMessageEntry(GetMessageMap(), key, 0, 0);
    if (!e) return FALSE;
    const LRESULT result = e->pfn(this, AFX_MSG_CALL{message, wParam, lParam});
    if (ctlColor && result == 0) return FALSE;  // no brush: the parent's default applies
    if (pResult) *pResult = result;
    return TRUE;
}

// Offers this object the message now being dispatched, which may have been sent to another window,
// such as its parent.
BOOL CWnd::SendChildNotifyLastMsg(LRESULT* pResult) {
    const MSG& m = afx::GetState().current;
    return OnChildNotify(m.message, m.wParam, m.lParam, pResult);
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) const {
    return ::SendMessage(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) const {
    return ::PostMessage(m_hWnd, message, wParam, lParam);
}

LRESULT CWnd::SendDlgItemMessage(int nID, UINT message, WPARAM wParam, LPARAM lParam) const {
    return ::SendMessage(::GetDlgItem(m_hWnd, nID), message, wParam, lParam);
}

// Only CUserException means failed validation; other exceptions pass through. Members already
// transferred before the throw keep their new values.
BOOL CWnd::UpdateData(BOOL bSaveAndValidate) {
    CDataExchange dx(this, bSaveAndValidate);
    try {
        DoDataExchange(&dx);
    } catch (const CUserException&) {
        return FALSE;
    }
    return TRUE;
}

// --- CWnd: default handlers --------------------------------------------------------------

void CWnd::OnPaint() { Default(); }
BOOL CWnd::OnEraseBkgnd(CDC*) { return static_cast<BOOL>(Default()); }
void CWnd::OnMouseMove(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnRButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnSetFocus(CWnd*) { Default(); }
void CWnd::OnKillFocus(CWnd*) { Default(); }
void CWnd::OnSysColorChange() { Default(); }
void CWnd::OnVScroll(UINT, UINT, CScrollBar*) { Default(); }
void CWnd::OnHScroll(UINT, UINT, CScrollBar*) { Default(); }
void CWnd::OnSysCommand(UINT, LPARAM) { Default(); }
HCURSOR CWnd::OnQueryDragIcon() { return reinterpret_cast<HCURSOR>(Default()); }
int CWnd::OnCreate(LPCREATESTRUCT) { return static_cast<int>(Default()); }
void CWnd::OnDestroy() { Default(); }
void CWnd::OnClose() { Default(); }
void CWnd::OnSize(UINT, int, int) { Default(); }
void CWnd::OnKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnChar(UINT, UINT, UINT) { Default(); }
void CWnd::OnCaptureChanged(CWnd*) { Default(); }
void CWnd::OnCancelMode() { Default(); }
void CWnd::OnEnable(BOOL) { Default(); }
void CWnd::OnTimer(UINT_PTR) { Default(); }

// Unlike the defaults above it uses its arguments, so an override can pass on a changed structure.
// The child gets the first offer here because OnWndMsg makes none once a map entry exists.
void CWnd::OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct) {
    const auto lParam = reinterpret_cast<LPARAM>(lpDrawItemStruct);
    const auto wParam = static_cast<WPARAM>(nIDCtl);
    LRESULT result = 0;
    if (CWnd* child = RequestingChild(this, WM_DRAWITEM, lParam))
        if (child->OnChildNotify(WM_DRAWITEM, wParam, lParam, &result)) return;
    DefWindowProc(WM_DRAWITEM, wParam, lParam);
}

// Rebuilds the message from the kind, undoing AFX_KIND_OF: kind 0 gives WM_CTLCOLORMSGBOX.
// DefWindowProc supplies the brush when the child has no entry or returns null.
HBRUSH CWnd::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
    const UINT message = WM_CTLCOLORMSGBOX + nCtlColor;
    const auto wParam = reinterpret_cast<WPARAM>(pDC ? pDC->m_hDC : nullptr);
    const auto lParam = reinterpret_cast<LPARAM>(pWnd ? pWnd->m_hWnd : nullptr);
    LRESULT result = 0;
    if (CWnd* child = RequestingChild(this, message, lParam))
        if (child->OnChildNotify(message, wParam, lParam, &result))
            return reinterpret_cast<HBRUSH>(result);
    return reinterpret_cast<HBRUSH>(DefWindowProc(message, wParam, lParam));
}
