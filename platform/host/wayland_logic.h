// The Wayland host's arithmetic, apart from any compositor so tests can
// check it: keys to virtual keys, where a popup goes against its parent,
// the scale, wheel steps.
#pragma once

#include <xkbcommon/xkbcommon-keysyms.h>

#include <algorithm>
#include <cstdint>

#include "platform/host/key_table.h"
#include "platform/host/scale.h"
#include "platform/types/keys.h"
#include "platform/types/wintypes.h"

namespace host::wl {

#define QUORVANE_XKB_ROW(vk, sdl, sym) KeyRow<std::uint32_t>{sym, vk},
inline constexpr KeyRow<std::uint32_t> kXkbKeys[] = {QUORVANE_NAMED_KEYS(QUORVANE_XKB_ROW)};
#undef QUORVANE_XKB_ROW

// A keysym as the layer's virtual key, as the SDL host maps SDL's keys
// (letters and digits by their unshifted key; keypad Enter is Return);
// 0 for keys the layer does not know.
inline int VirtualKeyOf(std::uint32_t sym) {
    if (sym >= XKB_KEY_a && sym <= XKB_KEY_z) return 'A' + static_cast<int>(sym - XKB_KEY_a);
    if (sym >= XKB_KEY_A && sym <= XKB_KEY_Z) return 'A' + static_cast<int>(sym - XKB_KEY_A);
    if (sym >= XKB_KEY_0 && sym <= XKB_KEY_9) return '0' + static_cast<int>(sym - XKB_KEY_0);
    if (sym >= XKB_KEY_F1 && sym <= XKB_KEY_F12) return VK_F1 + static_cast<int>(sym - XKB_KEY_F1);
    return NamedVirtualKey(kXkbKeys, sym);
}

inline bool IsModifierKey(std::uint32_t sym) {
    return (sym >= XKB_KEY_Shift_L && sym <= XKB_KEY_Hyper_R) || sym == XKB_KEY_ISO_Level3_Shift;
}

// A popup is placed by an anchor point inside its parent's window (the
// protocol wants the anchor there) and an offset from it: the popup's
// top-left corner lands at parent + (dx, dy), wherever that is.
struct PopupPlacement {
    int anchorX = 0, anchorY = 0, offsetX = 0, offsetY = 0;
};

inline PopupPlacement PlacePopup(int dx, int dy, int parentWidth, int parentHeight) {
    PopupPlacement p;
    p.anchorX = std::clamp(dx, 0, std::max(0, parentWidth - 1));
    p.anchorY = std::clamp(dy, 0, std::max(0, parentHeight - 1));
    p.offsetX = dx - p.anchorX;
    p.offsetY = dy - p.anchorY;
    return p;
}

// The largest integer scale among the outputs, within what the layer
// enlarges to. Buffers are drawn at it, so a layer pixel is one logical
// pixel of the compositor: a scale of our own beyond the output's would
// only be shrunk back (GDK_SCALE is for X, where nothing else scales).
inline int WaylandScale(int outputScale) { return std::clamp(outputScale, 1, kMaxInterfaceScale); }

// Wheel steps in `value` (the axis' surface units, 10 to a notch) added to
// the `rest` left from earlier events; positive away from the user, whose
// axis value is negative.
inline int WheelSteps(double* rest, double value) {
    *rest += value;
    const int steps = static_cast<int>(*rest / 10.0);
    *rest -= steps * 10.0;
    return -steps;
}

// The smallest rectangle holding both; an empty one adds nothing.
inline RECT Union(const RECT& a, const RECT& b) {
    if (a.right <= a.left || a.bottom <= a.top) return b;
    if (b.right <= b.left || b.bottom <= b.top) return a;
    return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom)};
}

}  // namespace host::wl
