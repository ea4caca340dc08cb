#include "platform/host/x_desktop.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <errno.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <memory>
#include <vector>

namespace host::x11 {

// Interned once, when the display is taken.
struct Atoms {
    enum Name {
        NetWmState,
        NetWmStateFullscreen,
        NetWmStateMaximizedVert,
        NetWmStateMaximizedHorz,
        NetWmStateModal,
        NetWmWindowType,
        NetWmWindowTypeDialog,
        NetWmMoveResize,
        NetSupported,
        NetSupportingWmCheck,
        MotifWmHints,
        Count
    };
    Atom of[Count] = {};
    Atom operator[](Name n) const { return of[n]; }
};

namespace {

// In the order of Atoms::Name.
constexpr const char* kAtomNames[] = {
    "_NET_WM_STATE",
    "_NET_WM_STATE_FULLSCREEN",
    "_NET_WM_STATE_MAXIMIZED_VERT",
    "_NET_WM_STATE_MAXIMIZED_HORZ",
    "_NET_WM_STATE_MODAL",
    "_NET_WM_WINDOW_TYPE",
    "_NET_WM_WINDOW_TYPE_DIALOG",
    "_NET_WM_MOVERESIZE",
    "_NET_SUPPORTED",
    "_NET_SUPPORTING_WM_CHECK",
    "_MOTIF_WM_HINTS",
};
static_assert(std::size(kAtomNames) == Atoms::Count);

// A _NET_WM_STATE request to the window manager (EWMH): 0 removes, 1 adds.
void SendState(Display* d, const Atoms& atoms, Window w, long action, Atom first, Atom second) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = atoms[Atoms::NetWmState];
    e.xclient.format = 32;
    e.xclient.data.l[0] = action;
    e.xclient.data.l[1] = static_cast<long>(first);
    e.xclient.data.l[2] = static_cast<long>(second);
    e.xclient.data.l[3] = 1;  // a normal application
    XSendEvent(d, DefaultRootWindow(d), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
}

bool HasSizeState(const XPropertyEvent& e, const Atoms& atoms) {
    Display* d = e.display;
    const Atom netState = atoms[Atoms::NetWmState];
    if (e.atom != netState || e.state != PropertyNewValue) return false;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(d, e.window, netState, 0, 64, False, XA_ATOM, &type, &format, &count, &after, &data) !=
            Success ||
        !data)
        return false;
    const Atom sized[] = {atoms[Atoms::NetWmStateFullscreen], atoms[Atoms::NetWmStateMaximizedVert],
                          atoms[Atoms::NetWmStateMaximizedHorz]};
    const auto* listed = reinterpret_cast<const Atom*>(data);
    const bool found = format == 32 && std::any_of(listed, listed + count, [&](Atom a) {
                           return std::find(std::begin(sized), std::end(sized), a) != std::end(sized);
                       });
    XFree(data);
    return found;
}

// Every window the host made; a few dozen in a long session. Never freed:
// the last X errors come while SDL closes the display, from the exit handlers.
std::vector<XId>& Ours() {
    static auto* ours = new std::vector<XId>;
    return *ours;
}

// Set while a request names a window of another client that may be gone
// (a window manager's check window): its BadWindow is an answer, not a fault.
bool g_askingAfterOthers = false;

int OnProtocolError(Display* d, XErrorEvent* e) {
    const bool windowGone = e->error_code == BadWindow || e->error_code == BadDrawable;
    if (windowGone && g_askingAfterOthers) return 0;
    if (windowGone && std::find(Ours().begin(), Ours().end(), e->resourceid) != Ours().end()) return 0;
    char text[128] = {};
    XGetErrorText(d, e->error_code, text, sizeof text);
    std::fprintf(stderr, "%s: X error ignored: %s (request %d)\n", program_invocation_short_name, text,
                 e->request_code);
    return 0;
}

// Xlib's default ends the process through exit(), whose handlers would tear
// windows down on the dead connection (and wait there for ever).
int OnLostDisplay(Display* d) {
    std::fprintf(stderr, "%s: lost the connection to the display %s\n", program_invocation_short_name,
                 DisplayString(d));
    std::fflush(stderr);
    _exit(1);
}

// The first window named by a WINDOW property; 0 when it is missing or the
// window holding it is gone.
Window WindowProperty(Display* d, Window w, Atom property) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    g_askingAfterOthers = true;
    const int rc = XGetWindowProperty(d, w, property, 0, 1, False, XA_WINDOW, &type, &format, &count, &after, &data);
    g_askingAfterOthers = false;
    Window r = 0;
    if (rc == Success && data && format == 32 && count == 1) r = *reinterpret_cast<const Window*>(data);
    if (data) XFree(data);
    return r;
}

