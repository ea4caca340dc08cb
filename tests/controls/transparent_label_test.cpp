// The transparent label under a plain dialog, which passes colour requests
// back to its controls: black text straight on what the dialog painted.
#include "tests/controls/kit_fixture.h"

namespace kit {
namespace {

using TransparentLabelTest = KitTest;

TEST_F(TransparentLabelTest, DrawsBlackTextOnTheParentsBackground) {
    CPlainDialog& dlg = Open<CPlainDialog>();
    const test::Pixmap label = test::ClientPixels(dlg.m_label.GetSafeHwnd());
    int black = 0, other = 0;
    for (std::uint32_t c : label.pixels) {
        black += c == kBlack;
        other += c != kBlack && c != kPlainDialogPixel;
    }
    EXPECT_GT(black, 0);
    EXPECT_EQ(other, 0);
    // A plain static in the same dialog fills its rectangle: the label's own
    // answer is what keeps the dialog's paint visible.
    const HWND plain = ::GetDlgItem(dlg.GetSafeHwnd(), kPlainStaticId);
    const test::Pixmap plainPx = test::ClientPixels(plain);
    EXPECT_NE(plainPx.At(plainPx.width - 1, plainPx.height - 1), kPlainDialogPixel);
}

}  // namespace
}  // namespace kit
