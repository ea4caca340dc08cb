// Message dispatch: table chaining, the order WindowProc -> tables ->
// original procedure, passing colour and owner-draw requests back to the
// child, and a handler that destroys its own window.
#include "tests/framework/fixture.h"

using fwtest::FrameworkTest;
using fwtest::Trace;

namespace {

// Private message numbers from WM_USER upwards. OriginalProc and COrderWnd record only messages in
// this range, which keeps ordinary window traffic out of the trace.
constexpr UINT kPing = WM_USER + 1, kPong = WM_USER + 2, kDefaulted = WM_USER + 3,
               kUnlisted = WM_USER + 4, kDie = WM_USER + 5;
// Different from every handler's return value in this file, so a result of 77 can only come from
// OriginalProc.
constexpr LRESULT kOriginalAnswer = 77;

// --- Chaining ------------------------------------------------------------------

class CBaseWnd : public CWnd {
protected:
    LRESULT OnPing(WPARAM, LPARAM) { Trace().push_back("base ping"); return 1; }
    LRESULT OnPong(WPARAM, LPARAM) { Trace().push_back("base pong"); return 1; }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CBaseWnd, CWnd)
    ON_MESSAGE(kPing, OnPing)
    ON_MESSAGE(kPong, OnPong)
END_MESSAGE_MAP()

class CChainsToBase : public CBaseWnd {
protected:
    // Handles the same message as the base class's OnPong but under another name. The table entry
    // decides which one runs, not C++ overriding.
    LRESULT OnPongHere(WPARAM, LPARAM) { Trace().push_back("derived pong"); return 2; }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CChainsToBase, CBaseWnd)
    ON_MESSAGE(kPong, OnPongHere)
END_MESSAGE_MAP()

// Derives from CBaseWnd but its table chains past it, straight to CWnd's.
class CSkipsBase : public CBaseWnd {
protected:
    LRESULT OnPongHere(WPARAM, LPARAM) { Trace().push_back("derived pong"); return 2; }
    DECLARE_MESSAGE_MAP()
};
// The second argument names the table to search next. Naming CWnd here leaves out the CBaseWnd
// entries, although CBaseWnd is the C++ base class.
BEGIN_MESSAGE_MAP(CSkipsBase, CWnd)
    ON_MESSAGE(kPong, OnPongHere)
END_MESSAGE_MAP()

HWND MakePopup(CWnd& wnd) {
    // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
    // returns a value.
    EXPECT_TRUE(wnd.CreateEx(0, nullptr, "popup", WS_POPUP, CRect(0, 0, 50, 50), nullptr, 0));
    return wnd.m_hWnd;
}

TEST_F(FrameworkTest, TablesChainToTheTableTheyName) {
    CChainsToBase chained;
    CSkipsBase skipping;
    struct Row {
        CWnd* wnd;
        UINT message;
        std::vector<std::string> trace;
        LRESULT result;
    } rows[] = {
        {&chained, kPing, {"base ping"}, 1},
        {&chained, kPong, {"derived pong"}, 2},   // the nearer entry wins
        {&skipping, kPing, {}, 0},                // the parent's handler never runs
        {&skipping, kPong, {"derived pong"}, 2},
    };
    MakePopup(chained);
    MakePopup(skipping);
    for (const Row& row : rows) {
        // The trace is a static shared by all tests in the program, so it must be emptied before
        // each message.
        Trace().clear();
        // For the skipping window, kPing finds no entry in its own table or in CWnd's and ends in
        // default handling, which answers 0 and leaves the trace empty.
        EXPECT_EQ(::SendMessage(row.wnd->m_hWnd, row.message, 0, 0), row.result);
        EXPECT_EQ(Trace(), row.trace) << "message " << row.message;
    }
}

// --- Order ---------------------------------------------------------------------

LRESULT OriginalProc(HWND h, UINT message, WPARAM wp, LPARAM lp) {
    // Messages below WM_USER, such as those sent during creation and destruction, get normal
    // default handling so that the window works as usual.
    if (message >= WM_USER) {
        Trace().push_back("original");
        return kOriginalAnswer;
    }
    return DefWindowProc(h, message, wp, lp);
}

// Makes a window the framework knows nothing about, with OriginalProc as its procedure. More than
// one test calls this, so the class name may already be registered; the result of RegisterClass is
// not looked at.
HWND MakeOriginalWindow() {
    WNDCLASS wc;
    wc.lpfnWndProc = &OriginalProc;
    wc.lpszClassName = "FrameworkTestOriginal";
    RegisterClass(&wc);
    return CreateWindowEx(0, "FrameworkTestOriginal", "", WS_POPUP, 0, 0, 40, 40, nullptr, nullptr,
                          nullptr, nullptr);
}

class COrderWnd : public CWnd {
public:
    bool attachedBeforeSwap = false;

protected:
    // Records the state at the moment of the hook: the handle already maps to this object, but the
    // window still has its original procedure. Overrides of PreSubclassWindow can therefore use
    // m_hWnd, while messages do not yet reach the object.
    void PreSubclassWindow() override {
        attachedBeforeSwap = FromHandlePermanent(m_hWnd) == this &&
                             reinterpret_cast<WNDPROC>(GetWindowLongPtr(m_hWnd, GWLP_WNDPROC)) ==
                                 &OriginalProc;
    }
    LRESULT WindowProc(UINT message, WPARAM wp, LPARAM lp) override {
        if (message >= WM_USER) Trace().push_back("WindowProc");
        // The base version searches the message tables and, if none has an entry, goes on to the
        // original procedure. Leaving out this call would cut off both.
        return CWnd::WindowProc(message, wp, lp);
    }
    LRESULT OnPing(WPARAM, LPARAM) { Trace().push_back("table"); return 5; }
    // Default() passes the message being handled to the original procedure and returns its answer,
    // so this handler yields 77 after both have run.
    LRESULT OnDefaulted(WPARAM, LPARAM) { Trace().push_back("table"); return Default(); }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(COrderWnd, CWnd)
    ON_MESSAGE(kPing, OnPing)
    ON_MESSAGE(kDefaulted, OnDefaulted)
END_MESSAGE_MAP()

TEST_F(FrameworkTest, WindowProcThenTablesThenTheOriginalProcedure) {
    HWND h = MakeOriginalWindow();
    COrderWnd wnd;
    ASSERT_TRUE(wnd.SubclassWindow(h));
    EXPECT_TRUE(wnd.attachedBeforeSwap);
    EXPECT_EQ(CWnd::FromHandle(h), &wnd);

    struct Row {
        UINT message;
        std::vector<std::string> trace;
        LRESULT result;
    } rows[] = {
        {kPing, {"WindowProc", "table"}, 5},
        {kDefaulted, {"WindowProc", "table", "original"}, kOriginalAnswer},
        {kUnlisted, {"WindowProc", "original"}, kOriginalAnswer},
    };
    for (const Row& row : rows) {
        Trace().clear();
        // kDefaulted, for example, passes WindowProc, then its table entry, then OriginalProc
        // through Default(). kUnlisted has no entry and reaches OriginalProc without a handler in
        // between.
        EXPECT_EQ(::SendMessage(h, row.message, 0, 0), row.result);
        EXPECT_EQ(Trace(), row.trace) << "message " << row.message;
    }
}

TEST_F(FrameworkTest, AnObjectGoneBeforeItsWindowGivesTheOriginalProcedureBack) {
    HWND h = MakeOriginalWindow();
    {
        COrderWnd wnd;
        ASSERT_TRUE(wnd.SubclassWindow(h));
    }
    // The destructor has put the first procedure back while the window lives on. If it had not,
    // the next message would be sent to a destroyed object.
    EXPECT_EQ(reinterpret_cast<WNDPROC>(GetWindowLongPtr(h, GWLP_WNDPROC)), &OriginalProc);
    EXPECT_EQ(CWnd::FromHandlePermanent(h), nullptr);
    Trace().clear();
    EXPECT_EQ(::SendMessage(h, kUnlisted, 0, 0), kOriginalAnswer);
    EXPECT_EQ(Trace(), std::vector<std::string>{"original"});
    // No object is attached any more, so the test has to destroy the window itself.
    DestroyWindow(h);
}

// --- A handler that destroys its own window and object -----------------------------

class CSelfDestroying : public CWnd {
public:
    // Static because it is read after the object has been deleted.
    static inline bool destroyed = false;
    ~CSelfDestroying() override { destroyed = true; }

protected:
    // DestroyWindow leads to PostNcDestroy, which deletes this object before the call returns.
    // Nothing after it may touch a member; only a constant is returned.
    LRESULT OnDie(WPARAM, LPARAM) {
        DestroyWindow();
        return 9;
    }
    // The last call the object gets for its window, so it may free itself here. This requires the
    // object to be created with new.
    void PostNcDestroy() override { delete this; }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CSelfDestroying, CWnd)
    ON_MESSAGE(kDie, OnDie)
END_MESSAGE_MAP()

TEST_F(FrameworkTest, AHandlerMayDestroyItsOwnWindowAndObject) {
    // There is no matching delete in the test: PostNcDestroy frees the object.
    auto* wnd = new CSelfDestroying;
    HWND h = MakePopup(*wnd);
    CSelfDestroying::destroyed = false;
    EXPECT_EQ(::SendMessage(h, kDie, 0, 0), 9);  // ASan catches any touch of the freed object
    EXPECT_TRUE(CSelfDestroying::destroyed);
    EXPECT_FALSE(IsWindow(h));
    // The handle must no longer lead to the freed object.
    EXPECT_EQ(CWnd::FromHandlePermanent(h), nullptr);
}

// --- Requests passed back to the child -----------------------------------------------

class CAnsweringChild : public CWnd {
public:
    // Null means the child declines, and the request goes on to default handling.
    HBRUSH answer = nullptr;
    int asked = 0;
    // Starts at a value that is no colour request kind, so an unasked child cannot look as if it
    // had been asked.
    UINT lastKind = 99;

protected:
    afx_msg HBRUSH CtlColor(CDC* pDC, UINT nCtlColor) {
        ++asked;
        lastKind = nCtlColor;
        // The text colour is changed only along with an answer. The test reads it back to see that
        // the child worked on the very device context sent with the message.
        if (answer) pDC->SetTextColor(RGB(1, 2, 3));
        return answer;
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CAnsweringChild, CWnd)
    ON_WM_CTLCOLOR_REFLECT()
END_MESSAGE_MAP()

// A parent with no colour entry of its own.
class CPlainParent : public CWnd {};

// A parent whose table answers colour requests itself.
class COwnAnswerParent : public CWnd {
public:
    CBrush own{RGB(9, 9, 9)};
    bool askChildToo = false;

protected:
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
        // The base version is what offers the request to the child. Returning the parent's own
        // brush without calling it means the child is never asked.
        if (askChildToo) return CWnd::OnCtlColor(pDC, pWnd, nCtlColor);
        return own;
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(COwnAnswerParent, CWnd)
    ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

TEST_F(FrameworkTest, ColourRequestsAreOfferedToTheAskingControlFirst) {
    CBrush childBrush(RGB(200, 0, 0));
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));

