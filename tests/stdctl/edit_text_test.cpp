// The edit control's text model: UTF-8 repair, limits, caret and words.
#include <gtest/gtest.h>

#include <string>

#include "platform/window/controls/edit_text.h"
#include "platform/window/controls/utf8.h"

using stdctl::EditText;

namespace {

// Every sequence decodes to itself: no stray bytes left.
bool ValidUtf8(const std::string& s) {
    for (std::size_t i = 0; i < s.size();) {
        char32_t cp = 0;
        const std::size_t n = stdctl::utf8::Decode(s, i, &cp);
        if (cp == stdctl::utf8::kReplacement && s.compare(i, 3, "\xEF\xBF\xBD") != 0) return false;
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
