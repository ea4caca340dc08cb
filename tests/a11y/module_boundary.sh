#!/usr/bin/env bash
# A loadable module (the accessibility layer, the Wayland host) takes nothing
# from the program: every symbol it leaves undefined is defined by one of the
# libraries it names itself (GLib and ATK, or libwayland and xkbcommon; the C
# and C++ runtimes, a sanitizer's runtime), and it exports nothing but its
# start function.
#   module_boundary.sh MODULE [START]   (START: quorvane_a11y_start)
set -u
module=$1
start=${2:-quorvane_a11y_start}
command -v nm >/dev/null || { echo "nm is not installed: skipped"; exit 77; }
defined=$(mktemp)
trap 'rm -f "$defined"' EXIT
# The libraries the module needs, as the loader would find them.
ldd "$module" | awk '/=> \// { print $3 }' | while read -r lib; do
  nm -D --defined-only "$lib" | awk '{ print $NF }' | sed 's/@.*//'
done | sort -u >"$defined"
missing=$(nm -D --undefined-only "$module" | awk '$1 == "U" { print $2 }' | sed 's/@.*//' | sort -u |
          comm -23 - "$defined")
exported=$(nm -D --defined-only "$module" | awk '$2 ~ /^[TDBRVW]$/ { print $3 }' |
           grep -v -e '^_init$' -e '^_fini$' -e '^_edata$' -e '^_end$' -e '^__bss_start$' | sort -u)
status=0
if [ -n "$missing" ]; then
  echo "the module takes these from the program:"
  echo "$missing" | c++filt
  status=1
fi
if [ "$exported" != "$start" ]; then
  echo "the module exports more than its start function:"
  echo "$exported" | c++filt
  status=1
fi
[ $status -eq 0 ] && echo "module boundary: plain C, nothing taken from the program"
exit $status
