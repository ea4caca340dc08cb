// Shared set-up of the framework tests: a fresh in-memory host, an
// application object, and two small dialog templates.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/framework/afxwin.h"
#include "platform/testing/test_driver.h"
#include "platform/window/dialog_template.h"

namespace fwtest {

// Template numbers far from the program's own.
constexpr unsigned kFieldsDialog = 9100;

// Controls of the fields dialog.
constexpr int kFirstEdit = 1001, kValueEdit = 1002, kRangedEdit = 1003, kTextEdit = 1004,
              kCheck = 1005, kOwnerDraw = 1006;

inline void RegisterTemplates() {
    const DWORD edit = WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL;
    res::DialogTemplate t = ModalDialogTemplate("Fields", 200, 120);
    t.items = {
        DialogItem("EDIT", kFirstEdit, edit, 10, 10, 60, 14),
        DialogItem("EDIT", kValueEdit, edit, 10, 30, 60, 14),
        DialogItem("EDIT", kRangedEdit, edit, 10, 50, 60, 14),
        DialogItem("EDIT", kTextEdit, edit, 10, 70, 60, 14),
        DialogItem("BUTTON", kCheck, WS_TABSTOP | BS_AUTOCHECKBOX, 100, 10, 60, 12, "check"),
        DialogItem("BUTTON", kOwnerDraw, WS_TABSTOP | BS_OWNERDRAW, 100, 30, 60, 20, "drawn"),
        DialogItem("BUTTON", IDOK, WS_TABSTOP | BS_DEFPUSHBUTTON, 100, 95, 40, 14, "OK"),
        DialogItem("BUTTON", IDCANCEL, WS_TABSTOP, 150, 95, 40, 14, "Cancel"),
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

    CWinApp m_app{"FrameworkTests"};
};

// A record of what ran, in order, for tests of dispatch order.
inline std::vector<std::string>& Trace() {
    static std::vector<std::string> trace;
    return trace;
}

}  // namespace fwtest
