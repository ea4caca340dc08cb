#!/usr/bin/env bash
# Prints a kwin_wayland that runs here.
#   kwin_binary.sh WORK
# Debian gives kwin_wayland a file capability (to raise its own limits),
# which a container without that capability refuses to run at all; a copy
# without it (in WORK) runs the same. Fails, saying why, where neither runs.
kwin=$(command -v kwin_wayland) || { echo "kwin_wayland is not installed (kwin-wayland)"; exit 1; }
if ! "$kwin" --version >/dev/null 2>&1; then
  cp "$kwin" "$1/kwin_wayland"
  kwin=$1/kwin_wayland
  "$kwin" --version >/dev/null 2>&1 || { echo "kwin_wayland does not run here, not even without its capability" >&2; exit 1; }
fi
echo "$kwin"
