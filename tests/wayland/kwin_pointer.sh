#!/usr/bin/env bash
# The program natively under KWin with a pointer (kwin_pointer.py), in the
# test's own session bus and folders.
#   kwin_pointer.sh <program> <fake_input> [lsan-suppressions]
# Skips (77) without kwin_wayland, Python's D-Bus binding or a fake-input
# client, and where KWin cannot start on this machine (it says why).
set -u
program=$1 fake_input=$2
[ -n "${3:-}" ] && export LSAN_OPTIONS=suppressions=$3
python=/usr/bin/python3
command -v kwin_wayland >/dev/null || { echo "kwin_wayland is not installed (kwin-wayland)"; exit 77; }
command -v dbus-run-session >/dev/null || { echo "dbus-run-session is not installed"; exit 77; }
"$python" -c 'import dbus' 2>/dev/null || { echo "python3-dbus is not installed"; exit 77; }
[ -x "$fake_input" ] || { echo "no fake-input client (plasma-wayland-protocols missing at build time)"; exit 77; }

work=$(mktemp -d /tmp/quorvane-kwin-XXXXXX)
trap 'rm -rf "$work"' EXIT
chmod 700 "$work"
kwin=$("$(dirname "$0")/kwin_binary.sh" "$work") || exit 77
export HOME=$work XDG_RUNTIME_DIR=$work XDG_CONFIG_HOME=$work/config
unset DISPLAY WAYLAND_DISPLAY
timeout -k 10 120 dbus-run-session -- "$python" "$(dirname "$0")/kwin_pointer.py" "$kwin" "$program" "$fake_input" \
  "$work" 2> >(grep -v -e 'fd limit' -e 'Activating service' -e 'Successfully activated' -e 'SpiRegistry' >&2)
