// Shared set-up of the application's UI tests: the in-memory host, the
// program's resources, a temporary config folder per test (so nothing
// touches a real home) and small helpers to run and drive the dialogs.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/CalculatorApp.h"
#include "app/CalculatorDialog.h"
#include "app/ProfileStore.h"
#include "app/StoredInputs.h"
#include "platform/testing/test_driver.h"
#include "res/program_resources.h"
#include "res/resource_ids.h"
#include "settings/config_path.h"

namespace app_test {

inline constexpr const char* kCalculatorTitle = "Quorvane V1.0.2";
inline constexpr const char* kAboutTitle = "About Quorvane";

// XDG_CONFIG_HOME pointed at a fresh folder for the object's life.
class TempConfigHome {
public:
    TempConfigHome() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "quorvane-app-XXXXXX").string();
        if (::mkdtemp(pattern.data())) m_path = pattern;
        if (const char* old = ::getenv("XDG_CONFIG_HOME")) m_old = old;
        ::setenv("XDG_CONFIG_HOME", m_path.c_str(), 1);
    }
    ~TempConfigHome() {
        if (m_old)
            ::setenv("XDG_CONFIG_HOME", m_old->c_str(), 1);
        else
            ::unsetenv("XDG_CONFIG_HOME");
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    TempConfigHome(const TempConfigHome&) = delete;
    TempConfigHome& operator=(const TempConfigHome&) = delete;

    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
    std::optional<std::string> m_old;
};

// --- Reading and driving a dialog by control identifier ------------------------
inline HWND Item(HWND dlg, int id) { return GetDlgItem(dlg, id); }
inline std::string Text(HWND dlg, int id) { return GetWindowTextString(Item(dlg, id)); }
inline void SetText(HWND dlg, int id, const std::string& text) {
    SetDlgItemText(dlg, id, text.c_str());
}
inline bool Checked(HWND dlg, int id) { return IsDlgButtonChecked(dlg, id) == BST_CHECKED; }
inline bool Visible(HWND dlg, int id) { return IsWindowVisible(Item(dlg, id)) != FALSE; }
inline bool Enabled(HWND dlg, int id) { return IsWindowEnabled(Item(dlg, id)) != FALSE; }
inline void Click(HWND dlg, int id) { test::ClickControl(Item(dlg, id)); }

// Controls and the texts they should show.
using Figures = std::vector<std::pair<int, std::string>>;
inline void ExpectTexts(HWND dlg, const Figures& figures) {
    for (const auto& [id, text] : figures) EXPECT_EQ(Text(dlg, id), text) << "control " << id;
}

// The template rectangle (x, y, cx, cy in dialog units) in client pixels.
inline RECT DialogRect(HWND dlg, int x, int y, int cx, int cy) {
    RECT r{x, y, x + cx, y + cy};
    MapDialogRect(dlg, &r);
    return r;
}

// Runs `action`, answering each of the `count` message boxes it raises with a
// mouse click on "OK"; returns the texts of the boxes it raised.
inline std::vector<std::string> AnsweringBoxes(int count, const std::function<void()>& action) {
    const std::size_t before = test::MessageBoxes().size();
    for (int i = 0; i < count; ++i)
        test::WhenIdle([] { EXPECT_TRUE(test::ClickMessageBoxButton("OK")); });
    action();
    std::vector<std::string> texts;
    const auto boxes = test::MessageBoxes();
    for (std::size_t i = before; i < boxes.size(); ++i) texts.push_back(boxes[i].text);
    return texts;
}

class AppTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::Reset();
        RegisterProgramResources();
        // A store of this test's own config folder; nothing carries over.
        theApp.SetProfileStore(MakeIniProfileStore(app::kRegistryKey, AfxGetAppName()));
    }
    void TearDown() override {
        theApp.SetProfileStore(nullptr);
        theApp.m_pMainWnd = nullptr;
    }

    std::string SettingsPath() const {
        return settings::SettingsFilePath(m_home.Path(), app::kRegistryKey, AfxGetAppName())
            .value_or("");
    }
    bool SettingsExist() const { return std::filesystem::exists(SettingsPath()); }
    std::string ReadSettings() const {
        std::ifstream in(SettingsPath(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Stores the "defaults" entries given as "name=value" lines, then reopens
    // the store so the next dialog reads them.
    void WriteSettings(const std::string& lines) {
        const std::string path = SettingsPath();
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary | std::ios::trunc) << "[defaults]\n" << lines;
        theApp.SetProfileStore(MakeIniProfileStore(app::kRegistryKey, AfxGetAppName()));
    }

    // Runs the calculator modally as the application does and returns its
    // result. `body` runs once the dialog is idle and must close it.
    INT_PTR RunCalculator(const std::function<void(HWND)>& body) {
        CCalculatorDialog dlg;
        theApp.m_pMainWnd = &dlg;
        test::WhenIdle([&] {
            HWND h = test::FindTopLevel(kCalculatorTitle);
            ASSERT_NE(h, nullptr);
            body(h);
        });
        const INT_PTR result = dlg.DoModal();
        theApp.m_pMainWnd = nullptr;
        return result;
    }

    TempConfigHome m_home;
};

}  // namespace app_test