    struct Row {
        const char* what;
        bool ownAnswer;      // the parent's table has ON_WM_CTLCOLOR
        bool askChildToo;    // ... and its handler calls CWnd::OnCtlColor
        bool frameworkChild;
        bool childAnswers;
        UINT message;
        // Whose answer should come back: the child's brush, the default procedure's result, or the
        // parent's own brush.
        enum { Child, Default, Parent } expect;
        int childAsked;
    } rows[] = {
        {"child answers", false, false, true, true, WM_CTLCOLOREDIT, Row::Child, 1},
        {"child declines", false, false, true, false, WM_CTLCOLOREDIT, Row::Default, 1},
        {"plain child", false, false, false, false, WM_CTLCOLOREDIT, Row::Default, 0},
        {"static kind too", false, false, true, true, WM_CTLCOLORSTATIC, Row::Child, 1},
        {"parent's entry wins", true, false, true, true, WM_CTLCOLOREDIT, Row::Parent, 0},
        {"parent's entry asks", true, true, true, true, WM_CTLCOLORBTN, Row::Child, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Both kinds of parent are built for every row, but only the one the row selects gets a
        // window.
        CPlainParent plain;
        COwnAnswerParent answering;
        answering.askChildToo = row.askChildToo;
        CWnd& parent = row.ownAnswer ? static_cast<CWnd&>(answering) : plain;
        HWND hParent = MakePopup(parent);
        HWND hChild = CreateWindowEx(0, "EDIT", "", WS_CHILD | WS_VISIBLE, 0, 0, 30, 20, hParent,
                                     reinterpret_cast<HMENU>(7), nullptr, nullptr);
        CAnsweringChild child;
        // In the plain row the edit stays without a framework object, so there is nobody to ask
        // and childAsked is 0.
        if (row.frameworkChild) {
            ASSERT_TRUE(child.SubclassWindow(hChild));
        }
        child.answer = row.childAnswers ? static_cast<HBRUSH>(childBrush) : nullptr;
        // The device context is shared by all rows; this clears the colour left by an earlier
        // child's answer.
        dc.SetTextColor(0);

        const auto wp = reinterpret_cast<WPARAM>(dc.m_hDC);
        const auto lp = reinterpret_cast<LPARAM>(hChild);
        // Calling the default procedure directly bypasses the parent's procedure and tables, so it
        // gives the result to compare with and does not add to child.asked.
        const LRESULT expectedDefault = DefWindowProc(hParent, row.message, wp, lp);
        const LRESULT got = ::SendMessage(hParent, row.message, wp, lp);

        switch (row.expect) {
        case Row::Child:
            EXPECT_EQ(got, reinterpret_cast<LRESULT>(static_cast<HBRUSH>(childBrush)));
            EXPECT_EQ(dc.GetTextColor(), RGB(1, 2, 3));
            // The kind is the message's distance from WM_CTLCOLORMSGBOX: edit gives 1, button 3,
            // static 6.
            EXPECT_EQ(child.lastKind, row.message - WM_CTLCOLORMSGBOX);
            break;
        case Row::Default:
            EXPECT_EQ(got, expectedDefault);
            break;
        case Row::Parent:
            EXPECT_EQ(got, reinterpret_cast<LRESULT>(static_cast<HBRUSH>(answering.own)));
            break;
        }
        EXPECT_EQ(child.asked, row.childAsked);
        // The child object is detached while its window still exists; destroying the parent then
        // takes the child window with it.
        child.UnsubclassWindow();
        parent.DestroyWindow();
    }
}

class COwnerDrawn : public CButton {
public:
    // Holds copies of the structures, since the pointer passed to DrawItem belongs to the sender
    // and is only good during the call.
    std::vector<DRAWITEMSTRUCT> calls;
    void DrawItem(LPDRAWITEMSTRUCT dis) override { calls.push_back(*dis); }
};

TEST_F(FrameworkTest, OwnerDrawRequestsReachTheButtonsDrawItem) {
    CPlainParent parent;
    HWND hParent = MakePopup(parent);
    HWND hButton = CreateWindowEx(0, "BUTTON", "b", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, 0, 0, 30,
                                  20, hParent, reinterpret_cast<HMENU>(8), nullptr, nullptr);
    COwnerDrawn button;
    ASSERT_TRUE(button.SubclassWindow(hButton));
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));

