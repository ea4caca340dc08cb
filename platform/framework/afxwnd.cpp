// Window wrappers: CWnd's handles, creation, state, geometry and
// visibility, each a thin call of the windowing service. Message dispatch is
// in afxmsgproc.cpp.
#include "platform/framework/afxstate.h"

// Ties window objects to window handles and forwards the rest of CWnd to the windowing service.
// Attach enters the object in the shared handle map that AfxWndProc searches, and Detach removes
// it; SubclassWindow and CreateEx also install AfxWndProc and keep the earlier procedure in
// m_pfnSuper. A window's end arrives as WM_NCDESTROY, on which OnNcDestroyInternal restores that
// procedure, detaches and calls PostNcDestroy last. Getters such as GetParent and GetFocus go
// through FromHandle, so their result may be a temporary wrapper that must not be stored.
IMPLEMENT_DYNAMIC(CWnd, CCmdTarget)
IMPLEMENT_DYNAMIC(CScrollBar, CWnd)

BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
END_MESSAGE_MAP()

namespace {

constexpr const char* kFrameworkClass = "QuorvaneAfxWnd";

}  // namespace

// --- CWnd: handles -------------------------------------------------------------------

CWnd::CWnd() = default;

// The map test tells an attached object from a temporary wrapper, whose m_hWnd is set without an
// entry; a wrapper going away leaves the window alone. The derived part is already destroyed here,
// so a class that must handle its closing messages has to destroy the window earlier.
CWnd::~CWnd() {
    if (m_hWnd && FromHandlePermanent(m_hWnd) == this) {
        if (m_bCreatedHere) ::DestroyWindow(m_hWnd);  // WM_NCDESTROY detaches
        if (m_hWnd) {
            // The old procedure is put back only while AfxWndProc is still the outermost one. If
            // other code has subclassed the window since, restoring would cut that code out, so
            // the object just detaches.
            if (m_pfnSuper && reinterpret_cast<WNDPROC>(GetWindowLongPtr(m_hWnd, GWLP_WNDPROC)) ==
                                  &AfxWndProc)
                UnsubclassWindow();
            else
                Detach();
        }
    }
    afx::ForgetWnd(this);
    if (CWinApp* app = AfxGetApp(); app && app->m_pMainWnd == this) app->m_pMainWnd = nullptr;
}

CWnd* CWnd::FromHandlePermanent(HWND hWnd) {
    return hWnd ? afx::GetState().permanentWnd.Find(hWnd) : nullptr;
}

// Prefers the attached object, so the caller gets the program's own class; otherwise the wrapper
// owns nothing and lasts until a purge. Callers neither delete it nor keep it.
CWnd* CWnd::FromHandle(HWND hWnd) {
    if (!hWnd) return nullptr;
    if (CWnd* wnd = FromHandlePermanent(hWnd)) return wnd;
    return afx::GetState().tempWnd.Get(hWnd);
}

// Keeps handle and object one to one: it refuses a second handle for this object, a null handle
// and a handle another object holds.
BOOL CWnd::Attach(HWND hWndNew) {
    if (m_hWnd || !hWndNew || FromHandlePermanent(hWndNew)) return FALSE;
    afx::GetState().permanentWnd.Add(hWndNew, this);
    m_hWnd = hWndNew;
    if (CWinApp* app = AfxGetApp(); app && app->m_pMainWnd == this) SetMainWindow(hWndNew);
    return TRUE;
}

// Leaves the window alive and its procedure unchanged, but forgets m_pfnSuper; after subclassing,
// UnsubclassWindow is the call that also restores the procedure.
HWND CWnd::Detach() {
    HWND h = m_hWnd;
    if (h) afx::GetState().permanentWnd.Remove(h, this);
    m_hWnd = nullptr;
    m_pfnSuper = nullptr;
    return h;
}

