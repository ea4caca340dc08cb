// The observer slot and the facts the window layer gives an observer.
#include "platform/window/observer.h"

#include "platform/window/context.h"

namespace win {
void SetWindowObserver(WindowObserver* observer) { Service().observer = observer; }
WindowObserver* GetWindowObserver() { return Service().observer; }

std::vector<HWND> TopLevelWindows() {
    std::vector<HWND> r;
    for (HWND h : TopLevels())
        if (Get(h)) r.push_back(h);
    return r;
}

int ScreenScale() {
    host::Host* h = HostIfAny();
    return h ? std::max(1, h->Scale()) : 1;
}

std::optional<std::string> DisplayRootText(const char* property) {
    host::Host* h = HostIfAny();
    return h ? h->RootWindowText(property) : std::nullopt;
}

}  // namespace win
