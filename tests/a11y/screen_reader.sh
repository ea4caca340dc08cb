#!/usr/bin/env bash
# Runs screen_reader.py under a session bus of its own, as a desktop session
# would have one: the accessibility bus and registry are started on demand
# by at-spi2-core. Skips (77) where the tools are missing.
#   screen_reader.sh QUORVANE QUORVANE_CALC
set -u
for tool in Xvfb xdotool dbus-run-session; do
  command -v "$tool" >/dev/null || { echo "$tool is not installed: skipped"; exit 77; }
done
/usr/bin/python3 -c 'import pyatspi' 2>/dev/null || { echo "python3-pyatspi is not installed: skipped"; exit 77; }
here=$(cd "$(dirname "$0")" && pwd)
# GLib, ATK and D-Bus keep type and connection data for the life of the process.
export LSAN_OPTIONS="suppressions=$here/lsan_suppressions.txt"
# A runtime folder of its own: without one the accessibility bus's socket
# lies at one path in the home folder, which any other session started on
# this machine meanwhile takes over.
runtime=$(mktemp -d)
trap 'rm -rf "$runtime"' EXIT
export XDG_RUNTIME_DIR=$runtime
dbus-run-session -- /usr/bin/python3 "$here/screen_reader.py" "$@" 2> >(grep -v -e "Failed to set fd limit" -e "Activating service" -e "Successfully activated" -e "SpiRegistry daemon is running" >&2)
