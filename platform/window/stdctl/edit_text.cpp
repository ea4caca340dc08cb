/*
 * Edits a line of UTF-8 text by code-point index while storing it as bytes. Insertions and
 * deletions go through ReplaceSelection, which cleans and cuts the new text, hands the change to
 * Record, splices m_text and calls Reindex to rebuild the index-to-byte table. Undo swaps the
 * recorded bytes back in and leaves the inverse in the record. Code that alters m_text must call
 * Reindex before using an index again.
 */
#include "platform/window/stdctl/edit_text.h"

#include <algorithm>

#include "platform/types/utf8.h"

namespace stdctl {

namespace {

// The largest size <= max at which valid UTF-8 `s` can be cut.
std::size_t CodePointFloor(const std::string& s, std::size_t max) {
    // Past this test s[max] exists. The loop then backs over continuation bytes: for 61 C3 A9 and
    // max 2, s[2] is A9, so the cut moves to 1.
    if (s.size() <= max) return s.size();
    while (max > 0 && (static_cast<unsigned char>(s[max]) & 0xC0) == 0x80) --max;
    return max;
}

}  // namespace

std::string EditText::Clean(std::string_view in, std::size_t maxBytes) {
    std::string out;
    // The loop still appends at exactly maxBytes, so the result can pass it by one code point, at
    // most 4 bytes.
    out.reserve(std::min(in.size(), std::min(maxBytes, kMaxBytes) + 4));
    for (std::size_t i = 0; i < in.size() && out.size() <= maxBytes;) {
        char32_t cp = 0;
        const std::size_t n = utf8::Decode(in, i, &cp);
        if (cp == utf8::kReplacement) {
            utf8::Append(out, cp);
        } else if (!utf8::IsControl(cp)) {
            out.append(in.substr(i, n));
        }
        i += n;
    }
    return out;
}

std::size_t EditText::IndexOfByte(std::size_t offset) const {
    // The first entry is 0, so the result is never begin() and the subtraction can't wrap. With
    // offsets {0, 1, 3}, byte 2 yields index 1.
    const auto it = std::upper_bound(m_offsets.begin(), m_offsets.end(), offset);
    return static_cast<std::size_t>(it - m_offsets.begin()) - 1;
}

std::string EditText::SelectedText() const {
    const std::size_t a = m_offsets[SelStart()], b = m_offsets[SelEnd()];
    return m_text.substr(a, b - a);
}

void EditText::SetLimit(std::size_t bytes) {
    m_limit = (bytes == 0 || bytes > kMaxBytes) ? kMaxBytes : bytes;
}

void EditText::SetText(std::string_view text) {
    m_text = Clean(text, kMaxBytes);
    m_text.resize(CodePointFloor(m_text, kMaxBytes));
    Reindex();
    m_anchor = m_caret = 0;
    EmptyUndo();
}

void EditText::Select(std::size_t anchor, std::size_t caret) {
    m_anchor = std::min(anchor, Length());
    m_caret = std::min(caret, Length());
    m_typingRun = false;
}

void EditText::MoveTo(std::size_t index, bool extend) {
    m_caret = std::min(index, Length());
    if (!extend) m_anchor = m_caret;
    m_typingRun = false;
}

bool EditText::ReplaceSelection(std::string_view text, Change change) {
    const std::size_t start = SelStart();
    const std::size_t a = m_offsets[start], b = m_offsets[SelEnd()];
    const std::size_t kept = m_text.size() - (b - a);
    // SetText ignores m_limit, so kept may exceed it; the test stops the unsigned subtraction from
    // wrapping. With limit 10, 8 bytes of text and 3 of them selected, kept and room are both 5.
    const std::size_t room = kept < m_limit ? m_limit - kept : 0;
    std::string insert = Clean(text, room);
    insert.resize(CodePointFloor(insert, room));
    if (a == b && insert.empty()) return false;
    // Record takes the removed bytes from the old text, so it precedes the splice; IndexOfByte
    // needs the new offsets, so it follows Reindex.
    Record(a, m_text.substr(a, b - a), insert.size(), change);
    m_text.replace(a, b - a, insert);
    Reindex();
    m_caret = m_anchor = IndexOfByte(a + insert.size());
    return true;
}

bool EditText::DeleteBackward() {
    if (!HasSelection()) {
        if (m_caret == 0) return false;
        // Sets m_anchor directly because Select and MoveTo would clear m_typingRun and end the
        // undo run.
        m_anchor = m_caret - 1;
    }
    return ReplaceSelection({}, Change::Typing);
}

bool EditText::DeleteForward() {
    if (!HasSelection()) {
        if (m_caret == Length()) return false;
        m_anchor = m_caret + 1;
    }
    return ReplaceSelection({}, Change::Typing);
}

// A typing run grows its record while each key lands on the run's edge:
// more text at its end, Backspace over its own text and then past its
// start, Delete at its end. Anything else starts a new record.
void EditText::Record(std::size_t at, std::string removed, std::size_t inserted, Change change) {
    UndoRecord& u = m_undo;
    const std::size_t end = u.at + u.inserted;
    if (change == Change::Typing && m_typingRun) {
        if (removed.empty() && at == end) {
            u.inserted += inserted;
            return;
        }
        // After "abc" is typed at byte 5, the run ends at 8. Backspace removes one byte at 7, 7 +
        // 1 matches that end, and inserted drops from 3 to 2.
        if (inserted == 0 && at + removed.size() == end && u.inserted >= removed.size()) {
            u.inserted -= removed.size();
            return;
        }
        // With none of the run's own text left, Backspace takes older text, which belongs in front
        // of what was removed before.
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
    u = UndoRecord{at, inserted, std::move(removed)};
    m_typingRun = change == Change::Typing;
}

bool EditText::CanUndo() const { return m_undo.inserted > 0 || !m_undo.removed.empty(); }

bool EditText::Undo() {
    if (!CanUndo()) return false;
    UndoRecord& u = m_undo;
    // Copied before the replace destroys it. Undoing {2, 2, "Q"} on "abXYc" gives "abQc" and
    // leaves {2, 1, "XY"}.
    std::string taken = m_text.substr(u.at, u.inserted);
    m_text.replace(u.at, u.inserted, u.removed);
    Reindex();
    m_anchor = IndexOfByte(u.at);
    m_caret = IndexOfByte(u.at + u.removed.size());
    u.inserted = u.removed.size();
    u.removed = std::move(taken);
    m_typingRun = false;
    return true;
}

void EditText::EmptyUndo() {
    m_undo = UndoRecord{};
    m_typingRun = false;
}

// Needs index < Length(): the last offset is the text's end, not a character.
EditText::CharClass EditText::ClassAt(std::size_t index) const {
    char32_t cp = 0;
    utf8::Decode(m_text, m_offsets[index], &cp);
    if (cp == U' ' || cp == 0xA0 || cp == 0x3000 || (cp >= 0x2000 && cp <= 0x200A))
        return CharClass::Space;
    if (cp >= 0x80 || cp == U'_' || (cp >= U'0' && cp <= U'9') || (cp >= U'a' && cp <= U'z') ||
        (cp >= U'A' && cp <= U'Z'))
        return CharClass::Word;
    return CharClass::Punct;
}

std::size_t EditText::NextWordStart(std::size_t i) const {
    const std::size_t n = Length();
    if (i >= n) return n;
    // In "foo, bar", 0 leads to 3, since the comma has another class, and 3 leads to 5.
    const CharClass c = ClassAt(i);
    if (c != CharClass::Space)
        while (i < n && ClassAt(i) == c) ++i;
    while (i < n && ClassAt(i) == CharClass::Space) ++i;
    return i;
}

std::size_t EditText::PrevWordStart(std::size_t i) const {
    i = std::min(i, Length());
    while (i > 0 && ClassAt(i - 1) == CharClass::Space) --i;
    if (i == 0) return 0;
    const CharClass c = ClassAt(i - 1);
    while (i > 0 && ClassAt(i - 1) == c) --i;
    return i;
}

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

void EditText::Reindex() {
    m_offsets.clear();
    for (std::size_t i = 0; i < m_text.size();) {
        m_offsets.push_back(static_cast<std::uint32_t>(i));
        char32_t cp = 0;
        i += utf8::Decode(m_text, i, &cp);
    }
    // Length() is the entry count less one, so this closing entry must be in place before the
    // clamps below.
    m_offsets.push_back(static_cast<std::uint32_t>(m_text.size()));
    m_anchor = std::min(m_anchor, Length());
    m_caret = std::min(m_caret, Length());
}

}  // namespace stdctl
