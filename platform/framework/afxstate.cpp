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

WndTracker::WndTracker(CWnd* wnd) : m_wnd(wnd), m_prev(GetState().trackers) {
    GetState().trackers = this;
}

WndTracker::~WndTracker() { GetState().trackers = m_prev; }

void ForgetWnd(CWnd* wnd) {
    for (WndTracker* t = GetState().trackers; t; t = t->m_prev)
        if (t->m_wnd == wnd) t->m_wnd = nullptr;
}

void PurgeTemporaries() {
    State& st = GetState();
    st.tempWnd.Purge();
    st.tempDC.Purge();
    st.tempGdi.Purge();
    st.tempMenu.Purge();
}

void PurgeTemporariesIfIdle() {
    constexpr std::size_t kMaxTemporaries = 256;
    State& st = GetState();
    if (st.dispatchDepth != 0) return;
    const std::size_t n =
        st.tempWnd.Size() + st.tempDC.Size() + st.tempGdi.Size() + st.tempMenu.Size();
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
    m_savedPending = st.pendingCreate;
    m_savedChained = st.chainedHook;
    st.pendingCreate = wnd;
    m_savedHook = SetCreateWindowHook(&CreateHook);
    if (m_savedHook != &CreateHook) st.chainedHook = m_savedHook;
}

CreateScope::~CreateScope() {
    State& st = GetState();
    st.pendingCreate = m_savedPending;
    st.chainedHook = m_savedChained;
    SetCreateWindowHook(m_savedHook);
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
