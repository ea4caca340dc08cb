// Menu objects (HMENU) as the popup menu window reads them.
#pragma once

#include "platform/window/internal.h"

namespace win {

struct MenuItem {
    UINT flags = 0;
    UINT_PTR id = 0;
    std::string text;  // label, then after a tab the accelerator shown at the right
    HMENU sub = nullptr;
};

struct Menu {
    std::vector<MenuItem> items;
};

Menu* MenuOf(HMENU h);  // null for stale or bad handles

inline bool Selectable(const MenuItem& it) { return !(it.flags & (MF_SEPARATOR | MF_GRAYED | MF_DISABLED)); }

}  // namespace win
