// Reading the X clipboard's text through a connection of our own. SDL 2.26
// reads only texts that the owner hands over in one piece; a larger one is
// sent in increments (INCR), which SDL does not follow: it waits a second,
// returns nothing and then takes the clipboard over with an empty text.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

namespace host {

// The CLIPBOARD selection as UTF-8, at most `maxBytes` of it (cut anywhere:
// the caller repairs the last character). An increment transfer is followed
// to its end even past `maxBytes`, without fetching the rest, so the owner is
// never left waiting. Empty when there is no X display, no owner, no text,
// or the owner does not answer within a second (the transfer as a whole
// gets a few seconds). `whileWaiting` runs every few milliseconds meanwhile:
// it must let the program's own windows answer, should one of them be the owner.
std::optional<std::string> ReadXClipboardText(std::size_t maxBytes, const std::function<void()>& whileWaiting);

}  // namespace host
