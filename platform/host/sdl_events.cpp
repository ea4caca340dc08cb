// The SDL host's events: SDL's and the X server's native ones translated
// into the layer's (96-DPI screen positions, virtual keys), with the work
// done on the way: a menu's pointer grab kept, a size the window manager
// imposes given back, the focus moving among our own windows kept quiet.
#include "platform/host/key_table.h"
#include "platform/host/sdl_host.h"
#include "platform/types/keys.h"

namespace host::sdl {
namespace {

#define QUORVANE_SDL_ROW(vk, sdl, sym) KeyRow<SDL_Keycode>{sdl, vk},
constexpr KeyRow<SDL_Keycode> kSdlKeys[] = {QUORVANE_NAMED_KEYS(QUORVANE_SDL_ROW)};
#undef QUORVANE_SDL_ROW

// Letters, digits and function keys are mapped by their distance from the first of the run, so
// SDLK_c gives 'A' + 2, which is 'C'. The rest go through the table, and 0 means the layer has no
// key for the code.
int VirtualKey(SDL_Keycode k) {
    if (k >= SDLK_a && k <= SDLK_z) return 'A' + (k - SDLK_a);
    if (k >= SDLK_0 && k <= SDLK_9) return '0' + (k - SDLK_0);
    if (k >= SDLK_F1 && k <= SDLK_F12) return VK_F1 + (k - SDLK_F1);
    return NamedVirtualKey(kSdlKeys, k);
}

// Used to mark replayed keys. The GUI keys count here although the key table has no row for them.
bool IsModifier(SDL_Keycode k) {
    return k == SDLK_LSHIFT || k == SDLK_RSHIFT || k == SDLK_LCTRL || k == SDLK_RCTRL || k == SDLK_LALT ||
           k == SDLK_RALT || k == SDLK_LGUI || k == SDLK_RGUI;
}

unsigned Mods() {
    SDL_Keymod m = SDL_GetModState();
    unsigned r = 0;
    if (m & KMOD_SHIFT) r |= kModShift;
    if (m & KMOD_CTRL) r |= kModCtrl;
    if (m & KMOD_ALT) r |= kModAlt;
    return r;
}

unsigned Buttons(Uint32 state) {
    unsigned r = 0;
    if (state & SDL_BUTTON_LMASK) r |= kButtonLeft;
    if (state & SDL_BUTTON_RMASK) r |= kButtonRight;
    if (state & SDL_BUTTON_MMASK) r |= kButtonMiddle;
    return r;
}

}  // namespace

// Events that Translate consumes are skipped until one is worth reporting. Once the queue is
// empty, a pending pointer leave is settled, which can hold this call for up to about 100 ms.
bool SdlHost::PollEvent(Event* ev) {
    SDL_Event e;
    while (SDL_PollEvent(&e))
        if (Translate(e, ev)) return true;
    return SettleAway(ev);
}

// False does not always mean a timeout: one event may have been taken and consumed, so callers
// must be ready to ask again. While a leave is pending the wait goes through PollEvent instead,
// because a long wait here would delay the decision about it.
bool SdlHost::WaitEvent(Event* ev, int timeoutMs) {
    if (m_awaySince) return PollEvent(ev);
    SDL_Event e;
    int got = timeoutMs < 0 ? SDL_WaitEvent(&e) : SDL_WaitEventTimeout(&e, timeoutMs);
    return got && Translate(e, ev);
}

// Looks ahead for a focus gain by one of our windows without removing it, so the gain is still
// translated later. The pump comes first because peeking sees just what is already queued.
bool SdlHost::FocusStaysWithUs() {
    SDL_PumpEvents();
    SDL_Event queued[32];
    const int n = SDL_PeepEvents(queued, 32, SDL_PEEKEVENT, SDL_WINDOWEVENT, SDL_WINDOWEVENT);
    for (int i = 0; i < n; ++i)
        if (queued[i].window.event == SDL_WINDOWEVENT_FOCUS_GAINED && IdOf(queued[i].window.windowID))
            return true;
    return false;
}

// Answers a size report. With scale 2 and a 300 x 200 surface, a report of 800 x 600 sets resized
// and asks for 600 x 400 at the old position, reporting nothing. The later 600 x 400 report clears
// the flag and becomes Exposed, so the contents are shown again. A matching size with no flag set
// is ignored.
bool SdlHost::KeepSize(SurfaceId id, int width, int height, Event* ev) {
    Surface* s = Live(id);
    if (!s) return false;
    if (width != s->width * m_scale || height != s->height * m_scale) {
        s->resized = true;
        if (!m_x11.DropSizeStates(s->xid)) SDL_RestoreWindow(s->window);
        SDL_SetWindowSize(s->window, s->width * m_scale, s->height * m_scale);
        SDL_SetWindowPosition(s->window, s->x * m_scale, s->y * m_scale);
        return false;
    }
    if (!s->resized) return false;
    s->resized = false;
    ev->type = EventType::Exposed;
    return true;
}

// Whether the window's real size differs from the surface's scaled one, which means KeepSize still
// has to restore it.
bool SdlHost::Imposed(SurfaceId id) {
    Surface* s = Live(id);
    if (!s) return false;
    int w = 0, h = 0;
    SDL_GetWindowSize(s->window, &w, &h);
    return w != s->width * m_scale || h != s->height * m_scale;
}

// Pointer events while a menu holds the grab. Positions come from the root window, so no surface
// is named and ev->surface keeps its cleared value. An event that is neither press nor release is
// motion.
bool SdlHost::TranslateGrabbed(const x11::Native& n, Event* ev) {
    if (!m_menuOpen) return false;
    ev->x = Unscale(n.rootX, m_scale);
    ev->y = Unscale(n.rootY, m_scale);
    if (!n.press && !n.release) {
        ev->type = EventType::MouseMove;
        ev->buttons = m_grabbedButtons;
        return true;
    }
    const unsigned bit = n.button == 1   ? kButtonLeft
                         : n.button == 3 ? kButtonRight
                         : n.button == 2 ? kButtonMiddle
                                         : 0;
    if (!bit) return false;  // wheels
    // The held buttons are tracked here from the presses and releases themselves: left down, right
    // down, left up leaves just the right one set.
    m_grabbedButtons = n.press ? m_grabbedButtons | bit : m_grabbedButtons & ~bit;
    ev->type = n.press ? EventType::MouseDown : EventType::MouseUp;
    ev->button = bit == kButtonLeft ? MouseButton::Left : bit == kButtonRight ? MouseButton::Right : MouseButton::Middle;
    ev->buttons = m_grabbedButtons;
    return true;
}

// Handles the X server's own events, most of which only update state for later SDL events. The
// pointer position is stored before the kinds are told apart, so even an event that reports
// nothing refreshes what PressPosition and PointerOnScreen use.
bool SdlHost::TranslateNative(const SDL_Event& e, Event* ev) {
    x11::Native n = m_x11.Read(e);
    if (n.located) m_pointer = POINT{n.rootX, n.rootY};
    if (n.kind == x11::Native::Kind::Key) {
        m_lastKey = std::move(n);
        return false;
    }
    if (n.kind == x11::Native::Kind::Grabbed) return TranslateGrabbed(n, ev);
    // SDL reports no motion while the window moves along with the pointer:
    // its position within the window stays the same.
    if (n.kind == x11::Native::Kind::Motion) {
        if (m_ownMove.id && n.button != 1) m_ownMove = OwnMove{};  // its release went elsewhere
        return m_ownMove.id && TranslateOwnMove(ev);
    }
    if (n.kind == x11::Native::Kind::Released) {
        // m_moving was set by the hit test event of a caption press. A left release reaching us
        // for that same window cancels the move, and whichever button it was, the note is cleared.
        Surface* s = Live(m_moving);
        if (s && s->xid == n.window && n.button == 1) m_x11.CancelMove(s->xid);
        m_moving = 0;
        return false;
    }
    if (n.kind == x11::Native::Kind::PointerAway) {
        // The time doubles as the pending flag, so tick 0 is stored as 1 and tick 500 as 501, at
        // most a millisecond off. A second leave does not restart the wait.
        if (m_menuOpen && !m_awaySince) m_awaySince = SDL_GetTicks() | 1;  // never 0
        return false;
    }
    if (n.kind == x11::Native::Kind::PointerBack) {
        m_awaySince = 0;
        return false;
    }
    if (n.kind == x11::Native::Kind::ScreenResized) {
        if (n.width == m_screen.cx && n.height == m_screen.cy) return false;
        m_screen = SIZE{n.width, n.height};
        ev->type = EventType::ScreenChanged;
        return true;
    }
    if (n.kind == x11::Native::Kind::SizeState) {
        for (auto& [id, s] : m_surfaces)
            if (s->xid == n.window && !s->gone) m_x11.DropSizeStates(s->xid);
        return false;
    }
    if (n.kind != x11::Native::Kind::Destroyed) return false;
    for (auto& [id, s] : m_surfaces) {
        // The gone mark makes a destruction reported once; the entry itself stays in the map.
        if (s->xid != n.window || s->gone) continue;
        s->gone = true;
        // A menu destroyed from outside must also end the menu state, or later events would go on
        // trying to grab the pointer for it.
        if (id == m_menu) {
            m_menu = 0;
            m_menuOpen = false;
        }
        ev->type = EventType::Destroyed;
        ev->surface = id;
        return true;
    }
    return false;
}

// Decides whether a pointer leave was real. A PointerBack translated during the wait zeroes
// m_awaySince and ends the loop with nothing to report. Other reportable events are returned at
// once, with the leave still pending.
bool SdlHost::SettleAway(Event* ev) {
    constexpr Uint32 kPassing = 100;  // ms; the enter comes in the same batch as the leave
    SDL_Event e;
    while (m_awaySince) {
        // A leave stored as 1001 has 60 ms left at tick 1041. The signed cast turns a passed
        // deadline into a negative number instead of a huge one, also when the tick counter wraps.
        const Sint32 left = static_cast<Sint32>(m_awaySince + kPassing - SDL_GetTicks());
        if (left <= 0 || !SDL_WaitEventTimeout(&e, left)) break;
        if (Translate(e, ev)) return true;  // the rest of the wait comes at the next poll
    }
    // The menu may have closed during the wait, and then the leave no longer matters.
    const bool away = m_awaySince && m_menuOpen;
    m_awaySince = 0;
    if (away) ev->type = EventType::PointerAway;
    return away;
}

// Gives real screen pixels, not yet divided by the scale, preferring the position from the last
// native event that had one.
void SdlHost::PointerOnScreen(int* x, int* y) {
    if (!m_pointer) {
        SDL_GetGlobalMouseState(x, y);
        return;
    }
    *x = m_pointer->x;
    *y = m_pointer->y;
}

// Begins a drag that this host carries out itself, for displays where the window manager does not
// move windows. x and y are the layer's screen position, so subtracting the surface's gives the
// window coordinates OnDragArea takes.
void SdlHost::StartOwnMove(SurfaceId id, Uint8 button, int x, int y) {
    Surface* s = Live(id);
    if (!s || button != SDL_BUTTON_LEFT || m_menuOpen || !s->OnDragArea(x - s->x, y - s->y)) return;
    if (m_x11.WindowManagerMoves()) return;
    m_ownMove.id = id;
    PointerOnScreen(&m_ownMove.pointerX, &m_ownMove.pointerY);
    SDL_GetWindowPosition(s->window, &m_ownMove.windowX, &m_ownMove.windowY);
}

// Each position is worked out from the start of the drag, so rounding does not add up. At scale 2,
// a window that began at 200 with the pointer at 250 goes to 220 when the pointer reaches 270, and
// the layer sees 110.
bool SdlHost::TranslateOwnMove(Event* ev) {
    Surface* s = Live(m_ownMove.id);
    if (!s || m_menuOpen) {
        m_ownMove = OwnMove{};
        return false;
    }
    int px = 0, py = 0;
    PointerOnScreen(&px, &py);
    const int x = m_ownMove.windowX + px - m_ownMove.pointerX, y = m_ownMove.windowY + py - m_ownMove.pointerY;
    ev->type = EventType::Moved;
    ev->surface = m_ownMove.id;
    ev->x = Unscale(x, m_scale);
    ev->y = Unscale(y, m_scale);
    // Motion smaller than one layer pixel changes nothing and is not reported.
    if (ev->x == s->x && ev->y == s->y) return false;
    SDL_SetWindowPosition(s->window, ev->x * m_scale, ev->y * m_scale);
    s->x = ev->x;
    s->y = ev->y;
    return true;
}

// Gives 0 for a window that is not ours.
SurfaceId SdlHost::IdOf(Uint32 windowId) {
    auto it = m_byWindow.find(windowId);
    return it == m_byWindow.end() ? 0 : it->second;
}

void SdlHost::PressPosition(SurfaceId id, int x, int y, Event* ev) {
    if (!m_pointer) return ToScreen(id, x, y, ev);
    ev->x = Unscale(m_pointer->x, m_scale);
    ev->y = Unscale(m_pointer->y, m_scale);
}

// Adds in real pixels and divides afterwards. Without a known surface the window position counts
// as 0.
void SdlHost::ToScreen(SurfaceId id, int x, int y, Event* ev) {
    int wx = 0, wy = 0;
    if (Surface* s = Find(id)) SDL_GetWindowPosition(s->window, &wx, &wy);
    ev->x = Unscale(wx + x, m_scale);
    ev->y = Unscale(wy + y, m_scale);
}

// Fills ev from one SDL event and returns whether to report it. On false ev may be partly filled
// and must not be used.
bool SdlHost::Translate(const SDL_Event& e, Event* ev) {
    *ev = Event{};
    ev->mods = Mods();
    // Keys SDL reports right after a focus gain are the ones held while
    // the focus came in, not presses made now.
    const bool afterFocusGain = m_replaying;
    // Native events arrive ahead of SDL's own key events, so they must not end the replay.
    // TranslateKey sets the flag again, which keeps a run of keys after a focus gain together
    // until something else comes.
    if (e.type != SDL_SYSWMEVENT) m_replaying = false;
    switch (e.type) {
    case SDL_SYSWMEVENT: return TranslateNative(e, ev);
    case SDL_MOUSEMOTION:
        if (m_ownMove.id) return false;  // the X server's own motion events move the window
        ev->type = EventType::MouseMove;
        ev->surface = IdOf(e.motion.windowID);
        ToScreen(ev->surface, e.motion.x, e.motion.y, ev);
        ev->buttons = Buttons(e.motion.state);
        return true;
    case SDL_MOUSEBUTTONDOWN: {
        m_moving = 0;  // a press SDL reports is no caption press; the window manager took the last one's move
        // Must run before StartOwnMove, which reads the surface and screen position it puts in ev.
        const bool reported = TranslateMouseButton(e, ev);
        StartOwnMove(ev->surface, e.button.button, ev->x, ev->y);
        return reported;
    }
    case SDL_MOUSEBUTTONUP:
        if (e.button.button == SDL_BUTTON_LEFT) m_ownMove = OwnMove{};
        return TranslateMouseButton(e, ev);
    case SDL_MOUSEWHEEL: return TranslateWheel(e, ev);
    case SDL_KEYDOWN:
    case SDL_KEYUP: return TranslateKey(e, afterFocusGain, ev);
    case SDL_TEXTINPUT:
        ev->type = EventType::Text;
        ev->surface = IdOf(e.text.windowID);
        ev->text = e.text.text;
        return true;
    case SDL_WINDOWEVENT: return TranslateWindowEvent(e, ev);
    case SDL_QUIT: ev->type = EventType::Quit; return true;
    default: return false;
    }
}

// Buttons other than the three known ones are filled in as Left, but the return value keeps them
// from being reported.
bool SdlHost::TranslateMouseButton(const SDL_Event& e, Event* ev) {
    ev->type = e.type == SDL_MOUSEBUTTONDOWN ? EventType::MouseDown : EventType::MouseUp;
    ev->surface = IdOf(e.button.windowID);
    PressPosition(ev->surface, e.button.x, e.button.y, ev);
    if (e.type == SDL_MOUSEBUTTONUP && m_menuOpen) RegrabForMenu();
    ev->button = e.button.button == SDL_BUTTON_RIGHT    ? MouseButton::Right
                 : e.button.button == SDL_BUTTON_MIDDLE ? MouseButton::Middle
                                                        : MouseButton::Left;
    ev->buttons = Buttons(SDL_GetMouseState(nullptr, nullptr));
    return e.button.button == SDL_BUTTON_LEFT || e.button.button == SDL_BUTTON_RIGHT ||
           e.button.button == SDL_BUTTON_MIDDLE;
}

// Sideways scrolling has no vertical amount and is dropped.
bool SdlHost::TranslateWheel(const SDL_Event& e, Event* ev) {
    ev->type = EventType::MouseWheel;
    ev->surface = IdOf(e.wheel.windowID);
    SDL_GetGlobalMouseState(&ev->x, &ev->y);
    ev->x = Unscale(ev->x, m_scale);
    ev->y = Unscale(ev->y, m_scale);
    ev->wheel = e.wheel.y;
    return e.wheel.y != 0;
}

bool SdlHost::TranslateKey(const SDL_Event& e, bool afterFocusGain, Event* ev) {
    ev->type = e.type == SDL_KEYDOWN ? EventType::KeyDown : EventType::KeyUp;
    ev->surface = IdOf(e.key.windowID);
    ev->vk = VirtualKey(e.key.keysym.sym);
    ev->repeat = e.key.repeat != 0;
    if (afterFocusGain) {
        m_replaying = true;
        // Only modifier presses are marked; other keys in the run still pass through unmarked.
        ev->replayed = e.type == SDL_KEYDOWN && IsModifier(e.key.keysym.sym);
    }
    // SDL sends the display's own event just before its own.
    if (m_lastKey.kind == x11::Native::Kind::Key && m_lastKey.press == (e.type == SDL_KEYDOWN)) {
        ev->keycode = m_lastKey.keycode;
        ev->keysym = m_lastKey.keysym;
        ev->keyState = m_lastKey.state;
        ev->keyTime = m_lastKey.time;
        ev->text = m_lastKey.text;
    }
    // Cleared whether it matched or not, so one key's native data cannot end up on a later key.
    m_lastKey = x11::Native{};
    // Keys the program has no virtual key for still go to screen readers.
    return ev->vk != 0 || ev->keycode != 0;
}

bool SdlHost::TranslateWindowEvent(const SDL_Event& e, Event* ev) {
    ev->surface = IdOf(e.window.windowID);
    switch (e.window.event) {
    case SDL_WINDOWEVENT_CLOSE: ev->type = EventType::CloseRequest; return true;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        if (m_menuOpen) RegrabForMenu();
        m_replaying = true;
        ev->type = EventType::FocusGained;
        return true;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        if (m_menuOpen) RegrabForMenu();
        ev->type = EventType::FocusLost;
        // Held back when the focus is just moving to another of our windows.
        return !FocusStaysWithUs();
    case SDL_WINDOWEVENT_SIZE_CHANGED: return KeepSize(ev->surface, e.window.data1, e.window.data2, ev);
    case SDL_WINDOWEVENT_MAXIMIZED:
        if (Surface* s = Live(ev->surface); s && !m_x11.DropSizeStates(s->xid)) SDL_RestoreWindow(s->window);
        return false;
    case SDL_WINDOWEVENT_MOVED:
        // The position that comes with an imposed size must not be stored, since KeepSize uses
        // s->x and s->y to move the window back.
        if (Imposed(ev->surface)) return false;  // KeepSize puts it back
        ev->type = EventType::Moved;
        ev->x = Unscale(e.window.data1, m_scale);
        ev->y = Unscale(e.window.data2, m_scale);
        if (Surface* s = Live(ev->surface)) {
            s->x = ev->x;
            s->y = ev->y;
        }
        return true;
    case SDL_WINDOWEVENT_EXPOSED: ev->type = EventType::Exposed; return true;
    case SDL_WINDOWEVENT_MINIMIZED: ev->type = EventType::Minimized; return true;
    case SDL_WINDOWEVENT_RESTORED: ev->type = EventType::Restored; return true;
    case SDL_WINDOWEVENT_HIT_TEST: m_moving = ev->surface; return false;
    case SDL_WINDOWEVENT_ENTER:
        if (m_menuOpen) RegrabForMenu();
        return false;
    default: return false;
    }
}

}  // namespace host::sdl