BOOL CWnd::SubclassWindow(HWND hWnd) {
    // Attaching comes before the procedure is swapped, because AfxWndProc sends messages of an
    // unknown window to ::DefWindowProc, bypassing the control's own procedure.
    if (!hWnd || !IsWindow(hWnd) || !Attach(hWnd)) return FALSE;
    PreSubclassWindow();
    const auto old = reinterpret_cast<WNDPROC>(
        SetWindowLongPtr(hWnd, GWLP_WNDPROC, reinterpret_cast<INT_PTR>(&AfxWndProc)));
    // Storing AfxWndProc as its own predecessor would make DefWindowProc call it again without
    // end.
    if (old != &AfxWndProc) m_pfnSuper = old;
    return TRUE;
}

HWND CWnd::UnsubclassWindow() {
    if (m_hWnd && m_pfnSuper)
        SetWindowLongPtr(m_hWnd, GWLP_WNDPROC, reinterpret_cast<INT_PTR>(m_pfnSuper));
    return Detach();
}

void CWnd::OnNcDestroyInternal() {
    if (m_hWnd && m_pfnSuper &&
        reinterpret_cast<WNDPROC>(GetWindowLongPtr(m_hWnd, GWLP_WNDPROC)) == &AfxWndProc)
        SetWindowLongPtr(m_hWnd, GWLP_WNDPROC, reinterpret_cast<INT_PTR>(m_pfnSuper));
    Detach();
    m_bCreatedHere = false;
    if (CWinApp* app = AfxGetApp(); app && app->m_pMainWnd == this) app->m_pMainWnd = nullptr;
    // Last, because an override may delete the object; no member may be touched after it.
    PostNcDestroy();
}

// Called with m_hWnd set but before SubclassWindow or AttachCreated installs AfxWndProc, so
// messages an override sends still go to the earlier procedure.
void CWnd::PreSubclassWindow() {}
void CWnd::PostNcDestroy() {}
void CWnd::DoDataExchange(CDataExchange*) {}

// --- CWnd: creation ------------------------------------------------------------------

BOOL CWnd::PreCreateWindow(CREATESTRUCT& cs) {
    if (!cs.lpszClass) {
        WNDCLASS wc;
        wc.style = CS_DBLCLKS;
        wc.lpfnWndProc = &::DefWindowProc;
        // A class brush may be a system colour index plus one; the one keeps index 0 from reading
        // as no brush.
        wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<std::intptr_t>(COLOR_WINDOW + 1));
        wc.lpszClassName = kFrameworkClass;
        RegisterClass(&wc);  // a second registration fails harmlessly
        cs.lpszClass = kFrameworkClass;
    }
    return TRUE;
}

BOOL CWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                  CWnd* pParentWnd, UINT nID, void*) {
    return CreateEx(0, lpszClassName, lpszWindowName, dwStyle | WS_CHILD, rect, pParentWnd, nID);
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle,
                    const RECT& rect, CWnd* pParentWnd, UINT nID, void* lpParam) {
    if (m_hWnd) return FALSE;
    CREATESTRUCT cs;
    cs.dwExStyle = dwExStyle;
    cs.lpszClass = lpszClassName;
    cs.lpszName = lpszWindowName;
    cs.style = dwStyle;
    cs.x = rect.left;
    cs.y = rect.top;
    cs.cx = rect.right - rect.left;
    cs.cy = rect.bottom - rect.top;
    cs.hwndParent = pParentWnd ? pParentWnd->m_hWnd : nullptr;
    // For a child window this field carries the control id; for a window without WS_CHILD it is
    // taken as a menu handle.
    cs.hMenu = reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(nID));
    cs.lpCreateParams = lpParam;
    // An override may change cs or refuse. PostNcDestroy runs on refusal so that an object that
    // deletes itself there is released as well, and nothing may touch it afterwards.
    if (!PreCreateWindow(cs)) {
        PostNcDestroy();
        return FALSE;
    }
    HWND hWnd = nullptr;
    {
        // The creation hook attaches this object to the first window made in the scope and then
        // clears the pending object, so children created meanwhile are not attached to it. The
        // block ends the scope right after the call.
        afx::CreateScope scope(this);
        hWnd = CreateWindowEx(cs.dwExStyle, cs.lpszClass, cs.lpszName, cs.style, cs.x, cs.y,
                              cs.cx, cs.cy, cs.hwndParent, cs.hMenu, nullptr, cs.lpCreateParams);
    }
    if (!hWnd) return FALSE;
    if (!m_hWnd) afx::AttachCreated(this, hWnd);  // made without the creation hook
    // Makes ~CWnd destroy the window; an object attached by Attach or SubclassWindow leaves its
    // window standing.
    m_bCreatedHere = true;
    return m_hWnd == hWnd;
}

