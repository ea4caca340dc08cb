// A save killed at any moment leaves either the old or the new inputs: the
// children below are killed with SIGKILL after seeded random delays spread
// over the time a save takes. QUORVANE_KILL_ROUNDS sets the number of kills
// (tools/kill_during_save.sh runs it longer by hand).
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "settings/ini_store.h"
#include "settings_fixture.h"

namespace {

using namespace settings_test;
using settings::IniStore;
using Clock = std::chrono::steady_clock;

constexpr int kDefaultRounds = 250;

int Rounds() {
    const char* text = std::getenv("QUORVANE_KILL_ROUNDS");
    const int rounds = text ? std::atoi(text) : 0;
    return rounds > 0 ? rounds : kDefaultRounds;
}

// Forks a child that opens the store, writes `inputs`, tells the parent it is
// about to commit, and commits. Returns its pid once the commit is about to start.
pid_t StartSave(const std::string& path, const Inputs& inputs) {
    int ready[2];
    if (::pipe(ready) != 0) return -1;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(ready[0]);
        IniStore store(path);
        WriteInputs(store, inputs);
        const char go = 'g';
        if (::write(ready[1], &go, 1) != 1) ::_exit(2);
        ::_exit(store.Commit() ? 0 : 1);
    }
    ::close(ready[1]);
    char go = 0;
    const bool started = pid > 0 && ::read(ready[0], &go, 1) == 1;
    ::close(ready[0]);
    return started ? pid : -1;
}

void SpinFor(Clock::duration delay) {
    const Clock::time_point until = Clock::now() + delay;
    while (Clock::now() < until) {}
}

void ResetTo(const std::string& path, const Inputs& inputs) {
    IniStore store(path);  // also clears what a killed save left
    WriteInputs(store, inputs);
    ASSERT_TRUE(store.Commit());
}

TEST(SettingsCrash, KilledSaveLeavesOldOrNewInputs) {
    TempDir dir;
    const std::string path = dir / "q.ini";
    Inputs oldInputs;
    oldInputs.audio = 128;
    const Inputs newInputs = SomeInputs();

    // How long an unhindered commit takes here, so the kills fall across it.
    std::vector<Clock::duration> durations;
    for (int i = 0; i < 5; ++i) {
        ResetTo(path, oldInputs);
        const pid_t pid = StartSave(path, newInputs);
        const Clock::time_point start = Clock::now();
        ASSERT_GT(pid, 0);
        int status = 0;
        ::waitpid(pid, &status, 0);
        durations.push_back(Clock::now() - start);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    std::sort(durations.begin(), durations.end());
    const auto span = std::chrono::duration_cast<std::chrono::nanoseconds>(durations[2] * 3 / 2).count();

    std::mt19937 rng(20240611);
    std::uniform_int_distribution<long long> delay(0, span);
    int sawOld = 0, sawNew = 0;
    const int rounds = Rounds();
    for (int round = 0; round < rounds; ++round) {
        ResetTo(path, oldInputs);
        const pid_t pid = StartSave(path, newInputs);
        ASSERT_GT(pid, 0);
        SpinFor(std::chrono::nanoseconds(delay(rng)));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);

        const Inputs found = ReadInputs(IniStore(path));
        if (found == oldInputs) ++sawOld;
        else if (found == newInputs) ++sawNew;
        else ADD_FAILURE() << "round " << round << " left " << found;
    }
    RecordProperty("left_old_inputs", sawOld);
    RecordProperty("left_new_inputs", sawNew);
    std::cout << rounds << " saves killed over " << span / 1000 << " us: " << sawOld << " left the old inputs, "
              << sawNew << " the new, " << (rounds - sawOld - sawNew) << " anything else\n";
    // Both outcomes occur, or the delays never hit the save and the test proved nothing.
    EXPECT_GT(sawOld, 0);
    EXPECT_GT(sawNew, 0);
    IniStore last(path);
    EXPECT_EQ(ListDir(dir.path), std::set<std::string>{"q.ini"});
}

}  // namespace
