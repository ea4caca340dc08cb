// The window tree's own state, shared by the files that create, find and
// destroy windows (window.cpp, window_lifetime.cpp).
#pragma once

#include "platform/window/handle_table.h"
#include "platform/window/internal.h"

namespace win {

struct WindowTree {
    HandleTable<Window> windows;
    std::vector<std::unique_ptr<Window>> graveyard;  // destroyed, freed when no message is in flight
    std::map<std::string, WindowClass> classes;      // by upper-case name
    std::vector<HWND> topLevels;                     // z-order, first is topmost
    int deliverDepth = 0;
    MessageHook hook = nullptr;
    CreateWindowHook createHook = nullptr;
    HWND mainWindow = nullptr;
};

inline HWND ToHandle(std::uintptr_t v) { return reinterpret_cast<HWND>(v); }
inline std::uintptr_t FromHandle(HWND h) { return reinterpret_cast<std::uintptr_t>(h); }

}  // namespace win
