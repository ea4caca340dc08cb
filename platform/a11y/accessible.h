// The ATK objects of windows (GObject types of their own, one per set of
// interfaces: a button has the action, a label the text, an edit the
// editable text, a top level the window signals) and of the application.
#pragma once

#include <atk/atk.h>

#include <string>

#include "platform/a11y/describe.h"

namespace a11y {

// The application object: named `name`, its children the top-level windows.
AtkObject* NewApplicationObject(const std::string& name);
// A window's object, with one reference for the caller.
AtkObject* NewWindowObject(HWND hwnd, Kind kind);
// The window is going: the object answers as defunct from now on.
void DetachWindowObject(AtkObject* object);
HWND WindowOf(AtkObject* object);

// Compares the object's states among `bits` with those last reported and,
// with `emit`, reports each change. Focus and activation are left to their
// own notices (kFocusBits, kActiveBits), so they are reported in order.
constexpr guint64 kFocusBits = guint64{1} << ATK_STATE_FOCUSED;
constexpr guint64 kActiveBits = guint64{1} << ATK_STATE_ACTIVE;
constexpr guint64 kOtherBits = ~(kFocusBits | kActiveBits);
void RefreshStates(AtkObject* object, bool emit, guint64 bits = kOtherBits);
// A top level's kind may be known only once it shows (a message box).
void RefreshKind(AtkObject* object);
// The same for the name and, for labels and edits, the text (as the insert
// and the removal that turn the old text into the new).
void RefreshText(AtkObject* object, bool emit);
// A menu window's items: made on first use; highlight changes reported.
void RefreshMenuItems(AtkObject* menu, bool emit);

// The index of `child` among the children of `parent`, or -1.
int IndexOfChild(AtkObject* parent, AtkObject* child);

int LiveObjectCount();

// Registers and initialises every type, so the signals of the interfaces they
// implement exist before anyone listens for them.
void EnsureTypes();

}  // namespace a11y
