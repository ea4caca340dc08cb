/*
 * Wraps menus and the static, button and edit controls. A menu object holds its handle itself and
 * destroys it with the object unless Detach has taken it away. The control classes keep no state
 * here: a call becomes a window message to the control, and the reply is cast back to the type the
 * caller expects. Owner drawing runs the other way, arriving through CButton::OnChildNotify and
 * ending in DrawItem.
 */
#include "platform/framework/afxstate.h"

IMPLEMENT_DYNAMIC(CMenu, CObject)
IMPLEMENT_DYNAMIC(CStatic, CWnd)
IMPLEMENT_DYNAMIC(CButton, CWnd)
IMPLEMENT_DYNAMIC(CEdit, CWnd)

// --- CMenu -----------------------------------------------------------------------------

CMenu::~CMenu() { DestroyMenu(); }

CMenu* CMenu::FromHandle(HMENU hMenu) { return hMenu ? afx::GetState().tempMenu.Get(hMenu) : nullptr; }

BOOL CMenu::Attach(HMENU hMenu) { return afx::AttachHandle(m_hMenu, hMenu); }

// The caller takes over the menu; with m_hMenu null, the destructor has nothing left to destroy.
HMENU CMenu::Detach() { return std::exchange(m_hMenu, nullptr); }

BOOL CMenu::CreatePopupMenu() { return Attach(::CreatePopupMenu()); }

// Detach runs first, as the argument, so m_hMenu is already null during the destruction and a
// second call returns FALSE.
BOOL CMenu::DestroyMenu() { return m_hMenu ? ::DestroyMenu(Detach()) : FALSE; }

// With MF_POPUP, nIDNewItem carries a submenu handle. That submenu is then destroyed together with
// this menu, so a CMenu wrapping it must Detach it.
BOOL CMenu::AppendMenu(UINT nFlags, UINT_PTR nIDNewItem, LPCTSTR lpszNewItem) {
    return ::AppendMenu(m_hMenu, nFlags, nIDNewItem, lpszNewItem);
}

UINT CMenu::GetMenuItemCount() const { return static_cast<UINT>(::GetMenuItemCount(m_hMenu)); }

UINT CMenu::GetMenuItemID(int nPos) const { return ::GetMenuItemID(m_hMenu, nPos); }

UINT CMenu::GetMenuState(UINT nID, UINT nFlags) const { return ::GetMenuState(m_hMenu, nID, nFlags); }

// Text beyond the 1024-byte buffer is cut. A zero or negative result empties rString and is
// returned unchanged.
int CMenu::GetMenuString(UINT nIDItem, CString& rString, UINT nFlags) const {
    char buf[1024] = {};
    const int n = ::GetMenuString(m_hMenu, nIDItem, buf, static_cast<int>(sizeof buf), nFlags);
    rString.assign(buf, n > 0 ? static_cast<std::size_t>(n) : 0);
    return n;
}

BOOL CMenu::TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd, LPCRECT lpRect) {
    return ::TrackPopupMenu(m_hMenu, nFlags, x, y, 0, pWnd ? pWnd->m_hWnd : nullptr, lpRect);
}

// --- CStatic -----------------------------------------------------------------------------

BOOL CStatic::Create(LPCTSTR lpszText, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CWnd::Create("STATIC", lpszText, dwStyle, rect, pParentWnd, nID);
}

namespace {
constexpr WPARAM kImageBitmap = 0;  // STM_SETIMAGE / STM_GETIMAGE kind
}

// Returns the bitmap shown before, so the caller can release it.
HBITMAP CStatic::SetBitmap(HBITMAP hBitmap) {
    return reinterpret_cast<HBITMAP>(
        SendMessage(STM_SETIMAGE, kImageBitmap, reinterpret_cast<LPARAM>(hBitmap)));
}

HBITMAP CStatic::GetBitmap() const {
    return reinterpret_cast<HBITMAP>(SendMessage(STM_GETIMAGE, kImageBitmap));
}

