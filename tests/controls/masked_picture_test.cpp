// The masked picture: image where the mask is white, the dialog's backdrop
// where it is black, composed afresh on every paint.
#include "tests/controls/kit_fixture.h"

namespace kit {
namespace {

using MaskedPictureTest = KitTest;

// Pixels of the picture that differ from what the mask says, with the
// backdrop taken from under the control's current position.
int WrongPixels(CMaskedPicture& pic, auto&& expected) {
    const CPoint pos = KitTest::PositionInParent(pic);
    const test::Pixmap px = test::ClientPixels(pic.GetSafeHwnd());
    EXPECT_EQ(px.width, kImageW);
    EXPECT_EQ(px.height, kImageH);
    int wrong = 0;
    for (int y = 0; y < px.height; ++y)
        for (int x = 0; x < px.width; ++x)
            wrong += px.At(x, y) != expected(x, y, Backdrop(pos.x + x, pos.y + y));
    return wrong;
}

TEST_F(MaskedPictureTest, MaskSelectsImageOrBackdrop) {
    CKitDialog& dlg = Open<CKitDialog>();
    auto expected = [](int x, int y, std::uint32_t backdrop) {
        return MaskBit(x, y) ? ImagePixel(x, y) : backdrop;
    };
    EXPECT_EQ(WrongPixels(dlg.m_pic, expected), 0);
    // The bitmaps are changed in place by a paint: a second paint must load
    // them afresh to give the same picture.
    Repaint(dlg.m_pic);
    EXPECT_EQ(WrongPixels(dlg.m_pic, expected), 0);
    // Elsewhere in the dialog the backdrop comes from under the new place.
    const CPoint pos = PositionInParent(dlg.m_pic);
    dlg.m_pic.MoveWindow(pos.x + 5, pos.y + 3, kImageW, kImageH);
    Repaint(dlg.m_pic);
    EXPECT_EQ(WrongPixels(dlg.m_pic, expected), 0);
}

TEST_F(MaskedPictureTest, ImageIsItsOwnMaskWithoutOne) {
    CKitDialog& dlg = Open<CKitDialog>();
    dlg.m_pic.m_nMaskID = 0;
    Repaint(dlg.m_pic);
    // Bit by bit background OR image: black leaves it, white shows white.
    EXPECT_EQ(WrongPixels(dlg.m_pic,
                          [](int x, int y, std::uint32_t backdrop) { return backdrop | ImagePixel(x, y); }),
              0);
}

}  // namespace
}  // namespace kit
