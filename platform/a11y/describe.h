// What an assistive technology is told about a window: its kind, name,
// description and text, read from the window layer on demand.
#pragma once

#include <string>

#include "platform/window/user.h"

namespace a11y {

enum class Kind {
    None,         // not exposed: frames, lines, windows of unknown classes
    Frame,        // a top-level window that is not a dialog
    Dialog,
    Alert,        // a message box
    Menu,         // a popup menu window; its items are not windows
    PushButton,   // owner-drawn buttons included
    RadioButton,
    CheckBox,
    GroupBox,
    Edit,
    Label,
    Image,
};

Kind KindOf(HWND hwnd);
bool IsTopLevelKind(Kind kind);

// A control's own text as shown: the mnemonic '&' removed ("&&" is one '&').
std::string WithoutMnemonic(const std::string& text);

// The name: a top level's title, a control's text, and for an edit or a check
// box without text the label on its row (the nearest one before it, else
// after it), else the nearest label before it in template order.
std::string NameOf(HWND hwnd);
std::string DescriptionOf(HWND hwnd);
// The text of a label or an edit as the text interface reads it.
std::string TextOf(HWND hwnd);

bool IsEditable(HWND hwnd);      // an enabled edit that is not read-only
bool IsDefaultButton(HWND hwnd); // the dialog's default push button

}  // namespace a11y
