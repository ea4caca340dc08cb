#!/usr/bin/env bash
# Kills saves of the settings store with SIGKILL at seeded random moments and
# checks that every kill left the old or the new inputs, nothing else, and that
# the next start cleared what the killed saves left. Run by hand; the test
# command runs the same test with its default 250 kills.
#   tools/kill_during_save.sh [kills]      (default 400)
set -euo pipefail
cd "$(dirname "$0")/.."
kills=${1:-400}
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQUORVANE_SANITIZE=ON >/dev/null
cmake --build build/test --target settings_tests >/dev/null
QUORVANE_KILL_ROUNDS=$kills build/test/tests/settings/settings_tests \
  --gtest_filter='SettingsCrash.*' --gtest_brief=1
