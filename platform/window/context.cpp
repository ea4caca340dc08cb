// The windowing service's reset.
#include "platform/window/context.h"

#include "platform/window/observer.h"

namespace win {

void ResetWindowService(ServiceStart start) {
    // Windows and device contexts go before the new host goes in; the queues and timers are
    // cleared only after that, so anything posted while the windows were being destroyed is
    // dropped with them.
    DestroyAllWindows();
    ReleaseAllDCs();
    InstallHost(std::move(start.host));
    WindowService& s = Service();
    LoopState& loop = s.loop;
    loop.posted.clear();
    loop.input.clear();
    loop.quit = false;
    loop.timers.clear();
    loop.idleHook = std::move(start.idleHook);
    s.focus = FocusState{};
    s.pointer = PointerState{};
    s.keyboard = KeyboardState{};
    s.openMenu = nullptr;
    s.menus.Clear();
    s.pendingDialog.reset();
    s.messageBoxListener = start.messageBoxListener;
    s.tree.hook = start.messageHook;
}

}  // namespace win
