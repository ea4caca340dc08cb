// The text, selection, caret and single-level undo of a single-line edit
// control, without any window or drawing: positions are code-point indices
// (0..Length()), the text is always valid UTF-8 without control characters,
// and its size never passes the limit in bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace stdctl {

class EditText {
public:
    // Hard ceiling for the text, whatever limit is asked for: long pastes
    // and huge WM_SETTEXT strings stay cheap to measure and draw.
    static constexpr std::size_t kMaxBytes = 32767;

    // Repairs ill-formed UTF-8 (U+FFFD) and drops control characters, which
    // is what a single line can hold (pasted line breaks disappear). Stops
    // once the result passes `maxBytes`, so a huge input costs no more than
    // the part that can be kept; the caller cuts the last code point off.
    static std::string Clean(std::string_view in, std::size_t maxBytes = kMaxBytes);

    const std::string& Text() const { return m_text; }
    std::size_t Length() const { return m_offsets.size() - 1; }
    std::size_t ByteOffset(std::size_t index) const { return m_offsets[index]; }
    // Index of the code point that contains byte `offset` (rounded down).
    std::size_t IndexOfByte(std::size_t offset) const;

    std::size_t Caret() const { return m_caret; }
    std::size_t Anchor() const { return m_anchor; }
    std::size_t SelStart() const { return m_caret < m_anchor ? m_caret : m_anchor; }
    std::size_t SelEnd() const { return m_caret < m_anchor ? m_anchor : m_caret; }
    bool HasSelection() const { return m_caret != m_anchor; }
    std::string SelectedText() const;

    std::size_t Limit() const { return m_limit; }
    // 0 or anything above the ceiling means the ceiling.
    void SetLimit(std::size_t bytes);

    // Replaces the whole text (cleaned, cut to the ceiling); caret at 0.
    void SetText(std::string_view text);
    // Selection from `anchor` to `caret`, both clamped to the text.
    void Select(std::size_t anchor, std::size_t caret);
    // Moves the caret; `extend` keeps the anchor (Shift held).
    void MoveTo(std::size_t index, bool extend);

    // How a change joins the undo record: keys typed one after another,
    // with Backspace and Delete among them, undo as one run until the caret
    // is moved; any other change (cut, paste, a replacement) stands alone.
    enum class Change { Typing, Other };

    // Replaces the selection with `text` (cleaned), cutting the insertion at a
    // code-point boundary where the limit leaves no more room. The caret ends
    // after the insertion. True if the text changed.
    bool ReplaceSelection(std::string_view text, Change change = Change::Other);
    // Backspace and Delete, as typing: the selection if there is one, else
    // one code point before or after the caret. True if the text changed.
    bool DeleteBackward();
    bool DeleteForward();

    // Single-level undo: Undo puts back what the last change (or typing run)
    // removed and takes out what it inserted, selecting the restored text;
    // the record then holds the opposite change, so a second Undo redoes.
    // SetText forgets it. Undo is false when there is nothing to undo.
    bool CanUndo() const;
    bool Undo();
    void EmptyUndo();

    // Word navigation as in the classic edit: Ctrl+Right goes to the start of
    // the next word, Ctrl+Left to the start of this or the previous word.
    std::size_t NextWordStart(std::size_t index) const;
    std::size_t PrevWordStart(std::size_t index) const;
    // The run of the same character class (word, spaces or punctuation)
    // around `index`, for a double click.
    std::pair<std::size_t, std::size_t> WordAt(std::size_t index) const;

private:
    enum class CharClass { Space, Word, Punct };
    // What Undo replaces: `inserted` bytes at byte offset `at` go back to `removed`.
    struct UndoRecord {
        std::size_t at = 0;
        std::size_t inserted = 0;
        std::string removed;
    };

    CharClass ClassAt(std::size_t index) const;
    void Reindex();
    void Record(std::size_t at, std::string removed, std::size_t inserted, Change change);

    std::string m_text;
    std::vector<std::uint32_t> m_offsets{0};  // byte offset of every index, plus the end
    std::size_t m_anchor = 0;
    std::size_t m_caret = 0;
    std::size_t m_limit = kMaxBytes;
    UndoRecord m_undo;
    bool m_typingRun = false;  // the next key may extend the undo record
};

}  // namespace stdctl
