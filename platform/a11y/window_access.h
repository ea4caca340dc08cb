// The window layer as the accessible objects reach it: through the table of
// plain functions the program hands over (boundary.h), wrapped back into the
// classic calls' shapes. Call these qualified (wnd::IsWindow): the classic
// ones of the same names link straight to the window layer, which the module
// must not do.
#pragma once

#include <string>
#include <vector>

#include "platform/a11y/boundary.h"
#include "platform/window/observer.h"

namespace a11y::wnd {

// The table every call below goes through; null until set, and then every
// call answers "no such window".
void Use(const QuorvaneWindowCalls* calls);

BOOL IsWindow(HWND hwnd);
HWND GetWindow(HWND hwnd, UINT cmd);
HWND GetAncestor(HWND hwnd, UINT flags);
DWORD Style(HWND hwnd);  // the style bits (GWL_STYLE)
int GetDlgCtrlID(HWND hwnd);
std::string GetClassNameOf(HWND hwnd);
std::string GetWindowTextString(HWND hwnd);
BOOL SetWindowText(HWND hwnd, const char* text);
LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
BOOL PostMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
BOOL IsWindowEnabled(HWND hwnd);
BOOL IsWindowVisible(HWND hwnd);
HWND GetFocus();
HWND GetActiveWindow();
HWND SetFocus(HWND hwnd);
HWND SetActiveWindow(HWND hwnd);
BOOL GetWindowRect(HWND hwnd, RECT* r);
BOOL ClientToScreen(HWND hwnd, POINT* pt);
std::vector<HWND> TopLevelWindows();
bool IsMessageBoxWindow(HWND hwnd);
std::string MessageBoxText(HWND hwnd);
std::vector<win::MenuItemInfo> MenuItemsOf(HWND menu);
int ScreenScale();

}  // namespace a11y::wnd
