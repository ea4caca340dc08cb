/*
 * Registers computed artwork and dialog templates as resources, and supplies the dialogs that load
 * them by number. KitTest resets the driver and registers the fixtures before a test; Open then
 * passes the new dialog to Show, which creates and paints it. The pixel functions that fill the
 * bitmaps also give the tests their expected values, so a changed formula moves both sides
 * together.
 */
#include "tests/controls/kit_fixture.h"

#include <vector>

#include "platform/window/dialog_template.h"
#include "tests/resources/bmp_builder.h"

namespace kit {

// Red grows with the column and green with the row, so no two pixels of the tile match: (2, 1)
// gives 70, 85, 150, or 0x465596. A tile wider than 15 or taller than 8 would carry into the next
// channel.
std::uint32_t TilePixel(int x, int y) {
    return static_cast<std::uint32_t>((40 + 15 * x) << 16 | (60 + 25 * y) << 8 | 150);
}

std::uint32_t ImagePixel(int x, int y) {
    if (x == 0) return kBlack;
    if (x == 1) return kWhite;
    return static_cast<std::uint32_t>(200 << 16 | (10 * y) << 8 | (8 * x));
}

// Blocks 3 wide and 2 high alternate like a chessboard: (0, 0) sums to 0 and is set, (3, 0) to 1
// and is clear, (3, 2) to 2 and is set.
bool MaskBit(int x, int y) { return (x / 3 + y / 2) % 2 == 0; }

namespace {

std::vector<std::uint32_t> Pixels(int w, int h, auto&& pixel) {
    std::vector<std::uint32_t> values;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) values.push_back(static_cast<std::uint32_t>(pixel(x, y)));
    return values;
}

void RegisterBmp(unsigned id, int w, int h, int bitCount, std::vector<std::uint32_t> values) {
    restest::DibSpec dib;
    dib.width = w;
    dib.height = h;
    dib.bitCount = bitCount;
    // At one bit the values are palette indices, 0 black and 1 white; at 24 bits they are colours.
    if (bitCount == 1) dib.palette = {0x000000, 0xFFFFFF};
    dib.values = std::move(values);
    restest::RegisterBmp(id, dib);
}

constexpr std::uint32_t kEditStyle = WS_TABSTOP | ES_AUTOHSCROLL;

// The kit's edit boxes sit in a sunken client edge.
res::DialogItemTemplate Edit(unsigned id, std::uint32_t style, int x, int y, int cx, int cy,
                             std::uint32_t exStyle = 0) {
    res::DialogItemTemplate item = DialogItem("EDIT", id, kEditStyle | style, x, y, cx, cy);
    item.exStyle = WS_EX_CLIENTEDGE | exStyle;
    return item;
}

}  // namespace

void RegisterFixtures() {
    static const bool once = [] {
        RegisterBmp(kTile, kTileW, kTileH, 24, Pixels(kTileW, kTileH, TilePixel));
        RegisterBmp(kImage, kImageW, kImageH, 24, Pixels(kImageW, kImageH, ImagePixel));
        RegisterBmp(kMask, kImageW, kImageH, 1,
                    Pixels(kImageW, kImageH, [](int x, int y) { return MaskBit(x, y) ? 1u : 0u; }));

        // The picture has no size here because an SS_BITMAP static takes that of its bitmap; the
        // tests expect a 24x12 client area.
        res::RegisterDialog(
            kKitDialog,
            ModalDialogTemplate("Kit", 200, 100,
                                {DialogItem("BUTTON", kButtonId, WS_TABSTOP | BS_PUSHBUTTON, 20, 20, 50, 14, "Go"),
                                 DialogItem("STATIC", kPictureId, SS_BITMAP, 100, 20, 0, 0, "", kImage),
                                 DialogItem("STATIC", kLabelId, SS_LEFT, 100, 60, 60, 10, "ab")}));

        // The button comes first so that it, as the first tab stop, takes the initial focus; an
        // edit box in its place would start with a focused frame, not a grey one.
        res::RegisterDialog(
            kCalcDialog,
            ModalDialogTemplate("Calc", 200, 120,
                                {DialogItem("BUTTON", kFirstTabId, WS_TABSTOP | BS_PUSHBUTTON, 150, 95, 30, 14, "x"),
                                 Edit(kTintedEditId, 0, 20, 20, 40, 12),
                                 Edit(kPlainEditId, 0, 20, 40, 40, 12),
                                 Edit(kDisabledTintedEditId, WS_DISABLED, 20, 60, 40, 12),
                                 Edit(kVScrollEditId, ES_MULTILINE | WS_VSCROLL, 100, 10, 50, 24),
                                 Edit(kLeftVScrollEditId, ES_MULTILINE | WS_VSCROLL, 100, 40, 50, 24,
                                      WS_EX_LEFTSCROLLBAR),
                                 Edit(kHScrollEditId, WS_HSCROLL, 100, 70, 50, 20),
                                 DialogItem("STATIC", kLabelId, SS_LEFT, 20, 90, 60, 10, "ab")}));

        res::RegisterDialog(kEmptyDialog, ModalDialogTemplate("Empty", 150, 80));

        res::RegisterDialog(
            kPlainDialog,
            ModalDialogTemplate("Plain", 150, 60,
                                {DialogItem("STATIC", kLabelId, SS_LEFT, 10, 10, 60, 10, "ab"),
                                 DialogItem("STATIC", kPlainStaticId, SS_LEFT, 10, 30, 60, 10, "ab")}));
        return true;
    }();
    (void)once;
}

