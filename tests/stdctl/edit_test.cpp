// EDIT: keyboard editing, clipboard, mouse selection with capture, scrolling,
// alignment, colour requests and text that arrives broken or huge.
#include <functional>
#include <string>
#include <vector>

#include "tests/stdctl/control_fixture.h"

namespace stdctl_test {
namespace {

using EditTest = ControlTest;

// Reads both ends through the out pointers, because the packed return value has just 16 bits for
// each. The lower end comes first whichever way the selection was made: Shift+Left twice from the
// end of "abc" gives 1 and 3.
std::pair<DWORD, DWORD> Sel(HWND e) {
    DWORD a = 0, b = 0;
    SendMessage(e, EM_GETSEL, reinterpret_cast<WPARAM>(&a), reinterpret_cast<LPARAM>(&b));
    return {a, b};
}

// One scripted keystroke: text typed, or a key with modifiers.
struct Key {
    // Play looks at this first and uses vk and mods only when it is empty, so T("") would press
    // key 0 rather than type nothing.
    std::string text;
    int vk = 0;
    unsigned mods = 0;
};
Key T(std::string s) { return Key{std::move(s)}; }
Key K(int vk, unsigned mods = 0) { return Key{{}, vk, mods}; }

void Play(const std::vector<Key>& keys) {
    for (const Key& k : keys) {
        if (!k.text.empty())
            test::TypeText(k.text);
        else
            test::KeyPress(k.vk, k.mods);
    }
}

TEST_F(EditTest, KeyboardEditing) {
    using test::kCtrl;
    using test::kShift;
    // Each case is a starting text, a script of keys, and the text and selection they must leave.
    // In "shift+end replaced", Home and Right put the caret at 1, Shift+End selects "ello", and
    // typing "ey" over it gives "hey" with the caret at 3.
    struct Case {
        const char* name;
        std::string initial;
        std::vector<Key> keys;
        std::string text;
        // Positions count characters, not bytes. In "multibyte backspace" one Backspace removes
        // the whole three-byte last character; what is left takes three bytes, yet the caret is at
        // 2.
        DWORD selStart, selEnd;
    } cases[] = {
        {"typing", "", {T("hello")}, "hello", 5, 5},
        {"home then type", "world", {K(VK_HOME), T("> ")}, "> world", 2, 2},
        {"shift+end replaced", "hello", {K(VK_HOME), K(VK_RIGHT), K(VK_END, kShift), T("ey")}, "hey", 3, 3},
        {"shift+left selects", "abc", {K(VK_END), K(VK_LEFT, kShift), K(VK_LEFT, kShift)}, "abc", 1, 3},
        {"left collapses", "abc", {K(VK_END), K(VK_LEFT, kShift), K(VK_LEFT, kShift), K(VK_LEFT)}, "abc", 1, 1},
        {"backspace", "abc", {K(VK_END), K(VK_BACK), K(VK_BACK)}, "a", 1, 1},
        {"backspace at start", "abc", {K(VK_HOME), K(VK_BACK)}, "abc", 0, 0},
        {"delete", "abc", {K(VK_HOME), K(VK_DELETE)}, "bc", 0, 0},
        {"delete at end", "abc", {K(VK_END), K(VK_DELETE)}, "abc", 3, 3},
        {"ctrl+left twice", "one two three", {K(VK_END), K(VK_LEFT, kCtrl), K(VK_LEFT, kCtrl)}, "one two three", 4, 4},
        {"ctrl+right", "one two three", {K(VK_HOME), K(VK_RIGHT, kCtrl)}, "one two three", 4, 4},
        {"ctrl+shift+right", "one two", {K(VK_HOME), K(VK_RIGHT, kCtrl | kShift)}, "one two", 0, 4},
        {"ctrl+a then type", "old", {K('A', kCtrl), T("new")}, "new", 3, 3},
        {"ctrl+a then delete", "old", {K('A', kCtrl), K(VK_DELETE)}, "", 0, 0},
        {"multibyte backspace", "", {T("a\xC3\xA9\xE2\x82\xAC"), K(VK_BACK)}, "a\xC3\xA9", 2, 2},
        {"control characters ignored", "", {T("a\tb\x01" "c")}, "abc", 3, 3},
    };
    for (const auto& c : cases) {
        HWND e = Make("EDIT", c.initial.c_str(), ES_LEFT | ES_AUTOHSCROLL, 10, 10, 120, 20, 300,
                      WS_EX_CLIENTEDGE);
        // The scripted keys name no window, so the field must have the focus before they are
        // played.
        SetFocus(e);
        Play(c.keys);
        EXPECT_EQ(GetWindowTextString(e), c.text) << c.name;
        EXPECT_EQ(Sel(e), std::make_pair(c.selStart, c.selEnd)) << c.name;
        DestroyWindow(e);
    }
}

// One field and one clipboard serve the whole test, so each step starts from what the previous one
// left and cannot be moved on its own.
TEST_F(EditTest, ClipboardKeysAndMessages) {
    using test::kCtrl;
    using test::kShift;
    HWND e = Make("EDIT", "alpha beta", ES_AUTOHSCROLL, 10, 10, 120, 20, 301);
    SetFocus(e);
    // The end is exclusive: 6 to 10 in "alpha beta" is "beta".
    SendMessage(e, EM_SETSEL, 6, 10);
    test::KeyPress('C', kCtrl);
    EXPECT_EQ(GetClipboardText(), "beta");
    // Home drops the selection and puts the caret at 0, so the paste inserts in front instead of
    // replacing "beta".
    test::KeyPress(VK_HOME);
    test::KeyPress('V', kCtrl);
    EXPECT_EQ(GetWindowTextString(e), "betaalpha beta");
    SendMessage(e, EM_SETSEL, 0, 4);
    test::KeyPress('X', kCtrl);
    EXPECT_EQ(GetWindowTextString(e), "alpha beta");
    EXPECT_EQ(GetClipboardText(), "beta");
    // Cutting "alpha" leaves " beta" with the caret at 0, which is why the Shift+Insert below
    // restores the full text.
    SendMessage(e, EM_SETSEL, 0, 5);
    test::KeyPress(VK_DELETE, kShift);  // Shift+Delete cuts
    EXPECT_EQ(GetClipboardText(), "alpha");
    test::KeyPress(VK_INSERT, kShift);  // Shift+Insert pastes
    EXPECT_EQ(GetWindowTextString(e), "alpha beta");

    SendMessage(e, EM_SETSEL, 0, -1);
    SendMessage(e, WM_CLEAR, 0, 0);
    EXPECT_EQ(GetWindowTextString(e), "");
    SetClipboardText("one\r\ntwo\n");  // a single line keeps no breaks
    SendMessage(e, WM_PASTE, 0, 0);
    EXPECT_EQ(GetWindowTextString(e), "onetwo");
    // Positions 3 to 6 of "onetwo" are "two". The cut leaves "one" with an empty selection, which
    // the WM_COPY check depends on.
    SendMessage(e, EM_SETSEL, 3, 6);
    SendMessage(e, WM_CUT, 0, 0);
    EXPECT_EQ(GetClipboardText(), "two");
    SendMessage(e, WM_COPY, 0, 0);  // nothing selected: the clipboard stays
    EXPECT_EQ(GetClipboardText(), "two");

    // Read-only text can be copied but not changed.
    SendMessage(e, EM_SETREADONLY, TRUE, 0);
    // With all of "one" selected, an edit that got through would replace or remove it, so the
    // unchanged text covers the keys, the typing and the paste alike.
    SendMessage(e, EM_SETSEL, 0, -1);
    test::KeyPress('X', kCtrl);
    test::TypeText("zz");
    test::KeyPress(VK_BACK);
    test::KeyPress(VK_DELETE);
    SendMessage(e, WM_PASTE, 0, 0);
    EXPECT_EQ(GetWindowTextString(e), "one");
    // Ctrl+X does not even copy here: "one" was selected, but the clipboard still holds "two" from
    // the earlier cut.
    EXPECT_EQ(GetClipboardText(), "two");
    test::KeyPress('C', kCtrl);
    EXPECT_EQ(GetClipboardText(), "one");
}

// A paste that brings nothing changes nothing: the selected text stays, and
// the parent hears of no change.
TEST_F(EditTest, APasteThatBringsNothingKeepsTheSelection) {
    struct Case {
        const char* name;
        std::function<void()> clipboard;
    } cases[] = {
        {"unreadable", [] { test::SetClipboardUnreadable(); }},
        {"empty", [] { SetClipboardText(""); }},
        {"line breaks only", [] { SetClipboardText("\r\n\n"); }},
    };
    HWND e = Make("EDIT", "alpha beta", ES_AUTOHSCROLL, 10, 10, 120, 20, 316);
    SetFocus(e);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.clipboard();
        SendMessage(e, EM_SETSEL, 6, 10);
        // Drops what was recorded before, such as the EN_SETFOCUS from taking the focus, so the
        // empty list below speaks for the three pastes only.
        record_.commands.clear();
        test::KeyPress('V', test::kCtrl);
        test::KeyPress(VK_INSERT, test::kShift);
        SendMessage(e, WM_PASTE, 0, 0);
        EXPECT_EQ(GetWindowTextString(e), "alpha beta");
        EXPECT_EQ(Sel(e), std::make_pair(DWORD{6}, DWORD{10}));
        EXPECT_TRUE(record_.CommandCodes(316).empty());
    }
    SetClipboardText("gamma");  // readable again
    // The selection 6 to 10 has survived the last case, so "gamma" replaces "beta".
    test::KeyPress('V', test::kCtrl);
    EXPECT_EQ(GetWindowTextString(e), "alpha gamma");
}

// Ctrl+Z (and Alt+Backspace, EM_UNDO) takes back the last typing run, cut
// or paste; the next one puts it back.
TEST_F(EditTest, UndoKeysAndMessages) {
    using test::kCtrl;
    HWND e = Make("EDIT", "alpha", ES_AUTOHSCROLL, 10, 10, 120, 20, 314);
    SetFocus(e);
    EXPECT_EQ(SendMessage(e, EM_CANUNDO, 0, 0), FALSE);
    test::KeyPress(VK_END);
    // The five characters count as one typing run, so a single Ctrl+Z takes them all back.
    test::TypeText(" beta");
    EXPECT_EQ(SendMessage(e, EM_CANUNDO, 0, 0), TRUE);
    test::KeyPress('Z', kCtrl);
    EXPECT_EQ(GetWindowTextString(e), "alpha");
    // Undo is one step deep and swaps back and forth: a second Ctrl+Z restores " beta" instead of
    // going further back.
    test::KeyPress('Z', kCtrl);
    EXPECT_EQ(GetWindowTextString(e), "alpha beta");
    EXPECT_EQ(Sel(e), std::make_pair(DWORD{5}, DWORD{10}));  // what came back is selected

    // The range takes in the space, so the clipboard gets "alpha ", which the paste further down
    // appends to "alpha beta".
    SendMessage(e, EM_SETSEL, 0, 6);
    test::KeyPress('X', kCtrl);
    EXPECT_EQ(GetWindowTextString(e), "beta");
    test::KeyPress('Z', kCtrl);
    EXPECT_EQ(GetWindowTextString(e), "alpha beta");
    EXPECT_EQ(Sel(e), std::make_pair(DWORD{0}, DWORD{6}));

    SendMessage(e, EM_SETSEL, 10, 10);
    test::KeyPress('V', kCtrl);
    EXPECT_EQ(GetWindowTextString(e), "alpha betaalpha ");
    // Cleared so that the list holds only what the undo sends: EN_UPDATE first, then EN_CHANGE.
    record_.commands.clear();
    EXPECT_EQ(SendMessage(e, EM_UNDO, 0, 0), TRUE);
    EXPECT_EQ(GetWindowTextString(e), "alpha beta");
    EXPECT_EQ(record_.CommandCodes(314), (std::vector<UINT>{EN_UPDATE, EN_CHANGE}));
    test::KeyDown(VK_MENU);
    test::KeyPress(VK_BACK);  // Alt+Backspace redoes the paste
    test::KeyUp(VK_MENU);
    EXPECT_EQ(GetWindowTextString(e), "alpha betaalpha ");

    // New text, or a replacement that cannot be undone, leaves nothing to undo.
    SetWindowText(e, "new");
    EXPECT_EQ(SendMessage(e, EM_CANUNDO, 0, 0), FALSE);
    test::KeyPress('Z', kCtrl);
    EXPECT_EQ(GetWindowTextString(e), "new");
    SendMessage(e, EM_SETSEL, 3, 3);
    test::TypeText("er");
    // FALSE marks the replacement as not undoable, and it also discards the undo step of the "er"
    // typed just before.
    SendMessage(e, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>("!"));
    EXPECT_EQ(SendMessage(e, EM_CANUNDO, 0, 0), FALSE);
    // TRUE makes this one undoable: the text becomes "newer!?" and WM_UNDO removes only the "?".
    SendMessage(e, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>("?"));
    SendMessage(e, WM_UNDO, 0, 0);
    EXPECT_EQ(GetWindowTextString(e), "newer!");

    // A read-only field keeps its text.
    test::TypeText("x");
    // The "x" just typed could be undone, so it is the read-only state that makes Ctrl+Z do
    // nothing.
    SendMessage(e, EM_SETREADONLY, TRUE, 0);
    test::KeyPress('Z', kCtrl);
    EXPECT_EQ(GetWindowTextString(e), "newer!x");
}

// The caret blinks at the classic rate while the field has the focus, shows
// at once whenever it moves, and its timer stops with the focus.
TEST_F(EditTest, CaretBlinksOnlyWhileFocused) {
    record_.answer = Answer::None;  // white background: the caret is the only ink
    HWND other = Make("BUTTON", "x", BS_PUSHBUTTON, 200, 10, 40, 20, 399);
    HWND e = Make("EDIT", "", ES_AUTOHSCROLL, 10, 10, 100, 20, 315);
    // Pumps first so that pending painting is done, then takes any column that is not white as the
    // caret; this works only while the field is empty.
    auto caretShown = [&] {
        test::PumpUntilIdle();
        return !InkColumns(e, 0xFFFFFF).empty();
    };
    EXPECT_FALSE(caretShown());
    SetFocus(e);
    EXPECT_TRUE(caretShown());
    test::MessageLog log;
    // The caret changes every 530 ms, so 529 must still show it and one more millisecond must hide
    // it.
    test::AdvanceTime(529);
    EXPECT_TRUE(caretShown());
    test::AdvanceTime(1);
    EXPECT_FALSE(caretShown());
    test::AdvanceTime(530);
    EXPECT_TRUE(caretShown());
    test::AdvanceTime(530);
    EXPECT_FALSE(caretShown());
    // The log was started after the focus was set, and 529 + 1 + 530 + 530 = 1590 ms makes exactly
    // three ticks.
    EXPECT_EQ(log.Count(e, WM_TIMER), 3);
    test::KeyPress(VK_END);  // a caret move shows it again and restarts the cycle
    EXPECT_TRUE(caretShown());
    test::AdvanceTime(529);
    EXPECT_TRUE(caretShown());

    SetFocus(other);
    // Cleared after the focus has gone, so the count covers just the ten seconds that follow, in
    // which a timer still running would have fired 18 times.
    log.Clear();
    test::AdvanceTime(10000);
    EXPECT_FALSE(caretShown());
    EXPECT_EQ(log.Count(e, WM_TIMER), 0);
}

TEST_F(EditTest, NotificationsAndSelectionMessages) {
    HWND other = Make("BUTTON", "x", BS_PUSHBUTTON, 200, 10, 40, 20, 399);
    HWND e = Make("EDIT", "", ES_AUTOHSCROLL, 10, 10, 120, 20, 302);
    SetFocus(e);
    test::TypeText("ab");
    SendMessage(e, EM_SETSEL, 1, 1);
    SendMessage(e, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>("XY"));
    SetWindowText(e, "new");
    SetFocus(other);
    std::vector<UINT> codes;
    for (UINT code : record_.CommandCodes(302))
        if (code != EN_UPDATE) codes.push_back(code);
    // The four changes are "a", "b", the replacement with "XY" and SetWindowText. Typing reports
    // each character by itself, although undo treats a run as one.
    EXPECT_EQ(codes, (std::vector<UINT>{EN_SETFOCUS, EN_CHANGE, EN_CHANGE, EN_CHANGE, EN_CHANGE,
                                        EN_KILLFOCUS}));
    SendMessage(e, EM_SETSEL, 0, -1);
    EXPECT_EQ(Sel(e), std::make_pair(DWORD{0}, DWORD{3}));
    // With null pointers the answer comes in the return value alone, start in the low word and end
    // in the high word.
    EXPECT_EQ(SendMessage(e, EM_GETSEL, 0, 0), MAKELPARAM(0, 3));
    SendMessage(e, EM_SETSEL, static_cast<WPARAM>(-1), 0);  // drop the selection
    EXPECT_EQ(Sel(e), std::make_pair(DWORD{3}, DWORD{3}));
    // An exact match, so the field must also not claim Tab or all keys, which a dialog needs for
    // itself.
    EXPECT_EQ(SendMessage(e, WM_GETDLGCODE, 0, 0),
              static_cast<LRESULT>(DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS));
}

TEST_F(EditTest, MouseSelectsWithCaptureAndDoubleClickSelectsAWord) {
    HWND e = Make("EDIT", "one two three", ES_AUTOHSCROLL, 10, 10, 200, 20, 303);
    test::MouseDown(e, 1, 10);
    EXPECT_EQ(GetFocus(), e);
    EXPECT_EQ(GetCapture(), e);
    // The field is 200 wide, so x = 400 reaches it only because of the capture; the selection then
    // runs to the end of the 13 characters.
    test::MouseMove(e, 400, 10);  // dragged past the right edge
    test::MouseUp(e, 400, 10);
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(Sel(e), std::make_pair(DWORD{0}, DWORD{13}));
    // Shift+click extends from the anchor.
    test::Click(e, 1, 10);
    // The plain click before this sets the anchor at 0. x = 199 lies beyond the text, so the hit
    // becomes its end, 13.
    test::Click(e, 199, 10, test::Button::Left, test::kShift);
    EXPECT_EQ(Sel(e), std::make_pair(DWORD{0}, DWORD{13}));

    // Held past the edge of a scrolled field, the drag keeps scrolling with
    // time and stops when the button is released.
    HWND narrow = Make("EDIT", "0123456789012345678901234567890123456789", ES_AUTOHSCROLL, 10, 40,
                       40, 16, 313);
    test::MouseDown(narrow, 2, 8);
    test::MouseMove(narrow, 60, 8);
    // The field shows only part of its 40 characters. The first move must select some but not all
    // of them, or there would be nothing left for the timed scrolling to add.
    const DWORD reached = Sel(narrow).second;
    EXPECT_GT(reached, 0u);
    EXPECT_LT(reached, 40u);
    // No mouse message is sent here, so only the passing of time can make the selection grow.
    test::AdvanceTime(500);
    test::PumpUntilIdle();
    const DWORD later = Sel(narrow).second;
    EXPECT_GT(later, reached);
    test::MouseUp(narrow, 60, 8);
    // The same wait as before, now with the button up, must leave the end where it was.
    test::AdvanceTime(500);
    test::PumpUntilIdle();
    EXPECT_EQ(Sel(narrow).second, later);
    EXPECT_EQ(Sel(narrow).first, 0u);

    // Moves the caret to the end first, so the 0 to 3 below must come from the double click. The
    // word is "one" without the space after it.
    test::Click(e, 199, 10);
    test::DoubleClick(e, 1, 10);
    EXPECT_EQ(Sel(e), std::make_pair(DWORD{0}, DWORD{3}));
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(EditTest, ColourRequestPerStateAndTheBrushFillsTheClient) {
    struct Case {
        DWORD style;
        bool enabled;
        Answer answer;
        // Only an enabled, writable field asks with WM_CTLCOLOREDIT; a disabled or read-only one
        // asks as a static.
        UINT request;
        std::uint32_t background;
    } cases[] = {
        {0, true, Answer::Brush, WM_CTLCOLOREDIT, Px(kAnswerBrush)},
        {0, false, Answer::Brush, WM_CTLCOLORSTATIC, Px(kAnswerBrush)},
        {ES_READONLY, true, Answer::Brush, WM_CTLCOLORSTATIC, Px(kAnswerBrush)},
        {0, true, Answer::None, WM_CTLCOLOREDIT, 0xFFFFFF},
        {0, false, Answer::Hollow, WM_CTLCOLORSTATIC, Px(kParentErase)},
    };
    for (const auto& c : cases) {
        record_.answer = c.answer;
        HWND e = Make("EDIT", "Text", c.style | (c.enabled ? 0 : WS_DISABLED), 10, 10, 100, 20, 304);
        ASSERT_FALSE(record_.colourRequests.empty());
        EXPECT_EQ(record_.colourRequests.back().message, c.request) << c.style << c.enabled;
        // The requests pile up over the cases, so back() is the newest, and the sender ties it to
        // this field.
        EXPECT_EQ(record_.colourRequests.back().from, e);
        // x = 95 of 100 is well to the right of "Text", so the pixel shows background and not a
        // letter.
        EXPECT_EQ(At(e, 95, 10), c.background) << c.style << c.enabled;
        // The parent's text colour has to appear on an enabled field that got the brush, while a
        // disabled field draws in grey whatever the answer was.
        bool answerText = false, grey = false;
        for (std::uint32_t px : test::ClientPixels(e).pixels) {
            answerText |= px == Px(kAnswerText);
            grey |= px == 0x808080;
        }
        if (c.answer == Answer::Brush && c.enabled) {
            EXPECT_TRUE(answerText) << c.style;
        }
        if (!c.enabled) {
            EXPECT_TRUE(grey);
        }
        DestroyWindow(e);
        // Lets the parent repaint the freed area. The next field takes the same place, and the
        // Hollow case expects the parent's erase colour there, not leftovers of the field before.
        test::PumpUntilIdle();
    }
}

TEST_F(EditTest, NewTextOnAHollowAnswerIsDrawnOnTheParentsBackground) {
    // A hollow brush paints nothing, so the field cannot wipe out "8888" by itself. Unless the
    // parent's background is drawn again, the old digits stay around the new "1".
    record_.answer = Answer::Hollow;
    HWND changed = Make("EDIT", "8888", WS_DISABLED, 10, 10, 60, 20, 311);
    SetWindowText(changed, "1");
    test::PumpUntilIdle();
    HWND fresh = Make("EDIT", "1", WS_DISABLED, 10, 40, 60, 20, 312);
    // The second field never held other text, and its size and style are the same, so one leftover
    // pixel makes the two differ.
    EXPECT_EQ(test::ClientPixels(changed).pixels, test::ClientPixels(fresh).pixels);
}

TEST_F(EditTest, SelectionShowsOnlyWithTheFocusAndTheCaretIsDrawn) {
    record_.answer = Answer::None;
    HWND other = Make("BUTTON", "x", BS_PUSHBUTTON, 200, 10, 40, 20, 399);
    HWND e = Make("EDIT", "", ES_AUTOHSCROLL, 10, 10, 100, 20, 305);
    auto count = [&](std::uint32_t colour) {
        int n = 0;
        for (std::uint32_t px : test::ClientPixels(e).pixels) n += px == colour;
        return n;
    };
    SetFocus(e);
    test::PumpUntilIdle();
    EXPECT_GT(count(0x000000), 5);  // the caret on an empty field
    SetWindowText(e, "Selected");
    SendMessage(e, EM_SETSEL, 0, -1);
    test::PumpUntilIdle();
    EXPECT_GT(count(0x000080), 20);
    // Only the selected characters are highlighted, wherever they are.
    SetWindowText(e, "WWWWWWWW");
    // Eight equal letters make both halves equally wide, so their highlight counts should be
    // close. A quarter of the count is allowed as a difference, and selecting all eight should
    // give about the sum.
    SendMessage(e, EM_SETSEL, 0, 4);
    test::PumpUntilIdle();
    const int front = count(0x000080);
    SendMessage(e, EM_SETSEL, 4, 8);
    test::PumpUntilIdle();
    const int back = count(0x000080);
    EXPECT_NEAR(front, back, front / 4);
    SendMessage(e, EM_SETSEL, 0, 8);
    test::PumpUntilIdle();
    EXPECT_NEAR(count(0x000080), front + back, front / 4);
    SetFocus(other);
    test::PumpUntilIdle();
    EXPECT_EQ(count(0x000080), 0);
    EXPECT_EQ(Sel(e), std::make_pair(DWORD{0}, DWORD{8}));  // kept, only not shown
}

TEST_F(EditTest, AlignmentAndHorizontalScrolling) {
    record_.answer = Answer::None;  // white background
    HWND left = Make("EDIT", "12", ES_LEFT | ES_AUTOHSCROLL, 10, 10, 60, 16, 306);
    HWND right = Make("EDIT", "12", ES_RIGHT | ES_AUTOHSCROLL, 10, 40, 60, 16, 307);
    auto ink = [&](HWND h) { return InkColumns(h, 0xFFFFFF); };
    ASSERT_FALSE(ink(left).empty());
    ASSERT_FALSE(ink(right).empty());
    EXPECT_LE(ink(left).front(), 3);
    EXPECT_LT(ink(left).back(), 30);
    // Column 55 or later of 60 is the right edge, while the left-aligned twin has to end before
    // the middle.
    EXPECT_GE(ink(right).back(), 55);  // right-aligned text sits at the right edge
    EXPECT_GT(ink(right).front(), 30);

    // Text longer than the field: the caret end stays in view.
    HWND narrow = Make("EDIT", "", ES_LEFT | ES_AUTOHSCROLL, 10, 70, 40, 16, 308);
    SetFocus(narrow);
    test::TypeText("0123456789012345678901234567890123456789");
    EXPECT_EQ(GetWindowTextLength(narrow), 40);
    const test::Pixmap atEnd = test::ClientPixels(narrow);
    test::KeyPress(VK_HOME);
    const test::Pixmap atHome = test::ClientPixels(narrow);
    // Different pixels at End and Home show that the view scrolled; End must then bring back
    // exactly the first picture.
    EXPECT_NE(atEnd.pixels, atHome.pixels);
    test::KeyPress(VK_END);
    EXPECT_EQ(test::ClientPixels(narrow).pixels, atEnd.pixels);
    // A right-aligned field with too much text scrolls the same way.
    SetFocus(right);
    test::KeyPress(VK_END);
    test::TypeText("3456789012345678901234567890");
    // The field now holds 30 characters, too many for 60 pixels. At the end the text fills up to
    // the right edge, and Home brings its start to the left edge despite ES_RIGHT.
    EXPECT_GE(ink(right).back(), 55);
    test::KeyPress(VK_HOME);
    EXPECT_LE(ink(right).front(), 3);

    // Without ES_AUTOHSCROLL the text stops where the field ends.
    HWND fixed = Make("EDIT", "", ES_LEFT, 10, 100, 40, 16, 309);
    SetFocus(fixed);
    test::TypeText("0123456789012345678901234567890123456789");
    const int kept = GetWindowTextLength(fixed);
    // Typing has to stop somewhere between: a few digits fit into 40 pixels, but not all 40.
    EXPECT_GT(kept, 2);
    EXPECT_LT(kept, 40);
}

TEST_F(EditTest, BrokenAndHugeTextStaysValidAndBounded) {
    HWND e = Make("EDIT", "", ES_AUTOHSCROLL, 10, 10, 100, 20, 310);
    // 0xFF is never valid in UTF-8, and 0xC3 needs a continuation byte that "b" is not, so each
    // becomes its own U+FFFD and the "b" stays. The literal is split because "b" would otherwise
    // be read as part of the hex escape.
    SetWindowText(e, "a\xFF\xC3" "b");
    EXPECT_EQ(GetWindowTextString(e), "a\xEF\xBF\xBD\xEF\xBF\xBD" "b");

    std::string huge(3 * 1024 * 1024, 'x');
    // Each of these lead bytes is followed by "x", so it is broken and grows from one byte to
    // three when replaced. The limit therefore has to hold for the repaired text.
    for (std::size_t i = 0; i < huge.size(); i += 97) huge[i] = static_cast<char>(0xC3);
    SetClipboardText(huge);
    SetFocus(e);
    SendMessage(e, EM_SETSEL, 0, -1);
    test::KeyPress('V', test::kCtrl);
    const std::string pasted = GetWindowTextString(e);
    EXPECT_LE(pasted.size(), 32767u);
    // The lower bound shows that the paste was cut to fit and not refused as a whole.
    EXPECT_GT(pasted.size(), 32000u);
    EXPECT_EQ(Sel(e).second, Sel(e).first);
    // The length counts bytes, unlike the selection, which counts characters.
    EXPECT_EQ(static_cast<std::size_t>(GetWindowTextLength(e)), pasted.size());
    test::TypeText("y");  // full: nothing more goes in
    EXPECT_EQ(GetWindowTextString(e), pasted);

    // A small buffer gets whole characters only.
    SetWindowText(e, "\xE2\x82\xAC\xE2\x82\xAC");
    char buffer[5] = {};
    // The text is two characters of three bytes. Five bytes less the terminator leave room for
    // four, and the fourth would split the second character, so only three are copied.
    EXPECT_EQ(GetWindowText(e, buffer, 5), 3);
    EXPECT_STREQ(buffer, "\xE2\x82\xAC");

    SendMessage(e, EM_LIMITTEXT, 4, 0);
    // The limit stays in force when the text is replaced, so from empty only the first four of the
    // six letters go in.
    SetWindowText(e, "");
    test::TypeText("abcdef");
    EXPECT_EQ(GetWindowTextString(e), "abcd");
}

}  // namespace
}  // namespace stdctl_test
