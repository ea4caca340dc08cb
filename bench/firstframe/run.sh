#!/usr/bin/env bash
# First frame and peak memory of quorvane, next to the floors it is held to:
# a bare SDL window that only fills its surface (firstframe_fill), a bare SDL
# window drawing the calculator's texts with our drawing service
# (firstframe_bare), and xmessage showing the same texts. Each is started
# `runs` times (default 11) in interleaved rounds, a different order each
# round, under one Xvfb of our own; one warm-up round is not counted.
# Prints the medians and the ratios.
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
# The bare windows start SDL as SDL starts by default (input method and all);
# "fill, quiet" is the fill window in the environment quorvane gives SDL
# (platform/host/quiet_start.h), for the floor without it. Where no session
# bus is set, the bare windows get an address that cannot be reached, so
# none of them autolaunches a bus that would outlive the run.
#
# Needs Xvfb and xmessage (x11-utils) and, to build the tool, libxdamage-dev.
set -euo pipefail
cd "$(dirname "$0")/../.."
runs=${1:-11}
build=${QUORVANE_FIRSTFRAME_BUILD:-build/firstframe}

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUORVANE_TESTS=OFF -DQUORVANE_BENCH=ON >/dev/null
cmake --build "$build" --target quorvane firstframe firstframe_bare firstframe_fill >/dev/null
tool=$build/bench/firstframe/firstframe
bare=$build/bench/firstframe/firstframe_bare
fill=$build/bench/firstframe/firstframe_fill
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

. bench/firstframe/xvfb_session.sh
"$bare" --print-text >"$work/text"

# One measurement: prints "frame_ms maxrss_kib".
measure() {
  local line
  line=$("$tool" -- "$@")
  [ -n "${VERBOSE:-}" ] && echo "  $*: $line" >&2
  echo "$line" | sed -E 's/.*frame_ms=([0-9.-]+).*maxrss_kib=([0-9]+).*/\1 \2/'
}

median() { sort -n | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

mkdir -p "$work/runtime"
chmod 700 "$work/runtime"
names=(quorvane fill fill_quiet)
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
names+=(bare xmessage)
# No session bus at all, or the script's own.
nobus() { (unset DBUS_SESSION_BUS_ADDRESS; export XDG_RUNTIME_DIR="$work/runtime"; "$@"); }
bus() { (export DBUS_SESSION_BUS_ADDRESS="$(head -n1 "$work/bus")" XDG_RUNTIME_DIR="$work/runtime"; "$@"); }
# The bare windows with no bus either, but one that cannot autolaunch.
bare_env=(env XDG_RUNTIME_DIR="$work/runtime")
[ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ] && bare_env+=(DBUS_SESSION_BUS_ADDRESS=disabled:)
run_one() {
  case $1 in
  quorvane) nobus measure "$program" ;;
  quorvane+bus) bus measure "$program" ;;
  baseline) nobus measure "$baseline" ;;
  baseline+bus) bus measure "$baseline" ;;
  fill) measure "${bare_env[@]}" "$fill" ;;
  fill_quiet) measure "${bare_env[@]}" XMODIFIERS=@im=quorvane-none LC_ALL=C "$fill" ;;
  bare) measure "${bare_env[@]}" "$bare" ;;
  xmessage) measure xmessage -file "$work/text" ;;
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
# Each round's own ratio, for a figure that load drifting between rounds moves less.
round_ratio=$(paste -d' ' "$work/quorvane" "$work/fill" | awk '{ print $1 / $3 }' | median)

echo "First frame, median of $runs interleaved rounds (ms from exec to the last damage before 300 ms of quiet):"
printf '  quorvane %6.1f   fill %6.1f   fill, quiet %6.1f   bare with texts %6.1f   xmessage %6.1f\n' \
  "${frame[quorvane]}" "${frame[fill]}" "${frame[fill_quiet]}" "${frame[bare]}" "${frame[xmessage]}"
awk -v q="${frame[quorvane]}" -v f="${frame[fill]}" -v fq="${frame[fill_quiet]}" -v b="${frame[bare]}" \
  -v x="${frame[xmessage]}" -v r="$round_ratio" 'BEGIN {
  printf "  quorvane / fill %.2f (target <= 1.10; median of the rounds\x27 own ratios %.2f)\n", q / f, r
  printf "  quorvane / fill, quiet %.2f   quorvane / bare with texts %.2f   quorvane / xmessage %.2f\n", q / fq, q / b, q / x }'
for name in "${names[@]}"; do
  case $name in quorvane|fill|fill_quiet|xmessage|bare) ;; *) printf '  %-13s %6.1f\n' "$name" "${frame[$name]}" ;; esac
done
echo "Peak resident memory, median (max) of $runs runs:"
for name in "${names[@]}"; do
  awk -v n="$name" -v m="${rss[$name]}" -v x="${rssmax[$name]}" 'BEGIN { printf "  %-13s %5.1f MiB (%.1f)\n", n, m / 1024, x / 1024 }'
done
echo "  target for quorvane: at most 12 MiB"
