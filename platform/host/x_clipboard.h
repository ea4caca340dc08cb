// Reading the X clipboard's text through a connection of our own. SDL 2.26
// reads only texts that the owner hands over in one piece; a larger one is
// sent in increments (INCR), which SDL does not follow: it waits a second,
// returns nothing and then takes the clipboard over with an empty text.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "platform/types/no_copy.h"

struct _XDisplay;  // Xlib's Display

namespace host {

// Why a read of the clipboard ended.
enum class ClipboardEnd {
    Answer,     // the owner handed over its text, to the last increment
    NoDisplay,  // no X display to ask
    NoOwner,    // nobody owns the clipboard
    Refusal,    // the owner has no text to give, or gave something else
    TimeLimit,  // the owner did not answer within a second, or the whole
                // transfer took more than a few seconds
};

struct ClipboardRead {
    std::optional<std::string> text;
    ClipboardEnd end = ClipboardEnd::NoDisplay;
};

// A display connection of our own for reading the clipboard: it needs an
// event stream that SDL does not read. Opened from DISPLAY when made, kept
// for every read after; each read makes a hidden window that receives the
// text and destroys it at its end, so an owner still answering an earlier
// read that gave up finds nobody to send to.
class XClipboard : NoCopy {
public:
    XClipboard();
    ~XClipboard();

    // The CLIPBOARD selection as UTF-8, at most `maxBytes` of it (cut
    // anywhere: the caller repairs the last character). An increment
    // transfer is followed to its end even past `maxBytes`, without fetching
    // the rest, so the owner is never left waiting. No text unless the owner
    // answered, except that a transfer that stops after `maxBytes` keeps
    // what it had. `whileWaiting` runs every few milliseconds meanwhile: it
    // must let the program's own windows answer, should one of them be the
    // owner.
    ClipboardRead Read(std::size_t maxBytes, const std::function<void()>& whileWaiting);

private:
    _XDisplay* m_display;
    unsigned long m_clipboard = 0, m_utf8 = 0, m_incr = 0, m_property = 0;  // atoms
};

// One read through a connection opened for it alone.
ClipboardRead ReadXClipboard(std::size_t maxBytes, const std::function<void()>& whileWaiting);

// Only the text of ReadXClipboard.
std::optional<std::string> ReadXClipboardText(std::size_t maxBytes, const std::function<void()>& whileWaiting);

}  // namespace host