// The pointer came onto the root window itself at a place where, by the
// windows' geometry, a window of the root lies. An X server shows the
// pointer on the root only where no window is; XWayland does so when the
// pointer left every X window for a surface of the compositor's, keeping its
// last position on the window it left.
bool AwayFromEveryWindow(const XCrossingEvent& e) {
    if (e.window != e.root || e.detail != NotifyInferior || e.mode != NotifyNormal) return false;
    Window child = 0;
    int x = 0, y = 0;
    g_askingAfterOthers = true;  // the window there may go while we ask
    const bool found = XTranslateCoordinates(e.display, e.root, e.root, e.x_root, e.y_root, &x, &y, &child);
    g_askingAfterOthers = false;
    return found && child != 0;
}

bool RootSupports(Display* d, const Atoms& atoms, Atom wanted) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(d, DefaultRootWindow(d), atoms[Atoms::NetSupported], 0, 1024, False, XA_ATOM, &type,
                           &format, &count, &after, &data) != Success ||
        !data)
        return false;
    const auto* listed = reinterpret_cast<const Atom*>(data);
    const bool found = format == 32 && std::find(listed, listed + count, wanted) != listed + count;
    XFree(data);
    return found;
}

}  // namespace

Desktop::Desktop() = default;
Desktop::~Desktop() = default;

void Desktop::InstallErrorHandlers() {
    XSetErrorHandler(OnProtocolError);
    XSetIOErrorHandler(OnLostDisplay);
}

void Desktop::Attach() {
    if (m_display) return;
    SDL_Window* probe = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_HIDDEN | SDL_WINDOW_BORDERLESS);
    if (!probe) return;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(probe, &info) && info.subsystem == SDL_SYSWM_X11) {
        m_display = info.info.x11.display;
        m_atoms = std::make_unique<Atoms>();
        XInternAtoms(m_display, const_cast<char**>(kAtomNames), Atoms::Count, False, m_atoms->of);
    }
    SDL_DestroyWindow(probe);
}

std::string Desktop::Resources() const {
    const char* text = m_display ? XResourceManagerString(m_display) : nullptr;
    return text ? text : "";
}

int Desktop::ConnectionFd() const { return m_display ? ConnectionNumber(m_display) : -1; }

XId Desktop::Track(SDL_Window* w) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!m_display || !w || !SDL_GetWindowWMInfo(w, &info) || info.subsystem != SDL_SYSWM_X11) return 0;
    const XId window = info.info.x11.window;
    Ours().push_back(window);
    return window;
}

bool Desktop::WindowManagerMoves() {
    if (!m_display) return true;
    // A manager that has gone may leave its properties on the root window;
    // its check window names itself only while it lives (EWMH).
    const Atom check = (*m_atoms)[Atoms::NetSupportingWmCheck];
    const Window manager = WindowProperty(m_display, DefaultRootWindow(m_display), check);
    if (!manager || WindowProperty(m_display, manager, check) != manager) return false;
    return RootSupports(m_display, *m_atoms, (*m_atoms)[Atoms::NetWmMoveResize]);
}

