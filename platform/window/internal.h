// Internal state of the windowing service, shared by its source files.
#pragma once

#include <algorithm>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/host/host.h"
#include "platform/types/rect.h"
#include "platform/window/control_data.h"
#include "platform/window/mnemonic.h"
#include "platform/window/user.h"

namespace win {

constexpr UINT SC_MOUSEMENU_INTERNAL = 0xF090;  // the system menu opened by the pointer

struct WindowClass {
    std::string name;
    UINT style = 0;
    WNDPROC proc = nullptr;
    HBRUSH background = nullptr;
};

// What only top-level windows have: the backing bitmap with frame and
// client, the host surface, and the frame's state.
struct TopLevel {
    HBITMAP backing = nullptr;
    int width = 0, height = 0;
    host::SurfaceId surface = 0;
    RECT dirty{};          // backing pixels changed since the last present
    bool hasDirty = false;
    HMENU sysMenu = nullptr;
    HWND lastFocus = nullptr;  // the child that last had the focus
    bool active = false;
    bool closePressed = false;  // close box shown pushed while tracked
    bool frameDirty = true;
    HFONT captionFont = nullptr;
    HICON ownedIcon = nullptr;  // an icon the layer made for this window (message box)
};

struct DialogData {
    DLGPROC proc = nullptr;
    INT_PTR msgResult = 0;
    INT_PTR user = 0;
    HFONT font = nullptr;        // the current dialog font (WM_SETFONT)
    HFONT ownedFont = nullptr;   // the template's font, made and released by the manager
    double baseX = 6, baseY = 13;
    int defId = IDOK;
    bool defFromTemplate = false;
    bool modal = false;
    bool ended = false;
    INT_PTR result = 0;
    std::vector<HBITMAP> images;  // loaded for SS_BITMAP statics, released with the dialog
};

// What a top-level window is, set by whoever creates it.
enum class WindowKind { Ordinary, Dialog, MessageBox, Menu };

struct Window {
    HWND handle = nullptr;
    WindowKind kind = WindowKind::Ordinary;
    const WindowClass* cls = nullptr;
    WNDPROC proc = nullptr;
    DWORD style = 0, exStyle = 0;
    UINT id = 0;
    std::string text;
    HWND parent = nullptr;  // children only
    HWND owner = nullptr;   // top-level windows only
    std::vector<HWND> children;  // z-order: first is topmost
    RECT rect{};  // window rectangle: parent-client coordinates for children, screen for top levels
    INT_PTR userData = 0;
    HICON iconSmall = nullptr, iconBig = nullptr;

    // Pending paint: update rectangle in client coordinates.
    bool invalid = false;
    RECT update{};
    bool erase = false;
    bool ncDirty = false;

    bool destroying = false;
    std::unique_ptr<TopLevel> top;
    std::unique_ptr<DialogData> dlg;
    std::unique_ptr<ControlData> control;  // a standard control's own state

