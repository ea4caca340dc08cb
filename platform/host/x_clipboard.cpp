// Kept apart from the SDL host: Xlib's header defines macros (None, Bool,
// Status...) that clash with ordinary names.
#include "platform/host/x_clipboard.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>

#include <algorithm>
#include <chrono>

namespace host {
namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kAnswerTimeout = std::chrono::milliseconds(1000);
constexpr auto kTransferTimeout = std::chrono::milliseconds(4000);
constexpr int kSliceMs = 10;

// A display connection and a hidden window of our own that receives the text.
class Receiver {
public:
    Receiver() : dpy_(XOpenDisplay(nullptr)) {
        if (!dpy_) return;
        win_ = XCreateSimpleWindow(dpy_, DefaultRootWindow(dpy_), 0, 0, 1, 1, 0, 0, 0);
        XSelectInput(dpy_, win_, PropertyChangeMask);
        clipboard_ = XInternAtom(dpy_, "CLIPBOARD", False);
        utf8_ = XInternAtom(dpy_, "UTF8_STRING", False);
        incr_ = XInternAtom(dpy_, "INCR", False);
        property_ = XInternAtom(dpy_, "QUORVANE_CLIPBOARD", False);
    }
    ~Receiver() {
        if (!dpy_) return;
        // An owner still sending increments sees the window go and gives up.
        XDestroyWindow(dpy_, win_);
        XCloseDisplay(dpy_);
    }
    Receiver(const Receiver&) = delete;
    Receiver& operator=(const Receiver&) = delete;

    ClipboardRead Read(std::size_t maxBytes, const std::function<void()>& whileWaiting);

private:
    struct Chunk {
        Atom type = 0;
        std::size_t size = 0;  // the property's whole size in bytes
    };

    // Waits for the next event on our window that `wanted` accepts.
    template <class Wanted>
    bool WaitFor(XEvent* ev, Clock::time_point deadline, const std::function<void()>& whileWaiting,
                 Wanted wanted);
    // Appends up to `room` bytes of the property to `out`, then deletes it.
    Chunk Take(std::string& out, std::size_t room);
    ClipboardRead ReadIncrements(std::size_t maxBytes, const std::function<void()>& whileWaiting);

    Display* dpy_;
    Window win_ = 0;
    Atom clipboard_ = 0, utf8_ = 0, incr_ = 0, property_ = 0;
};

template <class Wanted>
bool Receiver::WaitFor(XEvent* ev, Clock::time_point deadline, const std::function<void()>& whileWaiting,
                       Wanted wanted) {
    for (;;) {
        while (XPending(dpy_)) {
            XNextEvent(dpy_, ev);
            if (ev->xany.window == win_ && wanted(*ev)) return true;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) return false;
        if (whileWaiting) whileWaiting();
        pollfd fd{ConnectionNumber(dpy_), POLLIN, 0};
        poll(&fd, 1, static_cast<int>(std::min<long long>(left.count(), kSliceMs)));
    }
}

Receiver::Chunk Receiver::Take(std::string& out, std::size_t room) {
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    const long words = static_cast<long>(std::min<std::size_t>((room + 3) / 4, 0x3FFFFFFF));
    Chunk chunk;
    if (XGetWindowProperty(dpy_, win_, property_, 0, words, False, AnyPropertyType, &type, &format, &items,
                           &after, &data) == Success) {
        const std::size_t got = format == 8 ? items : 0;
        chunk.type = type;
        chunk.size = got + after;
        if (type == utf8_) out.append(reinterpret_cast<const char*>(data), std::min(got, room));
    }
    if (data) XFree(data);
    XDeleteProperty(dpy_, win_, property_);
    XFlush(dpy_);
    return chunk;
}

// The owner sends the text in pieces, each once we have deleted the last;
// an empty piece ends it. Pieces past `maxBytes` are deleted unread.
ClipboardRead Receiver::ReadIncrements(std::size_t maxBytes, const std::function<void()>& whileWaiting) {
    std::string text;
    const auto deadline = Clock::now() + kTransferTimeout;
    for (;;) {
        XEvent ev;
        const bool piece = WaitFor(&ev, deadline, whileWaiting, [this](const XEvent& e) {
            return e.type == PropertyNotify && e.xproperty.atom == property_ &&
                   e.xproperty.state == PropertyNewValue;
        });
        // An owner that stops half-way leaves a text cut short, which is no
        // text at all unless we had all we wanted already.
        if (!piece) {
            if (text.size() < maxBytes) return {std::nullopt, ClipboardEnd::TimeLimit};
            return {text, ClipboardEnd::TimeLimit};
        }
        const Chunk chunk = Take(text, maxBytes - text.size());
        if (chunk.size == 0) return {text, ClipboardEnd::Answer};
    }
}

ClipboardRead Receiver::Read(std::size_t maxBytes, const std::function<void()>& whileWaiting) {
    if (!dpy_) return {std::nullopt, ClipboardEnd::NoDisplay};
    // Our own windows may have just taken the clipboard: let them say so first.
    if (whileWaiting) whileWaiting();
    if (XGetSelectionOwner(dpy_, clipboard_) == None) return {std::nullopt, ClipboardEnd::NoOwner};
    XConvertSelection(dpy_, clipboard_, utf8_, property_, win_, CurrentTime);
    XFlush(dpy_);
    XEvent ev;
    const bool answered = WaitFor(&ev, Clock::now() + kAnswerTimeout, whileWaiting, [](const XEvent& e) {
        return e.type == SelectionNotify;
    });
    if (!answered) return {std::nullopt, ClipboardEnd::TimeLimit};
    if (ev.xselection.property == None) return {std::nullopt, ClipboardEnd::Refusal};
    std::string text;
    const Chunk first = Take(text, maxBytes);
    if (first.type == incr_) return ReadIncrements(maxBytes, whileWaiting);
    if (first.type != utf8_) return {std::nullopt, ClipboardEnd::Refusal};
    return {text, ClipboardEnd::Answer};
}

}  // namespace

ClipboardRead ReadXClipboard(std::size_t maxBytes, const std::function<void()>& whileWaiting) {
    Receiver receiver;
    return receiver.Read(maxBytes, whileWaiting);
}

std::optional<std::string> ReadXClipboardText(std::size_t maxBytes, const std::function<void()>& whileWaiting) {
    return ReadXClipboard(maxBytes, whileWaiting).text;
}

}  // namespace host
