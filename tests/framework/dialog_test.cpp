// Modal dialogs and data exchange, driven through the in-memory host.
#include <functional>

#include "tests/framework/fixture.h"

using namespace fwtest;

namespace {

// Counts how often it is attached to a window and how often it is asked to draw, so tests can
// check both without looking inside the framework.
class CCountingButton : public CButton {
public:
    int subclassed = 0;
    int drawn = 0;
    void DrawItem(LPDRAWITEMSTRUCT dis) override {
        ++drawn;
        // Solid blue is easy to recognise when the painting test reads a pixel back.
        CDC::FromHandle(dis->hDC)->FillSolidRect(&dis->rcItem, RGB(0, 0, 255));
    }

protected:
    void PreSubclassWindow() override {
        ++subclassed;
        CButton::PreSubclassWindow();
    }
};

// Paints enabled edits on its own brush when asked.
class CTintedEdit : public CEdit {
public:
    // A member, so the brush handle given out by CtlColor stays valid for as long as the control
    // object lives.
    CBrush tint{RGB(255, 192, 192)};

protected:
    afx_msg HBRUSH CtlColor(CDC*, UINT) { return tint; }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CTintedEdit, CEdit)
    ON_WM_CTLCOLOR_REFLECT()
END_MESSAGE_MAP()

class CFieldsDialog : public CDialog {
public:
    CFieldsDialog() : CDialog(kFieldsDialog) {}

