#include "tests/window/fixtures.h"

using namespace fixture;

namespace {

class DialogTest : public WindowTest {};

TEST_F(DialogTest, OkButtonClickEndsTheModalRunWithIdOk) {
    Script s;
    test::WhenIdle([] {
        HWND dlg = test::FindTopLevel("Simple");
        ASSERT_TRUE(dlg);
        test::ClickControl(GetDlgItem(dlg, IDOK));
    });
    EXPECT_EQ(RunModal(kSimple, s), IDOK);
    EXPECT_TRUE(test::Failures().empty());
    EXPECT_TRUE(test::TopLevelWindows().empty());
}

}  // namespace