BOOL CWnd::DestroyWindow() { return m_hWnd ? ::DestroyWindow(m_hWnd) : FALSE; }

// --- CWnd: window state ------------------------------------------------------------------

CWnd* CWnd::GetParent() const { return FromHandle(::GetParent(m_hWnd)); }

// Climbs while the window has WS_CHILD. It stops at a popup, whose ::GetParent would be its owner,
// and a window that is not a child returns itself.
CWnd* CWnd::GetTopLevelParent() const {
    HWND h = m_hWnd;
    while (h && (static_cast<DWORD>(GetWindowLongPtr(h, GWL_STYLE)) & WS_CHILD))
        h = ::GetParent(h);
    return FromHandle(h);
}

CWnd* CWnd::GetDlgItem(int nID) const { return FromHandle(::GetDlgItem(m_hWnd, nID)); }
int CWnd::GetDlgCtrlID() const { return ::GetDlgCtrlID(m_hWnd); }
CWnd* CWnd::GetWindow(UINT nCmd) const { return FromHandle(::GetWindow(m_hWnd, nCmd)); }

CWnd* CWnd::GetNextDlgTabItem(CWnd* pWndCtl, BOOL bPrevious) const {
    return FromHandle(::GetNextDlgTabItem(m_hWnd, pWndCtl ? pWndCtl->m_hWnd : nullptr, bPrevious));
}

BOOL CWnd::IsChild(const CWnd* pWnd) const {
    return pWnd ? ::IsChild(m_hWnd, pWnd->m_hWnd) : FALSE;
}

DWORD CWnd::GetStyle() const { return static_cast<DWORD>(GetWindowLongPtr(m_hWnd, GWL_STYLE)); }
DWORD CWnd::GetExStyle() const { return static_cast<DWORD>(GetWindowLongPtr(m_hWnd, GWL_EXSTYLE)); }

namespace {

BOOL ModifyLong(HWND hWnd, int index, DWORD dwRemove, DWORD dwAdd, UINT nFlags) {
    const auto style = static_cast<DWORD>(GetWindowLongPtr(hWnd, index));
    // Removal comes first, so a bit named in both ends up set: style 0x5, remove 0x1, add 0x3
    // gives 0x7.
    const DWORD newStyle = (style & ~dwRemove) | dwAdd;
    if (style == newStyle) return FALSE;
    SetWindowLongPtr(hWnd, index, static_cast<INT_PTR>(newStyle));
    // Some style changes show only after a frame update, asked for with SWP_FRAMECHANGED in
    // nFlags. The fixed flags make the zero position and size ignored.
    if (nFlags)
        ::SetWindowPos(hWnd, nullptr, 0, 0, 0, 0,
                       SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | nFlags);
    return TRUE;
}

}  // namespace

BOOL CWnd::ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags) {
    return ModifyLong(m_hWnd, GWL_STYLE, dwRemove, dwAdd, nFlags);
}

