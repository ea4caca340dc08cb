#include "controls/MaskedPicture.h"

#include "controls/MemorySurface.h"

BEGIN_MESSAGE_MAP(CMaskedPicture, CWnd)
    ON_WM_PAINT()
END_MESSAGE_MAP()

CMaskedPicture::~CMaskedPicture() = default;

void CMaskedPicture::OnPaint() {
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    const int w = rc.Width(), h = rc.Height();
    if (m_nImageID == 0) return;

    // Loaded afresh on every paint: the steps below change both in place.
    CBitmap image, mask;
    image.LoadBitmap(m_nImageID & 0xFFFF);
    mask.LoadBitmap((m_nMaskID != 0 ? m_nMaskID : m_nImageID) & 0xFFFF);

    CMemorySurface comp(&dc, w, h);
    CMemorySurface back(&dc, w, h);
    CMemorySurface maskSurface(&dc, mask);
    CMemorySurface imageSurface(&dc, image);
    back.CaptureParentBackground(this);

    // Image where the mask is white, black elsewhere.
    imageSurface->BitBlt(0, 0, w, h, maskSurface.Dc(), 0, 0, SRCAND);
    // Background where the mask is black, black elsewhere.
    maskSurface->BitBlt(0, 0, w, h, nullptr, 0, 0, DSTINVERT);
    back->BitBlt(0, 0, w, h, maskSurface.Dc(), 0, 0, SRCAND);
    // White AND background OR image: each pixel from exactly one of the two.
    CBrush white(RGB(255, 255, 255));
    comp->FillRect(&rc, &white);
    comp->BitBlt(0, 0, w, h, back.Dc(), 0, 0, SRCAND);
    comp->BitBlt(0, 0, w, h, imageSurface.Dc(), 0, 0, SRCPAINT);

    dc.BitBlt(0, 0, w, h, comp.Dc(), 0, 0, SRCCOPY);
}
