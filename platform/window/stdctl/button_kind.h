// What a BUTTON's style makes of it. Header-only, so that the accessibility
// module, which reaches the window layer only through its table of calls,
// tells the kinds apart by the same rule as the class that draws them.
#pragma once

#include "platform/window/user.h"

namespace stdctl::button {

enum class Kind { Push, Check, Radio, Group, OwnerDraw };

// The kind of a button of style `style` (its BS_TYPEMASK bits decide).
constexpr Kind KindOf(DWORD style) {
    switch (style & BS_TYPEMASK) {
        case BS_CHECKBOX:
        case BS_AUTOCHECKBOX:
        case BS_3STATE:
        case BS_AUTO3STATE: return Kind::Check;
        case BS_RADIOBUTTON:
        case BS_AUTORADIOBUTTON: return Kind::Radio;
        case BS_GROUPBOX: return Kind::Group;
        case BS_OWNERDRAW: return Kind::OwnerDraw;
        default: return Kind::Push;
    }
}

}  // namespace stdctl::button