    UINT m_nFirst = 11;
    UINT m_nValue = 22;
    DWORD m_dwRanged = 33;
    CString m_strText = "text";
    BOOL m_bCheck = TRUE;
    CCountingButton m_btnDrawn;
    CTintedEdit m_editText;
    // Optional hook that lets a test run code inside OnInitDialog, before DoModal reaches its own
    // loop.
    std::function<void(CFieldsDialog&)> onInit;

protected:
    // One routine serves both directions; pDX says whether members go to controls or come back.
    // The order matters: a failing field ends the exchange, so fields listed before it are already
    // stored and fields after it keep their old members. The bad-field test depends on the
    // sequence first, value, ranged, text.
    void DoDataExchange(CDataExchange* pDX) override {
        DDX_Control(pDX, kOwnerDraw, m_btnDrawn);
        DDX_Control(pDX, kTextEdit, m_editText);
        DDX_Text(pDX, kFirstEdit, m_nFirst);
        DDX_Text(pDX, kValueEdit, m_nValue);
        DDX_Text(pDX, kRangedEdit, m_dwRanged);
        // Must directly follow the DDX_Text of the same field, because a failed check puts the
        // focus on the field exchanged last. The member has already been stored by then, so 100
        // stays in m_dwRanged even though it is refused.
        DDV_MinMaxUInt(pDX, m_dwRanged, 1, 99);
        DDX_Text(pDX, kTextEdit, m_strText);
        DDX_Check(pDX, kCheck, m_bCheck);
    }
    BOOL OnInitDialog() override {
        // The base call comes first because it runs the initial exchange; onInit therefore sees
        // filled and attached controls.
        CDialog::OnInitDialog();
        if (onInit) onInit(*this);
        return TRUE;
    }
};

std::string Text(HWND dlg, int id) { return GetWindowTextString(GetDlgItem(dlg, id)); }

void Click(HWND dlg, int id) { test::ClickControl(GetDlgItem(dlg, id)); }

TEST_F(FrameworkTest, ExchangeFillsTheFormAndReadsItBackOnOK) {
    CFieldsDialog dlg;
    // DoModal blocks until the dialog closes, so the steps to perform inside it are queued
    // beforehand and run when its loop has nothing else to do. The window handle is read inside
    // the callback because it does not exist earlier.
    test::WhenIdle([&] {
        HWND h = dlg.m_hWnd;
        ASSERT_TRUE(h);
        EXPECT_EQ(Text(h, kFirstEdit), "11");
        EXPECT_EQ(Text(h, kValueEdit), "22");
        EXPECT_EQ(Text(h, kRangedEdit), "33");
        EXPECT_EQ(Text(h, kTextEdit), "text");
        EXPECT_EQ(IsDlgButtonChecked(h, kCheck), BST_CHECKED);

        // The largest 32-bit value, 2^32 - 1, with blanks around it: surrounding spaces are
        // accepted. 4294967296, one higher, is among the refused texts in the next test.
        SetDlgItemText(h, kFirstEdit, " 4294967295 ");
        SetDlgItemText(h, kValueEdit, "0");
        SetDlgItemText(h, kRangedEdit, "99");
        SetDlgItemText(h, kTextEdit, "typed");
        // The box starts checked from m_bCheck and toggles itself, so one click leaves it
        // unchecked.
        Click(h, kCheck);
        Click(h, IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_nFirst, 4294967295u);
    EXPECT_EQ(dlg.m_nValue, 0u);
    EXPECT_EQ(dlg.m_dwRanged, 99u);
    EXPECT_EQ(dlg.m_strText, "typed");
    EXPECT_EQ(dlg.m_bCheck, BST_UNCHECKED);
    EXPECT_TRUE(test::MessageBoxes().empty());
    // The C++ object outlives its window and must not keep the old handle.
    EXPECT_EQ(dlg.m_hWnd, nullptr);
}

// One bad field: the user is told, the focus lands on the field with its
// text selected, the dialog stays open, and the members show how far the
// exchange got.
TEST_F(FrameworkTest, ABadFieldStopsTheExchangeAndKeepsTheDialogOpen) {
    const CString notANumber = "Please enter a positive integer.";
    const CString outOfRange = "Please enter an integer between 1 and 99.";
    struct Row {
        int field;
        const char* text;
        // A reference to one of the two strings above, which therefore have to stay alive as long
        // as the rows.
        const CString& message;
        UINT value, ranged;  // members afterwards (first is always read: 5)
    } rows[] = {
        {kValueEdit, "abc", notANumber, 22, 33},
        {kValueEdit, "", notANumber, 22, 33},
        {kValueEdit, "-5", notANumber, 22, 33},
        {kValueEdit, "+5", notANumber, 22, 33},
        {kValueEdit, "4294967296", notANumber, 22, 33},
        {kRangedEdit, "abc", notANumber, 7, 33},
        {kRangedEdit, "100", outOfRange, 7, 100},  // stored before it is checked
        {kRangedEdit, "0", outOfRange, 7, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string("text '") + row.text + "'");
        // Every row gets a new host, with the templates registered after the reset, in the same
        // order as in SetUp.
        test::Reset();
        RegisterTemplates();
        CFieldsDialog dlg;
        test::WhenIdle([&] {
            HWND h = dlg.m_hWnd;
            SetDlgItemText(h, kFirstEdit, "5");
            SetDlgItemText(h, kValueEdit, "7");
            // Written after the good values, so it replaces one of them. In the rows that spoil
            // the ranged field, the value field still holds "7", which is why m_nValue is then
            // expected to be 7 instead of the initial 22.
            SetDlgItemText(h, row.field, row.text);
            SetDlgItemText(h, kTextEdit, "not read");
            // Queued before the click on OK, because that click does not return until the message
            // box it raises has been answered.
            test::WhenIdle([] { EXPECT_TRUE(test::ClickMessageBoxButton("OK")); });
            Click(h, IDOK);

            ASSERT_TRUE(IsWindow(h));
            HWND field = GetDlgItem(h, row.field);
            EXPECT_EQ(GetFocus(), field);
            // EM_GETSEL packs the selection start into the low word and its end into the high
            // word. With "100" in the field, a full selection is 0 and 3; with an empty field both
            // are 0.
            const auto sel = static_cast<DWORD>(::SendMessage(field, EM_GETSEL, 0, 0));
            EXPECT_EQ(LOWORD(sel), 0);
            EXPECT_EQ(HIWORD(sel), Text(h, row.field).size());
            // The refused OK left the dialog running, so it is closed here to let DoModal return.
            Click(h, IDCANCEL);
        });
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);

        const auto boxes = test::MessageBoxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, row.message);
        EXPECT_EQ(boxes[0].caption, "FrameworkTests");
        // The mask keeps only the icon bits of the box type and drops the button choice.
        EXPECT_EQ(boxes[0].type & 0xF0, MB_ICONEXCLAMATION);
        EXPECT_EQ(dlg.m_nFirst, 5u);
        EXPECT_EQ(dlg.m_nValue, row.value);
        EXPECT_EQ(dlg.m_dwRanged, row.ranged);
        EXPECT_EQ(dlg.m_strText, "text");  // after the failure: untouched
    }
}

TEST_F(FrameworkTest, ControlsAreAttachedOnTheFirstExchangeOnly) {
    CFieldsDialog dlg;
    test::WhenIdle([&] {
        HWND h = dlg.m_hWnd;
        EXPECT_EQ(dlg.m_btnDrawn.m_hWnd, GetDlgItem(h, kOwnerDraw));
        // The lookup by handle must give the member object itself, not a temporary wrapper.
        EXPECT_EQ(CWnd::FromHandle(GetDlgItem(h, kOwnerDraw)), &dlg.m_btnDrawn);
        // Each UpdateData call runs DoDataExchange again, including its DDX_Control lines, once
        // reading and once writing. The count of 1 below shows that a control already attached is
        // left alone.
        EXPECT_TRUE(dlg.UpdateData(TRUE));
        EXPECT_TRUE(dlg.UpdateData(FALSE));
        EXPECT_EQ(dlg.m_btnDrawn.subclassed, 1);
        Click(h, IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_btnDrawn.subclassed, 1);
    EXPECT_EQ(dlg.m_btnDrawn.m_hWnd, nullptr);  // let go with the dialog's window
}

// The real paths: the edit asks its parent for colours while painting, the
// owner-drawn button asks to be drawn; both are passed back to the controls.
TEST_F(FrameworkTest, PaintingControlsGetTheirOwnColourAndDrawing) {
    CFieldsDialog dlg;
    test::WhenIdle([&] {
        HWND edit = GetDlgItem(dlg.m_hWnd, kTextEdit);
        RECT rc;
        GetClientRect(edit, &rc);
        // Sampled near the right edge at half height, away from the short text on the left.
        // ClientPixel gives red in the high byte, so RGB(255, 192, 192) reads as 0xFFC0C0.
        EXPECT_EQ(test::ClientPixel(edit, rc.right - 2, rc.bottom / 2), 0xFFC0C0u);
        HWND button = GetDlgItem(dlg.m_hWnd, kOwnerDraw);
        EXPECT_GT(dlg.m_btnDrawn.drawn, 0);
        EXPECT_EQ(test::ClientPixel(button, 3, 3), 0x0000FFu);
        Click(dlg.m_hWnd, IDCANCEL);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}

// Two loops run one after the other here. The first callback runs in the message box's loop while
// OnInitDialog is still waiting for the answer; the second runs in the dialog's own loop once the
// box is gone. They must be queued in that order.
TEST_F(FrameworkTest, MessageBoxInsideOnInitDialog) {
    CFieldsDialog dlg;
    int answer = 0;
    dlg.onInit = [&](CFieldsDialog&) { answer = AfxMessageBox("Before the first show", MB_OK); };
    HWND boxOwner = nullptr;
    test::WhenIdle([&] {
        const auto boxes = test::MessageBoxes();
        ASSERT_EQ(boxes.size(), 1u);
        boxOwner = boxes[0].owner;
        EXPECT_EQ(boxes[0].caption, "FrameworkTests");
        EXPECT_TRUE(test::ClickMessageBoxButton("OK"));
    });
    test::WhenIdle([&] {
        EXPECT_TRUE(IsWindowVisible(dlg.m_hWnd));
        // The box was raised with no owner named, yet it belonged to the dialog being initialised.
        EXPECT_EQ(boxOwner, dlg.m_hWnd);
        Click(dlg.m_hWnd, IDCANCEL);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(answer, IDOK);
}

// A dialog run with no parent is owned by the main window, which it disables.
TEST_F(FrameworkTest, AParentlessDialogIsOwnedByTheMainWindow) {
    CFieldsDialog mainDlg;
    // Set before DoModal; the window behind the object is created only when the dialog starts.
    m_app.m_pMainWnd = &mainDlg;
    test::WhenIdle([&] {
        CFieldsDialog inner;
        test::WhenIdle([&] {
            EXPECT_EQ(GetWindow(inner.m_hWnd, GW_OWNER), mainDlg.m_hWnd);
            EXPECT_FALSE(IsWindowEnabled(mainDlg.m_hWnd));
            Click(inner.m_hWnd, IDCANCEL);
        });
        EXPECT_EQ(inner.DoModal(), IDCANCEL);
        // Checked right after the inner DoModal returns: the main window has to be usable again
        // before it can be clicked.
        EXPECT_TRUE(IsWindowEnabled(mainDlg.m_hWnd));
        Click(mainDlg.m_hWnd, IDCANCEL);
    });
    EXPECT_EQ(mainDlg.DoModal(), IDCANCEL);
    EXPECT_EQ(m_app.m_pMainWnd, nullptr);  // cleared when its window went
}

TEST_F(FrameworkTest, AModelessDialogIsInitialisedAndGoesWithItsObject) {
    // Declared outside the block so that the handle can still be tested after the dialog object is
    // destroyed.
    HWND h = nullptr;
    {
        CFieldsDialog dlg;
        ASSERT_TRUE(dlg.Create(kFieldsDialog));
        h = dlg.m_hWnd;
        EXPECT_EQ(CWnd::FromHandlePermanent(h), &dlg);
        EXPECT_EQ(Text(h, kValueEdit), "22");  // OnInitDialog ran the first exchange
        EXPECT_EQ(dlg.m_btnDrawn.m_hWnd, GetDlgItem(h, kOwnerDraw));
    }
    EXPECT_FALSE(IsWindow(h));
}

// Commands no dialog entry handles go on to the application object.
class CHelpApp : public CWinApp {
public:
    CHelpApp() : CWinApp("HelpApp") {}
    int helped = 0;

protected:
    afx_msg void OnHelpCalled() { ++helped; }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CHelpApp, CWinApp)
    ON_COMMAND(ID_HELP, OnHelpCalled)
END_MESSAGE_MAP()

TEST_F(FrameworkTest, UnhandledCommandsReachTheApplication) {
    // Built after the fixture's m_app, so two application objects exist; the command is expected
    // at this later one.
    CHelpApp helpApp;
    CFieldsDialog dlg;
    test::WhenIdle([&] {
        ::SendMessage(dlg.m_hWnd, WM_COMMAND, MAKEWPARAM(ID_HELP, 0), 0);
        Click(dlg.m_hWnd, IDCANCEL);
    });
    dlg.DoModal();
    EXPECT_EQ(helpApp.helped, 1);
}

}  // namespace
