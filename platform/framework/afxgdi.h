// Wrappers for drawing objects and drawing surfaces. An object that holds a
// handle releases it when destroyed; FromHandle gives a temporary wrapper
// (valid until control returns to the message loop) that releases nothing.
#pragma once

#include "platform/draw/dc_scope.h"
#include "platform/framework/afxbase.h"

class CDC;

class CGdiObject : public CObject {
    DECLARE_DYNAMIC(CGdiObject)
public:
    HGDIOBJ m_hObject = nullptr;

    CGdiObject() = default;
    ~CGdiObject() override;  // DeleteObject

    operator HGDIOBJ() const { return m_hObject; }
    HGDIOBJ GetSafeHandle() const { return m_hObject; }

    // The attached object for the handle, else a temporary wrapper of the
    // handle's own kind (CBitmap, CBrush, CPen or CFont); null for null.
    static CGdiObject* FromHandle(HGDIOBJ hObject);

    BOOL Attach(HGDIOBJ hObject);  // FALSE when a handle is already held
    HGDIOBJ Detach();
    BOOL DeleteObject();           // releases the handle; FALSE when none
    int GetObject(int nCount, void* pObject) const;
    BOOL CreateStockObject(int nIndex);
};

class CBitmap : public CGdiObject {
    DECLARE_DYNAMIC(CBitmap)
public:
    CBitmap() = default;
    static CBitmap* FromHandle(HBITMAP hBitmap);

    BOOL LoadBitmap(UINT nIDResource);  // a bitmap resource of the program
    BOOL CreateCompatibleBitmap(CDC* pDC, int nWidth, int nHeight);
    int GetBitmap(BITMAP* pBitMap) const;  // bytes written, 0 when no bitmap
    operator HBITMAP() const { return static_cast<HBITMAP>(m_hObject); }
};

class CBrush : public CGdiObject {
    DECLARE_DYNAMIC(CBrush)
public:
    CBrush() = default;
    explicit CBrush(COLORREF crColor);  // a solid brush
    static CBrush* FromHandle(HBRUSH hBrush);

    BOOL CreateSolidBrush(COLORREF crColor);
    BOOL CreateSysColorBrush(int nIndex);
    operator HBRUSH() const { return static_cast<HBRUSH>(m_hObject); }
};

class CPen : public CGdiObject {
    DECLARE_DYNAMIC(CPen)
public:
    CPen() = default;
    CPen(int nPenStyle, int nWidth, COLORREF crColor);
    static CPen* FromHandle(HPEN hPen);

    BOOL CreatePen(int nPenStyle, int nWidth, COLORREF crColor);
    operator HPEN() const { return static_cast<HPEN>(m_hObject); }
};

class CFont : public CGdiObject {
    DECLARE_DYNAMIC(CFont)
public:
    CFont() = default;
    static CFont* FromHandle(HFONT hFont);

    // Size in tenths of a point at 96 DPI.
    BOOL CreatePointFont(int nPointSize, LPCTSTR lpszFaceName, CDC* pDC = nullptr);
    BOOL CreateFontIndirect(const LOGFONT* lpLogFont);
    BOOL CreateFont(int nHeight, int nWidth, int nEscapement, int nOrientation, int nWeight,
                    BYTE bItalic, BYTE bUnderline, BYTE cStrikeOut, BYTE nCharSet,
                    BYTE nOutPrecision, BYTE nClipPrecision, BYTE nQuality,
                    BYTE nPitchAndFamily, LPCTSTR lpszFacename);
    int GetLogFont(LOGFONT* pLogFont) const;
    operator HFONT() const { return static_cast<HFONT>(m_hObject); }
};

// A drawing surface. A CDC that holds a handle (Attach, CreateCompatibleDC)
// deletes it when destroyed; CPaintDC, CClientDC and CWindowDC give theirs
// back to the window instead.
class CDC : public CObject {
    DECLARE_DYNAMIC(CDC)
public:
    HDC m_hDC = nullptr;

    CDC() = default;
    ~CDC() override;

    static CDC* FromHandle(HDC hDC);  // temporary wrapper; null for null
    operator HDC() const { return m_hDC; }
    HDC GetSafeHdc() const { return m_hDC; }
    BOOL Attach(HDC hDC);  // FALSE when a handle is already held
    HDC Detach();

    BOOL CreateCompatibleDC(CDC* pDC);  // pDC may be null
    BOOL DeleteDC();

    // Selecting returns the object replaced (a temporary wrapper unless it is
    // attached to a wrapper of the program's).
    CPen* SelectObject(CPen* pPen);
    CBrush* SelectObject(CBrush* pBrush);
    CFont* SelectObject(CFont* pFont);
    CBitmap* SelectObject(CBitmap* pBitmap);
    CGdiObject* SelectObject(CGdiObject* pObject);
    HGDIOBJ SelectObject(HGDIOBJ hObject);
    CGdiObject* SelectStockObject(int nIndex);
    static CGdiObject* SelectGdiObject(HDC hDC, HGDIOBJ h);
    CBrush* GetCurrentBrush() const;
    CFont* GetCurrentFont() const;

    int SaveDC();
    BOOL RestoreDC(int nSavedDC);

    // Logical origin: logical x,y lands on device x - org.x, y - org.y.
    CPoint SetWindowOrg(int x, int y);
    CPoint SetWindowOrg(POINT point) { return SetWindowOrg(point.x, point.y); }
    CPoint OffsetWindowOrg(int nWidth, int nHeight);
    CPoint GetWindowOrg() const;
    CPoint SetViewportOrg(int x, int y);
    CPoint SetViewportOrg(POINT point) { return SetViewportOrg(point.x, point.y); }
    CPoint OffsetViewportOrg(int nWidth, int nHeight);
    CPoint GetViewportOrg() const;

