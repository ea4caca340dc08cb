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
#
# The bare windows start SDL as SDL starts by default (input method and all);
# "fill, quiet" is the fill window in the environment quorvane gives SDL
# (platform/host/quiet_start.h), for the floor without those. Where no
# session bus is set, the bare windows get an address that cannot be
# reached, so none of them autolaunches a bus that would outlive the run.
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
cleanup() {
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; fi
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

no_bus=()
[ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ] && no_bus=(DBUS_SESSION_BUS_ADDRESS=disabled:)
names=(quorvane fill fill_quiet bare xmessage)
run_one() {
  case $1 in
  quorvane) measure "$program" ;;
  fill) measure env "${no_bus[@]}" "$fill" ;;
  fill_quiet) measure env XMODIFIERS=@im=quorvane-none "${no_bus[@]}" "$fill" ;;
  bare) measure env "${no_bus[@]}" "$bare" ;;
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
echo "Peak resident memory, median (max) of $runs runs:"
for name in "${names[@]}"; do
  awk -v n="$name" -v m="${rss[$name]}" -v x="${rssmax[$name]}" 'BEGIN { printf "  %-10s %5.1f MiB (%.1f)\n", n, m / 1024, x / 1024 }'
done
echo "  target for quorvane: at most 12 MiB"
