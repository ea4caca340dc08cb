// Basics of the dialog framework: string and value types, run-time class
// information, command targets and the message tables they carry.
#pragma once

#include <cassert>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/draw/gdi.h"
#include "platform/window/user.h"

// --- Classic type names the program spells ------------------------------------
using LPCTSTR = const char*;
using LPCSTR = const char*;
using LPTSTR = char*;
using LPSTR = char*;
using LPDRAWITEMSTRUCT = DRAWITEMSTRUCT*;
using LPCREATESTRUCT = CREATESTRUCT*;
using LPBITMAP = BITMAP*;
using LPLOGFONT = LOGFONT*;
using LPTEXTMETRIC = TEXTMETRIC*;

#define afx_msg

#ifndef ASSERT
#define ASSERT(expr) assert(expr)
#endif
#ifndef VERIFY
#define VERIFY(expr) ((void)(expr))
#endif
#ifndef ASSERT_VALID
#define ASSERT_VALID(obj) ((void)0)
#endif
#ifndef TRACE
#define TRACE(...) ((void)0)
#endif

// Colour requests arrive as WM_CTLCOLORMSGBOX..WM_CTLCOLORSTATIC; tables list
// them under the one legacy number, with the kind 0..6 given to the handler.
constexpr UINT WM_CTLCOLOR = 0x0019;
constexpr UINT CTLCOLOR_MSGBOX = 0, CTLCOLOR_EDIT = 1, CTLCOLOR_LISTBOX = 2, CTLCOLOR_BTN = 3,
               CTLCOLOR_DLG = 4, CTLCOLOR_SCROLLBAR = 5, CTLCOLOR_STATIC = 6;
// A message a parent passes back to the child it came from is listed in the
// child's table under WM_REFLECT_BASE + message.
constexpr UINT WM_REFLECT_BASE = 0xBC00;

// Framework command identifiers.
constexpr UINT ID_HELP = 0xE146;
constexpr int CN_COMMAND = 0;

// --- Text --------------------------------------------------------------------
// Text is UTF-8 in std::string throughout.
using CString = std::string;

// printf-style formatting into a new string.
CString AfxFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));
// A string resource of the program; empty when missing.
CString AfxLoadString(UINT nID);
// Fills `out` with a string resource; FALSE (and `out` emptied) when missing or empty.
BOOL AfxLoadString(UINT nID, CString& out);

// --- Value types ---------------------------------------------------------------
class CSize : public SIZE {
public:
    CSize() = default;
    CSize(int x, int y) { cx = x; cy = y; }
    CSize(const SIZE& s) { cx = s.cx; cy = s.cy; }
    bool operator==(const CSize& o) const { return cx == o.cx && cy == o.cy; }
    bool operator!=(const CSize& o) const { return !(*this == o); }
    CSize operator+(const CSize& o) const { return {cx + o.cx, cy + o.cy}; }
    CSize operator-(const CSize& o) const { return {cx - o.cx, cy - o.cy}; }
};

class CPoint : public POINT {
public:
    CPoint() = default;
    CPoint(int ix, int iy) { x = ix; y = iy; }
    CPoint(const POINT& p) { x = p.x; y = p.y; }
    explicit CPoint(const SIZE& s) { x = s.cx; y = s.cy; }
    void Offset(int dx, int dy) { x += dx; y += dy; }
    void Offset(const POINT& p) { Offset(p.x, p.y); }
    void Offset(const SIZE& s) { Offset(s.cx, s.cy); }
    bool operator==(const CPoint& o) const { return x == o.x && y == o.y; }
    bool operator!=(const CPoint& o) const { return !(*this == o); }
    CPoint operator+(const SIZE& s) const { return {x + s.cx, y + s.cy}; }
    CPoint operator-(const SIZE& s) const { return {x - s.cx, y - s.cy}; }
    CPoint operator+(const POINT& p) const { return {x + p.x, y + p.y}; }
    CSize operator-(const POINT& p) const { return {x - p.x, y - p.y}; }
    CPoint operator-() const { return {-x, -y}; }
    CPoint& operator+=(const SIZE& s) { Offset(s); return *this; }
    CPoint& operator+=(const POINT& p) { Offset(p); return *this; }
    CPoint& operator-=(const SIZE& s) { Offset(-s.cx, -s.cy); return *this; }
};

