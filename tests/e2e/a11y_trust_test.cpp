// Where the program takes its accessibility module and bus from. The module
// runs with everything the user may do, so one planted by another user, or
// found through a path relative to wherever the program was copied, must never
// load; and a bus address any X client can set must not make the program run
// another program. Each run is the program under Xvfb (a copy of it where its
// folder matters); a planted module leaves a mark when it is loaded, a planted
// bus address would run `touch`.
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/e2e/x_session.h"

namespace {

using namespace std::chrono_literals;
using namespace e2e;
namespace fs = std::filesystem;

constexpr uid_t kNobody = 65534;
constexpr const char* kTitle = "Quorvane V1.0.2";
// Every way the loader gives up says so in one line starting with this.
constexpr const char* kGivenUp = "quorvane: screen readers cannot see this program: ";

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Copies `from` to `to` as the user nobody, as another user would leave it there.
bool PlantAsNobody(const std::string& from, const std::string& to) {
    const pid_t child = ::fork();
    if (child == 0) {
        if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) ::_exit(2);
        std::error_code error;
        fs::copy_file(from, to, error);
        ::_exit(error ? 1 : 0);
    }
    int status = 0;
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

class A11yTrust : public XSession {
protected:
    void SetUp() override {
        if (::geteuid() != 0) GTEST_SKIP() << "needs root, to leave files as another user";
        if (fs::exists(QUORVANE_INSTALLED_MODULE))
            GTEST_SKIP() << "a module is installed on this machine: " << QUORVANE_INSTALLED_MODULE;
        OpenSession({"Xvfb", "xdotool", "xprop"}, "quorvane-trust");
        if (IsSkipped() || HasFatalFailure()) return;
        // The other user must reach the folders made below.
        ASSERT_EQ(::chmod(m_home.c_str(), 0755), 0);
    }

    // A folder for one case, with a copy of the program in its "bin" folder.
    std::string CopyProgram(const std::string& name) {
        const std::string bin = m_home + "/" + name + "/bin";
        fs::create_directories(bin);
        fs::copy_file(QUORVANE_PROGRAM, bin + "/quorvane");
        return bin;
    }

    // Runs `program` until the loader has decided (it always says why it
    // gives up, on its first idle wait after the window is shown); returns
    // what it wrote on standard error by then.
    std::string RunUntilLoaderDecided(const std::string& program, std::map<std::string, std::string> env) {
        const std::string log = m_home + "/stderr-" + std::to_string(++m_runs);
        env.emplace("NO_AT_BRIDGE", "0");
        env.emplace("DBUS_SESSION_BUS_ADDRESS", "disabled:");
        env.emplace("LSAN_OPTIONS", "suppressions=" QUORVANE_LSAN_SUPPRESSIONS);
        // Nothing from the test's own session decides where the bridge looks.
        std::vector<std::string> argv{"env"};
        for (const char* name : {"AT_SPI_BUS_ADDRESS", "AT_SPI_DISPLAY", "WAYLAND_DISPLAY"})
            if (!env.count(name)) argv.insert(argv.end(), {"-u", name});
        argv.push_back(program);
        m_program = std::make_unique<Child>(argv, ProgramEnv(env), -1, log);
        EXPECT_TRUE(m_program->Started());
        EXPECT_FALSE(FindWindow(kTitle).empty()) << "the program showed no window";
        // A deadline against a hang only: the decision comes right after the first frame.
        for (int i = 0; i < 1000 && ReadAll(log).find(kGivenUp) == std::string::npos; ++i) Pause(20ms);
        std::string text = ReadAll(log);
        m_program.reset();
        return text;
    }

