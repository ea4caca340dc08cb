#include "platform/a11y/registry.h"

#include <algorithm>

#include "platform/a11y/accessible.h"
#include "platform/a11y/describe.h"
#include "platform/a11y/utility.h"
#include "platform/a11y/window_access.h"

namespace a11y {
namespace {

Registry* g_current = nullptr;

bool IsTopLevel(HWND hwnd) { return wnd::GetAncestor(hwnd, GA_PARENT) == nullptr; }

std::vector<HWND> WindowChildren(HWND hwnd) {
    std::vector<HWND> r;
    for (HWND c = wnd::GetWindow(hwnd, GW_CHILD); c; c = wnd::GetWindow(c, GW_HWNDNEXT)) r.push_back(c);
    return r;
}

}  // namespace

Registry::Registry(std::string applicationName) : m_name(std::move(applicationName)) {
    g_current = this;
    m_root = NewApplicationObject(m_name);
    // Bottom-most first: the order they were most likely made in.
    std::vector<HWND> tops = wnd::TopLevelWindows();
    std::reverse(tops.begin(), tops.end());
    for (HWND t : tops) Adopt(t);
    m_focus = wnd::GetFocus();
    m_active = wnd::GetActiveWindow();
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
    // Menus are popups, not windows a reader keeps as its active one.
    if (IsTopLevel(hwnd) && KindOf(hwnd) != Kind::Menu) g_signal_emit_by_name(object, "create");
}

void Registry::Drop(HWND hwnd) {
    for (HWND c : WindowChildren(hwnd)) Drop(c);
    AtkObject* object = Find(hwnd);
    if (!object) return;
    // Reported while the window is whole, so a listener can still read it.
    if (AtkObject* parent = atk_object_get_parent(object))
        g_signal_emit_by_name(parent, "children-changed::remove", IndexOfChild(parent, object), object);
    // Not for a menu: a reader that took it for its active window would drop
    // that on hearing of it after it is gone, and then miss the window the
    // menu's command opens.
    if (IsTopLevel(hwnd) && KindOf(hwnd) != Kind::Menu) g_signal_emit_by_name(object, "destroy");
    m_objects.erase(hwnd);
    std::erase(m_topLevels, hwnd);
    std::erase(m_shownOrHidden, hwnd);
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
    if (IsTopLevel(hwnd)) {
        RefreshStates(object, true);
    } else if (std::find(m_shownOrHidden.begin(), m_shownOrHidden.end(), hwnd) == m_shownOrHidden.end()) {
        // A control hidden and shown again within one piece of work (the
        // figures while they are recalculated) has not changed for anyone
        // reading: its states are compared when the loop next waits.
        m_shownOrHidden.push_back(hwnd);
    }
    // The children of a window shown or hidden follow silently: their own
    // styles did not change.
    for (HWND c : WindowChildren(hwnd)) RefreshTree(c, false);
}

void Registry::ReportVisibility() {
    const std::vector<HWND> pending = std::move(m_shownOrHidden);
    m_shownOrHidden.clear();
    for (HWND h : pending)
        if (AtkObject* object = Find(h)) RefreshStates(object, true);
}

bool Registry::WaitForInput(int, int) {
    ReportVisibility();
    return false;
}

void Registry::RefreshTree(HWND hwnd, bool emit) {
    if (AtkObject* object = Find(hwnd)) RefreshStates(object, emit);
    for (HWND c : WindowChildren(hwnd)) RefreshTree(c, emit);
}

void Registry::FocusChanged() {
    ReportVisibility();
    const HWND focus = wnd::GetFocus();
    if (focus == m_focus) return;
    const HWND old = m_focus;
    m_focus = focus;
    if (AtkObject* o = Find(old)) RefreshStates(o, true, kFocusBits);
    if (AtkObject* o = Find(focus)) RefreshStates(o, true, kFocusBits);
}

void Registry::ActivationChanged() {
    const HWND active = wnd::GetActiveWindow();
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

bool Registry::KeyEvent(const win::KeyEventInfo& key) {
    const QuorvaneKey k{key.down ? 1 : 0, key.keysym, key.keycode, key.state, key.time, key.vk, key.mods,
                        key.text.c_str()};
    return DispatchKey(k);
}

int LiveObjects() { return LiveObjectCount(); }

}  // namespace a11y
