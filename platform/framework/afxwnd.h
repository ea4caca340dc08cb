// Window objects: CWnd and the standard control classes, menus, dialogs and
// dialog data exchange.
#pragma once

#include <exception>

#include "platform/framework/afxgdi.h"

class CDataExchange;
class CScrollBar;
class CWnd;
namespace afx {
void AttachCreated(CWnd* wnd, HWND hWnd);
}

// The framework's window procedure: every window attached to a CWnd through
// SubclassWindow, Create or a dialog runs it. It hands each message to the
// object's virtual WindowProc.
LRESULT AfxWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
// The dialog procedure the framework gives its dialogs; it attaches the
// CDialog being created and runs OnInitDialog through WindowProc.
INT_PTR AfxDlgProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

class CMenu : public CObject {
    DECLARE_DYNAMIC(CMenu)
public:
    HMENU m_hMenu = nullptr;

    CMenu() = default;
    ~CMenu() override;  // destroys an attached menu

    static CMenu* FromHandle(HMENU hMenu);  // temporary wrapper; null for null
    operator HMENU() const { return m_hMenu; }
    HMENU GetSafeHmenu() const { return m_hMenu; }
    BOOL Attach(HMENU hMenu);
    HMENU Detach();

    BOOL CreatePopupMenu();
    BOOL DestroyMenu();
    BOOL AppendMenu(UINT nFlags, UINT_PTR nIDNewItem = 0, LPCTSTR lpszNewItem = nullptr);
    UINT GetMenuItemCount() const;
    UINT GetMenuItemID(int nPos) const;
    UINT GetMenuState(UINT nID, UINT nFlags) const;
    int GetMenuString(UINT nIDItem, CString& rString, UINT nFlags) const;
    BOOL TrackPopupMenu(UINT nFlags, int x, int y, class CWnd* pWnd, LPCRECT lpRect = nullptr);
};

class CWnd : public CCmdTarget {
    DECLARE_DYNAMIC(CWnd)
public:
    HWND m_hWnd = nullptr;

    CWnd();
    // A window still attached is given its original procedure back and
    // detached; one the object created itself is destroyed.
    ~CWnd() override;

    // --- Handles and the handle map ---------------------------------------------
    operator HWND() const { return m_hWnd; }
    HWND GetSafeHwnd() const { return m_hWnd; }
    // The attached object, else a temporary wrapper (valid until control
    // returns to the message loop); null for null.
    static CWnd* FromHandle(HWND hWnd);
    // The attached object or null.
    static CWnd* FromHandlePermanent(HWND hWnd);
    BOOL Attach(HWND hWndNew);  // FALSE when this object or the window is already attached
    HWND Detach();
    // Attaches and installs AfxWndProc, keeping the original procedure for
    // DefWindowProc and Default. PreSubclassWindow runs first, attached.
    BOOL SubclassWindow(HWND hWnd);
    HWND UnsubclassWindow();

