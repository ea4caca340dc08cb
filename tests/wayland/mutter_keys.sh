#!/usr/bin/env bash
# The program natively under mutter (headless, Wayland only, no XWayland),
# driven with keys through mutter's remote-desktop interface the way a
# keyboard drives it: the compositor's keymap, Tab and Shift+Tab, digits,
# Space on a button, Escape, the system menu and About, a paste. What it
# stores, and what it asked of the compositor, tell what it received.
#   mutter_keys.sh <program> [lsan-suppressions]
# Skips (77) without mutter, dbus-run-session or Python's D-Bus binding.
set -u
program=$1
# Sanitizer builds: what the libraries keep to the end is not ours.
[ -n "${2:-}" ] && export LSAN_OPTIONS=suppressions=$2
python=/usr/bin/python3
command -v mutter >/dev/null && command -v dbus-run-session >/dev/null || { echo "mutter is not installed"; exit 77; }
"$python" -c 'import dbus' 2>/dev/null || { echo "python3-dbus is not installed"; exit 77; }

work=$(mktemp -d /tmp/quorvane-mutter-XXXXXX)
trap 'rm -rf "$work"' EXIT
chmod 700 "$work"

cat >"$work/keys.py" <<'EOF'
# Presses keysyms as mutter's virtual keyboard: "ff09" a key, "+ffe1" held,
# "-ffe1" let go, "sleep2" a pause. The session lives as long as this
# connection.
import sys, time, dbus
bus = dbus.SessionBus()
name = 'org.gnome.Mutter.RemoteDesktop'
for _ in range(100):
    if bus.name_has_owner(name):
        break
    time.sleep(0.1)
rd = dbus.Interface(bus.get_object(name, '/org/gnome/Mutter/RemoteDesktop'), name)
session = dbus.Interface(bus.get_object(name, rd.CreateSession()), name + '.Session')
session.Start()
def send(sym, down):
    session.NotifyKeyboardKeysym(dbus.UInt32(int(sym, 16)), down)
    time.sleep(0.08)
# The virtual keyboard appears with the session; a first key announces it.
send('ffe1', True); send('ffe1', False); time.sleep(0.5)
for key in sys.argv[1:]:
    if key.startswith('sleep'):
        time.sleep(float(key[5:]))
    elif key[0] in '+-':
        send(key[1:], key[0] == '+')
    else:
        send(key, True); send(key, False); time.sleep(0.15)
time.sleep(0.5)
session.Stop()
EOF

cat >"$work/session.sh" <<'EOF'
#!/usr/bin/env bash
# Inside the test's own session bus: mutter, then the program twice.
set -u
program=$1 work=$2 python=$3
export XDG_RUNTIME_DIR=$work HOME=$work XDG_CONFIG_HOME=$work/config
unset DISPLAY
socket=quorvane-mutter-$$
# mutter keeps Alt+Space for its own window menu; here it is ours.
mkdir -p "$work/mutter-config/glib-2.0/settings"
printf '[org/gnome/desktop/wm/keybindings]\nactivate-window-menu=@as []\n' \
  >"$work/mutter-config/glib-2.0/settings/keyfile"
WAYLAND_DISPLAY= XDG_CONFIG_HOME=$work/mutter-config GSETTINGS_BACKEND=keyfile \
  mutter --headless --wayland --no-x11 --virtual-monitor 1024x768 \
  --wayland-display="$socket" >"$work/mutter.log" 2>&1 &
mutter_pid=$!
trap 'kill $mutter_pid 2>/dev/null; wait $mutter_pid 2>/dev/null' EXIT
for _ in $(seq 100); do [ -S "$work/$socket" ] && break; sleep 0.1; done
[ -S "$work/$socket" ] || { echo "mutter did not start"; tail -5 "$work/mutter.log"; exit 1; }
export WAYLAND_DISPLAY=$socket

