// The calculator's stored inputs: what each stored value shows when the
// dialog opens, what "exit" writes, and that leaving otherwise writes nothing.
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/ProfileStore.h"
#include "settings/file_system.h"
#include "tests/app/app_fixture.h"
#include "tests/settings/settings_fixture.h"

namespace app_test {
namespace {

// Each test here follows one path: arrange the settings file or its surroundings, run the
// calculator with a callback that plays the user, then check the form, the file or the error
// output. The shared helper carries the refusal checks for tests whose save can't succeed.
class SettingsTest : public AppTest {
protected:
    // A save that can't be done: no message box, one line on standard error
    // naming the file and the reason, and whatever stood at the file's place
    // untouched (`unchanged` checks it).
    void ExpectSaveRefusedWithOneLine(const std::string& path, const std::string& reason,
                                      const std::function<void(const std::string&)>& unchanged) {
        // The store is made here, after the caller has arranged the failure, because one caller
        // redirects XDG_CONFIG_HOME first and the new store has to resolve its path from that.
        theApp.SetProfileStore(MakeIniProfileStore(app::kRegistryKey, AfxGetAppName()));
        // Boxes are compared with a count taken beforehand, so ones recorded earlier in the same
        // test don't matter.
        const std::size_t boxes = test::MessageBoxes().size();
        // The capture spans both the save on "exit" and the retry. The exact comparison below
        // therefore also proves that the second refusal adds no second line.
        testing::internal::CaptureStderr();
        // The dialog still ends with IDOK: a refused save doesn't keep the window open.
        EXPECT_EQ(RunCalculator([](HWND dlg) { Click(dlg, IDOK); }), IDOK);
        EXPECT_FALSE(theApp.FlushProfile());  // the retry at exit
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  std::string(AfxGetAppName()) + ": settings not saved to " + path + ": " + reason + "\n");
        EXPECT_EQ(test::MessageBoxes().size(), boxes);
        unchanged(path);
    }
};

struct LoadCase {
    const char* name;
    const char* stored;  // "entry=value" lines of the "defaults" section
    int checked;         // the CD-R size button that must be checked
    // Only the fields listed here are compared, so a case names just the figures its stored
    // entries affect.
    Figures texts;
    // A case that leaves these two out expects both switches on, which is also what a store
    // without the entries gives.
    bool seqAlign = true;
    bool scanOffsets = true;
};

TEST_F(SettingsTest, StoredValuesFillTheForm) {
    // The iso cases fix an order: a missing "iso" gives 1000000 whatever "isosize" says, while an
    // unreadable one falls back to "isosize", counted in tenths of 1048576 bytes. So 20 gives 20 *
    // 1048576 / 10 = 2097152. With 4096 the product is 2^32, which wraps to 0 in 32 bits before
    // the division. A negative "iso" is shown unsigned: -5 becomes 4294967296 - 5 = 4294967291.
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
            // The four buttons are compared with the expected one in turn, so a second checked
            // button fails as surely as a missing one.
            for (int id : {IDC_CD_74, IDC_CD_80, IDC_CD_90, IDC_CD_OTHER})
                EXPECT_EQ(Checked(dlg, id), id == c.checked) << "button " << id;
            ExpectTexts(dlg, c.texts);
            EXPECT_EQ(Checked(dlg, IDC_SEQALIGN), c.seqAlign);
            EXPECT_EQ(Checked(dlg, IDC_SCANOFF), c.scanOffsets);
            test::KeyPress(VK_ESCAPE);
        });
    }
}