    int m_runs = 0;
};

// Only a module that this user or root left in a folder no one else may
// write loads, and only beside the program or in the install folder.
TEST_F(A11yTrust, AModuleLoadsOnlyFromATrustedFolderBesideTheProgram) {
    enum class By { Root, Nobody, RootGivenToNobody };
    const struct {
        const char* name;
        mode_t binMode;
        bool binOfNobody;
        bool beside;  // else where a path relative to the program would lead
        By plantedBy;
        mode_t moduleMode;
        bool loads;
    } cases[] = {
        {"own module beside the program", 0755, false, true, By::Root, 0644, true},
        {"planted by another user in a world-writable folder", 01777, false, true, By::Nobody, 0644, false},
        {"planted in another user's folder", 0755, true, true, By::Nobody, 0644, false},
        {"another user's module in an own folder", 0755, false, true, By::RootGivenToNobody, 0644, false},
        {"module others may write", 0755, false, true, By::Root, 0664, false},
        {"own module in a folder its group may write", 0775, false, true, By::Root, 0644, false},
        {"<program folder>/../<libdir>/quorvane", 0755, false, false, By::Root, 0644, false},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string bin = CopyProgram("case" + std::to_string(++n));
        std::string folder = bin;
        if (!c.beside) {
            folder = bin + "/../" QUORVANE_INSTALL_LIBDIR "/quorvane";
            fs::create_directories(folder);
        }
        const std::string module = folder + "/quorvane-a11y.so";
        ASSERT_EQ(::chmod(bin.c_str(), c.binMode), 0);
        if (c.binOfNobody) {
            ASSERT_EQ(::chown(bin.c_str(), kNobody, kNobody), 0);
        }
        if (c.plantedBy == By::Nobody) {
            ASSERT_TRUE(PlantAsNobody(PLANTED_MODULE, module)) << "could not leave a file as the user nobody";
        } else {
            fs::copy_file(PLANTED_MODULE, module);
            if (c.plantedBy == By::RootGivenToNobody) {
                ASSERT_EQ(::chown(module.c_str(), kNobody, kNobody), 0);
            }
        }
        ASSERT_EQ(::chmod(module.c_str(), c.moduleMode), 0);

        const std::string mark = m_home + "/loaded-" + std::to_string(n);
        const std::string err = RunUntilLoaderDecided(
            bin + "/quorvane", {{"AT_SPI_BUS_ADDRESS", "unix:path=" + m_home + "/no-bus"},
                                {"QUORVANE_PLANTED_MARK", mark}});
        EXPECT_NE(err.find(kGivenUp), std::string::npos) << err;
        EXPECT_EQ(fs::exists(mark), c.loads) << err;
    }
}

// An address that is not a Unix socket, from the display or from the
// environment, is refused in one line and the bridge is not started: libdbus
// would run the program a "unixexec:" address names, trying each entry of a list.
TEST_F(A11yTrust, ABusAddressThatIsNotAUnixSocketIsRefused) {
    const std::string mark = m_home + "/ran";
    const std::string exec = "unixexec:path=/usr/bin/touch,argv1=" + mark;
    const struct {
        const char* name;
        std::string property;  // AT_SPI_BUS on the root window, "" for none
        std::string variable;  // AT_SPI_BUS_ADDRESS, "" for none
    } cases[] = {
        {"display names unixexec", exec, ""},
        {"environment names unixexec", "", exec},
        {"environment lists unixexec after a socket", "", "unix:path=" + m_home + "/no-bus;" + exec},
        {"display names tcp", "tcp:host=localhost,port=1", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(mark);
        int status = -1;
        if (c.property.empty())
            X("xprop -root -remove AT_SPI_BUS", &status);
        else
            X("xprop -root -f AT_SPI_BUS 8s -set AT_SPI_BUS '" + c.property + "'", &status);
        ASSERT_EQ(status, 0);
        std::map<std::string, std::string> env;
        if (!c.variable.empty()) env.emplace("AT_SPI_BUS_ADDRESS", c.variable);
        // The built program, its real module beside it: given the address,
        // the bridge would connect, and libdbus run what it names.
        const std::string err = RunUntilLoaderDecided(QUORVANE_PROGRAM, env);
        EXPECT_EQ(err, std::string(kGivenUp) +
                           "the accessibility bus address is not a local socket (unix:), so it is not used\n");
        EXPECT_FALSE(fs::exists(mark)) << "the address ran a program";
    }
}

}  // namespace
