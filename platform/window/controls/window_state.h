// Per-window state of a built-in control class. The windowing service has no
// extra window bytes, so each control class keeps its state here, keyed by
// handle: made fresh at WM_NCCREATE, dropped at WM_NCDESTROY.
#pragma once

#include <memory>
#include <unordered_map>

#include "platform/window/user.h"

namespace stdctl {

template <class State>
class WindowState {
public:
    State& Create(HWND hwnd) { return *(map_[hwnd] = std::make_unique<State>()); }
    // The state of `hwnd`, made on first use for windows whose creation
    // message did not come through this procedure.
    State& Get(HWND hwnd) {
        auto& p = map_[hwnd];
        if (!p) p = std::make_unique<State>();
        return *p;
    }
    // Null once the window is gone: handlers re-fetch after anything that
    // may destroy the window (a notification to the parent).
    State* Find(HWND hwnd) {
        const auto it = map_.find(hwnd);
        return it == map_.end() ? nullptr : it->second.get();
    }
    void Erase(HWND hwnd) { map_.erase(hwnd); }

private:
    std::unordered_map<HWND, std::unique_ptr<State>> map_;
};

// A control's style bits, which its class reads on nearly every message.
inline DWORD Style(HWND hwnd) { return static_cast<DWORD>(GetWindowLongPtr(hwnd, GWL_STYLE)); }

}  // namespace stdctl
