// What a STATIC window keeps: its font and the picture it shows.
#pragma once

#include "platform/window/user.h"

namespace stdctl::static_control {

struct StaticState {
    HFONT font = nullptr;
    HBITMAP bitmap = nullptr;
    HICON icon = nullptr;
    bool ownsBitmap = false;  // loaded by the control itself from "#<number>"
};

}  // namespace stdctl::static_control
