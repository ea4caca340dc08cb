#!/usr/bin/env bash
# Where the start-up goes: callgrind instruction counts from exec up to the
# first complete frame (the first SDL_UpdateWindowSurface, when the dialog is
# shown with its pixels), under an Xvfb of our own. Instruction counts repeat
# from run to run and do not care how loaded the machine is, unlike times.
#
#   bench/firstframe/profile.sh [program [args...]]   # default: quorvane
#   TOP=40 bench/firstframe/profile.sh                # more lines
#
# Prints the total and the largest inclusive costs; the full profile stays
# in build/firstframe/callgrind.out.first-frame for callgrind_annotate or
# kcachegrind. Needs valgrind and Xvfb.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${QUORVANE_FIRSTFRAME_BUILD:-build/firstframe}
if [ $# -eq 0 ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUORVANE_TESTS=OFF -DQUORVANE_BENCH=ON >/dev/null
  cmake --build "$build" --target quorvane >/dev/null
  set -- "$build/app/quorvane"
elif [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ]; then
  # Another SDL program would autolaunch a session bus that outlives the run.
  export DBUS_SESSION_BUS_ADDRESS=disabled:
fi
command -v valgrind >/dev/null || { echo "valgrind is not installed" >&2; exit 1; }

work=$(mktemp -d /tmp/quorvane-profile-XXXXXX)
xvfb_pid=
program_pid=
cleanup() {
  if [ -n "$program_pid" ]; then kill "$program_pid" 2>/dev/null || true; wait "$program_pid" 2>/dev/null || true; fi
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

. bench/firstframe/xvfb_session.sh

valgrind --tool=callgrind --dump-after=SDL_UpdateWindowSurface \
  --callgrind-out-file="$work/callgrind.out" "$@" 2>"$work/valgrind.log" &
program_pid=$!
# The first dump is the first frame; it is written once the call returns.
for _ in $(seq 600); do [ -s "$work/callgrind.out.1" ] && break; sleep 0.05; done
sleep 0.2
[ -s "$work/callgrind.out.1" ] || { echo "no frame within 30 s" >&2; tail -5 "$work/valgrind.log" >&2; exit 1; }
cp "$work/callgrind.out.1" "$build/callgrind.out.first-frame"

echo "Instructions up to the first frame: $(awk '/^totals:/ { print $2 }' "$work/callgrind.out.1")"
callgrind_annotate --inclusive=yes "$work/callgrind.out.1" 2>/dev/null |
  awk '/^-+$/ { rule++; next } rule >= 4 && NF && !/file:function/' | grep -v '???:0x' | head -n "${TOP:-25}"
