// The dialog manager: dialog units and centring, the keyboard interface,
// the default button, message boxes and nested modal runs.
#include <gtest/gtest-spi.h>
#include <unistd.h>

#include "tests/window/fixtures.h"

using namespace fixture;

namespace {

class DialogTest : public WindowTest {};

// Finds a dialog by its caption: RunModal hands out no handle and returns only after the dialog
// has ended, so the idle steps look the window up themselves.
HWND Dlg(const char* title) { return test::FindTopLevel(title); }

TEST_F(DialogTest, OkButtonClickEndsTheModalRunWithIdOk) {
    Script s;
    // The step is queued before RunModal, which blocks until the dialog ends. The script has no
    // onCommand, so CALLBACK_Proc itself ends the dialog with the clicked id.
    test::WhenIdle([] { test::ClickControl(GetDlgItem(Dlg("Simple"), IDOK)); });
    EXPECT_EQ(RunModal(kSimple, s), IDOK);
    EXPECT_TRUE(test::Failures().empty());
    EXPECT_TRUE(test::TopLevelWindows().empty());
}

TEST_F(DialogTest, TheClientAreaComesFromDialogUnitsAndTheDialogIsCentredAfterInit) {
    // Dialog units scale with the metrics of the dialog's font, so the pixel counts below hold for
    // this face alone.
    if (access("/usr/share/wine/fonts/ms_sans_serif.ttf", R_OK) != 0) GTEST_SKIP() << "no MS Sans Serif face";
    res::DialogTemplate t;
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    t.cx = 325;
    t.cy = 261;
    t.title = "Calc Size";
    t.fontFace = "MS Sans Serif";
    res::RegisterDialog(9100, t);
    Script s;
    RECT atInit{};
    s.onInit = [&](HWND dlg) {
        GetWindowRect(dlg, &atInit);
        return TRUE;
    };
    test::WhenIdle([] {
        HWND dlg = Dlg("Calc Size");
        RECT c, w;
        GetClientRect(dlg, &c);
        GetWindowRect(dlg, &w);
        // A unit is 6/4 px wide and 13/8 px high in this font, as the MapDialogRect check below
        // shows. 325 units make 487.5, cut to 487; 261 units make 424.125, cut to 424.
        EXPECT_EQ(c.right, 487);
        EXPECT_EQ(c.bottom, 424);
        // The frame adds 3 px on each side, and 22 px above plus 3 px below, so the whole window
        // is 493 x 449.
        EXPECT_EQ(w.right - w.left, 487 + 6);
        EXPECT_EQ(w.bottom - w.top, 424 + 25);
        EXPECT_EQ(w.left, (1024 - 493) / 2);  // centred on the screen: no owner
        EXPECT_EQ(w.top, (768 - 449) / 2);
        RECT r{0, 0, 4, 8};
        MapDialogRect(dlg, &r);
        EXPECT_EQ(r.right, 6);
        EXPECT_EQ(r.bottom, 13);
        test::KeyPress(VK_ESCAPE);
    });
    RunModal(9100, s);
    EXPECT_EQ(atInit.left, 0);  // centring happens after WM_INITDIALOG
}

TEST_F(DialogTest, FocusStartsOnTheFirstTabStopAndTabCyclesInTemplateOrder) {
    Script s;
    test::WhenIdle([] {
        HWND dlg = Dlg("Every Kind");
        auto id = [] { return GetDlgCtrlID(GetFocus()); };
        EXPECT_EQ(id(), IDOK);
        std::vector<int> forward;
        // Eight controls have WS_TABSTOP. Starting on OK, seven presses visit the others, the
        // eighth wraps to OK and the ninth reaches Cancel again. kRadio2, kRadio3, the frame and
        // the label lack the style and are passed over.
        for (int i = 0; i < 9; ++i) {
            test::KeyPress(VK_TAB);
            forward.push_back(id());
        }
        EXPECT_EQ(forward, (std::vector<int>{IDCANCEL, kEdit1, kEdit2, kCheck, kRadio1, kOwnerDraw, kPush, IDOK, IDCANCEL}));
        test::KeyPress(VK_TAB, test::kShift);
        EXPECT_EQ(id(), IDOK);
        // Tabbing into an edit selects its text.
        SetDlgItemText(dlg, kEdit1, "abc");
        // Cancel comes just before kEdit1 in the template, so one Tab lands in the edit.
        SetFocus(GetDlgItem(dlg, IDCANCEL));
        test::KeyPress(VK_TAB);
        // EM_GETSEL packs the start of the selection in the low word and its end in the high word;
        // "abc" fully selected gives 0 and 3.
        DWORD sel = static_cast<DWORD>(SendMessage(GetFocus(), EM_GETSEL, 0, 0));
        EXPECT_EQ(LOWORD(sel), 0);
        EXPECT_EQ(HIWORD(sel), 3);
        test::KeyPress(VK_ESCAPE);
    });
    RunModal(kEveryKind, s);
}

TEST_F(DialogTest, ArrowsMoveWithinARadioGroupAndCheckAutoRadioButtons) {
    Script s;
    test::WhenIdle([] {
        HWND dlg = Dlg("Every Kind");
        // The group runs from kRadio1, which has WS_GROUP, up to the label, the next control with
        // that style. Adding WS_GROUP to a button in between would split the group and change
        // where the arrows wrap.
        test::ClickControl(GetDlgItem(dlg, kRadio1));
        test::KeyPress(VK_DOWN);
        EXPECT_EQ(GetDlgCtrlID(GetFocus()), kRadio2);
        EXPECT_EQ(IsDlgButtonChecked(dlg, kRadio2), BST_CHECKED);
        EXPECT_EQ(IsDlgButtonChecked(dlg, kRadio1), BST_UNCHECKED);
        test::KeyPress(VK_DOWN);
        test::KeyPress(VK_DOWN);  // wraps within the group
        EXPECT_EQ(GetDlgCtrlID(GetFocus()), kRadio1);
        // Up from the first button wraps to the last, and the check mark follows the focus.
        test::KeyPress(VK_UP);
        EXPECT_EQ(IsDlgButtonChecked(dlg, kRadio3), BST_CHECKED);
        test::KeyPress(VK_ESCAPE);
    });
    RunModal(kEveryKind, s);
}

// Return: the focused push button of any kind, else the default identifier
// fixed at creation (whatever the button's style becomes) or set by DM_SETDEFID.
TEST_F(DialogTest, ReturnClicksTheFocusedPushButtonElseTheDefaultOne) {
    struct Case {
        int focus;
        int setDefId;  // 0: none
        bool defaultTurnsOwnerDrawn;
        int expected;
    };
    const Case cases[] = {
        {kEdit1, 0, false, IDOK},        {kEdit1, 0, true, IDOK},         {kEdit1, kPush, false, kPush},
        {kPush, 0, false, kPush},        {kOwnerDraw, 0, false, kOwnerDraw}, {IDCANCEL, 0, false, IDCANCEL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.focus);
        Script s;
        // Each command ends the run with its own id, so the result names the button that Return
        // clicked. The default handling would leave the dialog open on kPush and kOwnerDraw.
        s.onCommand = [](HWND dlg, int id, int) { EndDialog(dlg, id); };
        test::WhenIdle([&] {
            HWND dlg = Dlg("Every Kind");
            if (c.defaultTurnsOwnerDrawn) {
                HWND ok = GetDlgItem(dlg, IDOK);
                // Swaps the four type bits and keeps the rest of the style. OK no longer looks
                // like a default button, yet its id must still answer Return.
                SetWindowLongPtr(ok, GWL_STYLE, (GetWindowLongPtr(ok, GWL_STYLE) & ~0xF) | BS_OWNERDRAW);
            }
            // Sent before the key press, as it replaces the id that Return falls back on while an
            // edit has the focus.
            if (c.setDefId) SendMessage(dlg, DM_SETDEFID, c.setDefId, 0);
            SetFocus(GetDlgItem(dlg, c.focus));
            test::KeyPress(VK_RETURN);
        });
        EXPECT_EQ(RunModal(kEveryKind, s), c.expected);
    }
}

TEST_F(DialogTest, EscapeTheCloseBoxAndAltF4SendTheCancelCommand) {
    const std::function<void(HWND)> ways[] = {
        [](HWND) { test::KeyPress(VK_ESCAPE); },
        [](HWND dlg) {
            RECT w;
            GetWindowRect(dlg, &w);
            test::Click(nullptr, w.right - 3 - 2 - 8, w.top + 3 + 9);  // the close box, in screen coordinates
        },
        [](HWND) { test::KeyPress(VK_F4, test::kAlt); },
        [](HWND dlg) { test::RequestClose(dlg); },
    };
    for (const auto& way : ways) {
        Script s;
        test::WhenIdle([&] {
            // With the focus in an edit, a cancel cannot come from a focused Cancel button.
            SetFocus(GetDlgItem(Dlg("Every Kind"), kEdit1));
            way(Dlg("Every Kind"));
        });
        EXPECT_EQ(RunModal(kEveryKind, s), IDCANCEL);
        // The result alone does not show how the run ended. The recorded pair proves that
        // CALLBACK_Proc received WM_COMMAND with IDCANCEL and code 0.
        EXPECT_NE(std::find(s.commands.begin(), s.commands.end(), std::make_pair(IDCANCEL, 0)), s.commands.end());
    }
}

TEST_F(DialogTest, OnlyOrdinaryPushButtonsFollowTheFocusAsTheDefault) {
    Script s;
    test::WhenIdle([] {
        HWND dlg = Dlg("Every Kind");
        // The default mark and the owner-drawn kind are values of the same type bits, so marking
        // an owner-drawn button as default would stop it from being owner-drawn. That is why
        // kOwnerDraw keeps its type below while Cancel still loses the mark.
        auto type = [&](int id) { return GetWindowLongPtr(GetDlgItem(dlg, id), GWL_STYLE) & BS_TYPEMASK; };
        SetFocus(GetDlgItem(dlg, IDCANCEL));
        EXPECT_EQ(type(IDCANCEL), BS_DEFPUSHBUTTON);
        EXPECT_EQ(type(IDOK), BS_PUSHBUTTON);
        SetFocus(GetDlgItem(dlg, kOwnerDraw));
        EXPECT_EQ(type(kOwnerDraw), BS_OWNERDRAW);
        EXPECT_EQ(type(IDCANCEL), BS_PUSHBUTTON);
        // An edit cannot be the default, so the mark goes back to OK, the button that had it at
        // creation.
        SetFocus(GetDlgItem(dlg, kEdit1));
        EXPECT_EQ(type(IDOK), BS_DEFPUSHBUTTON);
        test::KeyPress(VK_ESCAPE);
    });
    RunModal(kEveryKind, s);
}

TEST_F(DialogTest, AMessageBoxIsAnsweredByAClickAndDisablesItsOwnerMeanwhile) {
    Script s;
    int answer = 0;
    // MessageBox blocks inside this handler, and the early return then leaves the dialog open for
    // the last step. Other commands end the run.
    s.onCommand = [&](HWND dlg, int id, int) {
        if (id == kPush) {
            answer = MessageBox(dlg, "Proceed?", "Question", MB_YESNO | MB_ICONQUESTION);
            return;
        }
        EndDialog(dlg, id);
    };
    // The steps are used in order, one per idle loop: this one in the dialog's loop, the next in
    // the message box's loop while onCommand still waits, the third in the dialog's loop again.
    test::WhenIdle([] { test::ClickControl(GetDlgItem(Dlg("Every Kind"), kPush)); });
    test::WhenIdle([] {
        HWND box = test::CurrentMessageBox();
        ASSERT_TRUE(box);
        EXPECT_FALSE(IsWindowEnabled(Dlg("Every Kind")));
        RECT b, d;
        GetWindowRect(box, &b);
        GetWindowRect(Dlg("Every Kind"), &d);
        // One pixel of slack covers the integer halving of odd sums.
        EXPECT_NEAR((b.left + b.right) / 2, (d.left + d.right) / 2, 1);  // centred over its owner
        test::KeyPress(VK_ESCAPE);  // a Yes/No box ignores Escape
        // The same handle shows that the box stayed open through Escape instead of closing and
        // being raised again.
        EXPECT_EQ(test::CurrentMessageBox(), box);
        EXPECT_TRUE(test::ClickMessageBoxButton("No"));
    });
    test::WhenIdle([] {
        EXPECT_TRUE(IsWindowEnabled(Dlg("Every Kind")));
        EXPECT_EQ(GetDlgCtrlID(GetFocus()), kPush);  // the focus is back where it was
        test::KeyPress(VK_ESCAPE);
    });
    RunModal(kEveryKind, s);
    EXPECT_EQ(answer, IDNO);
    auto boxes = test::MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Proceed?");
    EXPECT_EQ(boxes[0].caption, "Question");
    EXPECT_EQ(boxes[0].result, IDNO);
}

TEST_F(DialogTest, AMessageBoxRaisedInsideInitDialogWorksBeforeItsOwnerIsShown) {
    Script s;
    int answer = 0;
    // WM_INITDIALOG arrives before the dialog is shown, so the box runs its own modal loop over an
    // owner that is still hidden.
    s.onInit = [&](HWND dlg) {
        EXPECT_FALSE(IsWindowVisible(dlg));
        answer = MessageBox(dlg, "Out of range", "Simple", MB_OK | MB_ICONEXCLAMATION);
        SetFocus(GetDlgItem(dlg, IDCANCEL));
        // FALSE tells the dialog manager to leave the focus where the handler put it. With TRUE it
        // would go to the first tab stop, the edit, where Return means OK and the run would not
        // end with IDCANCEL.
        return FALSE;
    };
    // The box's loop becomes idle before the dialog's does, so the first step reaches the box.
    test::WhenIdle([] { test::KeyPress(VK_RETURN); });  // answers the box
    test::WhenIdle([] {
        HWND dlg = Dlg("Simple");
        EXPECT_TRUE(IsWindowVisible(dlg));
        EXPECT_TRUE(IsWindowEnabled(dlg));
        EXPECT_EQ(GetActiveWindow(), dlg);
        EXPECT_EQ(GetDlgCtrlID(GetFocus()), IDCANCEL);
        test::KeyPress(VK_RETURN);
    });
    EXPECT_EQ(RunModal(kSimple, s), IDCANCEL);
    EXPECT_EQ(answer, IDOK);
}

TEST_F(DialogTest, NestedModalRunsReturnTheFocusToWhereItWas) {
    Script outer, inner;
    INT_PTR innerResult = 0;
    outer.onCommand = [&](HWND dlg, int id, int) {
        if (id == kPush) innerResult = RunModal(kNested, inner, dlg);
        else if (id == IDOK || id == IDCANCEL) EndDialog(dlg, id);
    };
    inner.onCommand = [&](HWND dlg, int id, int) {
        if (id == kPush) MessageBox(dlg, "Deepest", "Box", MB_OKCANCEL);
        else if (id == IDOK || id == IDCANCEL) EndDialog(dlg, id);
    };
    // The five steps go down and back up: the outer dialog opens the nested one, which opens the
    // box, then each level is closed in turn. The depth counts message boxes too, so it reads 2, 3
    // and finally 1. Reordering the steps would send input to the wrong level.
    test::WhenIdle([] {
        HWND dlg = Dlg("Every Kind");
        SetFocus(GetDlgItem(dlg, kEdit2));
        SendMessage(dlg, DM_SETDEFID, kPush, 0);
        test::KeyPress(VK_RETURN);  // kPush's command, the focus stays in the edit
    });
    test::WhenIdle([] {
        EXPECT_EQ(test::ModalDepth(), 2);
        EXPECT_FALSE(IsWindowEnabled(Dlg("Every Kind")));
        SetFocus(GetDlgItem(Dlg("Nested"), IDCANCEL));
        // A mnemonic moves the focus to its button as well as clicking it, so the focus leaves
        // Cancel, and kPush is where it must return once the box closes.
        test::KeyPress('O', test::kAlt);  // the mnemonic of "&Open"
    });
    test::WhenIdle([] {
        EXPECT_EQ(test::ModalDepth(), 3);
        EXPECT_TRUE(test::ClickMessageBoxButton("Cancel"));
    });
    test::WhenIdle([] {
        EXPECT_EQ(GetDlgCtrlID(GetFocus()), kPush);  // where the mnemonic put it
        test::ClickControl(GetDlgItem(Dlg("Nested"), IDOK));
    });
    test::WhenIdle([] {
        EXPECT_EQ(test::ModalDepth(), 1);
        EXPECT_EQ(GetDlgCtrlID(GetFocus()), kEdit2);
        test::KeyPress(VK_ESCAPE);
    });
    EXPECT_EQ(RunModal(kEveryKind, outer), IDCANCEL);
    EXPECT_EQ(innerResult, IDOK);
    EXPECT_EQ(test::MessageBoxes().at(0).result, IDCANCEL);
}

// A 24-bit BMP file of one colour, as a resource would hold it.
std::vector<std::uint8_t> SolidBmp(int w, int h, std::uint32_t rgb) {
    // Rows are padded to a multiple of four bytes: 30 pixels take 90 bytes, rounded up to 92. With
    // 20 rows the file has 54 + 92 * 20 = 1894 bytes.
    const int row = (w * 3 + 3) & ~3;
    const std::uint32_t size = 54 + static_cast<std::uint32_t>(row * h);
    std::vector<std::uint8_t> f(size, 0);
    // Writes the value low byte first, as the format wants, whatever the byte order of the host.
    auto put32 = [&](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) f[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
    };
    f[0] = 'B';
    f[1] = 'M';
    put32(2, size);
    // Pixels start after the 14-byte file header and the 40-byte info header.
    put32(10, 54);
    put32(14, 40);
    put32(18, static_cast<std::uint32_t>(w));
    put32(22, static_cast<std::uint32_t>(h));
    f[26] = 1;
    f[28] = 24;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::size_t at = 54 + static_cast<std::size_t>(y * row + x * 3);
            // Bytes go blue, green, red, so 0x00FF00 is stored as 00 FF 00. A positive height
            // means bottom-up rows, which makes no difference for a single colour.
            f[at] = static_cast<std::uint8_t>(rgb);
            f[at + 1] = static_cast<std::uint8_t>(rgb >> 8);
            f[at + 2] = static_cast<std::uint8_t>(rgb >> 16);
        }
    return f;
}

