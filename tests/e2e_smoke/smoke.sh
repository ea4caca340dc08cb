#!/usr/bin/env bash
# End-to-end smoke test of the SDL host: a real dialog under Xvfb, clicked
# and typed into with xdotool. Usage: smoke.sh <smoke program> <artifacts dir>
set -u
app=$1
artifacts=$2
for tool in Xvfb xdotool xdpyinfo import convert; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is missing"; exit 77; }
done
mkdir -p "$artifacts"
work=$(mktemp -d)
xvfb_pid=""
app_pid=""
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; [ -f "$work/out" ] && cat "$work/out"; [ -f "$work/err" ] && tail -20 "$work/err"; exit 1; }

# A free display number.
for n in $(seq 90 140); do
  [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || { display=":$n"; break; }
done
[ -n "${display:-}" ] || fail "no free display number"
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
export DISPLAY=$display
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
xdpyinfo >/dev/null 2>&1 || fail "Xvfb did not start"

"$app" >"$work/out" 2>"$work/err" &
app_pid=$!
window=$(timeout 10 xdotool search --sync --onlyvisible --name '^Window Smoke$' | head -1)
[ -n "$window" ] || fail "the dialog did not appear"
for _ in $(seq 50); do grep -q '^caption=' "$work/out" && break; sleep 0.1; done
pos() { grep "^$1=" "$work/out" | head -1 | cut -d= -f2 | tr ',' ' '; }
read -r ex ey <<<"$(pos edit)"
read -r dx dy <<<"$(pos done)"
read -r cx cy <<<"$(pos caption)"

xdotool windowfocus --sync "$window"
xdotool mousemove --sync "$ex" "$ey" click 1
sleep 0.2
xdotool type --delay 30 'Hello, dialog'
sleep 0.3
import -window root "$work/shot.png" && cp "$work/shot.png" "$artifacts/window_smoke.png"
pixel() { convert "$work/shot.png" -format "%[hex:p{$1,$2}]" info: | cut -c1-6; }
[ "$(pixel "$cx" "$cy")" = "000080" ] || fail "the caption is not navy at $cx,$cy: $(pixel "$cx" "$cy")"

xdotool mousemove --sync "$dx" "$dy" click 1
for _ in $(seq 50); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
wait "$app_pid"
status=$?
app_pid=""
[ "$status" -eq 0 ] || fail "the program ended with $status"
grep -qx 'text=Hello, dialog' "$work/out" || fail "the edit did not hold the typed text"
echo "PASS: typed text came back, caption navy"