void Desktop::WatchScreenSize() {
    if (!m_display) return;
    // Added to what this connection already asks of the root window: SDL
    // selects events there too, and a plain XSelectInput would replace them.
    const Window root = DefaultRootWindow(m_display);
    XWindowAttributes a;
    if (!XGetWindowAttributes(m_display, root, &a)) return;
    XSelectInput(m_display, root, a.your_event_mask | StructureNotifyMask);
    XFlush(m_display);
}

void Desktop::MarkDialog(XId w, bool modal) {
    if (!m_display || !w) return;
    const Atoms& atoms = *m_atoms;
    const Atom dialog = atoms[Atoms::NetWmWindowTypeDialog];
    XChangeProperty(m_display, w, atoms[Atoms::NetWmWindowType], XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&dialog), 1);
    if (modal) {
        // Beside the states SDL set (skip task bar and pager); read at map time.
        const Atom state = atoms[Atoms::NetWmStateModal];
        XChangeProperty(m_display, w, atoms[Atoms::NetWmState], XA_ATOM, 32, PropModeAppend,
                        reinterpret_cast<const unsigned char*>(&state), 1);
    }
    XFlush(m_display);
}

void Desktop::OfferFixedSize(XId w, bool minimize) {
    if (!m_display || !w) return;
    constexpr unsigned long kFunctions = 1, kDecorations = 2;  // which fields are set
    constexpr unsigned long kMove = 4, kMinimize = 8, kClose = 32;
    const unsigned long hints[5] = {kFunctions | kDecorations, kMove | kClose | (minimize ? kMinimize : 0), 0, 0, 0};
    const Atom motif = (*m_atoms)[Atoms::MotifWmHints];
    XChangeProperty(m_display, w, motif, motif, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(hints),
                    5);
    XFlush(m_display);
}

bool Desktop::GrabPointer() {
    if (!m_display) return false;
    // Crossings too: the pointer arriving on the root window itself is how
    // XWayland tells that it left for a surface of the compositor's.
    const int rc = XGrabPointer(m_display, DefaultRootWindow(m_display), False,
                                ButtonPressMask | ButtonReleaseMask | PointerMotionMask | EnterWindowMask |
                                    LeaveWindowMask,
                                GrabModeAsync, GrabModeAsync, None, None, CurrentTime);
    XFlush(m_display);
    return rc == GrabSuccess;
}

void Desktop::UngrabPointer() {
    if (!m_display) return;
    XUngrabPointer(m_display, CurrentTime);
    XFlush(m_display);
}

void Desktop::CancelMove(XId w) {
    if (!m_display || !w) return;
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = (*m_atoms)[Atoms::NetWmMoveResize];
    e.xclient.format = 32;
    e.xclient.data.l[2] = 11;  // _NET_WM_MOVERESIZE_CANCEL
    e.xclient.data.l[3] = 1;   // the left button
    e.xclient.data.l[4] = 1;   // asked by an application
    XSendEvent(m_display, DefaultRootWindow(m_display), False, SubstructureRedirectMask | SubstructureNotifyMask,
               &e);
    XFlush(m_display);
}

bool Desktop::DropSizeStates(XId w) {
    if (!m_display || !w) return false;
    const Atoms& atoms = *m_atoms;
    SendState(m_display, atoms, w, 0, atoms[Atoms::NetWmStateFullscreen], 0);
    SendState(m_display, atoms, w, 0, atoms[Atoms::NetWmStateMaximizedVert], atoms[Atoms::NetWmStateMaximizedHorz]);
    XFlush(m_display);
    return true;
}

ClipboardRead Desktop::ReadClipboard(std::size_t maxBytes, const std::function<void()>& whileWaiting) {
    if (!m_display) return {std::nullopt, ClipboardEnd::NoDisplay};
    if (!m_clipboard) m_clipboard = std::make_unique<XClipboard>();
    return m_clipboard->Read(maxBytes, whileWaiting);
}

