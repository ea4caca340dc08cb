// The Wayland host's input: the seat's pointer (positions turned into the
// notional screen, the caption handed to the compositor to drag, a cursor
// from the theme) and its keyboard (the compositor's keymap through
// xkbcommon, text from the keysyms, repeat timed here as the compositor
// asks). A compositor without a seat leaves the program without input, not
// without windows.
#include <linux/input-event-codes.h>
#include <sys/mman.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "platform/host/wayland_host.h"

namespace host::wl {
namespace {

// Each listener below is registered with the host as its data pointer, so this cast holds only
// while every add_listener call passes `this`.
WaylandHost* Of(void* data) { return static_cast<WaylandHost*>(data); }

// libwayland calls these by position, so their order must stay the protocol's and no slot may be
// null for an event that can arrive. The seat is bound at version 5 at most, which covers the
// events up to axis_discrete.
const wl_pointer_listener kPointer = {
    [](void* d, wl_pointer*, std::uint32_t serial, wl_surface* s, wl_fixed_t x, wl_fixed_t y) {
        Of(d)->OnPointerEnter(serial, s, x, y);
    },
    [](void* d, wl_pointer*, std::uint32_t, wl_surface* s) { Of(d)->OnPointerLeave(s); },
    [](void* d, wl_pointer*, std::uint32_t, wl_fixed_t x, wl_fixed_t y) { Of(d)->OnPointerMotion(x, y); },
    [](void* d, wl_pointer*, std::uint32_t serial, std::uint32_t, std::uint32_t button, std::uint32_t state) {
        Of(d)->OnPointerButton(serial, button, state);
    },
    [](void* d, wl_pointer*, std::uint32_t, std::uint32_t axis, wl_fixed_t value) { Of(d)->OnPointerAxis(axis, value); },
    [](void*, wl_pointer*) {},                               // frame
    [](void*, wl_pointer*, std::uint32_t) {},                // axis_source
    [](void*, wl_pointer*, std::uint32_t, std::uint32_t) {}, // axis_stop
    [](void*, wl_pointer*, std::uint32_t, std::int32_t) {},  // axis_discrete
    [](void*, wl_pointer*, std::uint32_t, std::int32_t) {},  // axis_value120
};

// The keymap's descriptor becomes ours with the event; OnKeymap closes it on each of its paths.
const wl_keyboard_listener kKeyboard = {
    [](void* d, wl_keyboard*, std::uint32_t format, std::int32_t fd, std::uint32_t size) { Of(d)->OnKeymap(format, fd, size); },
    [](void* d, wl_keyboard*, std::uint32_t serial, wl_surface* s, wl_array* keys) {
        Of(d)->OnKeyboardEnter(serial, s, keys);
    },
    [](void* d, wl_keyboard*, std::uint32_t, wl_surface* s) { Of(d)->OnKeyboardLeave(s); },
    [](void* d, wl_keyboard*, std::uint32_t serial, std::uint32_t time, std::uint32_t key, std::uint32_t state) {
        Of(d)->OnKey(serial, time, key, state);
    },
    [](void* d, wl_keyboard*, std::uint32_t, std::uint32_t dep, std::uint32_t lat, std::uint32_t lock,
       std::uint32_t group) { Of(d)->OnModifiers(dep, lat, lock, group); },
    [](void* d, wl_keyboard*, std::int32_t rate, std::int32_t delay) { Of(d)->OnRepeatInfo(rate, delay); },
};

// Right and bottom edges are outside, so an empty rectangle holds no point: an `except1` left at
// zeros takes nothing away from the caption.
bool In(const RECT& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

// Rounds down rather than towards zero: -0.5 becomes -1, so a point just left of a surface does
// not land on its first column.
int Floor(wl_fixed_t v) { return static_cast<int>(std::floor(wl_fixed_to_double(v))); }

}  // namespace

// Needs the compositor, the shm global and the final m_scale, which is why Open calls it after the
// roundtrips. Each early return leaves m_cursorSurface null, and OnPointerEnter then sets no
// cursor.
void WaylandHost::LoadCursor() {
    const char* sizeText = std::getenv("XCURSOR_SIZE");
    int size = sizeText ? std::atoi(sizeText) : 0;
    // An unset variable, text that is no number ("abc" reads as 0) and sizes beyond 256 all come
    // down to 24.
    if (size <= 0 || size > 256) size = 24;
    // Loaded in screen pixels: size 24 at scale 2 asks for 48-pixel images, which the buffer scale
    // below brings back to 24 logical ones.
    m_cursorTheme = wl_cursor_theme_load(std::getenv("XCURSOR_THEME"), size * m_scale, m_shm);
    if (!m_cursorTheme) return;
    wl_cursor* cursor = wl_cursor_theme_get_cursor(m_cursorTheme, "left_ptr");
    if (!cursor) cursor = wl_cursor_theme_get_cursor(m_cursorTheme, "default");
    if (!cursor || cursor->image_count == 0) return;
    wl_cursor_image* image = cursor->images[0];
    // The buffer stays the theme's: it is not destroyed here, and m_cursorTheme has to live as
    // long as the surface shows it.
    wl_buffer* buffer = wl_cursor_image_get_buffer(image);
    if (!buffer) return;
    m_cursorSurface = wl_compositor_create_surface(m_compositor);
    wl_surface_attach(m_cursorSurface, buffer, 0, 0);
    // The request exists from wl_surface version 3 on; sending it to an older object is a protocol
    // error, which ends the connection.
    if (wl_proxy_get_version(reinterpret_cast<wl_proxy*>(static_cast<wl_surface*>(m_cursorSurface))) >= 3)
        wl_surface_set_buffer_scale(m_cursorSurface, m_scale);
    wl_surface_damage(m_cursorSurface, 0, 0, static_cast<int>(image->width), static_cast<int>(image->height));
    wl_surface_commit(m_cursorSurface);
    // The hot spot is given in surface coordinates, not buffer pixels: 8 at scale 2 becomes 4.
    m_cursorHotX = static_cast<int>(image->hotspot_x) / m_scale;
    m_cursorHotY = static_cast<int>(image->hotspot_y) / m_scale;
}

// `caps` is the whole current set, not a change, so the null checks keep a repeated event from
// making a second pointer or keyboard. OnGlobal also calls this with 0 when the data device
// manager was announced before the seat; then only the data device part has work to do.
void WaylandHost::OnSeatCapabilities(std::uint32_t caps) {
    if ((caps & WL_SEAT_CAPABILITY_POINTER) && !m_pointer) {
        m_pointer = wl_seat_get_pointer(m_seat);
        wl_pointer_add_listener(m_pointer, &kPointer, this);
    } else if (!(caps & WL_SEAT_CAPABILITY_POINTER) && m_pointer) {
        // Assigning null releases the protocol object through Owned.
        m_pointer = nullptr;
        m_pointerOn = nullptr;
    }
    if ((caps & WL_SEAT_CAPABILITY_KEYBOARD) && !m_keyboard) {
        m_keyboard = wl_seat_get_keyboard(m_seat);
        wl_keyboard_add_listener(m_keyboard, &kKeyboard, this);
    } else if (!(caps & WL_SEAT_CAPABILITY_KEYBOARD) && m_keyboard) {
        // With the keyboard gone no release will arrive to end a repeat, so the timer is stopped
        // first.
        StopRepeat();
        m_keyboard = nullptr;
        m_keyboardOn = nullptr;
    }
    // The data device needs both globals, whichever came first, and is made once per seat.
    if (m_dataManager && m_seat && !m_dataDevice) {
        // Static because libwayland keeps the pointer to the table, not a copy of it.
        static const wl_data_device_listener kDataDevice = {
            [](void* d, wl_data_device*, wl_data_offer* offer) { Of(d)->OnDataOffer(offer); },
            [](void*, wl_data_device*, std::uint32_t, wl_surface*, wl_fixed_t, wl_fixed_t, wl_data_offer*) {},
            [](void*, wl_data_device*) {},
            [](void*, wl_data_device*, std::uint32_t, wl_fixed_t, wl_fixed_t) {},
            [](void*, wl_data_device*) {},
            [](void* d, wl_data_device*, wl_data_offer* offer) { Of(d)->OnSelection(offer); },
        };
        m_dataDevice = wl_data_device_manager_get_data_device(m_dataManager, m_seat);
        wl_data_device_add_listener(m_dataDevice, &kDataDevice, this);
    }
}

// Runs when the seat's global is removed and from the destructor. It gives back what was made from
// the seat; m_seat itself is left to the caller, to go after them.
void WaylandHost::ReleaseSeat() {
    StopRepeat();
    // The selection is normally a key of m_offers too; destroying it here and skipping it in the
    // loop gives back each offer once.
    if (m_selection) wl_data_offer_destroy(m_selection);
    for (auto& [offer, mimes] : m_offers)
        if (offer != m_selection) wl_data_offer_destroy(offer);
    m_offers.clear();
    m_selection = nullptr;
    m_pointer = nullptr;
    m_keyboard = nullptr;
    m_dataDevice = nullptr;
    m_pointerOn = m_keyboardOn = nullptr;
}

// Adds the surface's notional position to the point on it: a surface at x 300 and a pointer at
// 12.75 give 312. Without a surface the id is 0 and the point is passed on unshifted.
void WaylandHost::ToScreen(Surface* s, wl_fixed_t sx, wl_fixed_t sy, Event* ev) const {
    ev->surface = s ? s->id : 0;
    ev->x = (s ? s->x : 0) + Floor(sx);
    ev->y = (s ? s->y : 0) + Floor(sy);
}

// Takes a point relative to the surface, as the caption and its two exceptions are. Only a
// toplevel can be moved, and the move request needs the seat.
bool WaylandHost::Dragging(Surface* s, int x, int y) const {
    if (!s || !s->toplevel || !m_seat) return false;
    for (const auto& [id, o] : m_surfaces)
        if (o->popup) return false;  // the press closes the menu instead
    return In(s->caption, x, y) && !In(s->except1, x, y) && !In(s->except2, x, y);
}

void WaylandHost::OnPointerEnter(std::uint32_t serial, wl_surface* ws, wl_fixed_t sx, wl_fixed_t sy) {
    // Set before the motion call below, which does nothing without a surface under the pointer.
    m_pointerOn = OfWlSurface(ws);
    m_enterSerial = serial;
    // The cursor has to be set anew at each enter, with that enter's serial; the compositor keeps
    // none from the last visit.
    if (m_cursorSurface && m_pointer) wl_pointer_set_cursor(m_pointer, serial, m_cursorSurface, m_cursorHotX, m_cursorHotY);
    // Enter carries a position of its own and a motion event need not follow, so the layer is told
    // of it as a move.
    OnPointerMotion(sx, sy);
}

void WaylandHost::OnPointerLeave(wl_surface* ws) {
    // A leave for a surface that is no longer the current one changes nothing.
    if (m_pointerOn && m_pointerOn->surface == ws) m_pointerOn = nullptr;
}

void WaylandHost::OnPointerMotion(wl_fixed_t sx, wl_fixed_t sy) {
    if (!m_pointerOn) return;
    Event ev;
    ev.type = EventType::MouseMove;
    ToScreen(m_pointerOn, sx, sy, &ev);
    ev.buttons = m_buttons;
    ev.mods = Mods();
    // Button and wheel events carry no position; they use the one kept here.
    m_pointerX = ev.x;
    m_pointerY = ev.y;
    Queue(ev);
}

void WaylandHost::OnPointerButton(std::uint32_t serial, std::uint32_t button, std::uint32_t state) {
    // Buttons other than these three give bit 0 and are dropped before they touch m_inputSerial or
    // m_buttons.
    const unsigned bit = button == BTN_LEFT ? kButtonLeft : button == BTN_RIGHT ? kButtonRight
                         : button == BTN_MIDDLE                                  ? kButtonMiddle
                                                                                 : 0;
    if (!bit) return;
    const bool down = state == WL_POINTER_BUTTON_STATE_PRESSED;
    // Only presses count: a popup grab or a selection is granted against the serial of such an
    // input.
    if (down) m_inputSerial = serial;
    Surface* s = m_pointerOn;
    // Subtracting the surface's position undoes ToScreen, giving Dragging its surface-relative
    // point.
    if (down && bit == kButtonLeft && s && Dragging(s, m_pointerX - s->x, m_pointerY - s->y)) {
        // The compositor moves the window; the layer sees neither press nor release.
        xdg_toplevel_move(s->toplevel, m_seat, serial);
        Flush();
        return;
    }
    // Updated before the event is filled in, so a press reports its own button as held and a
    // release no longer does.
    m_buttons = down ? m_buttons | bit : m_buttons & ~bit;
    Event ev;
    ev.type = down ? EventType::MouseDown : EventType::MouseUp;
    ev.surface = s ? s->id : 0;
    ev.x = m_pointerX;
    ev.y = m_pointerY;
    ev.button = bit == kButtonLeft ? MouseButton::Left : bit == kButtonRight ? MouseButton::Right : MouseButton::Middle;
    ev.buttons = m_buttons;
    ev.mods = Mods();
    Queue(ev);
}

// Horizontal scrolling is ignored. m_axisRest goes to WheelSteps by address and so lasts from one
// event to the next; an event that yields no step queues nothing.
void WaylandHost::OnPointerAxis(std::uint32_t axis, wl_fixed_t value) {
    if (axis != WL_POINTER_AXIS_VERTICAL_SCROLL) return;
    const int steps = WheelSteps(&m_axisRest, wl_fixed_to_double(value));
    if (!steps) return;
    Event ev;
    ev.type = EventType::MouseWheel;
    ev.surface = m_pointerOn ? m_pointerOn->id : 0;
    ev.x = m_pointerX;
    ev.y = m_pointerY;
    ev.wheel = steps;
    ev.mods = Mods();
    Queue(ev);
}

void WaylandHost::OnKeymap(std::uint32_t format, int fd, std::uint32_t size) {
    // m_xkb is null if its context could not be made; the descriptor must be closed even then.
    if (format != WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1 || !m_xkb) {
        ::close(fd);
        return;
    }
    // The mapping outlives the descriptor, which can be closed at once.
    void* text = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    ::close(fd);
    if (text == MAP_FAILED) return;
    // The size may count a terminating zero, and the parser wants the text alone; strnlen also
    // stops at the mapping's end if there is none.
    xkb_keymap* keymap = xkb_keymap_new_from_buffer(m_xkb, static_cast<const char*>(text), strnlen(static_cast<const char*>(text), size),
                                                    XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS);
    ::munmap(text, size);
    // A keymap that does not compile leaves the previous one in use.
    if (!keymap) return;
    // A state belongs to one keymap, so the two are replaced together. The new state has no
    // modifier down until OnModifiers fills it.
    m_xkbState = nullptr;
    m_keymap = keymap;
    m_xkbState = xkb_state_new(m_keymap);
}

unsigned WaylandHost::Mods() const {
    if (!m_xkbState) return 0;
    unsigned m = 0;
    // The call returns -1 for a name the keymap lacks, hence the comparison with 0 instead of a
    // plain truth test. "Effective" takes in latched and locked modifiers as well as held ones.
    if (xkb_state_mod_name_is_active(m_xkbState, XKB_MOD_NAME_SHIFT, XKB_STATE_MODS_EFFECTIVE) > 0) m |= kModShift;
    if (xkb_state_mod_name_is_active(m_xkbState, XKB_MOD_NAME_CTRL, XKB_STATE_MODS_EFFECTIVE) > 0) m |= kModCtrl;
    if (xkb_state_mod_name_is_active(m_xkbState, XKB_MOD_NAME_ALT, XKB_STATE_MODS_EFFECTIVE) > 0) m |= kModAlt;
    return m;
}

void WaylandHost::OnKeyboardEnter(std::uint32_t serial, wl_surface* ws, wl_array* keys) {
    m_keyboardOn = OfWlSurface(ws);
    // Gaining the focus gives a serial too, so SetClipboardText, which refuses while it is 0, can
    // go ahead before the first key.
    m_inputSerial = serial;
    if (!m_keyboardOn) return;
    // The focus moving between two windows of ours is no loss to another program.
    for (auto it = m_events.begin(); it != m_events.end();)
        it = it->type == EventType::FocusLost ? m_events.erase(it) : it + 1;
    Event ev;
    ev.type = EventType::FocusGained;
    ev.surface = m_keyboardOn->id;
    Queue(ev);
    // Modifiers held while the focus came in are down, but not pressed now.
    if (!m_xkbState) return;
    // The array's size is in bytes: 8 bytes are two held keys, each an evdev code.
    const auto* held = static_cast<const std::uint32_t*>(keys->data);
    for (std::size_t i = 0; i < keys->size / sizeof(std::uint32_t); ++i) {
        const xkb_keysym_t sym = xkb_state_key_get_one_sym(m_xkbState, held[i] + 8);
        // Other held keys are passed over, or a letter still down from another program would act
        // here.
        if (!IsModifierKey(sym) || !VirtualKeyOf(sym)) continue;
        Event key;
        key.type = EventType::KeyDown;
        key.surface = m_keyboardOn->id;
        key.vk = VirtualKeyOf(sym);
        key.replayed = true;
        key.mods = Mods();
        Queue(key);
    }
}

void WaylandHost::OnKeyboardLeave(wl_surface* ws) {
    // After a leave the key's release goes elsewhere, so a repeat left running would not end.
    StopRepeat();
    Surface* s = OfWlSurface(ws);
    if (m_keyboardOn == s) m_keyboardOn = nullptr;
    // A menu of ours takes the keyboard with its grab; a click on another
    // program ends the menu first (popup_done), so this is no loss.
    if (ShownMenu()) return;
    // This waits in the queue; if the focus enters another of our surfaces before it is handed
    // out, OnKeyboardEnter removes it.
    Event ev;
    ev.type = EventType::FocusLost;
    ev.surface = s ? s->id : 0;
    Queue(ev);
}

// The modifiers as X numbers them (Shift 1, Lock 2, Control 4, Mod1..Mod5
// 8..128): what screen readers match their key bindings against.
unsigned WaylandHost::XModifierMask() const {
    // The index is the bit number, so the order is fixed: Shift with Mod1 sets bits 0 and 3, which
    // makes 9. The caller must have checked m_xkbState, as Key does.
    static const char* const kReal[] = {XKB_MOD_NAME_SHIFT, XKB_MOD_NAME_CAPS, XKB_MOD_NAME_CTRL, "Mod1",
                                        "Mod2", "Mod3", "Mod4", "Mod5"};
    unsigned mask = 0;
    for (unsigned i = 0; i < 8; ++i)
        if (xkb_state_mod_name_is_active(m_xkbState, kReal[i], XKB_STATE_MODS_EFFECTIVE) > 0) mask |= 1u << i;
    return mask;
}

// Shared by OnKey and OnRepeatTimer. Queues the key event and, if a press types something, a Text
// event right behind it. Until a keymap has arrived, keys are dropped.
void WaylandHost::Key(std::uint32_t key, bool down, bool repeat, std::uint32_t time) {
    if (!m_xkbState) return;
    const xkb_keysym_t sym = xkb_state_key_get_one_sym(m_xkbState, key + 8);
    Event ev;
    ev.type = down ? EventType::KeyDown : EventType::KeyUp;
    ev.surface = m_keyboardOn ? m_keyboardOn->id : 0;
    ev.vk = VirtualKeyOf(sym);
    ev.repeat = repeat;
    ev.mods = Mods();
    // The key as the compositor gave it, for screen readers: an X key code
    // (evdev's plus 8, as xkbcommon numbers them), the symbol, the
    // modifiers before the key (the compositor reports the key's own
    // change after it) and the time stamp.
    ev.keycode = key + 8;
    ev.keysym = sym;
    ev.keyState = XModifierMask();
    ev.keyTime = time;
    char text[64];
    // Returns the length needed, which may exceed the buffer; the test below then refuses the cut
    // text. With Control held, C yields the byte 3, below 0x20, and so types nothing.
    const int n = down ? xkb_state_key_get_utf8(m_xkbState, key + 8, text, sizeof text) : 0;
    // Unsigned, so that the lead byte of "é", 0xC3, is not taken for a negative number below 0x20.
    const unsigned char first = n > 0 ? static_cast<unsigned char>(text[0]) : 0;
    // Control characters come from the keys: no text for them.
    const bool types = n > 0 && static_cast<std::size_t>(n) < sizeof text && first >= 0x20 && first != 0x7F;
    if (types) ev.text.assign(text, static_cast<std::size_t>(n));
    // Keys the program has no virtual key for still go to screen readers.
    Queue(ev);
    if (!types) return;
    Event t;
    t.type = EventType::Text;
    t.surface = ev.surface;
    t.mods = ev.mods;
    t.text = ev.text;
    Queue(t);
}

void WaylandHost::OnKey(std::uint32_t serial, std::uint32_t time, std::uint32_t key, std::uint32_t state) {
    const bool down = state == WL_KEYBOARD_KEY_STATE_PRESSED;
    if (down) m_inputSerial = serial;
    Key(key, down, false, time);
    // The keymap decides which keys repeat. The latest such press takes the timer over: with A
    // held and then B, releasing A changes nothing and releasing B stops the repeat.
    if (down && m_keymap && xkb_keymap_key_repeats(m_keymap, key + 8)) {
        m_repeatTime = time;
        m_repeatSince = std::chrono::steady_clock::now();
        StartRepeat(key);
    } else if (!down && key == m_repeatKey) {
        StopRepeat();
    }
}

void WaylandHost::OnModifiers(std::uint32_t depressed, std::uint32_t latched, std::uint32_t locked, std::uint32_t group) {
    // The compositor's masks are the only source of modifier state; Key never feeds presses into
    // it. The group goes in as the locked layout, the last argument.
    if (m_xkbState) xkb_state_update_mask(m_xkbState, depressed, latched, locked, 0, 0, group);
}

// Rate is in keys per second, delay in milliseconds. A repeat already running keeps its timing;
// the next StartRepeat uses these.
void WaylandHost::OnRepeatInfo(std::int32_t rate, std::int32_t delay) {
    m_repeatRate = rate;
    m_repeatDelay = delay;
}

void WaylandHost::StartRepeat(std::uint32_t key) {
    // A rate of 0 is how the compositor turns repeat off; it would also divide by zero below.
    if (m_repeatRate <= 0 || m_repeatFd < 0) return;
    m_repeatKey = key;
    itimerspec t{};
    // Whole milliseconds: the default rate of 25 gives 40, after a first wait of 600, set as 0 s
    // and 600000000 ns.
    const long interval = 1000 / m_repeatRate;
    t.it_value.tv_sec = m_repeatDelay / 1000;
    t.it_value.tv_nsec = (m_repeatDelay % 1000) * 1000000L;
    // An all-zero first time would disarm the timer instead of firing at once.
    if (t.it_value.tv_sec == 0 && t.it_value.tv_nsec == 0) t.it_value.tv_nsec = 1;
    t.it_interval.tv_sec = interval / 1000;
    // A rate above 1000 rounds to an interval of 0, which would fire only once; 1 ms stands in for
    // it.
    t.it_interval.tv_nsec = (interval % 1000) * 1000000L + (interval == 0 ? 1000000L : 0);
    ::timerfd_settime(m_repeatFd, 0, &t, nullptr);
}

void WaylandHost::StopRepeat() {
    // 0 means no key repeats; OnRepeatTimer checks it.
    m_repeatKey = 0;
    if (m_repeatFd < 0) return;
    // A zeroed time disarms the timer.
    itimerspec off{};
    ::timerfd_settime(m_repeatFd, 0, &off, nullptr);
}

void WaylandHost::OnRepeatTimer() {
    std::uint64_t expirations = 0;
    // Pump calls this whenever anything woke it, so often nothing has expired; the descriptor is
    // non-blocking and the read then fails at once. A successful read also resets the count, or
    // the descriptor would stay readable.
    if (::read(m_repeatFd, &expirations, sizeof expirations) != sizeof expirations || !m_repeatKey) return;
    // A late wake-up repeats once: the layer would only fall further behind.
    const auto held = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - m_repeatSince);
    // Time stamps run on the compositor's clock, so only the elapsed time is taken from ours: a
    // press stamped 5000 and repeated 640 ms later is stamped 5640.
    Key(m_repeatKey, true, true, m_repeatTime + static_cast<std::uint32_t>(held.count()));
}

}  // namespace host::wl
