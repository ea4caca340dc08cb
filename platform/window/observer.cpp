// The observer slot and the facts the window layer gives an observer.
#include "platform/window/observer.h"

#include "platform/window/internal.h"

namespace win {
namespace {

WindowObserver* g_observer = nullptr;

const MessageBoxInfo* OpenBox(HWND hwnd) {
    if (!hwnd) return nullptr;
    for (const MessageBoxInfo& m : MessageBoxLog())
        if (m.hwnd == hwnd && m.result == 0) return &m;
    return nullptr;
}

}  // namespace

void SetWindowObserver(WindowObserver* observer) { g_observer = observer; }
WindowObserver* GetWindowObserver() { return g_observer; }

std::vector<HWND> TopLevelWindows() {
    std::vector<HWND> r;
    for (HWND h : TopLevels())
        if (Get(h)) r.push_back(h);
    return r;
}

bool IsMessageBoxWindow(HWND hwnd) { return OpenBox(hwnd) != nullptr; }

std::string MessageBoxText(HWND hwnd) {
    const MessageBoxInfo* m = OpenBox(hwnd);
    return m ? m->text : std::string();
}

int ScreenScale() {
    host::Host* h = HostIfAny();
    return h ? std::max(1, h->Scale()) : 1;
}

}  // namespace win
