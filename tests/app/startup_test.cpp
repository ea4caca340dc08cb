// The application object: runs the calculator as its main window on the
// per-user store of the program's name, and ends without a message loop.
#include "tests/app/app_fixture.h"

namespace app_test {
namespace {

using StartupTest = AppTest;

TEST_F(StartupTest, RunsTheCalculatorOnTheUsersStoreAndEnds) {
    theApp.SetProfileStore(nullptr);  // let the application wire its own store
    bool shown = false;
    test::WhenIdle([&] {
        HWND dlg = test::FindTopLevel(kCalculatorTitle);
        ASSERT_NE(dlg, nullptr);
        shown = IsWindowVisible(dlg) != FALSE;
        EXPECT_EQ(GetMainWindow(), dlg);
        EXPECT_EQ(theApp.m_pMainWnd, CWnd::FromHandlePermanent(dlg));
        SetText(dlg, IDC_MOVIE_LENGTH, "77");
        Click(dlg, IDOK);
    });
    EXPECT_FALSE(theApp.InitInstance());
    EXPECT_TRUE(shown);
    EXPECT_EQ(theApp.m_pMainWnd, nullptr);
    EXPECT_NE(ReadSettings().find("movielen=77\n"), std::string::npos) << SettingsPath();
}

}  // namespace
}  // namespace app_test
