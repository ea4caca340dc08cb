/*
 * Wraps drawing objects and drawing surfaces. Drawing objects take their handles through
 * CGdiObject::Attach, which also records them in the shared permanentGdi map; when a surface
 * reports a replaced or current object, that map leads back to the program's own wrapper, and
 * tempGdi supplies a temporary one otherwise. CDC passes its calls on to the global drawing
 * functions with its m_hDC. The paint, client and window surfaces give their handle back in their
 * own destructors and leave it empty, so that the base destructor does not delete it.
 */
#include "platform/framework/afxstate.h"

#include <type_traits>

IMPLEMENT_DYNAMIC(CGdiObject, CObject)
IMPLEMENT_DYNAMIC(CBitmap, CGdiObject)
IMPLEMENT_DYNAMIC(CBrush, CGdiObject)
IMPLEMENT_DYNAMIC(CPen, CGdiObject)
IMPLEMENT_DYNAMIC(CFont, CGdiObject)
IMPLEMENT_DYNAMIC(CDC, CObject)
IMPLEMENT_DYNAMIC(CPaintDC, CDC)
IMPLEMENT_DYNAMIC(CClientDC, CDC)
IMPLEMENT_DYNAMIC(CWindowDC, CDC)

namespace {

// A temporary wrapper of class T for the handle: the program's attached
// object when it is a T, else one made for the purpose.
template <class T>
T* TypedFromHandle(HGDIOBJ h) {
    if (!h) return nullptr;
    auto& st = afx::GetState();
    // An attached object of another class fails the cast and is passed over, so the caller still
    // gets a T.
    if (auto* typed = dynamic_cast<T*>(st.permanentGdi.Find(h))) return typed;
    // The class is part of the key, so one handle can have separate temporaries, for example as a
    // CBitmap and as a plain CGdiObject.
    return st.tempGdi.Get<T>({h, RUNTIME_CLASS(T)}, h);
}

// The point a drawing call reports through its last argument (the origin
// before the change, or the current one).
template <class... Args>
CPoint PointReported(std::type_identity_t<BOOL (*)(HDC, Args..., POINT*)> call, HDC hdc, Args... args) {
    // type_identity_t keeps the compiler from deducing Args from the function, so the trailing
    // arguments alone decide them: two ints select the form taking HDC, int, int and POINT*, and
    // none selects HDC and POINT*.
    POINT p{};
    // The call's result is ignored; if it writes nothing, the point stays 0,0.
    call(hdc, args..., &p);
    return p;
}

}  // namespace

// --- CGdiObject ----------------------------------------------------------------

CGdiObject::~CGdiObject() { DeleteObject(); }

CGdiObject* CGdiObject::FromHandle(HGDIOBJ h) {
    if (!h) return nullptr;
    auto& st = afx::GetState();
    // An attached object is returned whatever its class; the tests below only choose the kind of
    // temporary wrapper.
    if (CGdiObject* attached = st.permanentGdi.Find(h)) return attached;
    // The handle's dynamic type tells its kind; one that matches none of the four gets a plain
    // CGdiObject.
    if (dynamic_cast<HBITMAP__*>(h)) return TypedFromHandle<CBitmap>(h);
    if (dynamic_cast<HBRUSH__*>(h)) return TypedFromHandle<CBrush>(h);
    if (dynamic_cast<HPEN__*>(h)) return TypedFromHandle<CPen>(h);
    if (dynamic_cast<HFONT__*>(h)) return TypedFromHandle<CFont>(h);
    return TypedFromHandle<CGdiObject>(h);
}

BOOL CGdiObject::Attach(HGDIOBJ hObject) {
    // A refused handle returns before the map is touched, so the object already held stays
    // registered.
    if (!afx::AttachHandle(m_hObject, hObject)) return FALSE;
    afx::GetState().permanentGdi.Add(hObject, this);
    return TRUE;
}

// Removes the map entry along with the handle, so FromHandle no longer finds this object. The
// caller must now release the handle.
HGDIOBJ CGdiObject::Detach() {
    HGDIOBJ h = m_hObject;
    if (h) afx::GetState().permanentGdi.Remove(h, this);
    m_hObject = nullptr;
    return h;
}

BOOL CGdiObject::DeleteObject() {
    if (!m_hObject) return FALSE;
    // Detach runs before the deletion, so the map never points at a handle that is already gone.
    return ::DeleteObject(Detach());
}

