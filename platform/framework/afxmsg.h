// Message table entries. Each row decodes the message's arguments once and
// calls the handler on the table's class (`ThisClass`, set by
// BEGIN_MESSAGE_MAP). Handlers are named without '&', plain or qualified:
//     ON_BN_CLICKED(IDC_RECALC, Recalculate)
//     ON_COMMAND(ID_HELP, CWinApp::OnHelp)
#pragma once

#include "platform/framework/afxwnd.h"

// Builds the rows of a message map: each ON_ macro expands to one braced entry of message,
// notification code, first id, last id and thunk, with its trailing comma included. The thunk
// captures nothing, casts the target to ThisClass unchecked, unpacks the raw call and returns the
// result. Window message rows keep code and ids at 0 because CWnd::OnWndMsg looks them up that
// way, while command rows sit under WM_COMMAND with a code and an id range. A thunk body must hold
// no comma outside parentheses, or the preprocessor splits the argument.
#define AFX_THUNK(body)                                                         \
    [](CCmdTarget* afxTarget, const AFX_MSG_CALL& afxCall) -> LRESULT {         \
        [[maybe_unused]] ThisClass* afxThis = static_cast<ThisClass*>(afxTarget); \
        [[maybe_unused]] const AFX_MSG_CALL& c = afxCall;                       \
        body                                                                    \
    }

// The coordinate macros sign-extend each 16-bit half, so a drag left of or above the client area
// stays negative: a low word of 0xFFFB gives -5, where LOWORD would give 65531.
#define AFX_POINT_OF(lp) CPoint(GET_X_LPARAM(lp), GET_Y_LPARAM(lp))
#define AFX_HDC_OF(wp) CDC::FromHandle(reinterpret_cast<HDC>(wp))
// A zero handle gives a null pointer, so handlers must allow for one. A window with no object of
// its own gives a temporary wrapper, good for the time of the handler; the pointer must not be
// stored, as a later purge deletes the wrapper.
#define AFX_HWND_OF(lp) CWnd::FromHandle(reinterpret_cast<HWND>(lp))
// WM_CTLCOLORMSGBOX itself gives 0. CWnd::OnCtlColor adds the same base back to recover the
// message, so the two must stay inverse.
#define AFX_KIND_OF(msg) static_cast<UINT>((msg) - WM_CTLCOLORMSGBOX)

// --- Window messages -------------------------------------------------------------
#define ON_WM_PAINT() {WM_PAINT, 0, 0, 0, AFX_THUNK(afxThis->OnPaint(); return 0;)},
#define ON_WM_ERASEBKGND() \
    {WM_ERASEBKGND, 0, 0, 0, AFX_THUNK(return afxThis->OnEraseBkgnd(AFX_HDC_OF(c.wParam));)},

#define AFX_MOUSE_ENTRY(msg, fn) \
    {msg, 0, 0, 0,               \
     AFX_THUNK(afxThis->fn(static_cast<UINT>(c.wParam), AFX_POINT_OF(c.lParam)); return 0;)},
#define ON_WM_MOUSEMOVE() AFX_MOUSE_ENTRY(WM_MOUSEMOVE, OnMouseMove)
#define ON_WM_LBUTTONDOWN() AFX_MOUSE_ENTRY(WM_LBUTTONDOWN, OnLButtonDown)
#define ON_WM_LBUTTONUP() AFX_MOUSE_ENTRY(WM_LBUTTONUP, OnLButtonUp)
// Arrives only for window classes with CS_DBLCLKS, which CWnd::PreCreateWindow sets on the class
// it registers.
#define ON_WM_LBUTTONDBLCLK() AFX_MOUSE_ENTRY(WM_LBUTTONDBLCLK, OnLButtonDblClk)
#define ON_WM_RBUTTONDOWN() AFX_MOUSE_ENTRY(WM_RBUTTONDOWN, OnRButtonDown)
#define ON_WM_RBUTTONUP() AFX_MOUSE_ENTRY(WM_RBUTTONUP, OnRButtonUp)

// wParam is the window losing the focus here, and the one gaining it in ON_WM_KILLFOCUS; either
// may be null.
#define ON_WM_SETFOCUS() \
    {WM_SETFOCUS, 0, 0, 0, AFX_THUNK(afxThis->OnSetFocus(AFX_HWND_OF(c.wParam)); return 0;)},
#define ON_WM_KILLFOCUS() \
    {WM_KILLFOCUS, 0, 0, 0, AFX_THUNK(afxThis->OnKillFocus(AFX_HWND_OF(c.wParam)); return 0;)},
