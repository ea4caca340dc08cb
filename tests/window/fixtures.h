// Shared fixtures of the window tests: a dialog template with every control
// kind, a recording dialog procedure and a plain test window class.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/testing/test_driver.h"
#include "platform/window/dialog_template.h"

namespace fixture {

// Control identifiers of the "every kind" dialog.
enum : int {
    kEdit1 = 101, kEdit2 = 102, kCheck = 103, kRadio1 = 104, kRadio2 = 105, kRadio3 = 106,
    kFrame = 107, kLabel = 108, kOwnerDraw = 109, kPush = 110,
};
constexpr unsigned kEveryKind = 9001;    // the dialog above
constexpr unsigned kSimple = 9002;       // OK, Cancel and one edit
constexpr unsigned kNested = 9003;       // a second dialog, for nesting

void RegisterTemplates();

// What the dialog procedure does with the messages it sees.
struct Script {
    std::function<BOOL(HWND)> onInit;                // WM_INITDIALOG; default TRUE
    std::function<void(HWND, int, int)> onCommand;   // id, code; default: IDOK/IDCANCEL end the dialog
    std::vector<std::pair<int, int>> commands;       // (id, code) received
};
// The dialog procedure; its LPARAM is a Script*.
INT_PTR CALLBACK_Proc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp);
INT_PTR RunModal(unsigned templateId, Script& s, HWND parent = nullptr);

// A window class "QTEST" (CS_DBLCLKS, white background) whose procedure
// calls `Probe()` first when it is set, then DefWindowProc; and "QPLAIN",
// the same without CS_DBLCLKS.
void RegisterTestClass();
using ProbeFn = std::function<bool(HWND, UINT, WPARAM, LPARAM, LRESULT*)>;  // true: handled
ProbeFn& Probe();

// A visible top-level window of class QTEST with a caption, client area
// `cx` x `cy` at screen position x, y.
HWND MakeTopLevel(const char* title, int x, int y, int cx, int cy);
HWND MakeChild(HWND parent, const char* cls, int id, int x, int y, int cx, int cy, DWORD style = 0,
               DWORD exStyle = 0, const char* text = "");

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::Reset();
        RegisterTemplates();
        RegisterTestClass();
        Probe() = nullptr;
    }
    void TearDown() override {
        Probe() = nullptr;  // it may point at the test's locals
        test::Reset();
    }
};

}  // namespace fixture
