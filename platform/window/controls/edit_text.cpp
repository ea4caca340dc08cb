/*
 * Keeps the text as valid UTF-8 in one byte string and addresses it by character index, using
 * offsets_ to turn an index into a byte offset. Text from outside goes through Clean and is cut to
 * size before it is stored. Typing, deleting and replacing meet in ReplaceSelection, which first
 * notes the change in the single undo record, then edits the bytes and calls Reindex. Caret and
 * anchor are character indices, while the undo record holds byte positions, so the table must be
 * rebuilt before one is turned into the other.
 */
#include "platform/window/controls/edit_text.h"

#include <algorithm>

#include "platform/types/utf8.h"

namespace stdctl {

namespace {

// The largest size <= max at which valid UTF-8 `s` can be cut.
std::size_t CodePointFloor(const std::string& s, std::size_t max) {
    // s[max] is the first byte cut off, so a continuation byte there means the cut would split a
    // character. For "aé" (61 C3 A9) and max 2, s[2] is A9, so the cut moves back to 1.
    if (s.size() <= max) return s.size();
    while (max > 0 && (static_cast<unsigned char>(s[max]) & 0xC0) == 0x80) --max;
    return max;
}

}  // namespace

// Drops control characters and repairs bad sequences. The result may overrun maxBytes by one
// character, up to four bytes, so callers trim it with CodePointFloor.
std::string EditText::Clean(std::string_view in, std::size_t maxBytes) {
    std::string out;
    out.reserve(std::min(in.size(), std::min(maxBytes, kMaxBytes) + 4));
    for (std::size_t i = 0; i < in.size() && out.size() <= maxBytes;) {
        char32_t cp = 0;
        const std::size_t n = utf8::Decode(in, i, &cp);
        // Decode also reports U+FFFD for ill-formed input, so the character is written afresh
        // instead of copying source bytes that may be invalid.
        if (cp == utf8::kReplacement) {
            utf8::Append(out, cp);
        } else if (!utf8::IsControl(cp)) {
            out.append(in.substr(i, n));
        }
        i += n;
    }
    return out;
}

// Finds the character that starts at or contains the byte. With offsets {0, 1, 3}, byte 2 gives
// index 1 and byte 3 gives 2, the end.
std::size_t EditText::IndexOfByte(std::size_t offset) const {
    const auto it = std::upper_bound(offsets_.begin(), offsets_.end(), offset);
    return static_cast<std::size_t>(it - offsets_.begin()) - 1;
}

std::string EditText::SelectedText() const {
    const std::size_t a = offsets_[SelStart()], b = offsets_[SelEnd()];
    return text_.substr(a, b - a);
}

void EditText::SetLimit(std::size_t bytes) {
    // Zero asks for the largest limit. Text already longer stays as it is; ReplaceSelection then
    // finds no room for more.
    limit_ = (bytes == 0 || bytes > kMaxBytes) ? kMaxBytes : bytes;
}

void EditText::SetText(std::string_view text) {
    text_ = Clean(text, kMaxBytes);
    text_.resize(CodePointFloor(text_, kMaxBytes));
    Reindex();
    anchor_ = caret_ = 0;
    // The old record's byte positions belong to the replaced text.
    EmptyUndo();
}

void EditText::Select(std::size_t anchor, std::size_t caret) {
    anchor_ = std::min(anchor, Length());
    caret_ = std::min(caret, Length());
    // Moving the caret ends the typing run, so the next key starts a new undo record.
    typingRun_ = false;
}

void EditText::MoveTo(std::size_t index, bool extend) {
    caret_ = std::min(index, Length());
    if (!extend) anchor_ = caret_;
    typingRun_ = false;
}

bool EditText::ReplaceSelection(std::string_view text, Change change) {
    const std::size_t start = SelStart();
    const std::size_t a = offsets_[start], b = offsets_[SelEnd()];
    const std::size_t kept = text_.size() - (b - a);
    // Selected bytes count as free. With limit 10, 9 bytes of text and 2 selected, room is 3, and
    // "éé" (4 bytes) is cut to "é".
    const std::size_t room = kept < limit_ ? limit_ - kept : 0;
    std::string insert = Clean(text, room);
    insert.resize(CodePointFloor(insert, room));
    if (a == b && insert.empty()) return false;
    Record(a, text_.substr(a, b - a), insert.size(), change);
    text_.replace(a, b - a, insert);
    Reindex();
    caret_ = anchor_ = IndexOfByte(a + insert.size());
    return true;
}

bool EditText::DeleteBackward() {
    if (!HasSelection()) {
        if (caret_ == 0) return false;
        // Selects the one character before the caret, so that ReplaceSelection does the deleting.
        anchor_ = caret_ - 1;
    }
    return ReplaceSelection({}, Change::Typing);
}

bool EditText::DeleteForward() {
    if (!HasSelection()) {
        if (caret_ == Length()) return false;
        anchor_ = caret_ + 1;
    }
    return ReplaceSelection({}, Change::Typing);
}

// A typing run grows its record while each key lands on the run's edge:
// more text at its end, Backspace over its own text and then past its
// start, Delete at its end. Anything else starts a new record.
void EditText::Record(std::size_t at, std::string removed, std::size_t inserted, Change change) {
    UndoRecord& u = undo_;
    const std::size_t end = u.at + u.inserted;
    if (change == Change::Typing && typingRun_) {
        // After "ab" is typed at byte 5 the record has at 5, inserted 2 and end 7; a further key
        // at 7 only lengthens it.
        if (removed.empty() && at == end) {
            u.inserted += inserted;
            return;
        }
        if (inserted == 0 && at + removed.size() == end && u.inserted >= removed.size()) {
            u.inserted -= removed.size();
            return;
        }
        if (inserted == 0 && at + removed.size() == u.at && u.inserted == 0) {
            u.removed.insert(0, removed);
            u.at = at;
            return;
        }
        if (inserted == 0 && at == end) {
            u.removed += removed;
            return;
        }
    }
    // Overwrites the previous record, so there is one level of undo.
    u = UndoRecord{at, inserted, std::move(removed)};
    typingRun_ = change == Change::Typing;
}

bool EditText::CanUndo() const { return undo_.inserted > 0 || !undo_.removed.empty(); }

// Swaps the record for its inverse, so a second call redoes the change. If "XY" replaced "b",
// undoing restores and selects "b" and leaves inserted 1, removed "XY".
bool EditText::Undo() {
    if (!CanUndo()) return false;
    UndoRecord& u = undo_;
    std::string taken = text_.substr(u.at, u.inserted);
    text_.replace(u.at, u.inserted, u.removed);
    Reindex();
    anchor_ = IndexOfByte(u.at);
    caret_ = IndexOfByte(u.at + u.removed.size());
    // Must come before removed is overwritten with the taken text.
    u.inserted = u.removed.size();
    u.removed = std::move(taken);
    typingRun_ = false;
    return true;
}

void EditText::EmptyUndo() {
    undo_ = UndoRecord{};
    typingRun_ = false;
}

// The index must be below Length(), since there is no character to decode at the end.
EditText::CharClass EditText::ClassAt(std::size_t index) const {
    char32_t cp = 0;
    utf8::Decode(text_, offsets_[index], &cp);
    if (cp == U' ' || cp == 0xA0 || cp == 0x3000 || (cp >= 0x2000 && cp <= 0x200A))
        return CharClass::Space;
    // Everything beyond ASCII counts as a word character, so the wide spaces have to be tested
    // first.
    if (cp >= 0x80 || cp == U'_' || (cp >= U'0' && cp <= U'9') || (cp >= U'a' && cp <= U'z') ||
        (cp >= U'A' && cp <= U'Z'))
        return CharClass::Word;
    return CharClass::Punct;
}

// In "foo, bar" this goes from 0 to 3, the comma, and from 3 to 5, past the comma and the space.
std::size_t EditText::NextWordStart(std::size_t i) const {
    const std::size_t n = Length();
    if (i >= n) return n;
    const CharClass c = ClassAt(i);
    if (c != CharClass::Space)
        while (i < n && ClassAt(i) == c) ++i;
    while (i < n && ClassAt(i) == CharClass::Space) ++i;
    return i;
}

std::size_t EditText::PrevWordStart(std::size_t i) const {
    i = std::min(i, Length());
    while (i > 0 && ClassAt(i - 1) == CharClass::Space) --i;
    // Only spaces lay before the start, and i - 1 would wrap around.
    if (i == 0) return 0;
    const CharClass c = ClassAt(i - 1);
    while (i > 0 && ClassAt(i - 1) == c) --i;
    return i;
}

// Returns a half-open range. An index at the end takes the last character, and a run of spaces or
// punctuation counts as a word too.
std::pair<std::size_t, std::size_t> EditText::WordAt(std::size_t index) const {
    const std::size_t n = Length();
    if (n == 0) return {0, 0};
    std::size_t i = std::min(index, n - 1);
    const CharClass c = ClassAt(i);
    std::size_t a = i, b = i + 1;
    while (a > 0 && ClassAt(a - 1) == c) --a;
    while (b < n && ClassAt(b) == c) ++b;
    return {a, b};
}

// Must follow every change to text_. The last entry is the text size, so the end position has an
// offset too, even in empty text.
void EditText::Reindex() {
    offsets_.clear();
    for (std::size_t i = 0; i < text_.size();) {
        offsets_.push_back(static_cast<std::uint32_t>(i));
        char32_t cp = 0;
        i += utf8::Decode(text_, i, &cp);
    }
    offsets_.push_back(static_cast<std::uint32_t>(text_.size()));
    anchor_ = std::min(anchor_, Length());
    caret_ = std::min(caret_, Length());
}

}  // namespace stdctl
