// The control kit's repaints on the in-memory host: a button's hover repaint
// and a paint of each masked picture size of the calculator dialog.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "controls/BackdropDialog.h"
#include "controls/DravlinButton.h"
#include "controls/MaskedPicture.h"
#include "platform/window/dialog_template.h"
#include "platform/testing/test_driver.h"
#include "platform/resources/resources.h"
#include "tests/resources/bmp_builder.h"

namespace {

constexpr unsigned kTile = 9001, kBanner = 9002, kBannerMask = 9003, kLogo = 9004, kLogoMask = 9005;
constexpr unsigned kDialog = 9100;
constexpr int kButtonId = 10, kBannerId = 11, kLogoId = 12;

// An 8-bit picture and a 1-bit mask, like the program's artwork.
void RegisterBmp(unsigned id, int w, int h, int bitCount) {
    // Pictures here come at 8 bits with 256 palette entries and masks at 1 bit with 2, entry 0
    // black and entry 1 white.
    restest::DibSpec dib;
    dib.width = w;
    dib.height = h;
    dib.bitCount = bitCount;
    const int colours = bitCount == 1 ? 2 : 256;
    for (int i = 0; i < colours; ++i)
        dib.palette.push_back(bitCount == 1 ? (i ? 0xFFFFFFu : 0u) : static_cast<std::uint32_t>(i * 0x010203));
    // Values are palette indexes in row order, and the remainder keeps them inside the palette. At
    // x = 1, y = 1 the sum is 20: index 20 at 8 bits, index 0 at 1 bit.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) dib.values.push_back(static_cast<std::uint32_t>((x * 7 + y * 13) % colours));
    restest::RegisterBmp(id, dib);
}

// Makes m_bHot public, so a benchmark can flip the hover state without sending mouse messages.
class CProbeButton : public CDravlinButton {
public:
    using CDravlinButton::m_bHot;
};

class CBenchDialog : public CBackdropDialog {
public:
    CBenchDialog() : CBackdropDialog(kDialog) {}
    CProbeButton m_btn;
    CMaskedPicture m_banner, m_logo;

protected:
    void DoDataExchange(CDataExchange* pDX) override {
        DDX_Control(pDX, kButtonId, m_btn);
        DDX_Control(pDX, kBannerId, m_banner);
        DDX_Control(pDX, kLogoId, m_logo);
    }
    BOOL OnInitDialog() override {
        CBackdropDialog::OnInitDialog();
        SetBackgroundBitmap(kTile);
        m_btn.m_nShape = 2;
        m_btn.m_bTransparent = TRUE;
        m_banner.m_nImageID = kBanner;
        m_banner.m_nMaskID = kBannerMask;
        m_logo.m_nImageID = kLogo;
        m_logo.m_nMaskID = kLogoMask;
        return TRUE;
    }
};

// One dialog the size of the calculator for the whole run.
CBenchDialog& Dialog() {
    static CBenchDialog* dlg = [] {
        // The reset must come before the registrations, and those before Create, because the
        // template names the dialog's items and pictures by id.
        test::Reset();  // the in-memory host
        RegisterBmp(kTile, 100, 100, 8);
        RegisterBmp(kBanner, 263, 50, 8);
        RegisterBmp(kBannerMask, 263, 50, 1);
        RegisterBmp(kLogo, 150, 46, 8);
        RegisterBmp(kLogoMask, 150, 46, 1);
        res::RegisterDialog(
            kDialog, ModalDialogTemplate("Bench", 325, 261,
                                         {DialogItem("BUTTON", kButtonId, WS_TABSTOP, 20, 230, 50, 14, "recalc"),
                                          DialogItem("STATIC", kBannerId, SS_BITMAP, 10, 5, 0, 0, "", kBanner),
                                          DialogItem("STATIC", kLogoId, SS_BITMAP, 200, 200, 0, 0, "", kLogo)}));
        // Never deleted, so the reference handed out stays valid for both benchmarks.
        auto* d = new CBenchDialog;  // lives for the process
        d->Create(kDialog, nullptr);
        // Showing and painting here keeps the first paint out of the timed loops, which call
        // Dialog() before they start.
        d->ShowWindow(SW_SHOW);
        d->UpdateWindow();
        return d;
    }();
    return *dlg;
}

// Not inlined, so that bench/instructions.sh can count its calls.
[[gnu::noinline]] void Repaint(CWnd& wnd) {
    // Invalidate marks the whole client area, background included, and UpdateWindow paints it at
    // once instead of waiting for a message loop. Without the first call there would be nothing to
    // paint.
    wnd.Invalidate(TRUE);
    wnd.UpdateWindow();
}

void BM_ButtonHoverRepaint(benchmark::State& state) {
    CProbeButton& btn = Dialog().m_btn;
    for (auto _ : state) {
        // Alternates the two states, so the figure is an average over hot and normal paints.
        btn.m_bHot = !btn.m_bHot;
        Repaint(btn);
    }
}
BENCHMARK(BM_ButtonHoverRepaint)->Unit(benchmark::kMicrosecond);

void BM_MaskedPicturePaint(benchmark::State& state) {
    // 263 selects the banner and any other argument the logo, so a new width needs its own case
    // here.
    CMaskedPicture& pic = state.range(0) == 263 ? Dialog().m_banner : Dialog().m_logo;
    for (auto _ : state) Repaint(pic);
}
BENCHMARK(BM_MaskedPicturePaint)->Arg(263)->Arg(150)->ArgName("width")->Unit(benchmark::kMicrosecond);

}  // namespace
