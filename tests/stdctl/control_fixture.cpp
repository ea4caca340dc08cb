/*
 * Gives the control tests a live parent window and stores what the controls tell it. ParentProc
 * and the running test share one static ParentRecord: the test sets the answer in it, and the
 * window procedure adds requests, commands and owner-draw calls. SetUp clears that record before
 * it creates the parent, and Make then adds a child and pumps until idle, so a control's first
 * paint has run before the test looks.
 */
#include "tests/stdctl/control_fixture.h"

namespace stdctl_test {

namespace {

LRESULT ParentProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    ParentRecord& r = ControlTest::Record();
    switch (msg) {
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORBTN: {
            // Recorded before the answer is chosen, so a Default answer leaves its entry too
            // before it falls through to DefWindowProc.
            r.colourRequests.push_back({msg, reinterpret_cast<HWND>(lp)});
            const auto hdc = reinterpret_cast<HDC>(wp);
            switch (r.answer) {
                case Answer::Default: break;
                case Answer::None: return 0;
                case Answer::Brush:
                    SetTextColor(hdc, kAnswerText);
                    SetBkMode(hdc, r.answerMode);
                    return reinterpret_cast<LRESULT>(r.answerBrush);
                case Answer::Hollow:
                    SetTextColor(hdc, kAnswerText);
                    SetBkMode(hdc, TRANSPARENT);
                    return reinterpret_cast<LRESULT>(GetStockObject(NULL_BRUSH));
            }
            break;
        }
        case WM_COMMAND:
            // The capture is read here because it may have changed by the time the test looks.
            r.commands.push_back({LOWORD(wp), HIWORD(wp), reinterpret_cast<HWND>(lp), GetCapture()});
            return 0;
        case WM_DRAWITEM: {
            const auto* dis = reinterpret_cast<const DRAWITEMSTRUCT*>(lp);
            // Stored by value, since the pointer in lp holds only during this message.
            r.drawItems.push_back(*dis);
            r.drawItemTextColors.push_back(GetTextColor(dis->hDC));
            FillSolidRect(dis->hDC, &dis->rcItem,
                          (dis->itemState & ODS_SELECTED) ? kOwnerFacePushed : kOwnerFace);
            return TRUE;
        }
        case WM_ERASEBKGND: {
            RECT rc;
            GetClientRect(hwnd, &rc);
            FillSolidRect(reinterpret_cast<HDC>(wp), &rc, kParentErase);
            return 1;
        }
        default: break;
    }
    return DefWindowProc(hwnd, msg, wp, lp);
}

}  // namespace

ParentRecord& ControlTest::Record() {
    static ParentRecord record;
    return record;
}

void ControlTest::SetUp() {
    test::Reset();
    Record() = ParentRecord{};
    // Has to follow the reset above: record_ refers to the same static object, whose answerBrush
    // was just set to null.
    record_.answerBrush = CreateSolidBrush(kAnswerBrush);
    WNDCLASS wc;
    wc.lpfnWndProc = ParentProc;
    wc.lpszClassName = "StdctlTestParent";
    RegisterClass(&wc);
    parent_ = CreateWindowEx(0, "StdctlTestParent", "parent", WS_POPUP | WS_VISIBLE, 10, 10, 320,
                             200, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(parent_, nullptr);
}

void ControlTest::TearDown() {
    test::Reset();
    DeleteObject(record_.answerBrush);
}

HWND ControlTest::Make(const char* cls, const char* text, DWORD style, int x, int y, int w, int h,
                       int id, DWORD exStyle) {
    HWND hwnd = CreateWindowEx(exStyle, cls, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, parent_,
                               reinterpret_cast<HMENU>(static_cast<std::intptr_t>(id)), nullptr,
                               nullptr);
    EXPECT_NE(hwnd, nullptr) << cls;
    test::PumpUntilIdle();
    return hwnd;
}

std::vector<int> ControlTest::InkColumns(HWND hwnd, std::uint32_t background) {
    const test::Pixmap p = test::ClientPixels(hwnd);
    std::vector<int> columns;
    for (int x = 0; x < p.width; ++x)
        for (int y = 0; y < p.height; ++y)
            if (p.At(x, y) != background) {
                // One differing pixel is enough, so an x appears once and in rising order: front()
                // is the leftmost ink, back() the rightmost.
                columns.push_back(x);
                break;
            }
    return columns;
}

}  // namespace stdctl_test
