// The framework's bookkeeping of window objects: the handle map, the
// temporary wrappers and when they go, the trackers that tell a handler its
// object is gone, and the hook that attaches an object to the window being
// created for it.
#include "platform/framework/afxstate.h"

namespace afx {

State& GetState() {
    // Never destroyed: window objects with static storage may outlive any
    // other static, and must still find the maps.
    static State& state = *new State;
    return state;
}

WndTracker::WndTracker(CWnd* wnd) : wnd_(wnd), prev_(GetState().trackers) {
    GetState().trackers = this;
}

WndTracker::~WndTracker() { GetState().trackers = prev_; }

void ForgetWnd(CWnd* wnd) {
    for (WndTracker* t = GetState().trackers; t; t = t->prev_)
        if (t->wnd_ == wnd) t->wnd_ = nullptr;
}

void PurgeTemporaries() {
    State& st = GetState();
    // Detach first so that no destructor releases what the wrapper only viewed.
    for (auto& [h, w] : st.tempWnd) w->m_hWnd = nullptr;
    for (auto& [h, dc] : st.tempDC) dc->m_hDC = nullptr;
    for (auto& [h, obj] : st.tempGdi) obj->m_hObject = nullptr;
    for (auto& [h, menu] : st.tempMenu) menu->m_hMenu = nullptr;
    st.tempWnd.clear();
    st.tempDC.clear();
    st.tempGdi.clear();
    st.tempMenu.clear();
}

void PurgeTemporariesIfIdle() {
    constexpr std::size_t kMaxTemporaries = 256;
    State& st = GetState();
    if (st.dispatchDepth != 0) return;
    const std::size_t n =
        st.tempWnd.size() + st.tempDC.size() + st.tempGdi.size() + st.tempMenu.size();
    if (n > kMaxTemporaries) PurgeTemporaries();
}

void AttachCreated(CWnd* wnd, HWND hWnd) {
    if (!wnd->Attach(hWnd)) return;
    wnd->PreSubclassWindow();
    const auto old = reinterpret_cast<WNDPROC>(
        SetWindowLongPtr(hWnd, GWLP_WNDPROC, reinterpret_cast<INT_PTR>(&AfxWndProc)));
    if (old != &AfxWndProc) wnd->m_pfnSuper = old;
}

namespace {

void CreateHook(HWND hWnd, const CREATESTRUCT* cs) {
    State& st = GetState();
    if (CWnd* wnd = st.pendingCreate) {
        st.pendingCreate = nullptr;
        AttachCreated(wnd, hWnd);
    }
    if (st.chainedHook) st.chainedHook(hWnd, cs);
}

}  // namespace

CreateScope::CreateScope(CWnd* wnd) {
    State& st = GetState();
    savedPending_ = st.pendingCreate;
    savedChained_ = st.chainedHook;
    st.pendingCreate = wnd;
    savedHook_ = SetCreateWindowHook(&CreateHook);
    if (savedHook_ != &CreateHook) st.chainedHook = savedHook_;
}

CreateScope::~CreateScope() {
    State& st = GetState();
    st.pendingCreate = savedPending_;
    st.chainedHook = savedChained_;
    SetCreateWindowHook(savedHook_);
}

HWND CurrentOwner() {
    State& st = GetState();
    for (auto it = st.modalDialogs.rbegin(); it != st.modalDialogs.rend(); ++it)
        if ((*it)->m_hWnd && IsWindow((*it)->m_hWnd)) return (*it)->m_hWnd;
    if (HWND active = ::GetActiveWindow()) return active;
    if (CWnd* main = AfxGetMainWnd()) return main->m_hWnd;
    return nullptr;
}

}  // namespace afx