int CGdiObject::GetObject(int nCount, void* pObject) const {
    return m_hObject ? ::GetObject(m_hObject, nCount, pObject) : 0;
}

BOOL CGdiObject::CreateStockObject(int nIndex) { return Attach(::GetStockObject(nIndex)); }

// --- CBitmap, CBrush, CPen, CFont -----------------------------------------------------

CBitmap* CBitmap::FromHandle(HBITMAP h) { return TypedFromHandle<CBitmap>(h); }

BOOL CBitmap::LoadBitmap(UINT nIDResource) { return Attach(LoadBitmapResource(nIDResource)); }

BOOL CBitmap::CreateCompatibleBitmap(CDC* pDC, int nWidth, int nHeight) {
    return Attach(::CreateCompatibleBitmap(pDC ? pDC->m_hDC : nullptr, nWidth, nHeight));
}

// Passing the size of BITMAP asks for exactly one such structure; without a handle, GetObject
// returns 0.
int CBitmap::GetBitmap(BITMAP* pBitMap) const {
    return GetObject(static_cast<int>(sizeof(BITMAP)), pBitMap);
}

// The constructor cannot report failure; a null GetSafeHandle shows that no brush was made. The
// CPen constructor works the same way.
CBrush::CBrush(COLORREF crColor) { CreateSolidBrush(crColor); }

CBrush* CBrush::FromHandle(HBRUSH h) { return TypedFromHandle<CBrush>(h); }

BOOL CBrush::CreateSolidBrush(COLORREF crColor) { return Attach(::CreateSolidBrush(crColor)); }

BOOL CBrush::CreateSysColorBrush(int nIndex) { return Attach(::GetSysColorBrush(nIndex)); }

CPen::CPen(int nPenStyle, int nWidth, COLORREF crColor) { CreatePen(nPenStyle, nWidth, crColor); }

CPen* CPen::FromHandle(HPEN h) { return TypedFromHandle<CPen>(h); }

BOOL CPen::CreatePen(int nPenStyle, int nWidth, COLORREF crColor) {
    return Attach(::CreatePen(nPenStyle, nWidth, crColor));
}

CFont* CFont::FromHandle(HFONT h) { return TypedFromHandle<CFont>(h); }

// The surface argument is ignored, so the size does not depend on it: 90 means 9 points, which is
// 12 pixels at 96 DPI.
BOOL CFont::CreatePointFont(int nPointSize, LPCTSTR lpszFaceName, CDC*) {
    return Attach(::CreatePointFont(nPointSize, lpszFaceName));
}

BOOL CFont::CreateFontIndirect(const LOGFONT* lpLogFont) {
    return Attach(::CreateFontIndirect(lpLogFont));
}

BOOL CFont::CreateFont(int nHeight, int nWidth, int nEscapement, int nOrientation, int nWeight,
                       BYTE bItalic, BYTE bUnderline, BYTE cStrikeOut, BYTE nCharSet,
                       BYTE nOutPrecision, BYTE nClipPrecision, BYTE nQuality,
                       BYTE nPitchAndFamily, LPCTSTR lpszFacename) {
    return Attach(::CreateFont(nHeight, nWidth, nEscapement, nOrientation, nWeight, bItalic,
                               bUnderline, cStrikeOut, nCharSet, nOutPrecision, nClipPrecision,
                               nQuality, nPitchAndFamily, lpszFacename));
}

int CFont::GetLogFont(LOGFONT* pLogFont) const {
    return GetObject(static_cast<int>(sizeof(LOGFONT)), pLogFont);
}

// --- CDC -------------------------------------------------------------------------------

CDC::~CDC() {
    // Destructors of derived classes run first and empty m_hDC, so only a handle still held here
    // is deleted.
    if (m_hDC) ::DeleteDC(Detach());
}

CDC* CDC::FromHandle(HDC hDC) { return hDC ? afx::GetState().tempDC.Get(hDC) : nullptr; }

BOOL CDC::Attach(HDC hDC) { return afx::AttachHandle(m_hDC, hDC); }

// Gives up the handle without deleting it; the caller must release it in the way it was obtained.
HDC CDC::Detach() { return std::exchange(m_hDC, nullptr); }

BOOL CDC::CreateCompatibleDC(CDC* pDC) {
    return Attach(::CreateCompatibleDC(pDC ? pDC->m_hDC : nullptr));
}

BOOL CDC::DeleteDC() {
    if (!m_hDC) return FALSE;
    return ::DeleteDC(Detach());
}

