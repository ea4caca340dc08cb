// Everything the windowing service keeps between calls, in one object: a
// reader finds each piece here, and a test puts the service back to its
// start in one call (ResetWindowService). Per-window state lives on the
// window record (internal.h), not here.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <vector>

#include "platform/window/handle_table.h"
#include "platform/window/idle_hook.h"
#include "platform/window/input_state.h"
#include "platform/window/menu_items.h"
#include "platform/window/window_tree.h"

namespace win {

class MessageBoxListener;
class WindowObserver;
struct Popup;

struct Timer {
    HWND hwnd;
    UINT_PTR id;
    UINT ms;
    std::uint32_t due;
};

// The host, the message queues, timers and the modal loops (loop.cpp).
struct LoopState {
    std::unique_ptr<host::Host> host;
    bool registered = false;  // the built-in window classes
    std::deque<MSG> posted;
    std::deque<MSG> input;
    bool quit = false;
    int quitCode = 0;
    std::vector<Timer> timers;
    int modalDepth = 0;  // modal loops running, one inside the other
    IdleHook idleHook;
};

// Device contexts handed out and not yet released (paint.cpp).
struct PaintState {
    bool pending = false;
    std::vector<HDC> surfaceDCs;  // outstanding GetDC/BeginPaint contexts
    std::vector<HDC> memoryDCs;   // GetDC(nullptr)
};

// Set in every menu handle, so that no window handle passes for one.
constexpr std::uintptr_t kMenuTag = std::uintptr_t{1} << 62;

struct WindowService {
    WindowTree tree;  // windows, classes, z-order (window.cpp, window_lifetime.cpp)
    LoopState loop;
    FocusState focus;  // focus.cpp
    PointerState pointer;  // pointer.cpp
    KeyboardState keyboard;  // input.cpp
    PaintState painting;
    HandleTable<Menu, kMenuTag> menus;  // menu.cpp
    Popup* openMenu = nullptr;  // popup_menu.cpp: at most one menu is open at a time
    std::unique_ptr<DialogData> pendingDialog;  // dialog.cpp: for the dialog being created
    MessageBoxListener* messageBoxListener = nullptr;  // msgbox.cpp
    WindowObserver* observer = nullptr;  // observer.cpp
    // resource_images.cpp: icons LoadIcon shares, loaded once and never
    // destroyed. Neither is their table, so they stay reachable to the end.
    std::map<unsigned, HICON>* sharedIcons = new std::map<unsigned, HICON>;
};

// The one instance. Inline, so that the many look-ups of a window by its
// handle cost no call.
inline WindowService& Service() {
    static WindowService service;
    return service;
}

// What the service starts with after a reset.
struct ServiceStart {
    std::unique_ptr<host::Host> host;
    IdleHook idleHook;
    MessageBoxListener* messageBoxListener = nullptr;
    MessageHook messageHook = nullptr;
};

// Back to a fresh start, for tests: every window destroyed, device contexts
// released, queues, timers, input state and menus emptied, then `start`
// installed. Registered window classes, the observer and the shared icons stay.
void ResetWindowService(ServiceStart start);

// Each file's part of it.
inline WindowTree& Tree() { return Service().tree; }
inline LoopState& Loop() { return Service().loop; }
inline FocusState& Focus() { return Service().focus; }
inline PointerState& Pointer() { return Service().pointer; }
inline KeyboardState& Keyboard() { return Service().keyboard; }
inline PaintState& Painting() { return Service().painting; }
inline HandleTable<Menu, kMenuTag>& Menus() { return Service().menus; }

}  // namespace win
