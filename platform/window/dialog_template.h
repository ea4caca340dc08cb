// Dialog templates written as C++ data: one call per control, so that each
// row reads like a line of a resource script.
#pragma once

#include <utility>
#include <vector>

#include "platform/resources/resources.h"
#include "platform/window/user.h"

// A visible child control of a dialog template, in dialog units. `imageId` is
// the resource an SS_BITMAP or SS_ICON static shows.
inline res::DialogItemTemplate DialogItem(const char* className, unsigned id, DWORD style, int x, int y,
                                          int cx, int cy, const char* text = "", unsigned imageId = 0) {
    return res::DialogItemTemplate{className, text, imageId, id, WS_CHILD | WS_VISIBLE | style, 0, x, y, cx, cy};
}

// A modal dialog with a caption and a system menu, in 8-point "MS Sans Serif",
// of `cx` x `cy` dialog units.
inline res::DialogTemplate ModalDialogTemplate(const char* title, int cx, int cy,
                                               std::vector<res::DialogItemTemplate> items = {}) {
    res::DialogTemplate t;
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
    t.cx = cx;
    t.cy = cy;
    t.title = title;
    t.fontFace = "MS Sans Serif";
    t.pointSize = 8;
    t.items = std::move(items);
    return t;
}
