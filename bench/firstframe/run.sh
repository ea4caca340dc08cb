#!/usr/bin/env bash
# First frame and peak memory of quorvane, next to xmessage showing the same
# texts and a bare SDL window drawing them with our drawing service. Each is
# started `runs` times (default 11), in turn, under one Xvfb of our own; one
# warm-up round is not counted. Prints the medians.
#
#   bench/firstframe/run.sh [runs]
#   VERBOSE=1 bench/firstframe/run.sh   # every run's line as well
#   QUORVANE_BASELINE=/path/to/an/older/quorvane bench/firstframe/run.sh
#
# quorvane runs with no session bus (none in the environment, an empty
# runtime folder); "quorvane+bus" with a session bus of the script's own,
# where it loads its accessibility layer after the first frame. With
# QUORVANE_BASELINE, that program runs the same two ways beside it.
#
# Needs Xvfb and xmessage (x11-utils) and, to build the tool, libxdamage-dev.
set -euo pipefail
cd "$(dirname "$0")/../.."
runs=${1:-11}
build=${QUORVANE_FIRSTFRAME_BUILD:-build/firstframe}

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUORVANE_TESTS=OFF -DQUORVANE_BENCH=ON >/dev/null
cmake --build "$build" --target quorvane firstframe firstframe_bare >/dev/null
tool=$build/bench/firstframe/firstframe
bare=$build/bench/firstframe/firstframe_bare
program=$build/app/quorvane

work=$(mktemp -d /tmp/quorvane-firstframe-XXXXXX)
xvfb_pid=
bus_pid=
cleanup() {
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; fi
  if [ -n "$bus_pid" ]; then kill "$bus_pid" 2>/dev/null || true; fi
  # A program that autolaunches a bus with no bus around (an older build)
  # leaves it running: end those of ours, known by our home folder.
  for p in $(pgrep -f dbus 2>/dev/null); do
    (tr '\0' '\n' <"/proc/$p/environ" | grep -qx "HOME=$work/home" && kill "$p") 2>/dev/null || true
  done
  rm -rf "$work"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
[ -s "$work/display" ] || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=:$(head -n1 "$work/display")
mkdir -p "$work/home/.config"
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config
unset GDK_SCALE
"$bare" --print-text >"$work/text"

# One measurement: prints "frame_ms maxrss_kib".
measure() {
  local line
  line=$("$tool" -- "$@")
  [ -n "${VERBOSE:-}" ] && echo "  $1: $line" >&2
  echo "$line" | sed -E 's/.*frame_ms=([0-9.-]+).*maxrss_kib=([0-9]+).*/\1 \2/'
}

median() { sort -n | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

mkdir -p "$work/runtime"
chmod 700 "$work/runtime"
names=(quorvane)
if command -v dbus-daemon >/dev/null; then
  # Without DISPLAY, so the accessibility bus it starts is not named on the
  # display's root window, where the runs with no bus would find it.
  env -u DISPLAY dbus-daemon --session --fork --print-address=3 --print-pid=4 3>"$work/bus" 4>"$work/bus_pid"
  bus_pid=$(cat "$work/bus_pid")
  names+=(quorvane+bus)
fi
baseline=${QUORVANE_BASELINE:-}
if [ -n "$baseline" ]; then
  names+=(baseline)
  [ -n "$bus_pid" ] && names+=(baseline+bus)
fi
names+=(xmessage bare)
# No session bus at all, or the script's own.
nobus() { (unset DBUS_SESSION_BUS_ADDRESS; export XDG_RUNTIME_DIR="$work/runtime"; "$@"); }
bus() { (export DBUS_SESSION_BUS_ADDRESS="$(head -n1 "$work/bus")" XDG_RUNTIME_DIR="$work/runtime"; "$@"); }
run_one() {
  case $1 in
  quorvane) nobus measure "$program" ;;
  quorvane+bus) bus measure "$program" ;;
  baseline) nobus measure "$baseline" ;;
  baseline+bus) bus measure "$baseline" ;;
  xmessage) measure xmessage -file "$work/text" ;;
  bare) measure "$bare" ;;
  esac
}

for name in "${names[@]}"; do run_one "$name" >/dev/null; done  # warm-up
n=${#names[@]}
for i in $(seq "$runs"); do
  # A different order each round, so no program always follows the same one.
  for k in $(seq 0 $((n - 1))); do
    name=${names[$(((i + k) % n))]}
    run_one "$name" >>"$work/$name"
  done
done

declare -A frame rss rssmax
for name in "${names[@]}"; do
  frame[$name]=$(cut -d' ' -f1 "$work/$name" | median)
  rss[$name]=$(cut -d' ' -f2 "$work/$name" | median)
  rssmax[$name]=$(cut -d' ' -f2 "$work/$name" | sort -n | tail -n1)
done

echo "First frame, median of $runs runs (ms from exec to the last damage before 300 ms of quiet):"
printf '  quorvane %6.1f   xmessage %6.1f   bare SDL window %6.1f\n' "${frame[quorvane]}" "${frame[xmessage]}" "${frame[bare]}"
awk -v q="${frame[quorvane]}" -v x="${frame[xmessage]}" -v b="${frame[bare]}" 'BEGIN {
  printf "  quorvane / xmessage %.2f (target <= 1.00), quorvane / bare %.2f (target <= 1.20)\n", q / x, q / b }'
for name in "${names[@]}"; do
  case $name in quorvane|xmessage|bare) ;; *) printf '  %-13s %6.1f\n' "$name" "${frame[$name]}" ;; esac
done
echo "Peak resident memory, median (max) of $runs runs:"
for name in "${names[@]}"; do
  awk -v n="$name" -v m="${rss[$name]}" -v x="${rssmax[$name]}" 'BEGIN { printf "  %-9s %5.1f MiB (%.1f)\n", n, m / 1024, x / 1024 }'
done
echo "  target for quorvane: under 16 MiB"
