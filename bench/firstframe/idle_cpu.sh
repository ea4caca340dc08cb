#!/usr/bin/env bash
# CPU time quorvane takes while it sits idle for `seconds` (default 10),
# once with no session bus and once with one (where its accessibility layer
# is loaded and registered with AT-SPI), under an Xvfb of our own.
#
#   bench/firstframe/idle_cpu.sh [seconds]
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds=${1:-10}
build=${QUORVANE_FIRSTFRAME_BUILD:-build/firstframe}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUORVANE_TESTS=OFF -DQUORVANE_BENCH=ON >/dev/null
cmake --build "$build" --target quorvane quorvane-a11y >/dev/null
program=$PWD/$build/app/quorvane

work=$(mktemp -d /tmp/quorvane-idle-XXXXXX)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
export DISPLAY=:$(head -n1 "$work/display") HOME=$work XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work

ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
# Starts the program with the environment given, lets it settle, counts.
idle() {
  local label=$1 pid before after
  shift
  env "$@" "$program" >/dev/null 2>&1 &
  pid=$!
  pids+=("$pid")
  sleep 3
  before=$(ticks "$pid")
  sleep "$seconds"
  after=$(ticks "$pid")
  awk -v l="$label" -v t=$((after - before)) -v s="$seconds" -v hz="$(getconf CLK_TCK)" \
    'BEGIN { printf "  %-8s %5.2f%% CPU (%d ticks in %d s)\n", l, 100 * t / hz / s, t, s }'
  kill "$pid"
}
dbus-daemon --session --fork --print-address=3 --print-pid=4 3>"$work/bus" 4>"$work/bus_pid" </dev/null >/dev/null
pids+=("$(cat "$work/bus_pid")")
echo "Idle CPU over $seconds s, after 3 s to settle:"
idle "no bus" -u DBUS_SESSION_BUS_ADDRESS
idle "bus" DBUS_SESSION_BUS_ADDRESS="$(head -n1 "$work/bus")"
