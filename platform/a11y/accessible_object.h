// The accessible object of a window as its parts share it: the instance
// layout, what it reads of its window, and the GObject types that implement
// the ATK interfaces. Internal to platform/a11y; others use accessible.h.
#pragma once

#include <atk/atk.h>

#include <string>
#include <vector>

#include "platform/a11y/accessible.h"
#include "platform/a11y/window_access.h"

namespace a11y::objects {

struct Accessible {
    AtkObject parent;
    HWND hwnd;                        // null once the window is gone (and for the application)
    Kind kind;
    int item;                         // a menu item's index in its menu window, else -1
    guint64 states;                   // bits of AtkStateType last reported
    std::string* name;                // last reported
    std::string* text;                // last reported (labels and edits)
    std::vector<AtkObject*>* items;   // a menu window's item objects
};

struct AccessibleClass {
    AtkObjectClass parent_class;
};

inline Accessible* Cast(gpointer object) { return reinterpret_cast<Accessible*>(object); }

inline bool IsItem(const Accessible* a) { return a->item >= 0; }

// Gone: and not to be cached by anyone (a bridge may hold on to what it
// meant to cache when the window was still there).
inline constexpr guint64 kGone = (guint64{1} << ATK_STATE_DEFUNCT) | (guint64{1} << ATK_STATE_TRANSIENT);

// Objects made and not yet finalised, the application's included.
int& LiveObjects();

// --- Reading the window (accessible_state.cpp) -------------------------------------

std::vector<win::MenuItemInfo> ItemsOfMenu(HWND menu);
// The menu item's entry in its menu; false once the item is gone.
bool ItemInfo(const Accessible* a, win::MenuItemInfo* out);
// Kinds of window that take the keyboard focus.
bool Focusable(Kind kind);
std::string CurrentName(const Accessible* a);
std::string CurrentText(const Accessible* a);
guint64 CurrentStates(const Accessible* a);

// --- Interfaces and types (accessible_interfaces.cpp) ------------------------------

// The objects under `object`: a menu's items, else its child windows'.
std::vector<AtkObject*> ChildObjects(AtkObject* object);
AtkAttributeSet* GetAttributes(AtkObject* object);
// Characters of UTF-8 text, and characters [start, end) of it (end -1: the end).
gint Count(const std::string& s);
std::string Slice(const std::string& s, gint start, gint end);

GType BaseType();
GType ActionType();
GType TextType();
GType EditType();
GType WindowType();

}  // namespace a11y::objects
