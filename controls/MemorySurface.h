// A memory surface for composing a control off screen: a memory DC
// compatible with another surface, with a bitmap selected into it. On
// destruction the DC's own bitmap goes back in and the DC is deleted, then
// the bitmap it made (if any) is released.
#pragma once

#include "platform/framework/afxwin.h"

class CMemorySurface {
public:
    // With a new cx x cy bitmap of the compatible surface's format.
    CMemorySurface(CDC* pCompatible, int cx, int cy) {
        m_dc.CreateCompatibleDC(pCompatible);
        m_bitmap.CreateCompatibleBitmap(pCompatible, cx, cy);
        Select(m_bitmap);
    }
    // With a bitmap the caller keeps; it must outlive the surface.
    CMemorySurface(CDC* pCompatible, CBitmap& bitmap) {
        m_dc.CreateCompatibleDC(pCompatible);
        Select(bitmap);
    }
    ~CMemorySurface() {
        if (m_hOldBitmap) m_dc.SelectObject(m_hOldBitmap);
        m_dc.DeleteDC();
    }
    CMemorySurface(const CMemorySurface&) = delete;
    CMemorySurface& operator=(const CMemorySurface&) = delete;

    CDC* operator->() { return &m_dc; }
    CDC* Dc() { return &m_dc; }

    // Has the parent of pChild paint its background into this surface, as it
    // lies under pChild: the surface's origin is moved to pChild's position in
    // the parent for the WM_ERASEBKGND and set back afterwards.
    void CaptureParentBackground(CWnd* pChild) {
        CWnd* pParent = pChild->GetParent();
        if (!pParent) return;
        CPoint pos(0, 0);
        pChild->MapWindowPoints(pParent, &pos, 1);
        const CPoint oldOrg = m_dc.OffsetWindowOrg(pos.x, pos.y);
        pParent->SendMessage(WM_ERASEBKGND, reinterpret_cast<WPARAM>(m_dc.GetSafeHdc()), 0);
        m_dc.SetWindowOrg(oldOrg);
    }

private:
    void Select(CBitmap& bitmap) {
        if (m_dc.GetSafeHdc() && bitmap.GetSafeHandle())
            m_hOldBitmap = m_dc.SelectObject(bitmap.GetSafeHandle());
    }

    CBitmap m_bitmap;  // declared before m_dc: released after the DC is gone
    CDC m_dc;
    HGDIOBJ m_hOldBitmap = nullptr;
};