void CWnd::SetWindowText(LPCTSTR lpszString) { ::SetWindowText(m_hWnd, lpszString ? lpszString : ""); }
void CWnd::GetWindowText(CString& rString) const { rString = GetWindowTextString(m_hWnd); }
int CWnd::GetWindowText(LPTSTR lpszStringBuf, int nMaxCount) const {
    return ::GetWindowText(m_hWnd, lpszStringBuf, nMaxCount);
}
int CWnd::GetWindowTextLength() const { return ::GetWindowTextLength(m_hWnd); }
void CWnd::SetDlgItemText(int nID, LPCTSTR lpszString) {
    ::SetDlgItemText(m_hWnd, nID, lpszString ? lpszString : "");
}
int CWnd::GetDlgItemText(int nID, CString& rString) const {
    rString = GetWindowTextString(::GetDlgItem(m_hWnd, nID));
    return static_cast<int>(rString.size());
}

// The window keeps only the font handle, so the font must outlive its use there; null selects the
// system font.
void CWnd::SetFont(CFont* pFont, BOOL bRedraw) {
    SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(pFont ? static_cast<HFONT>(*pFont) : nullptr),
                bRedraw);
}
CFont* CWnd::GetFont() const {
    return CFont::FromHandle(reinterpret_cast<HFONT>(SendMessage(WM_GETFONT)));
}
HICON CWnd::SetIcon(HICON hIcon, BOOL bBigIcon) {
    return reinterpret_cast<HICON>(SendMessage(WM_SETICON, bBigIcon ? ICON_BIG : ICON_SMALL,
                                               reinterpret_cast<LPARAM>(hIcon)));
}
HICON CWnd::GetIcon(BOOL bBigIcon) const {
    return reinterpret_cast<HICON>(SendMessage(WM_GETICON, bBigIcon ? ICON_BIG : ICON_SMALL));
}
CMenu* CWnd::GetSystemMenu(BOOL bRevert) const {
    return CMenu::FromHandle(::GetSystemMenu(m_hWnd, bRevert));
}

// --- CWnd: size and position -----------------------------------------------------------

void CWnd::GetClientRect(LPRECT lpRect) const { ::GetClientRect(m_hWnd, lpRect); }
void CWnd::GetWindowRect(LPRECT lpRect) const { ::GetWindowRect(m_hWnd, lpRect); }
void CWnd::ClientToScreen(LPPOINT lpPoint) const { ::ClientToScreen(m_hWnd, lpPoint); }
void CWnd::ScreenToClient(LPPOINT lpPoint) const { ::ScreenToClient(m_hWnd, lpPoint); }

void CWnd::ClientToScreen(LPRECT lpRect) const {
    POINT pts[2] = {{lpRect->left, lpRect->top}, {lpRect->right, lpRect->bottom}};
    ::ClientToScreen(m_hWnd, &pts[0]);
    ::ClientToScreen(m_hWnd, &pts[1]);
    *lpRect = RECT{pts[0].x, pts[0].y, pts[1].x, pts[1].y};
}

void CWnd::ScreenToClient(LPRECT lpRect) const {
    POINT pts[2] = {{lpRect->left, lpRect->top}, {lpRect->right, lpRect->bottom}};
    ::ScreenToClient(m_hWnd, &pts[0]);
    ::ScreenToClient(m_hWnd, &pts[1]);
    *lpRect = RECT{pts[0].x, pts[0].y, pts[1].x, pts[1].y};
}

void CWnd::MapWindowPoints(CWnd* pwndTo, LPPOINT lpPoint, UINT nCount) const {
    ::MapWindowPoints(m_hWnd, pwndTo ? pwndTo->m_hWnd : nullptr, lpPoint, nCount);
}

void CWnd::MapWindowPoints(CWnd* pwndTo, LPRECT lpRect) const {
    POINT pts[2] = {{lpRect->left, lpRect->top}, {lpRect->right, lpRect->bottom}};
    MapWindowPoints(pwndTo, pts, 2);
    *lpRect = RECT{pts[0].x, pts[0].y, pts[1].x, pts[1].y};
}

void CWnd::MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint) {
    ::MoveWindow(m_hWnd, x, y, nWidth, nHeight, bRepaint);
}

