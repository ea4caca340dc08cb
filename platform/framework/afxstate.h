// The framework's process-wide bookkeeping (one user-interface thread):
// handle maps, temporary wrappers, the message being dispatched, the window
// being created, running modal dialogs. Internal to platform/framework.
#pragma once

#include <map>
#include <memory>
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

    bool Alive() const { return wnd_ != nullptr; }
    CWnd* Get() const { return wnd_; }

private:
    friend void ForgetWnd(CWnd* wnd);
    CWnd* wnd_;
    WndTracker* prev_;
};

struct State {
    CWinApp* app = nullptr;
    ProfileStoreFactory profileFactory;

    std::unordered_map<HWND, CWnd*> permanentWnd;
    std::unordered_map<HGDIOBJ, CGdiObject*> permanentGdi;

    // Temporary wrappers: views of a handle that own nothing.
    std::unordered_map<HWND, std::unique_ptr<CWnd>> tempWnd;
    std::unordered_map<HDC, std::unique_ptr<CDC>> tempDC;
    std::map<std::pair<HGDIOBJ, const CRuntimeClass*>, std::unique_ptr<CGdiObject>> tempGdi;
    std::unordered_map<HMENU, std::unique_ptr<CMenu>> tempMenu;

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
    CWnd* savedPending_;
    CreateWindowHook savedHook_;
    CreateWindowHook savedChained_;
};

// The owner a message box or dialog should get: the innermost running
// modal dialog, else the active window, else the main window.
HWND CurrentOwner();

}  // namespace afx
