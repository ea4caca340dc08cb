// The framework's process-wide bookkeeping (one user-interface thread):
// handle maps, temporary wrappers, the message being dispatched, the window
// being created, running modal dialogs. Internal to platform/framework.
#pragma once

#include <map>
#include <memory>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/framework/afxwin.h"

namespace afx {

// Nulls itself when the tracked window object is destroyed, so code after a
// handler that may have destroyed its own object can tell.
class WndTracker {
public:
    explicit WndTracker(CWnd* wnd);
    ~WndTracker();
    WndTracker(const WndTracker&) = delete;
    WndTracker& operator=(const WndTracker&) = delete;

    bool Alive() const { return m_wnd != nullptr; }
    CWnd* Get() const { return m_wnd; }

private:
    friend void ForgetWnd(CWnd* wnd);
    CWnd* m_wnd;
    WndTracker* m_prev;
};

// A wrapper's Attach: FALSE when it already holds a handle or `h` is null.
template <class Handle>
BOOL AttachHandle(Handle& member, Handle h) {
    if (member || !h) return FALSE;
    member = h;
    return TRUE;
}

// The objects the program attached to handles (CWnd::Attach and the like).
template <class Handle, class Object>
class PermanentMap {
public:
    Object* Find(Handle h) const {
        const auto it = m_objects.find(h);
        return it == m_objects.end() ? nullptr : it->second;
    }
    void Add(Handle h, Object* object) { m_objects[h] = object; }
    // Only while `h` is still `object`'s: a later Attach elsewhere stands.
    void Remove(Handle h, const Object* object) {
        if (const auto it = m_objects.find(h); it != m_objects.end() && it->second == object) m_objects.erase(it);
    }

private:
    std::unordered_map<Handle, Object*> m_objects;
};

// Temporary wrappers: views of a handle that own nothing, made on first use
// and kept until the next purge. `Field` is the wrapper's handle member;
// `Key` is the handle, or the handle with what else tells wrappers apart
// (then held in an ordered map, as a pair has no hash).
template <class Key, class Object, auto Field, class Map = std::unordered_map<Key, std::unique_ptr<Object>>>
class TemporaryMap {
public:
    using Handle = std::remove_reference_t<decltype(std::declval<Object&>().*Field)>;

    // The wrapper under `key`, made as a T viewing `h` when there is none.
    template <class T = Object>
    T* Get(const Key& key, Handle h) {
        auto& slot = m_wrappers[key];
        if (!slot) {
            auto made = std::make_unique<T>();
            made.get()->*Field = h;  // not Attach: a temporary is not in the handle map
            slot = std::move(made);
        }
        return static_cast<T*>(slot.get());
    }
    Object* Get(Handle h) requires std::is_same_v<Key, Handle> { return Get(h, h); }

    std::size_t Size() const { return m_wrappers.size(); }
    // Drops every wrapper, detached first so that no destructor releases
    // what the wrapper only viewed.
    void Purge() {
        for (auto& entry : m_wrappers) entry.second.get()->*Field = nullptr;
        m_wrappers.clear();
    }

private:
    Map m_wrappers;
};

struct State {
    CWinApp* app = nullptr;
    ProfileStoreFactory profileFactory;

    PermanentMap<HWND, CWnd> permanentWnd;
    PermanentMap<HGDIOBJ, CGdiObject> permanentGdi;

    TemporaryMap<HWND, CWnd, &CWnd::m_hWnd> tempWnd;
    TemporaryMap<HDC, CDC, &CDC::m_hDC> tempDC;
    // One wrapper per class asked for, so a handle's CPen and CGdiObject differ.
    using GdiKey = std::pair<HGDIOBJ, const CRuntimeClass*>;
    TemporaryMap<GdiKey, CGdiObject, &CGdiObject::m_hObject, std::map<GdiKey, std::unique_ptr<CGdiObject>>> tempGdi;
    TemporaryMap<HMENU, CMenu, &CMenu::m_hMenu> tempMenu;

    // The message AfxWndProc is dispatching (for Default) and the nesting depth.
    MSG current;
    int dispatchDepth = 0;

    // The object to attach to the next window created (Create, DoModal).
    CWnd* pendingCreate = nullptr;
    CreateWindowHook chainedHook = nullptr;

    std::vector<CDialog*> modalDialogs;  // innermost last
    WndTracker* trackers = nullptr;
};

State& GetState();

// Drops every temporary wrapper (they release nothing).
void PurgeTemporaries();
// Purges when no framework handler is running and many have piled up.
void PurgeTemporariesIfIdle();

// Called by ~CWnd: nulls trackers of the object.
void ForgetWnd(CWnd* wnd);

// Attaches `wnd` to a window just made, runs PreSubclassWindow and installs
// AfxWndProc.
void AttachCreated(CWnd* wnd, HWND hWnd);

// While alive, the next window created is attached to `wnd`.
class CreateScope {
public:
    explicit CreateScope(CWnd* wnd);
    ~CreateScope();
    CreateScope(const CreateScope&) = delete;
    CreateScope& operator=(const CreateScope&) = delete;

private:
    CWnd* m_savedPending;
    CreateWindowHook m_savedHook;
    CreateWindowHook m_savedChained;
};

// The owner a message box or dialog should get: the innermost running
// modal dialog, else the active window, else the main window.
HWND CurrentOwner();

}  // namespace afx