TEST_F(SettingsTest, AnyOtherSizeChecksOtherWithItsFieldDisabledUntilClicked) {
    // 1, 2 and 3 select the 74, 80 and 90 minute buttons; these values sample what lies below and
    // above that range.
    for (const char* stored : {"cdsize=0\n", "cdsize=4\n", "cdsize=7\n"}) {
        SCOPED_TRACE(stored);
        WriteSettings(stored);
        RunCalculator([](HWND dlg) {
            EXPECT_TRUE(Checked(dlg, IDC_CD_OTHER));
            EXPECT_FALSE(Checked(dlg, IDC_CD_80));
            EXPECT_FALSE(Enabled(dlg, IDC_OTHER_MINUTES));
            // The size is already worked out from the disabled field's value: 99 * 10458000 bytes
            // a minute, the same rate that gives 941220000 for 90 minutes.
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
        // This is both the text the field must show at opening and the value "exit" must write
        // back.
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
                      // These clicks make the dialog read its fields again after opening, so a bad
                      // stored figure that had survived loading would bring up its range message
                      // here.
                      Click(dlg, IDC_RECALC);
                      Click(dlg, IDC_CD_OTHER);
                      Click(dlg, IDC_SEQALIGN);
                      Click(dlg, IDOK);
                  }),
                  IDOK);
        EXPECT_EQ(test::FindTopLevel(kCalculatorTitle), nullptr);
        EXPECT_EQ(test::MessageBoxes().size(), boxes);
        // The newline in the searched text matters: without it, "othercdr=1" would also be found
        // in "othercdr=100" or "othercdr=150".
        EXPECT_NE(ReadSettings().find(std::string("othercdr=") + c.otherMinutes + "\n"), std::string::npos);
    }

    // The same number, 100, is first stored and then typed. The stored one is replaced silently,
    // and the typed one must give exactly the range message for 1 to 99.
    WriteSettings("othercdr=100\n");
    RunCalculator([](HWND dlg) {
        SetText(dlg, IDC_OTHER_MINUTES, "100");
        EXPECT_EQ(AnsweringBoxes(1, [&] { Click(dlg, IDC_RECALC); }),
                  std::vector<std::string>{AfxDataExchangeRangeUIntMessage(1, 99)});
        test::KeyPress(VK_ESCAPE);
    });
}

TEST_F(SettingsTest, ExitWritesEveryEntryWithCdSizeLast) {
    // Nothing is stored and nothing is changed, so the file must hold the defaults in full. The
    // whole text is compared, which fixes the order of the entries as well as their values.
    EXPECT_EQ(RunCalculator([](HWND dlg) { Click(dlg, IDOK); }), IDOK);
    EXPECT_EQ(ReadSettings(),
              "[defaults]\nothercdr=99\nisosize=10\niso=1000000\nseqalign=1\nscanoff=1\n"
              "audio=192\nmovielen=35\ncdsize=2\n");

    // Changed inputs come back at the next opening.
    RunCalculator([](HWND dlg) {
        // "Other" is clicked first because its minutes field is disabled until then.
        Click(dlg, IDC_CD_OTHER);
        SetText(dlg, IDC_OTHER_MINUTES, "63");
        SetText(dlg, IDC_ISO_BYTES, "3000000");
        SetText(dlg, IDC_MOVIE_LENGTH, "48");
        SetText(dlg, IDC_AUDIO_KBPS, "128");
        Click(dlg, IDC_SCANOFF);
        Click(dlg, IDOK);
    });
    // "isosize" is "iso" in tenths of 1048576 bytes, rounded up: 3000000 gives 28.6, stored as 29,
    // and the default 1000000 gives 9.5, stored as 10.
    EXPECT_EQ(ReadSettings(),
              "[defaults]\nothercdr=63\nisosize=29\niso=3000000\nseqalign=1\nscanoff=0\n"
              "audio=128\nmovielen=48\ncdsize=4\n");
    // A new store makes the next opening depend on the file, not on anything the previous store
    // may still hold in memory.
    theApp.SetProfileStore(MakeIniProfileStore(app::kRegistryKey, AfxGetAppName()));
    RunCalculator([](HWND dlg) {
        EXPECT_TRUE(Checked(dlg, IDC_CD_OTHER));
        ExpectTexts(dlg, {{IDC_OTHER_MINUTES, "63"},
                          {IDC_ISO_BYTES, "3000000"},
                          {IDC_MOVIE_LENGTH, "48"},
                          {IDC_AUDIO_KBPS, "128"}});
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
        // One click on "exit" brings up two boxes here, and both must be answered before the click
        // returns.
        AnsweringBoxes(2, [&] { Click(dlg, IDOK); });
        // The file is read while the callback is still running, so it shows what "exit" itself
        // wrote before Escape is pressed. The new "iso" is there, with 19.07 tenths rounded up to
        // 20, while the length keeps 35 and the audio rate 192.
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
            // Two inputs are changed first, so that there is something a mistaken save would
            // write.
            SetText(dlg, IDC_MOVIE_LENGTH, "50");
            Click(dlg, IDC_CD_90);
            closer.second(dlg);
        });
        // No file may exist at all, which also means the first closer leaves nothing behind for
        // the second.
        EXPECT_FALSE(SettingsExist());
    }
}