    bool IsChild() const { return (style & WS_CHILD) != 0 && parent != nullptr; }
};

// --- Handles and tree (window.cpp, window_lifetime.cpp, window_geometry.cpp) ----
Window* Get(HWND h);  // null for stale or bad handles
Window* TopOf(Window* w);
const WindowClass* FindClass(const std::string& name);
std::vector<HWND>& TopLevels();  // z-order, first is topmost
void BringTopLevelToFront(HWND h);
bool IsVisibleChain(Window* w);
bool ClassIs(const Window* w, const char* upperName);
RECT NonClientInsets(const Window* w);
RECT ClientRectOf(const Window* w);          // 0,0,cx,cy
POINT ClientOriginOnTop(const Window* w);    // client 0,0 on the top-level's backing bitmap
POINT WindowOriginOnTop(const Window* w);    // window 0,0 on the backing bitmap
POINT ClientOriginOnScreen(const Window* w);
LRESULT Deliver(HWND h, UINT msg, WPARAM wp, LPARAM lp);
void CollectGarbage();
void DestroyAllWindows();
void SetTopLevelBounds(Window* w, const RECT& r, bool fromHost);
// The host showed a top-level window as its icon, or whole again (IsIconic).
void SetIconic(Window* w, bool iconic);
// Centres within the work area, over the nearest visible owner when asked.
void CentreWindow(HWND hwnd, HWND owner, bool overOwner);
// After the screen changed size: windows partly outside the work area are
// moved back into it, as far as their size allows.
void KeepOnScreen();
void SendIconToHost(Window* top);  // def_window_proc.cpp: the big icon, else the small one

// --- Host and loop (loop.cpp) ---------------------------------------------------
host::Host& Host();
host::Host* HostIfAny();
// Shows windows through `h` from now on; InitPlatform installs the SDL host
// unless a host was installed before.
void InstallHost(std::unique_ptr<host::Host> h);
// Runs a modal loop until `done()`; `cancel` ends it when the idle hook gives up.
void RunModalLoop(const std::function<bool()>& done, const std::function<void()>& cancel,
                  const std::string& what);
int ModalDepth();
bool ProcessOneMessage(MSG& msg);  // dialog keys, translate, dispatch
void PumpPending();  // posted and input messages, paints; never the idle hook
void DropQueuedFor(HWND h);  // its timers, posted and input messages
void QueueInput(const MSG& m);

// --- Input (input.cpp) ----------------------------------------------------------
// Turns one host event into zero or more queued input messages.
void RouteEvent(const host::Event& ev);
bool ModifierDown(int vk);
void MoveWithKeyboard(HWND top);  // arrows move, Return keeps, Escape restores

// --- Pointer and capture (pointer.cpp) ------------------------------------------
void CancelModeForModal();  // WM_CANCELMODE to the capture holder, capture released
void TrackCloseBox(HWND top);  // the close box follows the pointer until release

// --- Focus and activation (focus.cpp) -------------------------------------------
void ActivateTopLevel(HWND h, bool fromHost);
void BringForward(HWND h);  // activates it and raises it on the display, even when already active
void OnWindowDestroyed(Window* w);  // focus, capture, activation bookkeeping
void OnWindowDisabled(Window* w);
HWND LastEnabledPopup(HWND top);

// --- Painting (paint.cpp) -------------------------------------------------------
void InvalidateWindow(Window* w, const RECT* clientRect, bool erase, bool children);
void InvalidateParentArea(Window* w);  // the area of w in its parent (or nothing for top levels)
void InvalidateNonClient(Window* w);
void PaintAll();
void PaintNow(Window* w);  // UpdateWindow
void PresentAll();
void ReleaseAllDCs();  // every device context handed out and not released
void MarkDirty(Window* top, const RECT& onBacking);
bool AnythingToPaint();
void ResizeBacking(Window* w);

// --- Frame (frame.cpp) ----------------------------------------------------------
bool HasFrame(const Window* w);
void DrawFrame(Window* top);
int FrameHitTest(const Window* top, POINT windowPt);  // HT* in window coordinates
RECT CloseBoxRect(const Window* top);
RECT IconRect(const Window* top);
RECT CaptionRect(const Window* top);
void UpdateHostDragArea(Window* top);

// --- Menus (menu.cpp, popup_menu.cpp) ----------------------------------------------
HMENU CreateSystemMenuFor(Window* w);
void DestroyMenuInternal(HMENU m);
void OpenSystemMenu(HWND top, int screenX, int screenY);
HWND ActiveMenuWindow();
void RegisterMenuClass();
bool IsMenuItemEnabled(HMENU m, UINT cmd);
std::vector<std::string> MenuItemTexts(HWND menuWindow);
bool MenuItemRect(HWND menuWindow, const std::string& text, RECT* out);

// --- Dialogs (dialog.cpp) -------------------------------------------------------
void RegisterDialogClass();
bool IsDialog(const Window* w);
HWND CreateDialogFromTemplate(unsigned templateId, HWND owner, DLGPROC proc, LPARAM init, bool modal);
INT_PTR RunDialogModal(HWND dlg, HWND owner);
HWND ResolveOwner(HWND parent);
std::unique_ptr<DialogData> TakePendingDialogData();
void SetPendingDialogData(std::unique_ptr<DialogData> d);
void ReleaseDialogResources(DialogData& d);
// Keyboard navigation and the default button (dialog_navigation.cpp).
void OnFocusMoved(HWND oldFocus, HWND newFocus);  // default push button upkeep
void DialogSetFocus(HWND ctl);
void RestyleDefaultButton(Window* dlg, HWND focus);
void PressCancel(HWND dlg);  // IDCANCEL's command, unless its button is disabled
bool IsUsable(const Window* w);  // visible and enabled

// --- Message hook: sees every message delivered (tests log them) ---------------
using MessageHook = void (*)(HWND, UINT, WPARAM, LPARAM);
void SetMessageHook(MessageHook hook);

// Rectangle arithmetic on values.
using geometry::Contains;
using geometry::Empty;
using geometry::Intersect;
using geometry::Offset;
using geometry::Union;

}  // namespace win
