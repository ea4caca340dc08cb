#!/usr/bin/env bash
# Runs orca_reads.py once for the GTK dialog and once for the program, each
# under a session bus and a runtime folder of its own (without one, the
# accessibility bus's socket lies at one path in the home folder, which any
# other session on this machine takes over), each bounded so a hang cannot
# hold up the test run. Skips (77) where the tools are missing.
#   orca_reads.sh QUORVANE QUORVANE_CALC
set -u
for tool in Xvfb xdotool dbus-run-session speech-dispatcher openbox; do
  command -v "$tool" >/dev/null || { echo "$tool is not installed: skipped"; exit 77; }
done
/usr/bin/python3 -c 'import orca.orca_platform, gi' 2>/dev/null || { echo "orca is not installed: skipped"; exit 77; }
here=$(cd "$(dirname "$0")" && pwd)
export LSAN_OPTIONS="suppressions=$here/lsan_suppressions.txt"
status=0
for run in gtk program; do
  runtime=$(mktemp -d)
  XDG_RUNTIME_DIR=$runtime QUORVANE_ORCA_RUNS=$run timeout -k 10 240 \
    dbus-run-session -- /usr/bin/python3 "$here/orca_reads.py" "$@" 2> >(grep -v -e "Failed to set fd limit" \
      -e "Activating service" -e "Successfully activated" -e "SpiRegistry daemon is running" >&2)
  code=$?
  rm -rf "$runtime"
  [ $code -eq 77 ] && exit 77
  [ $code -ne 0 ] && status=1
done
exit $status
