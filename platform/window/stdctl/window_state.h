// Per-window state of a built-in control class, kept in the slot each window
// has for it (control_data.h): made at WM_NCCREATE, freed at WM_NCDESTROY
// or with the window. A WindowState is a typed view of those slots and holds
// nothing itself.
#pragma once

#include <memory>

#include "platform/window/control_data.h"
#include "platform/window/user.h"

namespace stdctl {

template <class State>
class WindowState {
public:
    // Null when the window is gone.
    State* Create(HWND hwnd) { return Unwrap(win::SetControlData(hwnd, std::make_unique<Slot>())); }
    // The state of `hwnd`, made on first use for windows whose creation
    // message did not come through this procedure; null when the window is gone.
    State* Get(HWND hwnd) {
        if (State* s = Find(hwnd)) return s;
        return Create(hwnd);
    }
    // Null once the window is gone: handlers re-fetch after anything that
    // may destroy the window (a notification to the parent).
    State* Find(HWND hwnd) { return Unwrap(win::GetControlData(hwnd)); }
    void Erase(HWND hwnd) {
        if (Find(hwnd)) win::SetControlData(hwnd, nullptr);
    }

private:
    static constexpr char kKind = 0;  // its address names this class's slots
    struct Slot final : win::ControlData {
        Slot() : win::ControlData(&kKind) {}
        State state;
    };
    static State* Unwrap(win::ControlData* data) {
        return data && data->Kind() == &kKind ? &static_cast<Slot*>(data)->state : nullptr;
    }
};

// A control's style bits, which its class reads on nearly every message.
inline DWORD Style(HWND hwnd) { return static_cast<DWORD>(GetWindowLongPtr(hwnd, GWL_STYLE)); }

}  // namespace stdctl
