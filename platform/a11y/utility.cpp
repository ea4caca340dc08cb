#include "platform/a11y/utility.h"

#include <X11/keysym.h>
#include <atk/atk.h>

#include <map>
#include <string>

#include "platform/a11y/registry.h"
#include "platform/types/keys.h"

// Last: Xlib defines macros (None, Status, Bool) that clash with ordinary names.
#include <X11/Xlib.h>

namespace a11y {
namespace {

// --- Signal listeners --------------------------------------------------------------

struct Listener {
    guint signal;
    gulong hook;
};
std::map<guint, Listener> g_listeners;
guint g_nextListener = 1;

// "Toolkit:Type:signal" hooks that signal on every object of the type;
// "window:signal" the window signals of top levels.
guint AddGlobalEventListener(GSignalEmissionHook listener, const gchar* eventType) {
    gchar** parts = g_strsplit(eventType, ":", 3);
    const guint n = g_strv_length(parts);
    GType type = 0;
    const gchar* name = nullptr;
    if (n >= 2 && g_str_equal(parts[0], "window")) {
        type = ATK_TYPE_WINDOW;
        name = parts[1];
    } else if (n == 3) {
        type = g_type_from_name(parts[1]);
        name = parts[2];
    }
    guint id = 0;
    const guint signal = type ? g_signal_lookup(name, type) : 0;
    if (signal) {
        const gulong hook = g_signal_add_emission_hook(signal, 0, listener, g_strdup(eventType), g_free);
        id = g_nextListener++;
        g_listeners[id] = Listener{signal, hook};
    }
    g_strfreev(parts);
    return id;
}

void RemoveGlobalEventListener(guint id) {
    const auto it = g_listeners.find(id);
    if (it == g_listeners.end()) return;
    g_signal_remove_emission_hook(it->second.signal, it->second.hook);
    g_listeners.erase(it);
}

// --- Key snoopers --------------------------------------------------------------------

struct KeyListener {
    AtkKeySnoopFunc func;
    gpointer data;
};
std::map<guint, KeyListener> g_keyListeners;  // ids grow, so the map keeps the order of adding
guint g_nextKeyListener = 1;

guint AddKeyEventListener(AtkKeySnoopFunc func, gpointer data) {
    if (!func) return 0;
    const guint id = g_nextKeyListener++;
    g_keyListeners[id] = KeyListener{func, data};
    return id;
}

void RemoveKeyEventListener(guint id) { g_keyListeners.erase(id); }

// Where the display gave no symbol (the in-memory host): the keys the
// program itself knows, as the X symbols a listener matches on.
unsigned SymbolOf(int vk, bool shift) {
    if (vk >= 'A' && vk <= 'Z') return static_cast<unsigned>(shift ? vk : vk - 'A' + 'a');
    if (vk >= '0' && vk <= '9') return static_cast<unsigned>(vk);
    if (vk >= VK_F1 && vk <= VK_F1 + 11) return XK_F1 + static_cast<unsigned>(vk - VK_F1);
    switch (vk) {
        case VK_RETURN: return XK_Return;
        case VK_ESCAPE: return XK_Escape;
        case VK_BACK: return XK_BackSpace;
        case VK_TAB: return shift ? XK_ISO_Left_Tab : XK_Tab;
        case VK_SPACE: return XK_space;
        case VK_LEFT: return XK_Left;
        case VK_RIGHT: return XK_Right;
        case VK_UP: return XK_Up;
        case VK_DOWN: return XK_Down;
        case VK_HOME: return XK_Home;
        case VK_END: return XK_End;
        case VK_PRIOR: return XK_Prior;
        case VK_NEXT: return XK_Next;
        case VK_INSERT: return XK_Insert;
        case VK_DELETE: return XK_Delete;
        case VK_SHIFT: return XK_Shift_L;
        case VK_CONTROL: return XK_Control_L;
        case VK_MENU: return XK_Alt_L;
        default: return 0;
    }
}

}  // namespace

void InstallUtility() {
    auto* k = ATK_UTIL_CLASS(g_type_class_ref(ATK_TYPE_UTIL));
    k->add_global_event_listener = AddGlobalEventListener;
    k->remove_global_event_listener = RemoveGlobalEventListener;
    k->add_key_event_listener = AddKeyEventListener;
    k->remove_key_event_listener = RemoveKeyEventListener;
    k->get_root = [] { return Registry::Current() ? Registry::Current()->Root() : nullptr; };
    k->get_toolkit_name = [] { return "quorvane-window"; };
    k->get_toolkit_version = [] { return "1.0"; };
}

bool AnyoneListens() { return !g_listeners.empty(); }

bool DispatchKey(const QuorvaneKey& key) {
    if (g_keyListeners.empty()) return false;
    // What GTK hands its snoopers: the modifiers as X has them, and as the
    // string the typed text when it is printable, else the symbol's name.
    constexpr unsigned kShift = 1, kControl = 4, kAlt = 8;
    unsigned state = key.state;
    if (!key.keycode) state = ((key.mods & 1) ? kShift : 0) | ((key.mods & 2) ? kControl : 0) | ((key.mods & 4) ? kAlt : 0);
    const unsigned keysym = key.keysym ? key.keysym : SymbolOf(key.vk, (key.mods & 1) != 0);
    std::string string;
    const char* text = key.text ? key.text : "";
    if (*text && g_utf8_validate(text, -1, nullptr) &&
        ((state & kControl) || g_unichar_isgraph(g_utf8_get_char(text))))
        string = text;
    else if (*text && !g_utf8_validate(text, -1, nullptr)) {
        // Xlib's Latin-1.
        gchar* utf8 = g_convert(text, -1, "UTF-8", "ISO-8859-1", nullptr, nullptr, nullptr);
        if (utf8 && g_unichar_isgraph(g_utf8_get_char(utf8))) string = utf8;
        g_free(utf8);
    }
    if (string.empty() && keysym)
        if (const char* name = XKeysymToString(keysym)) string = name;
    AtkKeyEventStruct event{};
    event.type = key.press ? ATK_KEY_EVENT_PRESS : ATK_KEY_EVENT_RELEASE;
    event.state = state;
    event.keyval = keysym;
    event.keycode = static_cast<guint16>(key.keycode);
    event.timestamp = key.time;
    event.string = string.data();
    event.length = static_cast<gint>(string.size());
    // A listener may take the key; a copy of the list, as listeners may go
    // while the key is being offered.
    const auto listeners = g_keyListeners;
    for (const auto& [id, l] : listeners)
        if (l.func(&event, l.data)) return true;
    return false;
}

}  // namespace a11y
