// The keys the layer knows beyond letters, digits and F1-F12, as each host
// names them: SDL's key code and the X keysym (what xkbcommon gives on
// Wayland). One row a key the way a person presses it; 0 where a host has
// no code of its own for the row (SDL reports Shift+Tab as Tab, and has no
// Meta). Each host expands the rows with its own column only, so the other
// column's names need not be declared where it does.
#pragma once

#include <cstddef>

#include "platform/types/keys.h"

// A line a group of keys: Return, editing, the arrows, paging, the modifiers.
#define QUORVANE_NAMED_KEYS(KEY)                                                                            \
    KEY(VK_RETURN, SDLK_RETURN, XKB_KEY_Return) KEY(VK_RETURN, SDLK_KP_ENTER, XKB_KEY_KP_Enter)             \
    KEY(VK_ESCAPE, SDLK_ESCAPE, XKB_KEY_Escape) KEY(VK_BACK, SDLK_BACKSPACE, XKB_KEY_BackSpace)             \
    KEY(VK_TAB, SDLK_TAB, XKB_KEY_Tab) KEY(VK_TAB, 0, XKB_KEY_ISO_Left_Tab)                                 \
    KEY(VK_SPACE, SDLK_SPACE, XKB_KEY_space)                                                                \
    KEY(VK_INSERT, SDLK_INSERT, XKB_KEY_Insert) KEY(VK_DELETE, SDLK_DELETE, XKB_KEY_Delete)                 \
    KEY(VK_LEFT, SDLK_LEFT, XKB_KEY_Left) KEY(VK_RIGHT, SDLK_RIGHT, XKB_KEY_Right)                          \
    KEY(VK_UP, SDLK_UP, XKB_KEY_Up) KEY(VK_DOWN, SDLK_DOWN, XKB_KEY_Down)                                   \
    KEY(VK_HOME, SDLK_HOME, XKB_KEY_Home) KEY(VK_END, SDLK_END, XKB_KEY_End)                                \
    KEY(VK_PRIOR, SDLK_PAGEUP, XKB_KEY_Prior) KEY(VK_NEXT, SDLK_PAGEDOWN, XKB_KEY_Next)                     \
    KEY(VK_SHIFT, SDLK_LSHIFT, XKB_KEY_Shift_L) KEY(VK_SHIFT, SDLK_RSHIFT, XKB_KEY_Shift_R)                 \
    KEY(VK_CONTROL, SDLK_LCTRL, XKB_KEY_Control_L) KEY(VK_CONTROL, SDLK_RCTRL, XKB_KEY_Control_R)           \
    KEY(VK_MENU, SDLK_LALT, XKB_KEY_Alt_L) KEY(VK_MENU, SDLK_RALT, XKB_KEY_Alt_R)                           \
    KEY(VK_MENU, 0, XKB_KEY_Meta_L) KEY(VK_MENU, 0, XKB_KEY_Meta_R)

namespace host {

template <class Code>
struct KeyRow {
    Code code;
    int vk;
};

// The row's virtual key for `code`; 0 for a code no row names (and for 0,
// which marks a row a host has no code for).
template <class Code, std::size_t N>
constexpr int NamedVirtualKey(const KeyRow<Code> (&rows)[N], Code code) {
    if (code == 0) return 0;
    for (const KeyRow<Code>& r : rows)
        if (r.code == code) return r.vk;
    return 0;
}

}  // namespace host
