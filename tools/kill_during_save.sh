#!/usr/bin/env bash
# Runs the settings store's crash tests many times in a row: saves stopped at
# each of their file-system calls in turn, by a power loss on a model file
# system and by SIGKILL on the real one, each checked to leave the old or the
# new inputs and nothing else. The test command runs them once; they use no
# clock, so every run must pass. Run by hand:
#   tools/kill_during_save.sh [runs] [--plain]    (default 50 runs)
# --plain builds Debug without sanitizers (build/plain) instead of the test
# command's sanitizer build (build/test).
set -euo pipefail
cd "$(dirname "$0")/.."
runs=50
build=build/test
sanitize=ON
for arg in "$@"; do
  case $arg in
    --plain) build=build/plain sanitize=OFF ;;
    *) runs=$arg ;;
  esac
done
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQUORVANE_SANITIZE=$sanitize >/dev/null
cmake --build "$build" --target settings_tests >/dev/null
"$build"/tests/settings/settings_tests --gtest_filter='SettingsCrash.*' --gtest_repeat="$runs" \
  --gtest_break_on_failure --gtest_brief=1
echo "$runs runs of the crash tests passed ($build)"