// Select the returned object back before the new one is destroyed. It may be a temporary wrapper,
// so to restore it after a return to the message loop, keep its handle rather than the pointer.
CPen* CDC::SelectObject(CPen* pPen) {
    return TypedFromHandle<CPen>(::SelectObject(m_hDC, pPen ? pPen->m_hObject : nullptr));
}
CBrush* CDC::SelectObject(CBrush* pBrush) {
    return TypedFromHandle<CBrush>(::SelectObject(m_hDC, pBrush ? pBrush->m_hObject : nullptr));
}
CFont* CDC::SelectObject(CFont* pFont) {
    return TypedFromHandle<CFont>(::SelectObject(m_hDC, pFont ? pFont->m_hObject : nullptr));
}
CBitmap* CDC::SelectObject(CBitmap* pBitmap) {
    return TypedFromHandle<CBitmap>(
        ::SelectObject(m_hDC, pBitmap ? pBitmap->m_hObject : nullptr));
}
// The argument's type does not tell the kind here, so the wrapper's class is chosen from the
// replaced handle.
CGdiObject* CDC::SelectObject(CGdiObject* pObject) {
    return CGdiObject::FromHandle(::SelectObject(m_hDC, pObject ? pObject->m_hObject : nullptr));
}
// Works on bare handles and creates no wrapper, so the result does not expire with the
// temporaries.
HGDIOBJ CDC::SelectObject(HGDIOBJ hObject) { return ::SelectObject(m_hDC, hObject); }

CGdiObject* CDC::SelectStockObject(int nIndex) {
    return CGdiObject::FromHandle(::SelectObject(m_hDC, ::GetStockObject(nIndex)));
}

// Static, for code that has only an HDC and no CDC object.
CGdiObject* CDC::SelectGdiObject(HDC hDC, HGDIOBJ h) {
    return CGdiObject::FromHandle(::SelectObject(hDC, h));
}

CBrush* CDC::GetCurrentBrush() const {
    return TypedFromHandle<CBrush>(GetCurrentObject(m_hDC, OBJ_BRUSH));
}
CFont* CDC::GetCurrentFont() const {
    return TypedFromHandle<CFont>(GetCurrentObject(m_hDC, OBJ_FONT));
}

int CDC::SaveDC() { return ::SaveDC(m_hDC); }
// Takes the number SaveDC returned, or -1 for the latest save. Going back to an earlier save also
// discards those made after it.
BOOL CDC::RestoreDC(int nSavedDC) { return ::RestoreDC(m_hDC, nSavedDC); }

// Returns the origin before the change, as the other setters and offsets do; the two getters use
// the same helper to report the current one.
CPoint CDC::SetWindowOrg(int x, int y) { return PointReported(SetWindowOrgEx, m_hDC, x, y); }
CPoint CDC::OffsetWindowOrg(int nWidth, int nHeight) {
    return PointReported(OffsetWindowOrgEx, m_hDC, nWidth, nHeight);
}
CPoint CDC::GetWindowOrg() const { return PointReported(GetWindowOrgEx, m_hDC); }
CPoint CDC::SetViewportOrg(int x, int y) { return PointReported(SetViewportOrgEx, m_hDC, x, y); }
CPoint CDC::OffsetViewportOrg(int nWidth, int nHeight) {
    // Read before the move, because it is both the base of the sum and the result: from 10,20 an
    // offset of 5,-5 sets 15,15 and returns 10,20.
    const POINT org = GetViewportOrg();
    SetViewportOrgEx(m_hDC, org.x + nWidth, org.y + nHeight, nullptr);
    return org;
}
CPoint CDC::GetViewportOrg() const { return PointReported(GetViewportOrgEx, m_hDC); }

// The result is the kind of region, with NULLREGION when nothing can be drawn; the rectangle is in
// logical coordinates.
int CDC::GetClipBox(LPRECT lpRect) const { return ::GetClipBox(m_hDC, lpRect); }
// Clipping can only shrink this way. To widen it again, bracket the drawing with SaveDC and
// RestoreDC.
int CDC::IntersectClipRect(int x1, int y1, int x2, int y2) {
    return ::IntersectClipRect(m_hDC, x1, y1, x2, y2);
}
int CDC::IntersectClipRect(LPCRECT r) { return IntersectClipRect(r->left, r->top, r->right, r->bottom); }
int CDC::ExcludeClipRect(int x1, int y1, int x2, int y2) {
    return ::ExcludeClipRect(m_hDC, x1, y1, x2, y2);
}
int CDC::ExcludeClipRect(LPCRECT r) { return ExcludeClipRect(r->left, r->top, r->right, r->bottom); }

