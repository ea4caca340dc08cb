// One accessible object per window, made and dropped with it, and the events
// an assistive technology hears, all driven by the window layer's observer.
#pragma once

#include <atk/atk.h>

#include <map>
#include <string>
#include <vector>

#include "platform/window/observer.h"

namespace a11y {

class Registry : public win::WindowObserver {
public:
    // Makes the application object and one object for every window that
    // exists already; registers with the window layer.
    explicit Registry(std::string applicationName);
    // Unregisters and drops every object.
    ~Registry() override;
    Registry(const Registry&) = delete;
    Registry& operator=(const Registry&) = delete;

    // The one registry, or null.
    static Registry* Current();

    AtkObject* Root() const { return m_root; }
    const std::string& ApplicationName() const { return m_name; }
    // The window's object (not referenced for the caller), or null.
    AtkObject* Find(HWND hwnd) const;
    const std::vector<HWND>& TopLevels() const { return m_topLevels; }
    // The exposed children of a window, in template (z-) order.
    std::vector<HWND> ChildrenOf(HWND hwnd) const;

    void WindowCreated(HWND hwnd) override;
    void WindowDestroying(HWND hwnd) override;
    void TextChanged(HWND hwnd) override;
    void StateChanged(HWND hwnd) override;
    void VisibilityChanged(HWND hwnd) override;
    void FocusChanged() override;
    void ActivationChanged() override;
    // The loop is about to wait: controls shown or hidden since are reported.
    bool WaitForInput(int displayFd, int timeoutMs) override;
    // Offered to the key listeners (utility.h).
    bool KeyEvent(const win::KeyEventInfo& key) override;

private:
    void Adopt(HWND hwnd);  // the window and its children, without events
    AtkObject* Make(HWND hwnd);
    void Drop(HWND hwnd);
    void RefreshTree(HWND hwnd, bool emit);
    void ReportVisibility();

    std::string m_name;
    AtkObject* m_root = nullptr;
    std::map<HWND, AtkObject*> m_objects;
    std::vector<HWND> m_topLevels;  // creation order
    std::vector<HWND> m_shownOrHidden;  // controls whose showing may have changed, not yet reported
    HWND m_focus = nullptr;
    HWND m_active = nullptr;
};

// Objects of this layer alive now (the application object included).
int LiveObjects();

}  // namespace a11y