TEST_F(DialogTest, PictureStaticsGetTheirBitmapAtItsOwnSizeAndTheDialogReleasesIt) {
    static const std::vector<std::uint8_t> bmp = SolidBmp(30, 20, 0x00FF00);
    res::RegisterBitmap(9201, bmp);
    res::DialogTemplate t;
    t.style = WS_POPUP | WS_CAPTION | DS_MODALFRAME;
    t.cx = 100;
    t.cy = 60;
    t.title = "Picture";
    t.fontFace = "MS Sans Serif";
    // The template's size gives way to the picture's.
    t.items = {DialogItem("STATIC", 50, SS_BITMAP, 10, 10, 60, 30, "", 9201)};
    res::RegisterDialog(9200, t);
    // Counted after the registrations and before the run, so a bitmap the dialog made and did not
    // release would raise the count at the end.
    const int before = GdiLiveObjectCount();
    Script s;
    test::WhenIdle([] {
        HWND p = GetDlgItem(Dlg("Picture"), 50);
        RECT r;
        GetClientRect(p, &r);
        EXPECT_EQ(r.right, 30);
        EXPECT_EQ(r.bottom, 20);
        EXPECT_NE(SendMessage(p, STM_GETIMAGE, IMAGE_BITMAP, 0), 0);
        // The last pixel of a 30 x 20 picture: it is green only if the picture reaches the far
        // corner.
        EXPECT_EQ(test::ClientPixel(p, 29, 19), 0x00FF00u);
        test::KeyPress(VK_ESCAPE);
    });
    RunModal(9200, s);
    EXPECT_EQ(GdiLiveObjectCount(), before);
}