// Left, top, right, bottom; right and bottom exclusive.
class CRect : public RECT {
public:
    CRect() = default;
    CRect(int l, int t, int r, int b) { left = l; top = t; right = r; bottom = b; }
    CRect(const RECT& r) { left = r.left; top = r.top; right = r.right; bottom = r.bottom; }
    CRect(LPCRECT r) : CRect(*r) {}
    CRect(const POINT& topLeft, const SIZE& size)
        : CRect(topLeft.x, topLeft.y, topLeft.x + size.cx, topLeft.y + size.cy) {}
    CRect(const POINT& topLeft, const POINT& bottomRight)
        : CRect(topLeft.x, topLeft.y, bottomRight.x, bottomRight.y) {}

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    CSize Size() const { return {Width(), Height()}; }
    CPoint TopLeft() const { return {left, top}; }
    CPoint BottomRight() const { return {right, bottom}; }
    CPoint CenterPoint() const { return {(left + right) / 2, (top + bottom) / 2}; }
    BOOL IsRectEmpty() const { return right <= left || bottom <= top; }
    BOOL IsRectNull() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
    BOOL PtInRect(POINT p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }

    void SetRect(int l, int t, int r, int b) { *this = CRect(l, t, r, b); }
    void SetRectEmpty() { *this = CRect(); }
    void CopyRect(LPCRECT r) { *this = CRect(*r); }
    BOOL EqualRect(LPCRECT r) const {
        return left == r->left && top == r->top && right == r->right && bottom == r->bottom;
    }
    void InflateRect(int x, int y) { InflateRect(x, y, x, y); }
    void InflateRect(const SIZE& s) { InflateRect(s.cx, s.cy); }
    void InflateRect(int l, int t, int r, int b) { left -= l; top -= t; right += r; bottom += b; }
    void InflateRect(LPCRECT r) { InflateRect(r->left, r->top, r->right, r->bottom); }
    void DeflateRect(int x, int y) { InflateRect(-x, -y); }
    void DeflateRect(const SIZE& s) { DeflateRect(s.cx, s.cy); }
    void DeflateRect(int l, int t, int r, int b) { InflateRect(-l, -t, -r, -b); }
    void DeflateRect(LPCRECT r) { DeflateRect(r->left, r->top, r->right, r->bottom); }
    void OffsetRect(int dx, int dy) { left += dx; right += dx; top += dy; bottom += dy; }
    void OffsetRect(const POINT& p) { OffsetRect(p.x, p.y); }
    void OffsetRect(const SIZE& s) { OffsetRect(s.cx, s.cy); }
    void NormalizeRect();
    BOOL IntersectRect(LPCRECT a, LPCRECT b);  // empty result: all zero, FALSE
    BOOL UnionRect(LPCRECT a, LPCRECT b);

    operator LPRECT() { return this; }
    operator LPCRECT() const { return this; }
    bool operator==(const RECT& r) const { return EqualRect(&r); }
    bool operator!=(const RECT& r) const { return !EqualRect(&r); }
};

// --- Run-time class information ------------------------------------------------
// Type queries only: no dynamic creation, no serialisation.
struct CRuntimeClass {
    const char* m_lpszClassName;
    int m_nObjectSize;
    const CRuntimeClass* m_pBaseClass;

    BOOL IsDerivedFrom(const CRuntimeClass* pBaseClass) const;
};

#define RUNTIME_CLASS(class_name) (class_name::GetThisClass())

#define DECLARE_DYNAMIC(class_name)                        \
public:                                                    \
    static const CRuntimeClass* GetThisClass();            \
    const CRuntimeClass* GetRuntimeClass() const override;