#define ON_WM_SYSCOLORCHANGE() \
    {WM_SYSCOLORCHANGE, 0, 0, 0, AFX_THUNK(afxThis->OnSysColorChange(); return 0;)},

// The position is only 16 bits wide, so 70000 arrives as 4464. lParam is zero for a window's own
// scroll bar, which gives a null pointer, as does a control with no attached object.
#define AFX_SCROLL_ENTRY(msg, fn)                                                             \
    {msg, 0, 0, 0,                                                                            \
     AFX_THUNK(afxThis->fn(LOWORD(c.wParam), HIWORD(c.wParam),                                \
                           static_cast<CScrollBar*>(CWnd::FromHandlePermanent(                \
                               reinterpret_cast<HWND>(c.lParam))));                           \
               return 0;)},
#define ON_WM_VSCROLL() AFX_SCROLL_ENTRY(WM_VSCROLL, OnVScroll)
#define ON_WM_HSCROLL() AFX_SCROLL_ENTRY(WM_HSCROLL, OnHScroll)

#define ON_WM_DRAWITEM()                                                                   \
    {WM_DRAWITEM, 0, 0, 0,                                                                 \
     AFX_THUNK(afxThis->OnDrawItem(static_cast<int>(c.wParam),                             \
                                   reinterpret_cast<LPDRAWITEMSTRUCT>(c.lParam));          \
               return TRUE;)},

// Every WM_CTLCOLOR* request; nCtlColor is CTLCOLOR_MSGBOX..CTLCOLOR_STATIC.
#define ON_WM_CTLCOLOR()                                                                   \
    {WM_CTLCOLOR, 0, 0, 0,                                                                 \
     AFX_THUNK(return reinterpret_cast<LRESULT>(afxThis->OnCtlColor(                       \
                   AFX_HDC_OF(c.wParam), AFX_HWND_OF(c.lParam), AFX_KIND_OF(c.message)));)},
// A colour request the parent passes back to this control:
//     HBRUSH CtlColor(CDC* pDC, UINT nCtlColor); a null brush declines.
#define ON_WM_CTLCOLOR_REFLECT()                                                           \
    {WM_REFLECT_BASE + WM_CTLCOLOR, 0, 0, 0,                                               \
     AFX_THUNK(return reinterpret_cast<LRESULT>(                                           \
                   afxThis->CtlColor(AFX_HDC_OF(c.wParam), AFX_KIND_OF(c.message)));)},

// wParam is passed unmasked. The system uses its low four bits, so a handler compares nID &
// 0xFFF0: 0xF012 becomes 0xF010, SC_MOVE.
#define ON_WM_SYSCOMMAND()                                                                 \
    {WM_SYSCOMMAND, 0, 0, 0,                                                               \
     AFX_THUNK(afxThis->OnSysCommand(static_cast<UINT>(c.wParam), c.lParam); return 0;)},
#define ON_WM_QUERYDRAGICON() \
    {WM_QUERYDRAGICON, 0, 0, 0,   \
     AFX_THUNK(return reinterpret_cast<LRESULT>(afxThis->OnQueryDragIcon());)},
// The handler's int is the result of WM_CREATE: 0 lets creation go on, -1 makes it fail.
#define ON_WM_CREATE()       \
    {WM_CREATE, 0, 0, 0,     \
     AFX_THUNK(return afxThis->OnCreate(reinterpret_cast<LPCREATESTRUCT>(c.lParam));)},
// m_hWnd is still attached in this handler; OnNcDestroyInternal detaches it later, after
// WM_NCDESTROY.
#define ON_WM_DESTROY() {WM_DESTROY, 0, 0, 0, AFX_THUNK(afxThis->OnDestroy(); return 0;)},
// Answering 0 ends the message, so the window stays open unless the handler destroys it or calls
// the base OnClose.
#define ON_WM_CLOSE() {WM_CLOSE, 0, 0, 0, AFX_THUNK(afxThis->OnClose(); return 0;)},
#define ON_WM_SIZE()                                                                     \
    {WM_SIZE, 0, 0, 0,                                                                   \
     AFX_THUNK(afxThis->OnSize(static_cast<UINT>(c.wParam), LOWORD(c.lParam),            \
                               HIWORD(c.lParam));                                        \
               return 0;)},

