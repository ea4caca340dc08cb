#!/usr/bin/env bash
# Orca reads the program natively under KWin (kwin_orca.py), in the test's
# own session bus and folders, bounded so a hang cannot hold up the run.
#   kwin_orca.sh <program> <calc> <fake_input>
# Skips (77) without KWin, Orca, the speech daemon, Xvfb (for Orca alone)
# or a fake-input client, and where KWin cannot start here (it says why).
set -u
program=$1 calc=$2 fake_input=$3
here=$(cd "$(dirname "$0")" && pwd)
for tool in kwin_wayland Xvfb dbus-run-session speech-dispatcher; do
  command -v "$tool" >/dev/null || { echo "$tool is not installed: skipped"; exit 77; }
done
/usr/bin/python3 -c 'import orca.orca_platform, gi' 2>/dev/null || { echo "orca is not installed: skipped"; exit 77; }
[ -x "$fake_input" ] || { echo "no fake-input client (plasma-wayland-protocols missing at build time)"; exit 77; }
work=$(mktemp -d /tmp/quorvane-kwin-orca-XXXXXX)
trap 'rm -rf "$work"' EXIT
kwin=$("$here/kwin_binary.sh" "$work") || exit 77
export LSAN_OPTIONS="suppressions=$here/../a11y/lsan_suppressions.txt"
unset DISPLAY WAYLAND_DISPLAY
XDG_RUNTIME_DIR=$work timeout -k 10 200 dbus-run-session -- /usr/bin/python3 "$here/kwin_orca.py" "$kwin" "$program" \
  "$calc" "$fake_input" 2> >(grep -v -e 'fd limit' -e 'Activating service' -e 'Successfully activated' \
    -e 'SpiRegistry' >&2)
