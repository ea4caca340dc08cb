// Shared set-up of the framework tests: a fresh in-memory host, an
// application object, and two small dialog templates.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/framework/afxwin.h"
#include "platform/testing/test_driver.h"
#include "platform/resources/resources.h"

namespace fwtest {

// Template numbers far from the program's own.
constexpr unsigned kFieldsDialog = 9100;

// Controls of the fields dialog.
constexpr int kFirstEdit = 1001, kValueEdit = 1002, kRangedEdit = 1003, kTextEdit = 1004,
              kCheck = 1005, kOwnerDraw = 1006;

inline void RegisterTemplates() {
    res::DialogTemplate t;
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
    t.cx = 200;
    t.cy = 120;
    t.title = "Fields";
    t.fontFace = "MS Sans Serif";
    t.pointSize = 8;
    const DWORD child = WS_CHILD | WS_VISIBLE;
    const DWORD edit = child | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL;
    t.items = {
        {"EDIT", "", 0, kFirstEdit, edit, 0, 10, 10, 60, 14},
        {"EDIT", "", 0, kValueEdit, edit, 0, 10, 30, 60, 14},
        {"EDIT", "", 0, kRangedEdit, edit, 0, 10, 50, 60, 14},
        {"EDIT", "", 0, kTextEdit, edit, 0, 10, 70, 60, 14},
        {"BUTTON", "check", 0, kCheck, child | WS_TABSTOP | BS_AUTOCHECKBOX, 0, 100, 10, 60, 12},
        {"BUTTON", "drawn", 0, kOwnerDraw, child | WS_TABSTOP | BS_OWNERDRAW, 0, 100, 30, 60, 20},
        {"BUTTON", "OK", 0, IDOK, child | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 100, 95, 40, 14},
        {"BUTTON", "Cancel", 0, IDCANCEL, child | WS_TABSTOP, 0, 150, 95, 40, 14},
    };
    res::RegisterDialog(kFieldsDialog, t);
}

class FrameworkTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::Reset();
        RegisterTemplates();
    }
    // Windows a test leaves behind go with it.
    void TearDown() override { test::Reset(); }

    CWinApp app_{"FrameworkTests"};
};

// A record of what ran, in order, for tests of dispatch order.
inline std::vector<std::string>& Trace() {
    static std::vector<std::string> trace;
    return trace;
}

}  // namespace fwtest
