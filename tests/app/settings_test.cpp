// The calculator's stored inputs: what each stored value shows when the
// dialog opens, what "exit" writes, and that leaving otherwise writes nothing.
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#include "tests/app/app_fixture.h"
#include "tests/settings/settings_fixture.h"

namespace app_test {
namespace {

using SettingsTest = AppTest;

struct LoadCase {
    const char* name;
    const char* stored;  // "entry=value" lines of the "defaults" section
    int checked;         // the CD-R size button that must be checked
    std::vector<std::pair<int, std::string>> texts;
    bool seqAlign = true;
    bool scanOffsets = true;
};

TEST_F(SettingsTest, StoredValuesFillTheForm) {
    const LoadCase cases[] = {
        {"empty store", "", IDC_CD_80,
         {{IDC_OTHER_MINUTES, "99"}, {IDC_ISO_BYTES, "1000000"}, {IDC_MOVIE_LENGTH, "35"},
          {IDC_AUDIO_KBPS, "192"}, {IDC_VIDEO_KBPS, "2941"}}},
        {"74 minutes", "cdsize=1\nmovielen=90\naudio=224\n", IDC_CD_74,
         {{IDC_MOVIE_LENGTH, "90"}, {IDC_AUDIO_KBPS, "224"}, {IDC_VIDEO_KBPS, "891"}}},
        {"90 minutes", "cdsize=3\n", IDC_CD_90, {{IDC_RAW_BYTES, "941220000"}}},
        {"negative iso", "iso=-5\n", IDC_CD_80, {{IDC_ISO_BYTES, "4294967291"}}},
        {"iso missing", "isosize=20\n", IDC_CD_80, {{IDC_ISO_BYTES, "1000000"}}},
        {"iso not a number", "iso=abc\nisosize=20\n", IDC_CD_80, {{IDC_ISO_BYTES, "2097152"}}},
        {"isosize wraps", "iso=abc\nisosize=4096\n", IDC_CD_80, {{IDC_ISO_BYTES, "0"}}},
        {"othercdr 0", "othercdr=0\n", IDC_CD_80, {{IDC_OTHER_MINUTES, "99"}}},
        {"switches only on 1", "seqalign=2\nscanoff=0\n", IDC_CD_80,
         {{IDC_SEQALIGN_BYTES, "0"}, {IDC_SCANOFF_BYTES, "0"}}, false, false},
    };
    for (const LoadCase& c : cases) {
        SCOPED_TRACE(c.name);
        WriteSettings(c.stored);
        RunCalculator([&](HWND dlg) {
            for (int id : {IDC_CD_74, IDC_CD_80, IDC_CD_90, IDC_CD_OTHER})
                EXPECT_EQ(Checked(dlg, id), id == c.checked) << "button " << id;
            for (const auto& [id, text] : c.texts) EXPECT_EQ(Text(dlg, id), text) << "control " << id;
            EXPECT_EQ(Checked(dlg, IDC_SEQALIGN), c.seqAlign);
            EXPECT_EQ(Checked(dlg, IDC_SCANOFF), c.scanOffsets);
            test::KeyPress(VK_ESCAPE);
        });
    }
}

TEST_F(SettingsTest, AnyOtherSizeChecksOtherWithItsFieldDisabledUntilClicked) {
    for (const char* stored : {"cdsize=0\n", "cdsize=4\n", "cdsize=7\n"}) {
        SCOPED_TRACE(stored);
        WriteSettings(stored);
        RunCalculator([](HWND dlg) {
            EXPECT_TRUE(Checked(dlg, IDC_CD_OTHER));
            EXPECT_FALSE(Checked(dlg, IDC_CD_80));
            EXPECT_FALSE(Enabled(dlg, IDC_OTHER_MINUTES));
            EXPECT_EQ(Text(dlg, IDC_RAW_BYTES), "1035342000");  // 99 minutes
            Click(dlg, IDC_CD_OTHER);
            EXPECT_TRUE(Enabled(dlg, IDC_OTHER_MINUTES));
            test::KeyPress(VK_ESCAPE);
        });
    }
}

// A stored figure the dialog would refuse opens as its default with no message
// box, at the start or at any recalculation, and "exit" closes the window; the
// range message stays for what the user types.
TEST_F(SettingsTest, StoredFiguresOutOfRangeOpenCleanlyAndOnlyTypedOnesAreReported) {
    const struct {
        const char* stored;
        const char* otherMinutes;
    } cases[] = {
        {"othercdr=100\n", "99"},
        {"othercdr=150\ncdsize=4\n", "99"},
        {"othercdr=-1\n", "99"},
        {"othercdr=4294967295\n", "99"},
        {"othercdr=1\n", "1"},
        // The unranged figures take any 32-bit value and read it back as it is.
        {"audio=-1\nmovielen=4294967295\niso=-1\nisosize=-1\n", "99"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        WriteSettings(c.stored);
        const std::size_t boxes = test::MessageBoxes().size();
        EXPECT_EQ(RunCalculator([&](HWND dlg) {
                      EXPECT_EQ(Text(dlg, IDC_OTHER_MINUTES), c.otherMinutes);
                      Click(dlg, IDC_RECALC);
                      Click(dlg, IDC_CD_OTHER);
                      Click(dlg, IDC_SEQALIGN);
                      Click(dlg, IDOK);
                  }),
                  IDOK);
        EXPECT_EQ(test::FindTopLevel(kCalculatorTitle), nullptr);
        EXPECT_EQ(test::MessageBoxes().size(), boxes);
        EXPECT_NE(ReadSettings().find(std::string("othercdr=") + c.otherMinutes + "\n"), std::string::npos);
    }

    WriteSettings("othercdr=100\n");
    RunCalculator([](HWND dlg) {
        SetText(dlg, IDC_OTHER_MINUTES, "100");
        EXPECT_EQ(AnsweringBoxes(1, [&] { Click(dlg, IDC_RECALC); }),
                  std::vector<std::string>{AfxDataExchangeRangeUIntMessage(1, 99)});
        test::KeyPress(VK_ESCAPE);
    });
}

TEST_F(SettingsTest, ExitWritesEveryEntryWithCdSizeLast) {
    EXPECT_EQ(RunCalculator([](HWND dlg) { Click(dlg, IDOK); }), IDOK);
    EXPECT_EQ(ReadSettings(),
              "[defaults]\nothercdr=99\nisosize=10\niso=1000000\nseqalign=1\nscanoff=1\n"
              "audio=192\nmovielen=35\ncdsize=2\n");

    // Changed inputs come back at the next opening.
    RunCalculator([](HWND dlg) {
        Click(dlg, IDC_CD_OTHER);
        SetText(dlg, IDC_OTHER_MINUTES, "63");
        SetText(dlg, IDC_ISO_BYTES, "3000000");
        SetText(dlg, IDC_MOVIE_LENGTH, "48");
        SetText(dlg, IDC_AUDIO_KBPS, "128");
        Click(dlg, IDC_SCANOFF);
        Click(dlg, IDOK);
    });
    EXPECT_EQ(ReadSettings(),
              "[defaults]\nothercdr=63\nisosize=29\niso=3000000\nseqalign=1\nscanoff=0\n"
              "audio=128\nmovielen=48\ncdsize=4\n");
    theApp.SetProfileStore(MakeIniProfileStore(settings::kRegistryKey, AfxGetAppName()));
    RunCalculator([](HWND dlg) {
        EXPECT_TRUE(Checked(dlg, IDC_CD_OTHER));
        EXPECT_EQ(Text(dlg, IDC_OTHER_MINUTES), "63");
        EXPECT_EQ(Text(dlg, IDC_ISO_BYTES), "3000000");
        EXPECT_EQ(Text(dlg, IDC_MOVIE_LENGTH), "48");
        EXPECT_EQ(Text(dlg, IDC_AUDIO_KBPS), "128");
        EXPECT_TRUE(Checked(dlg, IDC_SEQALIGN));
        EXPECT_FALSE(Checked(dlg, IDC_SCANOFF));
        test::KeyPress(VK_ESCAPE);
    });
}

TEST_F(SettingsTest, ExitWithAFailingFieldStoresWhatTheExchangeReached) {
    RunCalculator([&](HWND dlg) {
        SetText(dlg, IDC_ISO_BYTES, "2000000");    // read before the failing field
        SetText(dlg, IDC_MOVIE_LENGTH, "many");
        SetText(dlg, IDC_AUDIO_KBPS, "300");       // after it: keeps 192
        AnsweringBoxes(2, [&] { Click(dlg, IDOK); });
        EXPECT_EQ(ReadSettings(),
                  "[defaults]\nothercdr=99\nisosize=20\niso=2000000\nseqalign=1\nscanoff=1\n"
                  "audio=192\nmovielen=35\ncdsize=2\n");
        test::KeyPress(VK_ESCAPE);
    });
}

TEST_F(SettingsTest, LeavingWithoutExitStoresNothing) {
    const std::pair<const char*, std::function<void(HWND)>> closers[] = {
        {"Escape", [](HWND) { test::KeyPress(VK_ESCAPE); }},
        {"close box", [](HWND dlg) { test::RequestClose(dlg); }},
    };
    for (const auto& closer : closers) {
        SCOPED_TRACE(closer.first);
        RunCalculator([&](HWND dlg) {
            SetText(dlg, IDC_MOVIE_LENGTH, "50");
            Click(dlg, IDC_CD_90);
            closer.second(dlg);
        });
        EXPECT_FALSE(SettingsExist());
    }
}

// A save that can't be done: no message box, one line on standard error naming
// the file and the reason, and whatever stood at the file's place untouched.
TEST_F(SettingsTest, AFailedSaveSaysWhyOnStandardErrorOnly) {
    const std::string home = m_home.Path();
    const std::string oldText = "[defaults]\naudio=128\n";
    struct Case {
        const char* name;
        std::string path;                                    // the settings file the store uses
        std::function<std::string(const std::string&)> set;  // arranges it; empty, or why not
        std::string reason;
        std::function<void(const std::string&)> unchanged;
    };
    const std::string folder = SettingsPath().substr(0, SettingsPath().rfind('/'));
    const std::string notAFolder = home + "/plain-file";
    std::optional<settings_test::TmpfsMount> mount;
    const Case cases[] = {
        {"folder in its place", SettingsPath(),
         [](const std::string& p) { return ::mkdir(p.c_str(), 0700) == 0 ? "" : "mkdir"; },
         "a folder stands in its place",
         [](const std::string& p) { EXPECT_TRUE(std::filesystem::is_directory(p)); }},
        {"FIFO in its place", SettingsPath(),
         [](const std::string& p) { return ::mkfifo(p.c_str(), 0600) == 0 ? "" : "mkfifo"; },
         "it is a FIFO, not a regular file",
         [](const std::string& p) { EXPECT_TRUE(std::filesystem::is_fifo(p)); }},
        {"link to a device", SettingsPath(),
         [](const std::string& p) { return ::symlink("/dev/null", p.c_str()) == 0 ? "" : "symlink"; },
         "it is a device, not a regular file",
         [](const std::string& p) { EXPECT_EQ(std::filesystem::read_symlink(p), "/dev/null"); }},
        {"read-only folder", SettingsPath(),
         [&](const std::string& p) -> std::string {
             mount.emplace(folder, "size=64k,mode=0700");
             if (!mount->Mounted()) return std::string("cannot mount a tmpfs: ") + mount->Error();
             settings_test::WriteFile(p, oldText);
             return mount->RemountReadOnly() ? "" : "cannot remount read-only";
         },
         "cannot write a temporary file beside it: Read-only file system",
         [&](const std::string& p) { EXPECT_EQ(settings_test::ReadFile(p), oldText); }},
        {"no writable home",
         *settings::SettingsFilePath(notAFolder + "/config", settings::kRegistryKey, AfxGetAppName()),
         [&](const std::string&) {
             settings_test::WriteFile(notAFolder, oldText);
             ::setenv("XDG_CONFIG_HOME", (notAFolder + "/config").c_str(), 1);
             return "";
         },
         "cannot create its folder: Not a directory",
         [&](const std::string&) { EXPECT_EQ(settings_test::ReadFile(notAFolder), oldText); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::create_directories(folder);
        const std::string notArranged = c.set(c.path);
        theApp.SetProfileStore(MakeIniProfileStore(settings::kRegistryKey, AfxGetAppName()));
        if (!notArranged.empty()) {
            std::cout << "[  SKIPPED ] " << c.name << ": " << notArranged << "\n";
        } else {
            const std::size_t boxes = test::MessageBoxes().size();
            testing::internal::CaptureStderr();
            EXPECT_EQ(RunCalculator([](HWND dlg) { Click(dlg, IDOK); }), IDOK);
            EXPECT_FALSE(theApp.FlushProfile());  // the retry at exit
            EXPECT_EQ(testing::internal::GetCapturedStderr(),
                      std::string(AfxGetAppName()) + ": settings not saved to " + c.path + ": " + c.reason + "\n");
            EXPECT_EQ(test::MessageBoxes().size(), boxes);
            c.unchanged(c.path);
        }
        theApp.SetProfileStore(nullptr);
        mount.reset();
        ::setenv("XDG_CONFIG_HOME", home.c_str(), 1);
        std::filesystem::remove_all(folder);
        std::filesystem::remove(notAFolder);
    }
}

}  // namespace
}  // namespace app_test
