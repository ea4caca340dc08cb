// The edit control's text model: UTF-8 repair, limits, caret and words.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/types/utf8.h"
#include "platform/window/stdctl/edit_text.h"

using stdctl::EditText;

namespace {

// Every sequence decodes to itself: no stray bytes left.
bool ValidUtf8(const std::string& s) {
    for (std::size_t i = 0; i < s.size();) {
        char32_t cp = 0;
        const std::size_t n = utf8::Decode(s, i, &cp);
        if (cp == utf8::kReplacement && s.compare(i, 3, "\xEF\xBF\xBD") != 0) return false;
        i += n;
    }
    return true;
}

EditText With(const std::string& text, std::size_t anchor, std::size_t caret) {
    EditText t;
    t.SetText(text);
    t.Select(anchor, caret);
    return t;
}

}  // namespace

TEST(EditTextClean, RepairsInvalidUtf8AndDropsControls) {
    struct Case {
        std::string in, out;
    } cases[] = {
        {"plain", "plain"},
        {"a\r\nb\tc", "abc"},                           // one line: breaks and tabs go
        {"\xC3\xA9t\xC3\xA9", "\xC3\xA9t\xC3\xA9"},     // valid two-byte characters stay
        {"a\xFF" "b", "a\xEF\xBF\xBD" "b"},             // stray byte
        {"\xC3", "\xEF\xBF\xBD"},                       // truncated sequence at the end
        {"\xE2\x82" "x", "\xEF\xBF\xBD" "x"},           // truncated in the middle: one U+FFFD
        {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},       // overlong
        {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // surrogate
        {"\xF4\x90\x80\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // above U+10FFFF
        {"\xC2\x85" "x", "x"},                          // C1 control
        {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},       // four-byte character
    };
    for (const auto& c : cases) {
        const std::string got = EditText::Clean(c.in);
        EXPECT_EQ(got, c.out) << c.in;
    }
}

TEST(EditText, TypingDeletingAndMovingTheCaret) {
    EditText t;
    t.SetText("h\xC3\xA9llo");  // 5 characters, 6 bytes
    EXPECT_EQ(t.Length(), 5u);
    EXPECT_EQ(t.Caret(), 0u);
    t.MoveTo(2, false);
    EXPECT_TRUE(t.ReplaceSelection("XY"));
    EXPECT_EQ(t.Text(), "h\xC3\xA9XYllo");
    EXPECT_EQ(t.Caret(), 4u);
    EXPECT_TRUE(t.DeleteBackward());  // removes Y
    EXPECT_TRUE(t.DeleteBackward());  // removes X
    EXPECT_TRUE(t.DeleteBackward());  // removes the two-byte é whole
    EXPECT_EQ(t.Text(), "hllo");
    EXPECT_TRUE(t.DeleteForward());
    EXPECT_EQ(t.Text(), "hlo");
    t.MoveTo(3, false);
    EXPECT_FALSE(t.DeleteForward());  // at the end
    t.MoveTo(0, false);
    EXPECT_FALSE(t.DeleteBackward());  // at the start
    EXPECT_FALSE(t.ReplaceSelection(""));
}

TEST(EditText, SelectionIsReplacedAndDeletedWhole) {
    EditText t = With("one two three", 4, 7);  // "two"
    EXPECT_EQ(t.SelectedText(), "two");
    EXPECT_TRUE(t.DeleteBackward());
    EXPECT_EQ(t.Text(), "one  three");
    t = With("one two three", 7, 4);  // same selection, caret at its start
    EXPECT_EQ(t.SelStart(), 4u);
    EXPECT_EQ(t.SelEnd(), 7u);
    EXPECT_TRUE(t.ReplaceSelection("2"));
    EXPECT_EQ(t.Text(), "one 2 three");
    EXPECT_EQ(t.Caret(), 5u);
    EXPECT_FALSE(t.HasSelection());
    t.MoveTo(0, false);
    t.MoveTo(3, true);  // Shift+moves extend from the anchor
    EXPECT_EQ(t.SelectedText(), "one");
    t.Select(99, 0);  // clamped to the text
    EXPECT_EQ(t.Anchor(), t.Length());
}

TEST(EditText, LimitCutsInsertionsAtCharacterBoundaries) {
    EditText t;
    t.SetLimit(5);
    t.SetText("abc");
    t.MoveTo(3, false);
    EXPECT_TRUE(t.ReplaceSelection("\xC3\xA9\xC3\xA9"));  // room for one two-byte é only
    EXPECT_EQ(t.Text(), "abc\xC3\xA9");
    EXPECT_FALSE(t.ReplaceSelection("z"));  // full
    t.Select(0, 1);
    EXPECT_TRUE(t.ReplaceSelection("xyz"));  // the selection frees one byte
    EXPECT_EQ(t.Text(), "xbc\xC3\xA9");
    t.SetLimit(0);  // 0 means the ceiling
    EXPECT_EQ(t.Limit(), EditText::kMaxBytes);
}

TEST(EditText, HugeTextIsCappedAndStaysValid) {
    std::string huge;
    for (int i = 0; i < 200000; ++i) huge += (i % 7 == 0) ? "\xE2\x82" : "\xE2\x82\xAC\n";
    EditText t;
    t.SetText(huge);
    EXPECT_LE(t.Text().size(), EditText::kMaxBytes);
    EXPECT_GT(t.Text().size(), EditText::kMaxBytes - 4);
    EXPECT_TRUE(ValidUtf8(t.Text()));
    EXPECT_EQ(t.Text().find('\n'), std::string::npos);

    EditText p;
    p.SetText("ab");
    p.MoveTo(1, false);
    EXPECT_TRUE(p.ReplaceSelection(huge));
    EXPECT_LE(p.Text().size(), EditText::kMaxBytes);
    EXPECT_TRUE(ValidUtf8(p.Text()));
    EXPECT_EQ(p.Text().back(), 'b');  // the text after the caret survives
}

TEST(EditText, WordNavigationAndWordAt) {
    const EditText t = With("foo bar, baz", 0, 0);
    // Ctrl+Right from each position; Ctrl+Left back.
    struct Case {
        std::size_t from, next, prev;
    } cases[] = {
        {0, 4, 0}, {1, 4, 0}, {3, 4, 0}, {4, 7, 0}, {5, 7, 4}, {7, 9, 4}, {8, 9, 7}, {9, 12, 7}, {12, 12, 9},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(t.NextWordStart(c.from), c.next) << c.from;
        EXPECT_EQ(t.PrevWordStart(c.from), c.prev) << c.from;
    }
    EXPECT_EQ(t.WordAt(5), (std::pair<std::size_t, std::size_t>{4, 7}));  // "bar"
    EXPECT_EQ(t.WordAt(3), (std::pair<std::size_t, std::size_t>{3, 4}));  // the space
    EXPECT_EQ(t.WordAt(12), (std::pair<std::size_t, std::size_t>{9, 12}));  // at the end: last word
    EXPECT_EQ(With("", 0, 0).WordAt(0), (std::pair<std::size_t, std::size_t>{0, 0}));
}

namespace {

// Plays a little script on the model: "t:abc" types, "b" is Backspace, "d"
// Delete, "m:3" moves the caret, "s:1,4" selects, "p:XY" pastes and "x"
// cuts (changes of their own, not typing).
void Script(EditText& t, const std::vector<std::string>& steps) {
    for (const std::string& step : steps) {
        const std::string arg = step.size() > 2 ? step.substr(2) : "";
        switch (step[0]) {
            case 't':
                for (char c : arg) t.ReplaceSelection(std::string(1, c), EditText::Change::Typing);
                break;
            case 'b': t.DeleteBackward(); break;
            case 'd': t.DeleteForward(); break;
            case 'm': t.MoveTo(std::stoul(arg), false); break;
            case 's': t.Select(std::stoul(arg), std::stoul(arg.substr(arg.find(',') + 1))); break;
            case 'p': t.ReplaceSelection(arg); break;
            case 'x': t.ReplaceSelection({}); break;
        }
    }
}

}  // namespace

// Undo takes back the last typing run or change and selects what it put
// back; a second undo redoes it.
TEST(EditText, UndoTakesBackTheLastChangeAndASecondUndoRedoesIt) {
    struct Case {
        const char* name;
        std::string initial;
        std::vector<std::string> steps;
        std::string undone;
        std::size_t selStart, selEnd;  // after the undo
        std::string redone;
    } cases[] = {
        {"a typing run", "xy", {"m:2", "t:abc"}, "xy", 2, 2, "xyabc"},
        {"only the run after a caret move", "", {"t:ab", "m:0", "t:cd"}, "ab", 0, 0, "cdab"},
        {"typing over a selection", "hello", {"s:1,4", "t:ipp"}, "hello", 1, 4, "hippo"},
        {"backspace inside the run", "", {"t:abc", "b", "b", "t:x"}, "", 0, 0, "ax"},
        {"backspace past the run's start", "abc", {"m:3", "b", "b"}, "abc", 1, 3, "a"},
        {"delete at the run's end", "abcd", {"m:1", "t:X", "d", "d"}, "abcd", 1, 3, "aXd"},
        {"a cut", "abcdef", {"s:2,4", "x"}, "abcdef", 2, 4, "abef"},
        {"a paste stands alone", "ab", {"m:1", "t:1", "p:XY"}, "a1b", 2, 2, "a1XYb"},
        {"typing after a paste", "", {"p:XY", "t:z"}, "XY", 2, 2, "XYz"},
        {"multibyte characters", "\xC3\xA9", {"m:1", "t:a", "p:\xE2\x82\xAC"}, "\xC3\xA9" "a", 2, 2,
         "\xC3\xA9" "a\xE2\x82\xAC"},
    };
    for (const auto& c : cases) {
        EditText t;
        t.SetText(c.initial);
        Script(t, c.steps);
        const std::string before = t.Text();
        ASSERT_TRUE(t.CanUndo()) << c.name;
        EXPECT_TRUE(t.Undo()) << c.name;
        EXPECT_EQ(t.Text(), c.undone) << c.name;
        EXPECT_EQ(t.SelStart(), c.selStart) << c.name;
        EXPECT_EQ(t.SelEnd(), c.selEnd) << c.name;
        EXPECT_TRUE(t.Undo()) << c.name;
        EXPECT_EQ(t.Text(), c.redone) << c.name;
        EXPECT_EQ(t.Text(), before) << c.name;
    }
}

TEST(EditText, NothingToUndoAfterNewTextOrNoChange) {
    EditText t;
    EXPECT_FALSE(t.CanUndo());
    EXPECT_FALSE(t.Undo());
    t.ReplaceSelection("abc");
    EXPECT_TRUE(t.CanUndo());
    t.SetText("fresh");  // new text: what came before is gone
    EXPECT_FALSE(t.Undo());
    EXPECT_EQ(t.Text(), "fresh");
    t.MoveTo(5, false);
    t.ReplaceSelection("x", EditText::Change::Typing);
    t.DeleteBackward();  // the run took back its own text: nothing left to undo
    EXPECT_FALSE(t.CanUndo());
    t.EmptyUndo();
    EXPECT_FALSE(t.Undo());
    EXPECT_EQ(t.Text(), "fresh");
}