// Returns the colour it replaces, so a caller can put it back; SetBkColor does likewise, and
// SetBkMode returns the old mode.
COLORREF CDC::SetTextColor(COLORREF c) { return ::SetTextColor(m_hDC, c); }
COLORREF CDC::GetTextColor() const { return ::GetTextColor(m_hDC); }
COLORREF CDC::SetBkColor(COLORREF c) { return ::SetBkColor(m_hDC, c); }
COLORREF CDC::GetBkColor() const { return ::GetBkColor(m_hDC); }
int CDC::SetBkMode(int nBkMode) { return ::SetBkMode(m_hDC, nBkMode); }
int CDC::GetBkMode() const { return ::GetBkMode(m_hDC); }

// A null source suits only raster operations that do not read one, such as BLACKNESS.
BOOL CDC::BitBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc,
                 DWORD dwRop) {
    return ::BitBlt(m_hDC, x, y, nWidth, nHeight, pSrcDC ? pSrcDC->m_hDC : nullptr, xSrc, ySrc,
                    dwRop);
}
BOOL CDC::PatBlt(int x, int y, int nWidth, int nHeight, DWORD dwRop) {
    return ::PatBlt(m_hDC, x, y, nWidth, nHeight, dwRop);
}
void CDC::FillSolidRect(LPCRECT lpRect, COLORREF clr) { ::FillSolidRect(m_hDC, lpRect, clr); }
void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF clr) {
    // Turns position and size into edges: x 10 and cx 5 give a right edge of 15, and the filled
    // columns are 10 to 14.
    const RECT r{x, y, x + cx, y + cy};
    ::FillSolidRect(m_hDC, &r, clr);
}
void CDC::FillRect(LPCRECT lpRect, CBrush* pBrush) {
    ::FillRect(m_hDC, lpRect, pBrush ? static_cast<HBRUSH>(*pBrush) : nullptr);
}
void CDC::FrameRect(LPCRECT lpRect, CBrush* pBrush) {
    ::FrameRect(m_hDC, lpRect, pBrush ? static_cast<HBRUSH>(*pBrush) : nullptr);
}
void CDC::InvertRect(LPCRECT lpRect) { ::InvertRect(m_hDC, lpRect); }
// The global function wants a size, so the edges are subtracted: left 10 and right 30 give a width
// of 20.
void CDC::Draw3dRect(LPCRECT r, COLORREF clrTopLeft, COLORREF clrBottomRight) {
    ::Draw3dRect(m_hDC, r->left, r->top, r->right - r->left, r->bottom - r->top, clrTopLeft,
                 clrBottomRight);
}
void CDC::Draw3dRect(int x, int y, int cx, int cy, COLORREF clrTopLeft, COLORREF clrBottomRight) {
    ::Draw3dRect(m_hDC, x, y, cx, cy, clrTopLeft, clrBottomRight);
}
// The right and bottom edges lie outside the figure, so 0,0,10,10 covers pixels 0 to 9 each way.
BOOL CDC::Rectangle(int x1, int y1, int x2, int y2) { return ::Rectangle(m_hDC, x1, y1, x2, y2); }
BOOL CDC::Rectangle(LPCRECT r) { return Rectangle(r->left, r->top, r->right, r->bottom); }
BOOL CDC::RoundRect(int x1, int y1, int x2, int y2, int x3, int y3) {
    return ::RoundRect(m_hDC, x1, y1, x2, y2, x3, y3);
}
BOOL CDC::RoundRect(LPCRECT r, POINT point) {
    return RoundRect(r->left, r->top, r->right, r->bottom, point.x, point.y);
}
BOOL CDC::Ellipse(int x1, int y1, int x2, int y2) { return ::Ellipse(m_hDC, x1, y1, x2, y2); }
BOOL CDC::Ellipse(LPCRECT r) { return Ellipse(r->left, r->top, r->right, r->bottom); }
// Draws nothing; it sets where the next LineTo starts and returns the position it replaces.
CPoint CDC::MoveTo(int x, int y) {
    POINT old;
    MoveToEx(m_hDC, x, y, &old);
    return old;
}
// The end point itself is not drawn but becomes the current position, so a following LineTo
// continues from it.
BOOL CDC::LineTo(int x, int y) { return ::LineTo(m_hDC, x, y); }
COLORREF CDC::SetPixel(int x, int y, COLORREF c) { return ::SetPixel(m_hDC, x, y, c); }
COLORREF CDC::GetPixel(int x, int y) const { return ::GetPixel(m_hDC, x, y); }

