#!/usr/bin/env bash
# Runs xwayland_menu.py inside a headless GNOME compositor (mutter 43, with
# XWayland) under a session bus of its own. mutter numbers its X display
# from :0 and keeps its sockets in /tmp, so the run gets its own mount and
# network namespaces: a private /tmp and private abstract sockets, nothing
# shared with other X servers on the machine. Skips (77) where mutter,
# XWayland or the namespaces are not to be had.
#   xwayland_menu.sh QUORVANE
set -u
for tool in mutter Xwayland xdotool xwininfo dbus-run-session unshare; do
  command -v "$tool" >/dev/null || { echo "$tool is not installed: skipped"; exit 77; }
done
/usr/bin/python3 -c 'from gi.repository import Gio' 2>/dev/null || { echo "python3-gi is not installed: skipped"; exit 77; }
unshare -mn true 2>/dev/null || { echo "no mount and network namespaces here (needs root): skipped"; exit 77; }
here=$(cd "$(dirname "$0")" && pwd)
program=$(realpath "$1")
# The test's own files may live under /tmp (a checkout there): the outer /tmp
# stays reachable at /mnt inside the namespace, and those folders are bound
# back in place on the private /tmp.
exec unshare -mn bash -c '
  set -u
  mount --bind /tmp /mnt || exit 1
  mount -t tmpfs tmpfs /tmp || exit 1
  for folder in "'"$here"'" "'"$(dirname "$program")"'"; do
    case "$folder" in
      /tmp/*) mkdir -p "$folder" && mount --bind "/mnt${folder#/tmp}" "$folder" || exit 1 ;;
    esac
  done
  mkdir -m 1777 /tmp/.X11-unix
  export XDG_RUNTIME_DIR=/tmp/run HOME=/tmp/home
  mkdir -m 700 "$XDG_RUNTIME_DIR" && mkdir "$HOME"
  export LSAN_OPTIONS="suppressions='"$here"'/lsan_suppressions.txt"
  exec dbus-run-session -- /usr/bin/python3 "'"$here"'/xwayland_menu.py" "'"$program"'"
' 2> >(grep -v -e "Failed to set fd limit" -e "Activating service" -e "Successfully activated" \
              -e "SpiRegistry daemon is running" >&2)