// Splits lParam into repeat count and flags. For 0x40000001 the count is 1 and the flags are
// 0x4000, the bit saying the key was already down.
#define AFX_KEY_ENTRY(msg, fn)                                                            \
    {msg, 0, 0, 0,                                                                        \
     AFX_THUNK(afxThis->fn(static_cast<UINT>(c.wParam), LOWORD(c.lParam), HIWORD(c.lParam)); \
               return 0;)},
#define ON_WM_KEYDOWN() AFX_KEY_ENTRY(WM_KEYDOWN, OnKeyDown)
#define ON_WM_KEYUP() AFX_KEY_ENTRY(WM_KEYUP, OnKeyUp)
#define ON_WM_CHAR() AFX_KEY_ENTRY(WM_CHAR, OnChar)

#define ON_WM_CAPTURECHANGED() \
    {WM_CAPTURECHANGED, 0, 0, 0, AFX_THUNK(afxThis->OnCaptureChanged(AFX_HWND_OF(c.lParam)); return 0;)},
#define ON_WM_CANCELMODE() {WM_CANCELMODE, 0, 0, 0, AFX_THUNK(afxThis->OnCancelMode(); return 0;)},
#define ON_WM_ENABLE() \
    {WM_ENABLE, 0, 0, 0, AFX_THUNK(afxThis->OnEnable(static_cast<BOOL>(c.wParam)); return 0;)},
#define ON_WM_TIMER() \
    {WM_TIMER, 0, 0, 0, AFX_THUNK(afxThis->OnTimer(static_cast<UINT_PTR>(c.wParam)); return 0;)},

// LRESULT memberFxn(WPARAM, LPARAM)
#define ON_MESSAGE(message, memberFxn) \
    {message, 0, 0, 0, AFX_THUNK(return afxThis->memberFxn(c.wParam, c.lParam);)},

// --- Commands and control notifications --------------------------------------------
// void memberFxn(); also runs for BN_CLICKED, whose code is 0 as well.
#define ON_COMMAND(id, memberFxn)                                                     \
    {WM_COMMAND, static_cast<UINT>(CN_COMMAND), static_cast<UINT>(id), static_cast<UINT>(id), \
     AFX_THUNK(afxThis->memberFxn(); return 0;)},
// void memberFxn(UINT id)
#define ON_COMMAND_RANGE(id, idLast, memberFxn)                                       \
    {WM_COMMAND, static_cast<UINT>(CN_COMMAND), static_cast<UINT>(id), static_cast<UINT>(idLast), \
     AFX_THUNK(afxThis->memberFxn(static_cast<UINT>(LOWORD(c.wParam))); return 0;)},
// void memberFxn()
#define ON_CONTROL(wNotifyCode, id, memberFxn)                                         \
    {WM_COMMAND, static_cast<UINT>(wNotifyCode), static_cast<UINT>(id), static_cast<UINT>(id), \
     AFX_THUNK(afxThis->memberFxn(); return 0;)},
// void memberFxn(UINT id)
#define ON_CONTROL_RANGE(wNotifyCode, id, idLast, memberFxn)                           \
    {WM_COMMAND, static_cast<UINT>(wNotifyCode), static_cast<UINT>(id), static_cast<UINT>(idLast), \
     AFX_THUNK(afxThis->memberFxn(static_cast<UINT>(LOWORD(c.wParam))); return 0;)},

#define ON_BN_CLICKED(id, memberFxn) ON_CONTROL(BN_CLICKED, id, memberFxn)
// Standard push buttons send this and the two focus codes only with the BS_NOTIFY style.
#define ON_BN_DOUBLECLICKED(id, memberFxn) ON_CONTROL(BN_DOUBLECLICKED, id, memberFxn)
#define ON_BN_SETFOCUS(id, memberFxn) ON_CONTROL(BN_SETFOCUS, id, memberFxn)
#define ON_BN_KILLFOCUS(id, memberFxn) ON_CONTROL(BN_KILLFOCUS, id, memberFxn)
#define ON_EN_CHANGE(id, memberFxn) ON_CONTROL(EN_CHANGE, id, memberFxn)
// EN_UPDATE comes before the edit control shows the changed text, EN_CHANGE after it.
#define ON_EN_UPDATE(id, memberFxn) ON_CONTROL(EN_UPDATE, id, memberFxn)
#define ON_EN_SETFOCUS(id, memberFxn) ON_CONTROL(EN_SETFOCUS, id, memberFxn)
#define ON_EN_KILLFOCUS(id, memberFxn) ON_CONTROL(EN_KILLFOCUS, id, memberFxn)