    DRAWITEMSTRUCT dis;
    // The request is filled in by hand instead of waiting for the button to paint. hwndItem tells
    // the parent which control to pass it to, and CtlID matches the identifier 8 given at
    // creation.
    dis.CtlType = ODT_BUTTON;
    dis.CtlID = 8;
    dis.itemState = ODS_DISABLED;
    dis.hwndItem = hButton;
    dis.hDC = dc.m_hDC;
    dis.rcItem = CRect(0, 0, 30, 20);
    // Sent to the parent, which has no entry for it; TRUE shows that the framework handled the
    // request by passing it to the button.
    EXPECT_EQ(::SendMessage(hParent, WM_DRAWITEM, 8, reinterpret_cast<LPARAM>(&dis)), TRUE);
    ASSERT_EQ(button.calls.size(), 1u);
    EXPECT_EQ(button.calls[0].hDC, dc.m_hDC);
    EXPECT_EQ(button.calls[0].itemState, ODS_DISABLED);
}

// --- Run-time classes ----------------------------------------------------------------

class CKindTestButton : public CButton {
    // Gives the class its own run-time record, linked to CButton's by the IMPLEMENT_DYNAMIC line.
    // Without the pair, GetRuntimeClass would report the base class.
    DECLARE_DYNAMIC(CKindTestButton)
};
IMPLEMENT_DYNAMIC(CKindTestButton, CButton)

TEST(FrameworkRuntimeClass, TypeQueriesFollowTheDeclaredBases) {
    CKindTestButton button;
    EXPECT_STREQ(button.GetRuntimeClass()->m_lpszClassName, "CKindTestButton");
    EXPECT_TRUE(button.IsKindOf(RUNTIME_CLASS(CButton)));
    EXPECT_TRUE(button.IsKindOf(RUNTIME_CLASS(CWnd)));
    EXPECT_TRUE(button.IsKindOf(RUNTIME_CLASS(CObject)));
    // CEdit shares the base CWnd but is not on the path from this class up to CObject.
    EXPECT_FALSE(button.IsKindOf(RUNTIME_CLASS(CEdit)));
    CWnd* asWnd = &button;
    // The cast goes by the object's run-time class, not by the pointer's type: CButton is among
    // its bases and gives the same address, while CDialog is not and gives null.
    EXPECT_EQ(DYNAMIC_DOWNCAST(CButton, asWnd), &button);
    EXPECT_EQ(DYNAMIC_DOWNCAST(CDialog, asWnd), nullptr);
}

}  // namespace
