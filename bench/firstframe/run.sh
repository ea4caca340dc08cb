#!/usr/bin/env bash
# First frame and peak memory of quorvane, next to xmessage showing the same
# texts and a bare SDL window drawing them with our drawing service. Each is
# started `runs` times (default 11), in turn, under one Xvfb of our own; one
# warm-up round is not counted. Prints the medians.
#
#   bench/firstframe/run.sh [runs]
#   VERBOSE=1 bench/firstframe/run.sh   # every run's line as well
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

names=(quorvane xmessage bare)
run_one() {
  case $1 in
  quorvane) measure "$program" ;;
  xmessage) measure xmessage -file "$work/text" ;;
  bare) measure "$bare" ;;
  esac
}

for name in "${names[@]}"; do run_one "$name" >/dev/null; done  # warm-up
for i in $(seq "$runs"); do
  # A different order each round, so no program always follows the same one.
  for k in 0 1 2; do
    name=${names[$(((i + k) % 3))]}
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
echo "Peak resident memory, median (max) of $runs runs:"
for name in "${names[@]}"; do
  awk -v n="$name" -v m="${rss[$name]}" -v x="${rssmax[$name]}" 'BEGIN { printf "  %-9s %5.1f MiB (%.1f)\n", n, m / 1024, x / 1024 }'
done
echo "  target for quorvane: under 16 MiB"