std::optional<std::string> Desktop::RootText(const char* property) {
    if (!m_display) return std::nullopt;
    std::string text;
    // Only if it exists: asking must not make the atom.
    const Atom name = XInternAtom(m_display, property, True);
    if (name == None) return text;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(m_display, RootWindow(m_display, 0), name, 0, 1024, False, XA_STRING, &type, &format,
                           &count, &after, &data) == Success &&
        data) {
        if (type == XA_STRING && format == 8) text.assign(reinterpret_cast<const char*>(data), count);
        XFree(data);
    }
    return text;
}

Native Desktop::Read(const SDL_Event& e) const {
    Native r;
    const SDL_SysWMmsg* m = e.type == SDL_SYSWMEVENT ? e.syswm.msg : nullptr;
    if (!m || m->subsystem != SDL_SYSWM_X11) return r;
    const XEvent& x = m->msg.x11.event;
    switch (x.type) {
    case ButtonPress:
    case ButtonRelease:
        if (x.xbutton.window != x.xbutton.root) {
            r.located = true;
            r.rootX = x.xbutton.x_root;
            r.rootY = x.xbutton.y_root;
            // SDL reports those on its windows, but not a release that ends
            // no press of its own (the press that started a caption move).
            if (x.type == ButtonRelease) {
                r.kind = Native::Kind::Released;
                r.window = x.xbutton.window;
                r.button = static_cast<int>(x.xbutton.button);
            }
            break;
        }
        r.kind = Native::Kind::Grabbed;
        r.rootX = x.xbutton.x_root;
        r.rootY = x.xbutton.y_root;
        r.button = static_cast<int>(x.xbutton.button);
        r.press = x.type == ButtonPress;
        r.release = !r.press;
        break;
    case MotionNotify:
        r.rootX = x.xmotion.x_root;
        r.rootY = x.xmotion.y_root;
        if (x.xmotion.window == x.xmotion.root) {
            r.kind = Native::Kind::Grabbed;
            break;
        }
        r.kind = Native::Kind::Motion;
        r.located = true;
        r.button = (x.xmotion.state & Button1Mask) ? 1 : 0;
        break;
    case EnterNotify:
        if (AwayFromEveryWindow(x.xcrossing)) {
            r.kind = Native::Kind::PointerAway;
        } else if (x.xcrossing.window != x.xcrossing.root) {
            r.located = true;
            r.rootX = x.xcrossing.x_root;
            r.rootY = x.xcrossing.y_root;
        }
        break;
    case LeaveNotify:
        if (x.xcrossing.window == x.xcrossing.root && x.xcrossing.detail == NotifyInferior &&
            x.xcrossing.mode == NotifyNormal)
            r.kind = Native::Kind::PointerBack;
        break;
    case ConfigureNotify:
        if (x.xconfigure.window != DefaultRootWindow(x.xconfigure.display)) break;
        r.kind = Native::Kind::ScreenResized;
        r.width = x.xconfigure.width;
        r.height = x.xconfigure.height;
        break;
    case KeyPress:
    case KeyRelease: {
        r.kind = Native::Kind::Key;
        r.press = x.type == KeyPress;
        r.release = !r.press;
        r.keycode = x.xkey.keycode;
        r.state = x.xkey.state;
        r.time = static_cast<unsigned>(x.xkey.time);
        XKeyEvent copy = x.xkey;
        char buf[16];
        KeySym sym = NoSymbol;
        const int n = XLookupString(&copy, buf, sizeof buf, &sym, nullptr);
        r.keysym = static_cast<unsigned>(sym);
        if (n > 0) r.text.assign(buf, static_cast<std::size_t>(n));
        break;
    }
    case DestroyNotify:
        r.kind = Native::Kind::Destroyed;
        r.window = x.xdestroywindow.window;
        break;
    case PropertyNotify:
        if (m_atoms && HasSizeState(x.xproperty, *m_atoms)) {
            r.kind = Native::Kind::SizeState;
            r.window = x.xproperty.window;
        }
        break;
    default: break;
    }
    return r;
}

}  // namespace host::x11