// STM_SETICON takes the handle in wParam, whereas STM_SETIMAGE takes it in lParam after the image
// kind.
HICON CStatic::SetIcon(HICON hIcon) {
    return reinterpret_cast<HICON>(SendMessage(STM_SETICON, reinterpret_cast<WPARAM>(hIcon)));
}

HICON CStatic::GetIcon() const { return reinterpret_cast<HICON>(SendMessage(STM_GETICON)); }

// --- CButton -------------------------------------------------------------------------------

BOOL CButton::Create(LPCTSTR lpszCaption, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                     UINT nID) {
    return CWnd::Create("BUTTON", lpszCaption, dwStyle, rect, pParentWnd, nID);
}

int CButton::GetCheck() const { return static_cast<int>(SendMessage(BM_GETCHECK)); }
void CButton::SetCheck(int nCheck) { SendMessage(BM_SETCHECK, static_cast<WPARAM>(nCheck)); }
UINT CButton::GetState() const { return static_cast<UINT>(SendMessage(BM_GETSTATE)); }
void CButton::SetState(BOOL bHighlight) { SendMessage(BM_SETSTATE, static_cast<WPARAM>(bHighlight)); }
// Only the low byte is kept: a style of 0x50010003 gives 0x03.
UINT CButton::GetButtonStyle() const { return GetStyle() & 0xFF; }
void CButton::SetButtonStyle(UINT nStyle, BOOL bRedraw) {
    SendMessage(BM_SETSTYLE, nStyle, bRedraw);
}

// Draws nothing, yet OnChildNotify still reports WM_DRAWITEM as handled.
void CButton::DrawItem(LPDRAWITEMSTRUCT) {}

BOOL CButton::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    if (message != WM_DRAWITEM) return CWnd::OnChildNotify(message, wParam, lParam, pResult);
    DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
    if (pResult) *pResult = TRUE;
    return TRUE;
}

// --- CEdit ---------------------------------------------------------------------------------

BOOL CEdit::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CWnd::Create("EDIT", "", dwStyle, rect, pParentWnd, nID);
}

// The third argument is ignored. A range of 0 to -1 selects the whole text.
void CEdit::SetSel(int nStartChar, int nEndChar, BOOL) {
    SendMessage(EM_SETSEL, static_cast<WPARAM>(nStartChar), static_cast<LPARAM>(nEndChar));
}

void CEdit::SetSel(DWORD dwSelection, BOOL bNoScroll) {
    // The casts to short keep the sign: 0xFFFF0000 gives start 0 and end -1, which selects
    // everything.
    SetSel(static_cast<short>(LOWORD(dwSelection)), static_cast<short>(HIWORD(dwSelection)),
           bNoScroll);
}

DWORD CEdit::GetSel() const { return static_cast<DWORD>(SendMessage(EM_GETSEL)); }

// The start is in the low word and the end in the high word: 0x00050002 gives 2 and 5. Neither can
// exceed 65535.
void CEdit::GetSel(int& nStartChar, int& nEndChar) const {
    const DWORD sel = GetSel();
    nStartChar = LOWORD(sel);
    nEndChar = HIWORD(sel);
}

// Null counts as empty text, which deletes the selection.
void CEdit::ReplaceSel(LPCTSTR lpszNewText, BOOL bCanUndo) {
    SendMessage(EM_REPLACESEL, static_cast<WPARAM>(bCanUndo),
                reinterpret_cast<LPARAM>(lpszNewText ? lpszNewText : ""));
}

void CEdit::LimitText(int nChars) { SendMessage(EM_LIMITTEXT, static_cast<WPARAM>(nChars)); }

BOOL CEdit::SetReadOnly(BOOL bReadOnly) {
    return static_cast<BOOL>(SendMessage(EM_SETREADONLY, static_cast<WPARAM>(bReadOnly)));
}
