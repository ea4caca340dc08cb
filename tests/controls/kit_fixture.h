// Fixtures for the control kit's tests: test artwork encoded as BMP files,
// small dialog templates, dialog classes wired like the program's two
// dialogs, probes that expose the controls' state, and pixel helpers.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "controls/BackdropDialog.h"
#include "controls/DravlinButton.h"
#include "controls/FlatEdit.h"
#include "controls/MaskedPicture.h"
#include "controls/TransparentLabel.h"
#include "platform/testing/test_driver.h"

namespace kit {

// --- Artwork ------------------------------------------------------------------
constexpr unsigned kTile = 9001;       // 13x7, every pixel a different colour
constexpr unsigned kImage = 9002;      // 24x12, 24-bit, with black and white columns
constexpr unsigned kMask = 9003;       // 24x12, 1-bit
constexpr int kTileW = 13, kTileH = 7;
constexpr int kImageW = 24, kImageH = 12;

std::uint32_t TilePixel(int x, int y);   // 0x00RRGGBB, never black, white or grey
std::uint32_t ImagePixel(int x, int y);
bool MaskBit(int x, int y);
// The tiled pattern at a point of the dialog's client area.
inline std::uint32_t Backdrop(int x, int y) { return TilePixel(x % kTileW, y % kTileH); }

constexpr std::uint32_t kBlack = 0x000000, kWhite = 0xFFFFFF;
constexpr std::uint32_t kShadow = 0x808080, kHighlight = 0xFFFFFF;
constexpr std::uint32_t kFrameGrey = 0x6E6E6E;
constexpr std::uint32_t Inverse(std::uint32_t px) { return px ^ 0xFFFFFF; }

// --- Templates and control identifiers ----------------------------------------
constexpr unsigned kKitDialog = 9100;    // chains to the backdrop's table, like the About box
constexpr unsigned kCalcDialog = 9101;   // chains past it to CDialog's, like the calculator
constexpr unsigned kEmptyDialog = 9102;  // an empty backdrop dialog
constexpr unsigned kPlainDialog = 9103;  // a plain CDialog that paints its own background
constexpr int kButtonId = 10, kPictureId = 11, kLabelId = 14, kPlainStaticId = 20;
constexpr int kFirstTabId = 30;
constexpr int kTintedEditId = 12, kPlainEditId = 13, kDisabledTintedEditId = 15,
              kVScrollEditId = 17, kLeftVScrollEditId = 18, kHScrollEditId = 19;
constexpr COLORREF kTint = RGB(255, 192, 192);
constexpr std::uint32_t kTintPixel = 0xFFC0C0;
constexpr std::uint32_t kPlainDialogPixel = 0x00FF00;  // what the plain dialog paints

// Registers the artwork and the templates once per process.
void RegisterFixtures();

// --- Probes -------------------------------------------------------------------
class ProbeButton : public CDravlinButton {
public:
    using CDravlinButton::m_bCaptured;
    using CDravlinButton::m_bHot;
    using CDravlinButton::m_bLButtonDown;
    using CDravlinButton::m_bPressed;
    int draws = 0;
    int leakedObjects = 0;  // drawing objects a DrawItem left behind, summed

    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override {
        const int before = GdiLiveObjectCount();
        ++draws;
        CDravlinButton::DrawItem(lpDrawItemStruct);
        leakedObjects += GdiLiveObjectCount() - before;
    }
};

class ProbeEdit : public CFlatEdit {
public:
    using CFlatEdit::m_bHasFocus;
    using CFlatEdit::m_bHighlighted;
    using CFlatEdit::m_pTintBrush;
};

// --- Dialogs ------------------------------------------------------------------
// Button, masked picture and label on the tiles; colour requests reach the
// backdrop's general answer.
class CKitDialog : public CBackdropDialog {
public:
    CKitDialog() : CBackdropDialog(kKitDialog) {}
    ProbeButton m_btn;
    CMaskedPicture m_pic;
    CTransparentLabel m_label;
    int clicks = 0, doubleClicks = 0;
    test::Pixmap buttonAtClick;  // the button as it looked when the click arrived

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    afx_msg void OnButtonClicked();
    afx_msg void OnButtonDoubleClicked();
    DECLARE_MESSAGE_MAP()
};

// Flat edit boxes; the table skips the backdrop's, so edit colour requests
// take CDialog's standard handling.
class CCalcDialog : public CBackdropDialog {
public:
    CCalcDialog() : CBackdropDialog(kCalcDialog) {}
    ProbeEdit m_editTinted, m_editPlain, m_editDisabled, m_editVScroll, m_editLeftVScroll,
        m_editHScroll;
    CTransparentLabel m_label;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    DECLARE_MESSAGE_MAP()
};

class CEmptyDialog : public CBackdropDialog {
public:
    explicit CEmptyDialog(bool bTile) : CBackdropDialog(kEmptyDialog), m_bTile(bTile) {}
    using CBackdropDialog::m_pBackgroundBrush;

protected:
    BOOL OnInitDialog() override;
    bool m_bTile;
};

// Paints kPlainDialogPixel behind its controls and passes colour requests
// back to them.
class CPlainDialog : public CDialog {
public:
    CPlainDialog() : CDialog(kPlainDialog) {}
    CTransparentLabel m_label;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    DECLARE_MESSAGE_MAP()
};

// A memory surface to hand to a window, with its pixels readable.
class MemoryCanvas {
public:
    MemoryCanvas(int cx, int cy) {
        m_dc.CreateCompatibleDC(nullptr);
        m_bmp.CreateCompatibleBitmap(&m_dc, cx, cy);
        m_hOld = m_dc.SelectObject(m_bmp.GetSafeHandle());
    }
    ~MemoryCanvas() { m_dc.SelectObject(m_hOld); }
    CDC& Dc() { return m_dc; }
    HDC Hdc() const { return m_dc.GetSafeHdc(); }
    std::uint32_t At(int x, int y) const {  // 0x00RRGGBB
        int w = 0, h = 0;
        const std::uint32_t* bits = BitmapPixels(static_cast<HBITMAP>(m_bmp.GetSafeHandle()), &w, &h);
        return bits[static_cast<std::size_t>(y) * w + x];
    }

private:
    CBitmap m_bmp;
    CDC m_dc;
    HGDIOBJ m_hOld = nullptr;
};

// --- Test base ----------------------------------------------------------------
class KitTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Creates the dialog modeless, shows it and paints it.
    template <class Dlg, class... Args>
    Dlg& Open(Args&&... args) {
        auto dlg = std::make_unique<Dlg>(std::forward<Args>(args)...);
        Dlg& ref = *dlg;
        Show(std::move(dlg));
        return ref;
    }

public:
    // Invalidates and updates the window at once; expects the paint to leave
    // no drawing object behind.
    static void Repaint(CWnd& wnd);
    // The position of a child's client area in its parent's client area.
    static CPoint PositionInParent(const CWnd& child);
    static CRect Client(const CWnd& wnd);

private:
    void Show(std::unique_ptr<CDialog> dlg);
    std::unique_ptr<CDialog> m_dlg;
};

}  // namespace kit