// Cases where a save can't be done, each with the line it gives.
TEST_F(SettingsTest, AFailedSaveSaysWhyOnStandardErrorOnly) {
    const std::string home = m_home.Path();
    const std::string oldText = "[defaults]\naudio=128\n";
    struct Case {
        const char* name;
        std::string path;                            // the settings file the store uses
        std::function<void(const std::string&)> set;  // arranges it
        std::string reason;
        std::function<void(const std::string&)> unchanged;
    };
    // The folder and the paths in the table are worked out before a case changes XDG_CONFIG_HOME,
    // so the cleanup below still reaches the original place.
    const std::string folder = SettingsPath().substr(0, SettingsPath().rfind('/'));
    // A plain file standing where a parent folder is needed makes folder creation fail with "Not a
    // directory", even for root, whom permission bits would not stop.
    const std::string notAFolder = home + "/plain-file";
    // Each check looks at the object itself. For the link it reads the link's own target, since a
    // save that replaced the link with a regular file would otherwise go unseen.
    const Case cases[] = {
        {"folder in its place", SettingsPath(), [](const std::string& p) { ASSERT_EQ(::mkdir(p.c_str(), 0700), 0); },
         "a folder stands in its place",
         [](const std::string& p) { EXPECT_TRUE(std::filesystem::is_directory(p)); }},
        {"FIFO in its place", SettingsPath(), [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
         "it is a FIFO, not a regular file",
         [](const std::string& p) { EXPECT_TRUE(std::filesystem::is_fifo(p)); }},
        {"link to a device", SettingsPath(),
         [](const std::string& p) { ASSERT_EQ(::symlink("/dev/null", p.c_str()), 0); },
         "it is a device, not a regular file",
         [](const std::string& p) { EXPECT_EQ(std::filesystem::read_symlink(p), "/dev/null"); }},
        {"no writable home",
         *settings::SettingsFilePath(notAFolder + "/config", app::kRegistryKey, AfxGetAppName()),
         [&](const std::string&) {
             settings_test::WriteFile(notAFolder, oldText);
             ::setenv("XDG_CONFIG_HOME", (notAFolder + "/config").c_str(), 1);
         },
         "cannot create its folder: Not a directory",
         [&](const std::string&) { EXPECT_EQ(settings_test::ReadFile(notAFolder), oldText); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::create_directories(folder);
        // An ASSERT inside one of these functions leaves only that function. The failure is
        // recorded, but the loop goes on to the checks below.
        c.set(c.path);
        ExpectSaveRefusedWithOneLine(c.path, c.reason, c.unchanged);
        // The store still has an unsaved change, so it is dropped before the environment and the
        // folder are put back for the next case.
        theApp.SetProfileStore(nullptr);
        ::setenv("XDG_CONFIG_HOME", home.c_str(), 1);
        // This removes a link without following it, so the device it points to is not touched.
        std::filesystem::remove_all(folder);
        // In most cases the plain file was never made; removing a missing file is not an error.
        std::filesystem::remove(notAFolder);
    }
}

// Root ignores a folder's mode, so a read-only folder takes a read-only mount.
TEST_F(SettingsTest, AFailedSaveOnAReadOnlyMountSaysWhyOnStandardErrorOnly) {
    const std::string oldText = "[defaults]\naudio=128\n";
    const std::string path = SettingsPath();
    const std::string folder = path.substr(0, path.rfind('/'));
    std::filesystem::create_directories(folder);
    // The mount point has to exist first, and the mount lasts as long as this object, so it must
    // outlive the checks below.
    settings_test::TmpfsMount mount(folder, "size=64k,mode=0700");
    if (!mount.Mounted()) GTEST_SKIP() << "this machine refuses to mount a tmpfs: " << mount.Error();
    // The old text has to be written while the mount is still writable; the remount then freezes
    // it as the content the refused save must leave alone.
    settings_test::WriteFile(path, oldText);
    if (!mount.RemountReadOnly()) GTEST_SKIP() << "this machine refuses to remount a tmpfs read-only";
    ExpectSaveRefusedWithOneLine(path, "cannot write a temporary file beside it: Read-only file system",
                                 [&](const std::string& p) { EXPECT_EQ(settings_test::ReadFile(p), oldText); });
    // Locals are destroyed after this line, so the store is gone before the mount is.
    theApp.SetProfileStore(nullptr);
}

// Fails the first call that `matches` picks with EIO, then works again: a
// transient fault such as a disk that recovers.
class FailingOnceFs : public settings::FileSystem {
public:
    std::string step;  // "rename", or "folder sync"
    int Rename(const char* from, const char* to) override {
        return Fail("rename") ? -1 : FileSystem::Rename(from, to);
    }
    int Fsync(int fd) override {
        struct stat info {};
        // The order of the tests matters: Fail comes last because a match uses up the fault.
        // Syncing a regular file stops at S_ISDIR and goes to the real call with the fault still
        // armed.
        return ::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode) && Fail("folder sync") ? -1 : FileSystem::Fsync(fd);
    }

private:
    bool Fail(std::string_view what) {
        if (what != step) return false;
        // Clearing the step lets later calls through, and it also tells the test that the fault
        // was really met.
        step.clear();
        // The caller returns -1 with the reason in errno, as the system calls do; EIO is the
        // "Input/output error" in the expected lines.
        errno = EIO;
        return true;
    }
};

// What standard error says about a save that failed once must still be true
// after the retry at exit.
TEST_F(SettingsTest, TheLinesAboutAFailedSaveStayTrueAfterTheRetryAtExit) {
    const std::string path = SettingsPath();
    const std::string program = AfxGetAppName();
    // The two faults differ in what the retry may add. After a failed rename the new file isn't in
    // place, so a second line reports the later success. After a failed folder sync it already is,
    // so the one line must remain the only one.
    const struct {
        const char* step;
        std::string lines;
    } cases[] = {
        {"rename",
         program + ": settings not saved to " + path +
             ": cannot rename the temporary file over it: Input/output error\n" + program + ": settings saved to " +
             path + " at a second attempt\n"},
        {"folder sync",
         program + ": settings written to " + path +
             " but not made durable: the new file is in place, but its folder could not be synced, so a power loss "
             "may undo the save: Input/output error\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.step);
        // Starting from an empty home means the "movielen=48" found at the end was written by this
        // case.
        std::filesystem::remove_all(m_home.Path());
        std::filesystem::create_directories(path.substr(0, path.rfind('/')));
        FailingOnceFs fs;
        fs.step = c.step;
        // The store is built by hand so that it works through the failing file system; it uses
        // this very object, whose step is examined below.
        theApp.SetProfileStore(std::make_unique<CIniProfileStore>(settings::IniStore(path, fs)));
        testing::internal::CaptureStderr();
        RunCalculator([](HWND dlg) {
            SetText(dlg, IDC_MOVIE_LENGTH, "48");
            Click(dlg, IDOK);
        });
        theApp.FlushProfile();  // the retry at exit
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.lines);
        EXPECT_TRUE(fs.step.empty()) << "the fault was never met";
        // Both faults must end with the new value in the file, whichever attempt put it there.
        EXPECT_NE(ReadSettings().find("movielen=48\n"), std::string::npos);
        // The store refers to `fs`, which is destroyed at the end of each round, so the store has
        // to go first.
        theApp.SetProfileStore(nullptr);
    }
}

}  // namespace
}  // namespace app_test