TEST_F(DialogTest, AModalLoopLeftWithoutScriptFailsTheTestInsteadOfHanging) {
    static Script s;  // the failure checker takes no locals
    static INT_PTR result = 0;
    // No step is queued, so the first idle moment records a failure. The macro absorbs it and
    // passes only if exactly one non-fatal failure with this text occurs.
    EXPECT_NONFATAL_FAILURE(result = RunModal(kSimple, s), "no scripted step left");
    EXPECT_EQ(result, IDCANCEL);
    test::Reset();  // forget the recorded failure
}

// The watchdog answers a message box as Escape would, and Yes/No, which
// Escape cannot answer, with No; GetMessage gives up as if WM_QUIT had come.
TEST_F(DialogTest, TheWatchdogAnswersEachIdleLoopOnceAndGivesUp) {
    static const std::pair<UINT, int> boxes[] = {{MB_OK, IDOK}, {MB_OKCANCEL, IDCANCEL}, {MB_YESNO, IDNO}};
    static int answer = 0;
    for (const auto& [type, expected] : boxes) {
        SCOPED_TRACE(type);
        // The macro's statement cannot use the loop's own variables, so the type is copied to a
        // static before each call.
        static UINT boxType;
        boxType = type;
        EXPECT_NONFATAL_FAILURE(answer = MessageBox(nullptr, "Sure?", "Box", boxType),
                                "a modal loop became idle with no scripted step left: message box \"Sure?\"");
        EXPECT_EQ(answer, expected);
    }
    static MSG msg;
    // Starts as TRUE, so the FALSE checked below has to come from GetMessage.
    static BOOL got = TRUE;
    EXPECT_NONFATAL_FAILURE(got = GetMessage(&msg, nullptr, 0, 0), "GetMessage became idle with no scripted step left");
    EXPECT_FALSE(got);
    EXPECT_EQ(msg.message, UINT(WM_QUIT));
    // Three boxes and one GetMessage, each reported once.
    EXPECT_EQ(test::Failures().size(), 4u);
    test::Reset();
}

}  // namespace