// DST_BITMAP is added here, so callers pass only the state flags. The bitmap travels as the data
// argument, and the callback stays null because only custom drawing needs one.
BOOL CDC::DrawState(CPoint pt, CSize size, HBITMAP hBitmap, UINT nFlags, HBRUSH hBrush) {
    return ::DrawState(m_hDC, hBrush, nullptr, reinterpret_cast<LPARAM>(hBitmap), 0, pt.x, pt.y,
                       size.cx, size.cy, nFlags | DST_BITMAP);
}
BOOL CDC::DrawState(CPoint pt, CSize size, CBitmap* pBitmap, UINT nFlags, CBrush* pBrush) {
    return DrawState(pt, size, pBitmap ? static_cast<HBITMAP>(*pBitmap) : nullptr, nFlags,
                     pBrush ? static_cast<HBRUSH>(*pBrush) : nullptr);
}
BOOL CDC::DrawIcon(int x, int y, HICON hIcon) { return DrawIconEx(m_hDC, x, y, hIcon, 0, 0); }

// Passes the string's length, so no terminator is searched for. With DT_CALCRECT in nFormat,
// nothing is drawn and lpRect receives the size needed.
int CDC::DrawText(const CString& str, LPRECT lpRect, UINT nFormat) {
    return ::DrawText(m_hDC, str.c_str(), static_cast<int>(str.size()), lpRect, nFormat);
}
// An nCount of -1 means the text ends at its terminating null.
int CDC::DrawText(LPCTSTR lpszString, int nCount, LPRECT lpRect, UINT nFormat) {
    return ::DrawText(m_hDC, lpszString, nCount, lpRect, nFormat);
}
BOOL CDC::TextOut(int x, int y, const CString& str) {
    return ::TextOut(m_hDC, x, y, str.c_str(), static_cast<int>(str.size()));
}
BOOL CDC::TextOut(int x, int y, LPCTSTR lpszString, int nCount) {
    return ::TextOut(m_hDC, x, y, lpszString, nCount);
}
CSize CDC::GetTextExtent(const CString& str) const {
    return GetTextExtent(str.c_str(), static_cast<int>(str.size()));
}
CSize CDC::GetTextExtent(LPCTSTR lpszString, int nCount) const {
    SIZE size;
    GetTextExtentPoint32(m_hDC, lpszString, nCount, &size);
    return size;
}
BOOL CDC::GetTextMetrics(LPTEXTMETRIC lpMetrics) const { return ::GetTextMetrics(m_hDC, lpMetrics); }

// --- Window surfaces -----------------------------------------------------------------------

CPaintDC::CPaintDC(CWnd* pWnd) : m_hWnd(pWnd ? pWnd->m_hWnd : nullptr) {
    // BeginPaint also marks the window's invalid area as painted, so create this object only while
    // handling WM_PAINT.
    Attach(BeginPaint(m_hWnd, &m_ps));
}

CPaintDC::~CPaintDC() {
    // EndPaint releases the surface recorded in m_ps. Detach must follow, or the base destructor
    // would call DeleteDC on it.
    EndPaint(m_hWnd, &m_ps);
    Detach();
}

CClientDC::CClientDC(CWnd* pWnd) : m_hWnd(pWnd ? pWnd->m_hWnd : nullptr) {
    Attach(::GetDC(m_hWnd));
}

CClientDC::~CClientDC() {
    // The window handle was copied at construction, so the release does not depend on the CWnd
    // still being there. Detach empties m_hDC before the base destructor runs.
    if (m_hDC) ::ReleaseDC(m_hWnd, Detach());
}

// Covers the frame and caption as well, so 0,0 is the window's corner rather than that of the
// client area.
CWindowDC::CWindowDC(CWnd* pWnd) : m_hWnd(pWnd ? pWnd->m_hWnd : nullptr) {
    Attach(::GetWindowDC(m_hWnd));
}

CWindowDC::~CWindowDC() {
    // A surface from GetWindowDC is also given back with ReleaseDC, not deleted.
    if (m_hDC) ::ReleaseDC(m_hWnd, Detach());
}