#define IMPLEMENT_DYNAMIC(class_name, base_class_name)                                   \
    const CRuntimeClass* class_name::GetThisClass() {                                    \
        static const CRuntimeClass rc{#class_name, static_cast<int>(sizeof(class_name)), \
                                      base_class_name::GetThisClass()};                 \
        return &rc;                                                                      \
    }                                                                                    \
    const CRuntimeClass* class_name::GetRuntimeClass() const { return GetThisClass(); }

class CObject {
public:
    CObject() = default;
    virtual ~CObject() = default;
    CObject(const CObject&) = delete;
    CObject& operator=(const CObject&) = delete;

    static const CRuntimeClass* GetThisClass();
    virtual const CRuntimeClass* GetRuntimeClass() const;
    BOOL IsKindOf(const CRuntimeClass* pClass) const;
};

// Checked downcast: null when the object is not of that class.
template <class T>
T* DYNAMIC_DOWNCAST_IMPL(CObject* p) {
    return p && p->IsKindOf(RUNTIME_CLASS(T)) ? static_cast<T*>(p) : nullptr;
}
#define DYNAMIC_DOWNCAST(class_name, object) DYNAMIC_DOWNCAST_IMPL<class_name>(object)

// --- Message tables ------------------------------------------------------------
class CCmdTarget;

// The message being dispatched, as a table entry's thunk receives it. For a
// colour request `message` is the WM_CTLCOLOR* number that arrived.
struct AFX_MSG_CALL {
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
};

// Decodes the arguments once and calls the typed handler on the object.
using AFX_PTHUNK = LRESULT (*)(CCmdTarget* target, const AFX_MSG_CALL& call);

// One table row. Window messages match on nMessage alone; WM_COMMAND rows
// match the notification code and an identifier in nID..nLastID.
struct AFX_MSGMAP_ENTRY {
    UINT nMessage;
    UINT nCode;
    UINT nID;
    UINT nLastID;
    AFX_PTHUNK pfn;  // null ends the table
};

struct AFX_MSGMAP {
    const AFX_MSGMAP* (*pfnGetBaseMap)();  // the table this one chains to; null at the root
    const AFX_MSGMAP_ENTRY* lpEntries;
};

// First row for the message in the chain starting at `map`, or null.
const AFX_MSGMAP_ENTRY* AfxFindMessageEntry(const AFX_MSGMAP* map, UINT nMessage, UINT nCode,
                                            UINT nID);

// Put DECLARE_MESSAGE_MAP() in the class; it leaves the access protected.
#define DECLARE_MESSAGE_MAP()                               \
protected:                                                  \
    static const AFX_MSGMAP* GetThisMessageMap();           \
    const AFX_MSGMAP* GetMessageMap() const override;

// BEGIN_MESSAGE_MAP(theClass, chainedClass): `chainedClass` is the class
// whose table this one chains to; any base of theClass, not only the direct
// one, so a class can skip its parent's entries.
#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                      \
    const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); } \
    const AFX_MSGMAP* theClass::GetThisMessageMap() {                               \
        using ThisClass = theClass;                                                 \
        using TheBaseClass = baseClass;                                             \
        static const AFX_MSGMAP_ENTRY afxMessageEntries[] = {

#define END_MESSAGE_MAP()                                                                   \
    {0, 0, 0, 0, nullptr}                                                                   \
    }                                                                                       \
    ;                                                                                       \
    static_assert(std::is_base_of_v<TheBaseClass, ThisClass>);                              \
    static const AFX_MSGMAP afxMessageMap = {&TheBaseClass::GetThisMessageMap,             \
                                             &afxMessageEntries[0]};                        \
    return &afxMessageMap;                                                                  \
    }

class CCmdTarget : public CObject {
    DECLARE_DYNAMIC(CCmdTarget)
public:
    // Runs the table entry for a command (WM_COMMAND id and notification
    // code); FALSE when the chain has none.
    virtual BOOL OnCmdMsg(UINT nID, int nCode);

    static const AFX_MSGMAP* GetThisMessageMap();  // the root: no entries
    virtual const AFX_MSGMAP* GetMessageMap() const;
};
