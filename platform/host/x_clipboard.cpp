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

// One read: a hidden window of ours on the clipboard's connection receives the text.
class Receiver {
public:
    Receiver(Display* display, Atom clipboard, Atom utf8, Atom incr, Atom property)
        : m_display(display), m_clipboard(clipboard), m_utf8(utf8), m_incr(incr), m_property(property) {
        m_window = XCreateSimpleWindow(m_display, DefaultRootWindow(m_display), 0, 0, 1, 1, 0, 0, 0);
        XSelectInput(m_display, m_window, PropertyChangeMask);
    }
    ~Receiver() {
        // An owner still sending increments sees the window go and gives up.
        XDestroyWindow(m_display, m_window);
        XFlush(m_display);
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

    Display* m_display;
    Window m_window = 0;
    Atom m_clipboard, m_utf8, m_incr, m_property;
};

template <class Wanted>
bool Receiver::WaitFor(XEvent* ev, Clock::time_point deadline, const std::function<void()>& whileWaiting,
                       Wanted wanted) {
    for (;;) {
        while (XPending(m_display)) {
            XNextEvent(m_display, ev);
            if (ev->xany.window == m_window && wanted(*ev)) return true;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) return false;
        if (whileWaiting) whileWaiting();
        pollfd fd{ConnectionNumber(m_display), POLLIN, 0};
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
    if (XGetWindowProperty(m_display, m_window, m_property, 0, words, False, AnyPropertyType, &type, &format, &items,
                           &after, &data) == Success) {
        const std::size_t got = format == 8 ? items : 0;
        chunk.type = type;
        chunk.size = got + after;
        if (type == m_utf8) out.append(reinterpret_cast<const char*>(data), std::min(got, room));
    }
    if (data) XFree(data);
    XDeleteProperty(m_display, m_window, m_property);
    XFlush(m_display);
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
            return e.type == PropertyNotify && e.xproperty.atom == m_property &&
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
    // Our own windows may have just taken the clipboard: let them say so first.
    if (whileWaiting) whileWaiting();
    if (XGetSelectionOwner(m_display, m_clipboard) == None) return {std::nullopt, ClipboardEnd::NoOwner};
    XConvertSelection(m_display, m_clipboard, m_utf8, m_property, m_window, CurrentTime);
    XFlush(m_display);
    XEvent ev;
    const bool answered = WaitFor(&ev, Clock::now() + kAnswerTimeout, whileWaiting, [](const XEvent& e) {
        return e.type == SelectionNotify;
    });
    if (!answered) return {std::nullopt, ClipboardEnd::TimeLimit};
    if (ev.xselection.property == None) return {std::nullopt, ClipboardEnd::Refusal};
    std::string text;
    const Chunk first = Take(text, maxBytes);
    if (first.type == m_incr) return ReadIncrements(maxBytes, whileWaiting);
    if (first.type != m_utf8) return {std::nullopt, ClipboardEnd::Refusal};
    return {text, ClipboardEnd::Answer};
}

}  // namespace

XClipboard::XClipboard() : m_display(XOpenDisplay(nullptr)) {
    if (!m_display) return;
    const char* names[] = {"CLIPBOARD", "UTF8_STRING", "INCR", "QUORVANE_CLIPBOARD"};
    Atom atoms[4] = {};
    XInternAtoms(m_display, const_cast<char**>(names), 4, False, atoms);
    m_clipboard = atoms[0];
    m_utf8 = atoms[1];
    m_incr = atoms[2];
    m_property = atoms[3];
}

XClipboard::~XClipboard() {
    if (m_display) XCloseDisplay(m_display);
}

ClipboardRead XClipboard::Read(std::size_t maxBytes, const std::function<void()>& whileWaiting) {
    if (!m_display) return {std::nullopt, ClipboardEnd::NoDisplay};
    Receiver receiver(m_display, m_clipboard, m_utf8, m_incr, m_property);
    return receiver.Read(maxBytes, whileWaiting);
}

ClipboardRead ReadXClipboard(std::size_t maxBytes, const std::function<void()>& whileWaiting) {
    return XClipboard().Read(maxBytes, whileWaiting);
}

std::optional<std::string> ReadXClipboardText(std::size_t maxBytes, const std::function<void()>& whileWaiting) {
    return ReadXClipboard(maxBytes, whileWaiting).text;
}

}  // namespace host
