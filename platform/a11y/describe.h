// What an assistive technology is told about a window: its kind, name,
// description and text, read from the window layer on demand.
#pragma once

#include <string>
#include <vector>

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

// The name: a top level's title, a control's text, and for an edit or a check
// box without text the label on its row (the nearest one before it, else
// after it), else the nearest label before it in template order. A field
// that follows a choice on its row is named by the choice and its unit.
std::string NameOf(HWND hwnd);
std::string DescriptionOf(HWND hwnd);
// The text of a label or an edit as the text interface reads it.
std::string TextOf(HWND hwnd);

// Relations a screen reader follows: the labels that name a control (a
// field's, or a radio group's label for each of its buttons), the controls a
// label names, and the radio buttons of one group, in template order.
std::vector<HWND> LabelsOf(HWND hwnd);
std::vector<HWND> LabelledBy(HWND label);
std::vector<HWND> RadioGroupOf(HWND radio);

bool IsEditable(HWND hwnd);      // an enabled edit that is not read-only
bool IsDefaultButton(HWND hwnd); // the dialog's default push button

}  // namespace a11y
