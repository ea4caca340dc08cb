// A small program for the end-to-end smoke test: one real dialog with an
// edit and two buttons. It prints where they are once the dialog shows, and
// the edit's text when "Done" closes it.
#include <cstdio>
#include <vector>

#include "platform/window/dialog_template.h"

namespace {

constexpr int kEdit = 100;

void PrintCentre(const char* name, HWND h) {
    RECT r;
    GetWindowRect(h, &r);
    std::printf("%s=%d,%d\n", name, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

INT_PTR Proc(HWND dlg, UINT msg, WPARAM wp, LPARAM) {
    switch (msg) {
    case WM_INITDIALOG: {
        // A small red icon with a white square, so the caption shows one.
        std::vector<std::uint32_t> big(32 * 32, 0xC00000), small(16 * 16, 0xC00000);
        for (int y = 4; y < 12; ++y)
            for (int x = 4; x < 12; ++x) small[static_cast<std::size_t>(y * 16 + x)] = 0xFFFFFF;
        HICON icon = CreateIconFromImages(32, 32, big.data(), 16, 16, small.data());
        SendMessage(dlg, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
        SendMessage(dlg, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
        SetWindowLongPtr(dlg, DWLP_USER, reinterpret_cast<INT_PTR>(icon));
        return TRUE;
    }
    case WM_SHOWWINDOW:
        if (wp) {
            PrintCentre("window", dlg);
            PrintCentre("edit", GetDlgItem(dlg, kEdit));
            PrintCentre("done", GetDlgItem(dlg, IDOK));
            RECT r;
            GetWindowRect(dlg, &r);
            std::printf("caption=%d,%d\n", (r.left + r.right) / 2, r.top + 10);
            std::fflush(stdout);
        }
        return FALSE;
    case WM_COMMAND:
        if (LOWORD(wp) == IDOK || LOWORD(wp) == IDCANCEL) {
            if (LOWORD(wp) == IDOK) std::printf("text=%s\n", GetWindowTextString(GetDlgItem(dlg, kEdit)).c_str());
            std::fflush(stdout);
            EndDialog(dlg, LOWORD(wp));
        }
        return TRUE;
    case WM_NCDESTROY:
        DestroyIcon(reinterpret_cast<HICON>(GetWindowLongPtr(dlg, DWLP_USER)));
        return FALSE;
    default: return FALSE;
    }
}

}  // namespace

int main() {
    res::DialogTemplate t = ModalDialogTemplate("Window Smoke", 180, 60);
    t.items = {
        DialogItem("STATIC", 0xFFFF, SS_LEFT, 7, 9, 30, 8, "&Name:"),
        DialogItem("EDIT", kEdit, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 40, 7, 133, 12),
        DialogItem("BUTTON", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 69, 39, 50, 14, "Done"),
        DialogItem("BUTTON", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 123, 39, 50, 14, "Cancel"),
    };
    res::RegisterDialog(1, t);
    if (!InitPlatform()) return 1;
    INT_PTR r = DialogBoxParam(nullptr, 1, nullptr, Proc, 0);
    return r == IDOK ? 0 : 3;
}
