#!/usr/bin/env bash
# Instructions per repaint, counted by callgrind: repeatable from run to run
# whatever else the machine is doing, unlike the benchmarks' times. Use it to
# compare two builds of a change ("no slower" means no more instructions).
#
#   bench/instructions.sh [build folder]   # default build/firstframe
#
# Builds bench_app and bench_controls (Release) there, runs each repaint
# benchmark under callgrind collecting only inside the call its loop makes,
# and prints the instructions per call. Needs valgrind.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/firstframe}
command -v valgrind >/dev/null || { echo "valgrind is not installed" >&2; exit 1; }
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUORVANE_TESTS=OFF -DQUORVANE_BENCH=ON >/dev/null
cmake --build "$build" --target bench_app bench_controls >/dev/null

work=$(mktemp -d /tmp/quorvane-instructions-XXXXXX)
trap 'rm -rf "$work"' EXIT

# per_call <benchmark program> <benchmark> <function its loop calls, as callgrind names it>
per_call() {
  local out=$work/$2.out total calls
  valgrind --tool=callgrind --callgrind-out-file="$out" --collect-atstart=no --toggle-collect="$3*" \
    "$build/bench/$1" --benchmark_filter="^$2\$" >/dev/null 2>&1
  total=$(callgrind_annotate "$out" | awk '/PROGRAM TOTALS/ {gsub(",", "", $1); print $1}')
  # The callers' lines just above the function's own line carry its call counts.
  calls=$(callgrind_annotate --threshold=100 --tree=caller "$out" | grep -B1 -F "*  ???:$3(" | grep -oE '\([0-9,]+x\)' |
          tr -d '(),x' | awk '{s += $1} END {print s + 0}')
  if [ "$calls" -eq 0 ]; then echo "$2: no calls of $3 counted" >&2; return 1; fi
  printf '%-24s %12d instructions a call of %s (%d calls)\n' "$2" $((total / calls)) "$3" "$calls"
}
per_call bench_app BM_RepaintCalculator RedrawWindow
per_call bench_controls BM_ButtonHoverRepaint "(anonymous namespace)::Repaint"