# run <name> <keys...>: starts the program, waits for its window, presses
# the keys, and expects it to end with status 0 and nothing on stderr. With
# COPY set, another program offers that text on the clipboard once the
# keyboard is there (the compositor hands the selection to no one before).
run() {
  local name=$1; shift
  # The protocol log tells when a window has its first pixels (a loaded
  # machine can take seconds); it is no output of the program's own.
  WAYLAND_DEBUG=client "$program" 2>"$work/$name.log" &
  local pid=$!
  for _ in $(seq 300); do grep -q 'wl_surface@[0-9]*\.frame(' "$work/$name.log" && break; sleep 0.1; done
  sleep 0.5
  if [ -n "${COPY:-}" ]; then
    "$python" "$work/keys.py" sleep3 "$@" &
    local keys=$!
    sleep 1.5
    printf %s "$COPY" | timeout 5 wl-copy 2>/dev/null
    wait $keys
  else
    "$python" "$work/keys.py" "$@"
  fi
  for _ in $(seq 100); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
  if kill -0 $pid 2>/dev/null; then echo "$name: still running after its keys"; kill $pid; wait $pid; return 1; fi
  wait $pid
  local status=$?
  [ $status -eq 0 ] || { echo "$name: exit status $status"; tail -5 "$work/$name.log"; return 1; }
  grep -v '^\[ *[0-9.]*\] ' "$work/$name.log" >"$work/$name.err"
  [ ! -s "$work/$name.err" ] || { echo "$name: printed"; cat "$work/$name.err"; return 1; }
}
stored() { grep -h '^movielen=' "$work"/config/Dravlin/Quorvane/*.ini 2>/dev/null; }

tab4='ff09 ff09 ff09 ff09'
back4='+ffe1 ff09 ff09 ff09 ff09 -ffe1'
# From the exit button (the first tab stop) to the movie length, typed
# over, back to exit, Space: the typed length is stored.
run typed $tab4 ff57 ff08 ff08 ff08 ff08 34 32 $back4 20 || exit 1
[ "$(stored)" = "movielen=42" ] || { echo "typed: stored '$(stored)', expected movielen=42"; exit 1; }
# Typed over again, then Escape: it ends without storing.
run escaped $tab4 ff57 ff08 ff08 39 $back4 ff1b || exit 1
[ "$(stored)" = "movielen=42" ] || { echo "escaped: stored '$(stored)', expected movielen=42 still"; exit 1; }
# Alt+Space opens the system menu as a popup of the calculator holding the
# keyboard, Escape closes it; again, and A opens About as a child of the
# calculator; Escape closes About, then the calculator.
run menu +ffe9 20 -ffe9 sleep1 ff1b sleep1 +ffe9 20 -ffe9 sleep1 61 sleep2 ff1b sleep1 ff1b || exit 1
expect() { grep -Eq "$1" "$work/menu.log" || { echo "menu: no '$1' in the protocol log"; exit 1; }; }
calculator=$(grep -Eo 'xdg_surface@[0-9]+\.get_toplevel' "$work/menu.log" | head -1 | cut -d. -f1)
expect "get_popup\(new id xdg_popup@[0-9]+, $calculator,"
expect 'xdg_popup@[0-9]+\.grab\(wl_seat'
expect 'wl_keyboard@[0-9]+\.enter\([0-9]+, wl_surface@[0-9]+'
expect 'set_title\("About Quorvane"\)'
expect 'set_parent\(xdg_toplevel@'
[ "$(grep -c 'get_popup' "$work/menu.log")" -eq 2 ] || { echo "menu: expected two popups"; exit 1; }

# Another program's clipboard text pasted with Ctrl+V, then stored.
if command -v wl-copy >/dev/null; then
  COPY=77 run pasted $tab4 ff57 ff08 ff08 ff08 ff08 +ffe3 76 -ffe3 $back4 20 || exit 1
  [ "$(stored)" = "movielen=77" ] || { echo "pasted: stored '$(stored)', expected movielen=77"; exit 1; }
  timeout 5 wl-copy --clear 2>/dev/null
fi
echo "keys, the system menu, About and the clipboard worked under mutter"
EOF
chmod +x "$work/session.sh"

# The session's own services (the accessibility bus among them) keep their
# sockets in our folders, never in those of another test running beside.
export HOME=$work XDG_RUNTIME_DIR=$work
timeout -k 10 150 dbus-run-session -- "$work/session.sh" "$program" "$work" "$python" 2>/dev/null
