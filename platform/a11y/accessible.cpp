// The accessible objects of windows and of the application: made, told of
// their window's changes (which they report as ATK signals), and detached
// when the window goes. Their interfaces are in accessible_interfaces.cpp,
// what they read of their window in accessible_state.cpp.
#include "platform/a11y/accessible.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/a11y/accessible_object.h"
#include "platform/a11y/registry.h"

namespace a11y {

namespace objects {

// Counts application, window and menu item objects alike: raised when an instance is initialised,
// lowered when it is finalised. An object still referenced elsewhere keeps counting after its
// window has gone.
int& LiveObjects() {
    static int live = 0;
    return live;
}

}  // namespace objects

using namespace objects;

namespace {

// --- The application -------------------------------------------------------------

struct Application {
    AtkObject parent;
    std::string* name;
};

GObjectClass* g_appParent = nullptr;

const gchar* AppName(AtkObject* object) { return reinterpret_cast<Application*>(object)->name->c_str(); }

// Built afresh on each call. Windows without an object are left out, so the child count, the child
// lookup and IndexOfChild share the same numbering.
std::vector<AtkObject*> TopObjects() {
    std::vector<AtkObject*> r;
    if (Registry* reg = Registry::Current())
        for (HWND h : reg->TopLevels())
            if (AtkObject* o = reg->Find(h)) r.push_back(o);
    return r;
}

gint AppNChildren(AtkObject*) { return static_cast<gint>(TopObjects().size()); }

AtkObject* AppRefChild(AtkObject*, gint i) {
    const auto tops = TopObjects();
    if (i < 0 || i >= static_cast<gint>(tops.size())) return nullptr;
    return ATK_OBJECT(g_object_ref(tops[static_cast<std::size_t>(i)]));
}

void AppInit(GTypeInstance* instance, gpointer) {
    reinterpret_cast<Application*>(instance)->name = new std::string;
    ++objects::LiveObjects();
}

void AppFinalize(GObject* object) {
    delete reinterpret_cast<Application*>(object)->name;
    --objects::LiveObjects();
    g_appParent->finalize(object);
}

void AppClassInit(gpointer klass, gpointer) {
    g_appParent = G_OBJECT_CLASS(g_type_class_peek_parent(klass));
    G_OBJECT_CLASS(klass)->finalize = AppFinalize;
    AtkObjectClass* k = ATK_OBJECT_CLASS(klass);
    k->get_name = AppName;
    k->get_n_children = AppNChildren;
    k->ref_child = AppRefChild;
    k->get_attributes = GetAttributes;
}

GType ApplicationType() {
    static const GType type = g_type_register_static_simple(
        ATK_TYPE_OBJECT, g_intern_static_string("QuorvaneApplicationAccessible"), sizeof(AtkObjectClass),
        AppClassInit, sizeof(Application), AppInit, GTypeFlags(0));
    return type;
}

AtkRole RoleOf(Kind kind) {
    switch (kind) {
        case Kind::Frame: return ATK_ROLE_FRAME;
        case Kind::Dialog: return ATK_ROLE_DIALOG;
        case Kind::Alert: return ATK_ROLE_ALERT;
        case Kind::Menu: return ATK_ROLE_MENU;
        case Kind::PushButton: return ATK_ROLE_PUSH_BUTTON;
        case Kind::RadioButton: return ATK_ROLE_RADIO_BUTTON;
        case Kind::CheckBox: return ATK_ROLE_CHECK_BOX;
        case Kind::GroupBox: return ATK_ROLE_PANEL;
        case Kind::Edit: return ATK_ROLE_ENTRY;
        case Kind::Label: return ATK_ROLE_LABEL;
        case Kind::Image: return ATK_ROLE_IMAGE;
        default: return ATK_ROLE_UNKNOWN;
    }
}

// The type fixes the interfaces for the object's whole life, so kinds that may turn into each
// other have to share one; see RefreshKind.
GType TypeFor(Kind kind) {
    switch (kind) {
        case Kind::Frame: case Kind::Dialog: case Kind::Alert: case Kind::Menu: return WindowType();
        case Kind::PushButton: case Kind::RadioButton: case Kind::CheckBox: return ActionType();
        case Kind::Edit: return EditType();
        case Kind::Label: return TextType();
        default: return BaseType();
    }
}

AtkObject* NewItem(HWND menu, int index, bool separator) {
    auto* object = ATK_OBJECT(g_object_new(separator ? BaseType() : ActionType(), nullptr));
    Accessible* a = Cast(object);
    // hwnd is the menu's own window, shared by its items; the index tells them apart. These fields
    // must be set before the states and name are computed from them.
    a->hwnd = menu;
    a->kind = Kind::None;
    a->item = index;
    object->role = separator ? ATK_ROLE_SEPARATOR : ATK_ROLE_MENU_ITEM;
    a->states = CurrentStates(a);
    *a->name = CurrentName(a);
    return object;
}

void ReportStates(AtkObject* object, guint64 before, guint64 after) {
    for (int s = 0; s < 64; ++s) {
        // For before 0110 and after 0011 the differing bits are 0 and 2: state 0 is reported as
        // gained, then state 2 as lost.
        const guint64 bit = guint64{1} << s;
        if ((before ^ after) & bit) atk_object_notify_state_change(object, static_cast<AtkState>(s), (after & bit) != 0);
    }
}

// The removal and the insert that turn `before` into `after`, around their
// common start and end.
void ReportTextChange(AtkObject* object, const std::string& before, const std::string& after) {
    // Positions are in characters, not bytes. Going from "abcd" to "abXd" gives head 2 and tail 1,
    // so "c" is removed at 2 and "X" inserted at 2.
    const gint nb = Count(before), na = Count(after);
    gint head = 0;
    while (head < nb && head < na && Slice(before, head, head + 1) == Slice(after, head, head + 1)) ++head;
    // The tail may not run into the head: for "aa" to "aaa" head is 2 and tail stays 0, so one
    // character is inserted at 2.
    gint tail = 0;
    while (tail < nb - head && tail < na - head &&
           Slice(before, nb - tail - 1, nb - tail) == Slice(after, na - tail - 1, na - tail))
        ++tail;
    if (nb - head - tail > 0) {
        const std::string gone = Slice(before, head, nb - tail);
        g_signal_emit_by_name(object, "text-remove", head, nb - head - tail, gone.c_str());
    }
    if (na - head - tail > 0) {
        const std::string added = Slice(after, head, na - tail);
        g_signal_emit_by_name(object, "text-insert", head, na - head - tail, added.c_str());
    }
}

}  // namespace

AtkObject* NewApplicationObject(const std::string& name) {
    auto* object = ATK_OBJECT(g_object_new(ApplicationType(), nullptr));
    *reinterpret_cast<Application*>(object)->name = name;
    object->role = ATK_ROLE_APPLICATION;
    return object;
}

AtkObject* NewWindowObject(HWND hwnd, Kind kind) {
    auto* object = ATK_OBJECT(g_object_new(TypeFor(kind), nullptr));
    Accessible* a = Cast(object);
    a->hwnd = hwnd;
    a->kind = kind;
    object->role = RoleOf(kind);
    object->layer = IsTopLevelKind(kind) ? ATK_LAYER_WINDOW : ATK_LAYER_WIDGET;
    // The baseline for later refreshes: nothing is reported here, only what differs from it
    // afterwards.
    a->states = CurrentStates(a);
    *a->name = CurrentName(a);
    *a->text = CurrentText(a);
    return object;
}

void DetachWindowObject(AtkObject* object) {
    Accessible* a = Cast(object);
    for (AtkObject* item : *a->items) {
        // The window is cleared before the signal, so a listener that asks back already finds
        // none. The item outlives the unref if someone else holds a reference.
        Cast(item)->hwnd = nullptr;
        atk_object_notify_state_change(item, ATK_STATE_DEFUNCT, TRUE);
        g_object_unref(item);
    }
    a->items->clear();
    a->hwnd = nullptr;
    a->states = kGone;
    atk_object_notify_state_change(object, ATK_STATE_DEFUNCT, TRUE);
}

HWND WindowOf(AtkObject* object) {
    // A menu item also carries the menu's hwnd, so it is ruled out here; the application object is
    // of another type and gives null too.
    return G_TYPE_CHECK_INSTANCE_TYPE(object, BaseType()) && !IsItem(Cast(object)) ? Cast(object)->hwnd : nullptr;
}

void RefreshStates(AtkObject* object, bool emit, guint64 bits) {
    Accessible* a = Cast(object);
    if (!a->hwnd) return;
    // Only the states in `bits` are taken anew, the others keep their recorded value. A focus
    // change seen with kOtherBits therefore stays pending until a call that includes kFocusBits.
    const guint64 before = a->states, after = (CurrentStates(a) & bits) | (before & ~bits);
    a->states = after;
    if (emit && before != after) ReportStates(object, before, after);
}

void RefreshKind(AtkObject* object) {
    Accessible* a = Cast(object);
    if (!a->hwnd || !IsTopLevelKind(a->kind)) return;
    const Kind kind = KindOf(a->hwnd);
    // The GObject type chosen at creation cannot change, so only a move between top-level kinds is
    // accepted; TypeFor gives Frame, Dialog, Alert and Menu the same one.
    if (kind == a->kind || !IsTopLevelKind(kind)) return;
    a->kind = kind;
    atk_object_set_role(object, RoleOf(kind));
}

void RefreshText(AtkObject* object, bool emit) {
    Accessible* a = Cast(object);
    if (!a->hwnd) return;
    const std::string name = CurrentName(a);
    if (name != *a->name) {
        *a->name = name;
        if (emit) g_object_notify(G_OBJECT(object), "accessible-name");
    }
    // The description is not compared with an earlier one, so an alert announces it on each
    // emitting refresh.
    if (a->kind == Kind::Alert && emit) g_object_notify(G_OBJECT(object), "accessible-description");
    if (a->kind != Kind::Label && a->kind != Kind::Edit) return;
    const std::string text = CurrentText(a);
    if (text == *a->text) return;
    // The stored text is replaced before the signals go out, so a refresh started by a listener
    // compares with the new text.
    const std::string before = std::move(*a->text);
    *a->text = text;
    if (emit) ReportTextChange(object, before, text);
}

void RefreshMenuItems(AtkObject* menu, bool emit) {
    Accessible* a = Cast(menu);
    if (a->kind != Kind::Menu || !a->hwnd) return;
    const auto items = ItemsOfMenu(a->hwnd);
    // The first call that finds items only creates them with their current states and reports
    // nothing; later calls compare.
    if (a->items->empty()) {
        // Made once the menu window knows its items (after it is created).
        for (std::size_t i = 0; i < items.size(); ++i)
            a->items->push_back(NewItem(a->hwnd, static_cast<int>(i), items[i].separator));
        return;
    }
    // Focus leaves the old highlight before it reaches the new one.
    std::vector<AtkObject*> order(a->items->begin(), a->items->end());
    // If the highlight moves from item 3 to item 1, index order would report item 1 first; the
    // recorded states, not yet refreshed, put item 3 in front.
    std::stable_partition(order.begin(), order.end(),
                          [](AtkObject* item) { return (Cast(item)->states & kFocusBits) != 0; });
    for (AtkObject* item : order) RefreshStates(item, emit, ~guint64{0});
}

int IndexOfChild(AtkObject* parent, AtkObject* child) {
    // The application object is not an Accessible, so it must be told apart before ChildObjects
    // casts it.
    if (G_TYPE_CHECK_INSTANCE_TYPE(parent, ApplicationType())) {
        const auto tops = TopObjects();
        const auto it = std::find(tops.begin(), tops.end(), child);
        return it == tops.end() ? -1 : static_cast<int>(it - tops.begin());
    }
    const auto children = ChildObjects(parent);
    const auto it = std::find(children.begin(), children.end(), child);
    return it == children.end() ? -1 : static_cast<int>(it - children.begin());
}

int LiveObjectCount() { return objects::LiveObjects(); }

void EnsureTypes() {
    // Taking a class reference runs the class and interface initialisers, which registering alone
    // does not; no object has to be created.
    for (GType t : {ApplicationType(), BaseType(), ActionType(), TextType(), EditType(), WindowType()})
        g_type_class_unref(g_type_class_ref(t));
}

}  // namespace a11y