// Turns corners into extents: {10, 20, 110, 70} becomes position 10, 20 and size 100 by 50.
void CWnd::MoveWindow(LPCRECT r, BOOL bRepaint) {
    MoveWindow(r->left, r->top, r->right - r->left, r->bottom - r->top, bRepaint);
}

// A null pWndInsertAfter is HWND_TOP, so it raises the window unless nFlags has SWP_NOZORDER.
BOOL CWnd::SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags) {
    return ::SetWindowPos(m_hWnd, pWndInsertAfter ? pWndInsertAfter->m_hWnd : nullptr, x, y, cx,
                          cy, nFlags);
}

// --- CWnd: visibility, painting, focus --------------------------------------------------------

BOOL CWnd::ShowWindow(int nCmdShow) { return ::ShowWindow(m_hWnd, nCmdShow); }
BOOL CWnd::IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
// Returns whether the window was disabled before, not whether the call worked.
BOOL CWnd::EnableWindow(BOOL bEnable) { return ::EnableWindow(m_hWnd, bEnable); }
BOOL CWnd::IsWindowEnabled() const { return ::IsWindowEnabled(m_hWnd); }
BOOL CWnd::IsIconic() const { return ::IsIconic(m_hWnd); }
void CWnd::Invalidate(BOOL bErase) { ::InvalidateRect(m_hWnd, nullptr, bErase); }
void CWnd::InvalidateRect(LPCRECT lpRect, BOOL bErase) { ::InvalidateRect(m_hWnd, lpRect, bErase); }
void CWnd::ValidateRect(LPCRECT lpRect) { ::ValidateRect(m_hWnd, lpRect); }
void CWnd::UpdateWindow() { ::UpdateWindow(m_hWnd); }
BOOL CWnd::RedrawWindow(LPCRECT lpRectUpdate, void* prgnUpdate, UINT flags) {
    return ::RedrawWindow(m_hWnd, lpRectUpdate, prgnUpdate, flags);
}
// Each DC obtained here or from GetWindowDC goes back through ReleaseDC; purging the wrapper does
// not release it.
CDC* CWnd::GetDC() { return CDC::FromHandle(::GetDC(m_hWnd)); }
CDC* CWnd::GetWindowDC() { return CDC::FromHandle(::GetWindowDC(m_hWnd)); }
int CWnd::ReleaseDC(CDC* pDC) { return pDC ? ::ReleaseDC(m_hWnd, pDC->m_hDC) : 0; }

CWnd* CWnd::SetFocus() { return FromHandle(::SetFocus(m_hWnd)); }
CWnd* CWnd::GetFocus() { return FromHandle(::GetFocus()); }
CWnd* CWnd::SetCapture() { return FromHandle(::SetCapture(m_hWnd)); }
CWnd* CWnd::GetCapture() { return FromHandle(::GetCapture()); }
BOOL CWnd::ReleaseCapture() { return ::ReleaseCapture(); }
CWnd* CWnd::GetActiveWindow() { return FromHandle(::GetActiveWindow()); }
CWnd* CWnd::SetActiveWindow() { return FromHandle(::SetActiveWindow(m_hWnd)); }

void CWnd::CheckRadioButton(int nIDFirstButton, int nIDLastButton, int nIDCheckButton) {
    ::CheckRadioButton(m_hWnd, nIDFirstButton, nIDLastButton, nIDCheckButton);
}
UINT CWnd::IsDlgButtonChecked(int nIDButton) const { return ::IsDlgButtonChecked(m_hWnd, nIDButton); }
void CWnd::CheckDlgButton(int nIDButton, UINT nCheck) { ::CheckDlgButton(m_hWnd, nIDButton, nCheck); }

int CWnd::MessageBox(LPCTSTR lpszText, LPCTSTR lpszCaption, UINT nType) {
    if (!lpszCaption) lpszCaption = AfxGetAppName();
    return ::MessageBox(m_hWnd, lpszText ? lpszText : "", lpszCaption ? lpszCaption : "", nType);
}