    int GetClipBox(LPRECT lpRect) const;
    int IntersectClipRect(int x1, int y1, int x2, int y2);
    int IntersectClipRect(LPCRECT lpRect);
    int ExcludeClipRect(int x1, int y1, int x2, int y2);
    int ExcludeClipRect(LPCRECT lpRect);

    COLORREF SetTextColor(COLORREF crColor);
    COLORREF GetTextColor() const;
    COLORREF SetBkColor(COLORREF crColor);
    COLORREF GetBkColor() const;
    int SetBkMode(int nBkMode);
    int GetBkMode() const;

    BOOL BitBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc,
                DWORD dwRop);
    BOOL PatBlt(int x, int y, int nWidth, int nHeight, DWORD dwRop);
    void FillSolidRect(LPCRECT lpRect, COLORREF clr);
    void FillSolidRect(int x, int y, int cx, int cy, COLORREF clr);
    void FillRect(LPCRECT lpRect, CBrush* pBrush);
    void FrameRect(LPCRECT lpRect, CBrush* pBrush);
    void InvertRect(LPCRECT lpRect);
    void Draw3dRect(LPCRECT lpRect, COLORREF clrTopLeft, COLORREF clrBottomRight);
    void Draw3dRect(int x, int y, int cx, int cy, COLORREF clrTopLeft, COLORREF clrBottomRight);
    BOOL Rectangle(int x1, int y1, int x2, int y2);
    BOOL Rectangle(LPCRECT lpRect);
    BOOL RoundRect(int x1, int y1, int x2, int y2, int x3, int y3);
    BOOL RoundRect(LPCRECT lpRect, POINT point);  // point: corner ellipse width, height
    BOOL Ellipse(int x1, int y1, int x2, int y2);
    BOOL Ellipse(LPCRECT lpRect);
    CPoint MoveTo(int x, int y);
    CPoint MoveTo(POINT point) { return MoveTo(point.x, point.y); }
    BOOL LineTo(int x, int y);
    BOOL LineTo(POINT point) { return LineTo(point.x, point.y); }
    COLORREF SetPixel(int x, int y, COLORREF crColor);
    COLORREF GetPixel(int x, int y) const;

    // A whole bitmap at pt; size 0,0 means the bitmap's own size.
    BOOL DrawState(CPoint pt, CSize size, HBITMAP hBitmap, UINT nFlags, HBRUSH hBrush = nullptr);
    BOOL DrawState(CPoint pt, CSize size, CBitmap* pBitmap, UINT nFlags, CBrush* pBrush = nullptr);
    BOOL DrawIcon(int x, int y, HICON hIcon);
    BOOL DrawIcon(POINT point, HICON hIcon) { return DrawIcon(point.x, point.y, hIcon); }

    int DrawText(const CString& str, LPRECT lpRect, UINT nFormat);
    int DrawText(LPCTSTR lpszString, int nCount, LPRECT lpRect, UINT nFormat);
    BOOL TextOut(int x, int y, const CString& str);
    BOOL TextOut(int x, int y, LPCTSTR lpszString, int nCount);
    CSize GetTextExtent(const CString& str) const;
    CSize GetTextExtent(LPCTSTR lpszString, int nCount) const;
    BOOL GetTextMetrics(LPTEXTMETRIC lpMetrics) const;
};

// BeginPaint in the constructor, EndPaint in the destructor.
class CPaintDC : public CDC {
    DECLARE_DYNAMIC(CPaintDC)
public:
    PAINTSTRUCT m_ps;
    HWND m_hWnd = nullptr;

    explicit CPaintDC(class CWnd* pWnd);
    ~CPaintDC() override;
};

// The window's client-area surface (GetDC), given back in the destructor.
class CClientDC : public CDC {
    DECLARE_DYNAMIC(CClientDC)
public:
    HWND m_hWnd = nullptr;

    explicit CClientDC(class CWnd* pWnd);  // null: the screen (not supported: no surface)
    ~CClientDC() override;
};

// The whole window's surface (GetWindowDC), given back in the destructor.
class CWindowDC : public CDC {
    DECLARE_DYNAMIC(CWindowDC)
public:
    HWND m_hWnd = nullptr;

    explicit CWindowDC(class CWnd* pWnd);
    ~CWindowDC() override;
};

// Selects a drawing object into a CDC for the scope's lifetime and selects
// back the one it replaced: draw::SelectScope for the framework's wrappers.
// A null object selects nothing.
class CSelectScope {
public:
    // Nothing selected yet: Select and SelectStock choose.
    explicit CSelectScope(CDC& dc) : m_scope(dc.GetSafeHdc(), nullptr) {}
    CSelectScope(CDC& dc, const CGdiObject* pObject) : m_scope(dc.GetSafeHdc(), Handle(pObject)) {}
    CSelectScope(CDC& dc, HGDIOBJ hObject) : m_scope(dc.GetSafeHdc(), hObject) {}

    // Another object of the same kind; the first one replaced still comes back.
    void Select(const CGdiObject* pObject) { m_scope.Select(Handle(pObject)); }
    void SelectStock(int nIndex) { m_scope.Select(::GetStockObject(nIndex)); }

private:
    static HGDIOBJ Handle(const CGdiObject* pObject) { return pObject ? pObject->GetSafeHandle() : nullptr; }

    draw::SelectScope m_scope;
};