// --- Dialogs ------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CKitDialog, CBackdropDialog)
    ON_BN_CLICKED(kButtonId, OnButtonClicked)
    ON_BN_DOUBLECLICKED(kButtonId, OnButtonDoubleClicked)
END_MESSAGE_MAP()

void CKitDialog::DoDataExchange(CDataExchange* pDX) {
    CBackdropDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kButtonId, m_btn);
    DDX_Control(pDX, kPictureId, m_pic);
    DDX_Control(pDX, kLabelId, m_label);
}

BOOL CKitDialog::OnInitDialog() {
    CBackdropDialog::OnInitDialog();
    SetBackgroundBitmap(kTile);
    m_btn.m_nShape = 2;
    m_btn.m_bTransparent = TRUE;
    m_pic.m_nImageID = kImage;
    m_pic.m_nMaskID = kMask;
    return TRUE;
}

void CKitDialog::OnButtonClicked() {
    ++clicks;
    // Read inside the handler, since the button may look different once the click has been dealt
    // with.
    buttonAtClick = test::ClientPixels(m_btn.GetSafeHwnd());
}

void CKitDialog::OnButtonDoubleClicked() { ++doubleClicks; }

// Naming CDialog makes message lookup pass over the handlers of CBackdropDialog, the C++ base,
// while virtual calls such as OnInitDialog still reach it.
BEGIN_MESSAGE_MAP(CCalcDialog, CDialog)
END_MESSAGE_MAP()

void CCalcDialog::DoDataExchange(CDataExchange* pDX) {
    CBackdropDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kTintedEditId, m_editTinted);
    DDX_Control(pDX, kPlainEditId, m_editPlain);
    DDX_Control(pDX, kDisabledTintedEditId, m_editDisabled);
    DDX_Control(pDX, kVScrollEditId, m_editVScroll);
    DDX_Control(pDX, kLeftVScrollEditId, m_editLeftVScroll);
    DDX_Control(pDX, kHScrollEditId, m_editHScroll);
    DDX_Control(pDX, kLabelId, m_label);
}

BOOL CCalcDialog::OnInitDialog() {
    CBackdropDialog::OnInitDialog();
    SetBackgroundBitmap(kTile);
    m_editTinted.SetBackgroundColor(kTint);
    m_editDisabled.SetBackgroundColor(kTint);
    return TRUE;
}

BOOL CEmptyDialog::OnInitDialog() {
    CBackdropDialog::OnInitDialog();
    if (m_bTile) SetBackgroundBitmap(kTile);
    return TRUE;
}

BEGIN_MESSAGE_MAP(CPlainDialog, CDialog)
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

void CPlainDialog::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kLabelId, m_label);
}

BOOL CPlainDialog::OnEraseBkgnd(CDC* pDC) {
    CRect rc;
    GetClientRect(&rc);
    // Must match kPlainDialogPixel. COLORREF keeps red in the low byte and the pixel constants
    // keep blue there, but pure green reads the same in both.
    pDC->FillSolidRect(&rc, RGB(0, 255, 0));
    return TRUE;
}

// --- Test base ----------------------------------------------------------------

void KitTest::SetUp() {
    test::Reset();
    // The registration happens only once, so later tests rely on it outliving test::Reset.
    RegisterFixtures();
}

void KitTest::TearDown() {
    // The window goes while its C++ object still exists. The pointer is null if the test opened no
    // dialog, the handle if creation failed.
    if (m_dlg && m_dlg->GetSafeHwnd()) m_dlg->DestroyWindow();
    m_dlg.reset();
    test::Reset();
}

void KitTest::Show(std::unique_ptr<CDialog> dlg) {
    m_dlg = std::move(dlg);  // kept even if creation fails: the caller holds a reference
    ASSERT_TRUE(m_dlg->Create(m_dlg->m_nIDTemplate, nullptr));
    m_dlg->ShowWindow(SW_SHOW);
    m_dlg->UpdateWindow();
    // UpdateWindow paints without waiting for the queue; pumping then handles what is still
    // queued, so tests read settled pixels.
    test::PumpUntilIdle();
}

void KitTest::Repaint(CWnd& wnd) {
    const int before = GdiLiveObjectCount();
    wnd.Invalidate(TRUE);
    wnd.UpdateWindow();
    EXPECT_EQ(GdiLiveObjectCount(), before) << "a paint left drawing objects behind";
}

CPoint KitTest::PositionInParent(const CWnd& child) {
    CPoint p(0, 0);
    // Maps the client origin, not the window corner: a box at (40, 30) with a 2-pixel edge gives
    // (42, 32).
    child.MapWindowPoints(child.GetParent(), &p, 1);
    return p;
}

CRect KitTest::Client(const CWnd& wnd) {
    CRect rc;
    wnd.GetClientRect(&rc);
    return rc;
}

}  // namespace kit
