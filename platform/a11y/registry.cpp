#include "platform/a11y/registry.h"

#include <algorithm>

#include "platform/a11y/accessible.h"
#include "platform/a11y/describe.h"

namespace a11y {
namespace {

Registry* g_current = nullptr;

bool IsTopLevel(HWND hwnd) { return GetAncestor(hwnd, GA_PARENT) == nullptr; }

std::vector<HWND> WindowChildren(HWND hwnd) {
    std::vector<HWND> r;
    for (HWND c = GetWindow(hwnd, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) r.push_back(c);
    return r;
}

}  // namespace

Registry::Registry(std::string applicationName) : m_name(std::move(applicationName)) {
    g_current = this;
    m_root = NewApplicationObject(m_name);
    // Bottom-most first: the order they were most likely made in.
    std::vector<HWND> tops = win::TopLevelWindows();
    std::reverse(tops.begin(), tops.end());
    for (HWND t : tops) Adopt(t);
    m_focus = GetFocus();
    m_active = GetActiveWindow();
}

Registry::~Registry() {
    for (auto& [hwnd, object] : m_objects) {
        DetachWindowObject(object);
        g_object_unref(object);
    }
    m_objects.clear();
    m_topLevels.clear();
    g_object_unref(m_root);
    if (g_current == this) g_current = nullptr;
}

Registry* Registry::Current() { return g_current; }

AtkObject* Registry::Find(HWND hwnd) const {
    const auto it = m_objects.find(hwnd);
    return it == m_objects.end() ? nullptr : it->second;
}

std::vector<HWND> Registry::ChildrenOf(HWND hwnd) const {
    std::vector<HWND> r = WindowChildren(hwnd);
    std::erase_if(r, [this](HWND c) { return !Find(c); });
    return r;
}

AtkObject* Registry::Make(HWND hwnd) {
    const Kind kind = KindOf(hwnd);
    if (kind == Kind::None) return nullptr;
    AtkObject* object = NewWindowObject(hwnd, kind);
    m_objects[hwnd] = object;
    if (IsTopLevel(hwnd)) m_topLevels.push_back(hwnd);
    return object;
}

void Registry::Adopt(HWND hwnd) {
    if (!Find(hwnd)) Make(hwnd);
    for (HWND c : WindowChildren(hwnd)) Adopt(c);
}

void Registry::WindowCreated(HWND hwnd) {
    if (Find(hwnd)) return;
    AtkObject* object = Make(hwnd);
    if (!object) return;
    AtkObject* parent = atk_object_get_parent(object);
    if (!parent) return;
    g_signal_emit_by_name(parent, "children-changed::add", IndexOfChild(parent, object), object);
    if (IsTopLevel(hwnd)) g_signal_emit_by_name(object, "create");
}

void Registry::Drop(HWND hwnd) {
    for (HWND c : WindowChildren(hwnd)) Drop(c);
    AtkObject* object = Find(hwnd);
    if (!object) return;
    // Reported while the window is whole, so a listener can still read it.
    if (AtkObject* parent = atk_object_get_parent(object))
        g_signal_emit_by_name(parent, "children-changed::remove", IndexOfChild(parent, object), object);
    if (IsTopLevel(hwnd)) g_signal_emit_by_name(object, "destroy");
    m_objects.erase(hwnd);
    std::erase(m_topLevels, hwnd);
    if (m_focus == hwnd) m_focus = nullptr;
    if (m_active == hwnd) m_active = nullptr;
    DetachWindowObject(object);
    g_object_unref(object);
}

void Registry::WindowDestroying(HWND hwnd) { Drop(hwnd); }

void Registry::TextChanged(HWND hwnd) {
    if (AtkObject* object = Find(hwnd)) RefreshText(object, true);
}

void Registry::StateChanged(HWND hwnd) {
    AtkObject* object = Find(hwnd);
    if (!object) return;
    if (KindOf(hwnd) == Kind::Menu) RefreshMenuItems(object, true);
    RefreshStates(object, true);
}

void Registry::VisibilityChanged(HWND hwnd) {
    AtkObject* object = Find(hwnd);
    if (!object) return;
    RefreshKind(object);
    RefreshText(object, true);
    if (KindOf(hwnd) == Kind::Menu) RefreshMenuItems(object, false);
    RefreshStates(object, true);
    // The children of a window shown or hidden follow silently: their own
    // styles did not change.
    for (HWND c : WindowChildren(hwnd)) RefreshTree(c, false);
}

void Registry::RefreshTree(HWND hwnd, bool emit) {
    if (AtkObject* object = Find(hwnd)) RefreshStates(object, emit);
    for (HWND c : WindowChildren(hwnd)) RefreshTree(c, emit);
}

void Registry::FocusChanged() {
    const HWND focus = GetFocus();
    if (focus == m_focus) return;
    const HWND old = m_focus;
    m_focus = focus;
    if (AtkObject* o = Find(old)) RefreshStates(o, true, kFocusBits);
    if (AtkObject* o = Find(focus)) RefreshStates(o, true, kFocusBits);
}

void Registry::ActivationChanged() {
    const HWND active = GetActiveWindow();
    if (active == m_active) return;
    const HWND old = m_active;
    m_active = active;
    if (AtkObject* o = Find(old)) {
        RefreshStates(o, true, kActiveBits);
        g_signal_emit_by_name(o, "deactivate");
    }
    if (AtkObject* o = Find(active)) {
        RefreshStates(o, true, kActiveBits);
        g_signal_emit_by_name(o, "activate");
    }
}

int LiveObjects() { return LiveObjectCount(); }

}  // namespace a11y