    // --- Creation and destruction --------------------------------------------
    virtual BOOL PreCreateWindow(CREATESTRUCT& cs);
    // lpszClassName null: the framework's own window class.
    virtual BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle,
                        const RECT& rect, CWnd* pParentWnd, UINT nID, void* pContext = nullptr);
    BOOL CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle,
                  const RECT& rect, CWnd* pParentWnd, UINT nID, void* lpParam = nullptr);
    virtual BOOL DestroyWindow();

    // --- Message processing ----------------------------------------------------
    // Every message comes here first: tables (OnWndMsg), then DefWindowProc.
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // The original window procedure (or the platform default).
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // The original window procedure with the current message's arguments.
    LRESULT Default();
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
    LRESULT SendDlgItemMessage(int nID, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;

    // --- Data exchange ---------------------------------------------------------
    // Runs DoDataExchange; FALSE when an exchange failed (the user was told).
    BOOL UpdateData(BOOL bSaveAndValidate = TRUE);

    // --- Window state ------------------------------------------------------------
    CWnd* GetParent() const;
    CWnd* GetTopLevelParent() const;
    CWnd* GetDlgItem(int nID) const;
    int GetDlgCtrlID() const;
    CWnd* GetWindow(UINT nCmd) const;
    CWnd* GetNextDlgTabItem(CWnd* pWndCtl, BOOL bPrevious = FALSE) const;
    BOOL IsChild(const CWnd* pWnd) const;
    DWORD GetStyle() const;
    DWORD GetExStyle() const;
    // FALSE when the style does not change. Non-zero nFlags also runs
    // SetWindowPos with those flags (no move, size, z-order or activation).
    BOOL ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags = 0);

    void SetWindowText(LPCTSTR lpszString);
    void SetWindowText(const CString& str) { SetWindowText(str.c_str()); }
    void GetWindowText(CString& rString) const;
    int GetWindowText(LPTSTR lpszStringBuf, int nMaxCount) const;
    int GetWindowTextLength() const;
    void SetDlgItemText(int nID, LPCTSTR lpszString);
    int GetDlgItemText(int nID, CString& rString) const;
    void SetFont(CFont* pFont, BOOL bRedraw = TRUE);
    CFont* GetFont() const;
    HICON SetIcon(HICON hIcon, BOOL bBigIcon);
    HICON GetIcon(BOOL bBigIcon) const;
    CMenu* GetSystemMenu(BOOL bRevert) const;  // null when the window has none

    // --- Size and position --------------------------------------------------------
    void GetClientRect(LPRECT lpRect) const;
    void GetWindowRect(LPRECT lpRect) const;
    void ClientToScreen(LPPOINT lpPoint) const;
    void ClientToScreen(LPRECT lpRect) const;
    void ScreenToClient(LPPOINT lpPoint) const;
    void ScreenToClient(LPRECT lpRect) const;
    void MapWindowPoints(CWnd* pwndTo, LPPOINT lpPoint, UINT nCount) const;
    void MapWindowPoints(CWnd* pwndTo, LPRECT lpRect) const;
    void MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint = TRUE);
    void MoveWindow(LPCRECT lpRect, BOOL bRepaint = TRUE);
    BOOL SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags);

    // --- Visibility, enabling, painting -------------------------------------------------
    BOOL ShowWindow(int nCmdShow);
    BOOL IsWindowVisible() const;
    BOOL EnableWindow(BOOL bEnable = TRUE);
    BOOL IsWindowEnabled() const;
    BOOL IsIconic() const;
    void Invalidate(BOOL bErase = TRUE);
    void InvalidateRect(LPCRECT lpRect, BOOL bErase = TRUE);
    void ValidateRect(LPCRECT lpRect);
    void UpdateWindow();
    BOOL RedrawWindow(LPCRECT lpRectUpdate = nullptr, void* prgnUpdate = nullptr,
                      UINT flags = RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
    CDC* GetDC();         // temporary wrapper; give it back with ReleaseDC
    CDC* GetWindowDC();
    int ReleaseDC(CDC* pDC);

    // --- Focus, capture, activation ---------------------------------------------------
    CWnd* SetFocus();  // the window that had the focus
    static CWnd* GetFocus();
    CWnd* SetCapture();
    static CWnd* GetCapture();
    static BOOL ReleaseCapture();
    static CWnd* GetActiveWindow();
    CWnd* SetActiveWindow();

    // --- Dialog helpers ----------------------------------------------------------------
    void CheckRadioButton(int nIDFirstButton, int nIDLastButton, int nIDCheckButton);
    UINT IsDlgButtonChecked(int nIDButton) const;
    void CheckDlgButton(int nIDButton, UINT nCheck);
    int MessageBox(LPCTSTR lpszText, LPCTSTR lpszCaption = nullptr, UINT nType = MB_OK);

    // --- Overridables ------------------------------------------------------------------
    // Called with the window attached, before AfxWndProc is installed.
    virtual void PreSubclassWindow();
    // Called after WM_NCDESTROY, with the object detached.
    virtual void PostNcDestroy();
    virtual void DoDataExchange(CDataExchange* pDX);
    // Tables first; then, for colour requests and WM_DRAWITEM with no entry,
    // the request is offered back to the child it came from. FALSE: not handled.
    virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    // WM_COMMAND: the table entry for (id, notification code).
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    // A request of the parent passed back to this control (colour, owner draw).
    virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);

    // Called on a child: runs the message being dispatched (its parent's
    // colour or owner-draw request) through OnChildNotify; TRUE when answered.
    BOOL SendChildNotifyLastMsg(LRESULT* pResult = nullptr);

    // --- Default message handlers (each runs the original procedure) --------------------
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnRButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg void OnKillFocus(CWnd* pNewWnd);
    afx_msg void OnSysColorChange();
    afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    // Offers the request to the control (OnChildNotify) first.
    afx_msg void OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct);
    // Offers the request to the asking control first, then the default answer.
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    afx_msg void OnSysCommand(UINT nID, LPARAM lParam);
    afx_msg HCURSOR OnQueryDragIcon();
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnDestroy();
    afx_msg void OnClose();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnCaptureChanged(CWnd* pWnd);
    afx_msg void OnCancelMode();
    afx_msg void OnEnable(BOOL bEnable);
    afx_msg void OnTimer(UINT_PTR nIDEvent);

protected:
    WNDPROC m_pfnSuper = nullptr;  // the procedure AfxWndProc replaced
    bool m_bCreatedHere = false;   // made by Create: destroyed with the object

    friend LRESULT AfxWndProc(HWND, UINT, WPARAM, LPARAM);
    friend INT_PTR AfxDlgProc(HWND, UINT, WPARAM, LPARAM);
    friend void afx::AttachCreated(CWnd*, HWND);
    // Bookkeeping after WM_NCDESTROY: detach and PostNcDestroy.
    void OnNcDestroyInternal();

    DECLARE_MESSAGE_MAP()
};

// Type only: scroll-bar notifications name their control with it.
class CScrollBar : public CWnd {
    DECLARE_DYNAMIC(CScrollBar)
};

