// Window tree: handles, destruction order, z-order.
#include "tests/window/fixtures.h"

using namespace fixture;

namespace {

// Builds small parent and child trees, then destroys or reorders them and checks what the window
// calls report. Stale handles are passed to the calls on purpose, since they must fail without
// touching a newer window. Destruction is followed through the message log, and also started from
// inside a handler with the help of a Probe. Stacking is checked by walking siblings and by hit
// testing a shared point.
class TreeTest : public WindowTest {};

TEST_F(TreeTest, DestroyedHandlesAreIgnoredAndNeverAliasANewWindow) {
    HWND top = MakeTopLevel("T", 10, 10, 100, 100);
    HWND child = MakeChild(top, "QTEST", 5, 0, 0, 10, 10);
    ASSERT_TRUE(DestroyWindow(child));
    HWND fresh = MakeChild(top, "QTEST", 6, 0, 0, 10, 10);  // may take the freed slot
    // Even if the storage is reused, the handle value must differ; otherwise the calls below would
    // act on the new window.
    EXPECT_NE(fresh, child);
    EXPECT_FALSE(IsWindow(child));
    EXPECT_EQ(SendMessage(child, WM_GETTEXTLENGTH, 0, 0), 0);
    EXPECT_FALSE(SetWindowText(child, "x"));
    EXPECT_FALSE(PostMessage(child, WM_USER, 0, 0));
    EXPECT_FALSE(ShowWindow(child, SW_HIDE));
    EXPECT_FALSE(DestroyWindow(child));
    RECT r;
    EXPECT_FALSE(GetWindowRect(child, &r));
    EXPECT_EQ(GetParent(child), nullptr);
    EXPECT_EQ(GetDlgItem(top, 5), nullptr);
    EXPECT_EQ(GetDlgItem(top, 6), fresh);
    // A value that no creation call returned has to be rejected, not followed as a pointer.
    EXPECT_FALSE(IsWindow(reinterpret_cast<HWND>(0x12345)));
}

TEST_F(TreeTest, DestroySendsDestroyParentFirstAndNcDestroyChildrenFirst) {
    HWND top = MakeTopLevel("T", 10, 10, 100, 100);
    HWND a = MakeChild(top, "QTEST", 1, 0, 0, 50, 50);
    HWND a1 = MakeChild(a, "QTEST", 2, 0, 0, 10, 10);
    test::MessageLog log;
    DestroyWindow(top);
    std::vector<std::pair<HWND, UINT>> seen;
    for (const auto& m : log.Entries())
        if (m.message == WM_DESTROY || m.message == WM_NCDESTROY) seen.emplace_back(m.hwnd, m.message);
    // WM_DESTROY travels down while the children still exist, and WM_NCDESTROY comes back up, so
    // the parent is the last to go.
    std::vector<std::pair<HWND, UINT>> want = {{top, WM_DESTROY}, {a, WM_DESTROY},     {a1, WM_DESTROY},
                                               {a1, WM_NCDESTROY}, {a, WM_NCDESTROY}, {top, WM_NCDESTROY}};
    EXPECT_EQ(seen, want);
    EXPECT_FALSE(IsWindow(a1));
}

TEST_F(TreeTest, AWindowMayDestroyItselfFromItsOwnHandlers) {
    HWND top = MakeTopLevel("T", 10, 10, 100, 100);
    HWND child = MakeChild(top, "QTEST", 1, 10, 10, 40, 40);
    int after = 0;
    Probe() = [&](HWND h, UINT msg, WPARAM, LPARAM, LRESULT*) {
        if (h == child && msg == WM_LBUTTONDOWN) {
            DestroyWindow(h);
            ++after;  // still running after the window is gone
            return true;
        }
        // Runs inside the child's own DestroyWindow call, so destroying the parent meets a child
        // that is already half destroyed. Both calls must still unwind to the handler above.
        if (h == child && msg == WM_DESTROY) DestroyWindow(top);  // and its parent, from inside
        return false;
    };
    test::Click(child, 5, 5);
    EXPECT_EQ(after, 1);
    EXPECT_FALSE(IsWindow(child));
    EXPECT_FALSE(IsWindow(top));
    EXPECT_TRUE(test::TopLevelWindows().empty());
}

TEST_F(TreeTest, ChildrenAreInCreationOrderWithTheFirstOnTop) {
    HWND top = MakeTopLevel("T", 10, 10, 100, 100);
    HWND a = MakeChild(top, "QTEST", 1, 0, 0, 50, 50);
    HWND b = MakeChild(top, "QTEST", 2, 20, 20, 50, 50);
    EXPECT_EQ(GetWindow(top, GW_CHILD), a);
    EXPECT_EQ(GetWindow(a, GW_HWNDNEXT), b);
    EXPECT_EQ(GetWindow(b, GW_HWNDPREV), a);
    // The children cover 0 to 50 and 20 to 70, so 30,30 lies in both and the hit shows which is on
    // top.
    POINT overlap{30, 30};
    ClientToScreen(top, &overlap);
    EXPECT_EQ(WindowFromPoint(overlap), a);
    // The two flags make the zero position and size ignored; only the z-order changes.
    SetWindowPos(a, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_EQ(WindowFromPoint(overlap), b);
}

}  // namespace