class CStatic : public CWnd {
    DECLARE_DYNAMIC(CStatic)
public:
    CStatic() = default;
    using CWnd::Create;
    BOOL Create(LPCTSTR lpszText, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                UINT nID = 0xFFFF);
    HBITMAP SetBitmap(HBITMAP hBitmap);  // the previous one
    HBITMAP GetBitmap() const;
    HICON SetIcon(HICON hIcon);
    HICON GetIcon() const;
};

class CButton : public CWnd {
    DECLARE_DYNAMIC(CButton)
public:
    CButton() = default;
    using CWnd::Create;
    BOOL Create(LPCTSTR lpszCaption, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    int GetCheck() const;
    void SetCheck(int nCheck);
    UINT GetState() const;
    void SetState(BOOL bHighlight);
    UINT GetButtonStyle() const;  // the low byte of the style
    void SetButtonStyle(UINT nStyle, BOOL bRedraw = TRUE);

    // Called for the parent's WM_DRAWITEM of an owner-drawn button.
    virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
};

class CEdit : public CWnd {
    DECLARE_DYNAMIC(CEdit)
public:
    CEdit() = default;
    using CWnd::Create;
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    void SetSel(int nStartChar, int nEndChar, BOOL bNoScroll = FALSE);
    void SetSel(DWORD dwSelection, BOOL bNoScroll = FALSE);
    DWORD GetSel() const;  // start in the low word, end in the high word
    void GetSel(int& nStartChar, int& nEndChar) const;
    void ReplaceSel(LPCTSTR lpszNewText, BOOL bCanUndo = FALSE);
    void LimitText(int nChars = 0);
    void SetLimitText(UINT nMax) { LimitText(static_cast<int>(nMax)); }
    BOOL SetReadOnly(BOOL bReadOnly = TRUE);
};

// --- Dialog data exchange ----------------------------------------------------------

// Thrown by CDataExchange::Fail; UpdateData catches it.
class CUserException : public std::exception {
public:
    const char* what() const noexcept override { return "data exchange stopped"; }
};

class CDataExchange {
public:
    BOOL m_bSaveAndValidate;  // TRUE: controls to members (with checks)
    CWnd* m_pDlgWnd;
    HWND m_hWndLastControl = nullptr;
    BOOL m_bEditLastControl = FALSE;

    CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate);
    HWND PrepareCtrl(int nIDC);      // the control; remembered for Fail
    HWND PrepareEditCtrl(int nIDC);  // the same, marked as an edit
    // Stops the exchange: when reading from the controls, the focus goes to
    // the last control prepared (its text selected if it is an edit).
    [[noreturn]] void Fail();
};

// Attaches the control with that identifier to rControl on the first
// exchange (subclassing it); later exchanges find it attached.
void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl);
void DDX_Text(CDataExchange* pDX, int nIDC, CString& value);
// Unsigned decimal: optional blanks around the digits, nothing else, at most
// 4294967295. Anything else tells the user and fails the exchange.
void DDX_Text(CDataExchange* pDX, int nIDC, unsigned int& value);  // UINT and DWORD alike
void DDX_Check(CDataExchange* pDX, int nIDC, int& value);          // BST_* states (BOOL too)
// Only when reading from the controls, after the DDX_Text that stored value.
void DDV_MinMaxUInt(CDataExchange* pDX, UINT value, UINT minVal, UINT maxVal);

// The texts the exchange shows.
CString AfxDataExchangeParseUIntMessage();  // "Please enter a positive integer."
CString AfxDataExchangeRangeUIntMessage(UINT minVal, UINT maxVal);

// --- Dialogs -----------------------------------------------------------------------

class CDialog : public CWnd {
    DECLARE_DYNAMIC(CDialog)
public:
    UINT m_nIDHelp = 0;
    UINT m_nIDTemplate = 0;
    CWnd* m_pParentWnd = nullptr;

    CDialog() = default;
    using CWnd::Create;
    explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);

    // Runs the dialog modally and returns the EndDialog result (-1 when the
    // dialog could not be made). With no parent it is owned by the
    // application's main window, which is disabled while it runs.
    virtual INT_PTR DoModal();
    // A modeless dialog.
    BOOL Create(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    void EndDialog(int nResult);

    // The first exchange towards the controls; TRUE puts the focus on the
    // first tab stop.
    virtual BOOL OnInitDialog();
    // Reads the controls with checks; ends with IDOK only when that succeeds.
    virtual void OnOK();
    virtual void OnCancel();  // ends with IDCANCEL

    void NextDlgCtrl() const;
    void PrevDlgCtrl() const;
    void GotoDlgCtrl(CWnd* pWndCtrl);
    void SetDefID(UINT nID);
    DWORD GetDefID() const;  // DC_HASDEFID in the high word

    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // Commands no entry handles go on to the application object.
    BOOL OnCmdMsg(UINT nID, int nCode) override;

protected:
    bool m_bInInitDialog = false;
    friend INT_PTR AfxDlgProc(HWND, UINT, WPARAM, LPARAM);

    DECLARE_MESSAGE_MAP()
};
