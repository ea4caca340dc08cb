#!/usr/bin/python3
"""Orca reads the program on the Wayland host: the screen-reader checks of
orca_reads.py with the program natively under headless KWin (no X for it),
keys pressed through KWin's fake-input protocol, so they reach the program
from the compositor as a person's keyboard's would.

Orca itself takes its keyboard map from GDK, which needs a display: it gets
an Xvfb of its own (DISPLAY in Orca's environment only, never the
program's). Run inside a session bus of its own (kwin_orca.sh).

usage: kwin_orca.py KWIN QUORVANE QUORVANE_CALC FAKE_INPUT
"""
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "a11y"))
import orca_reads  # noqa: E402
from x_display import start_x  # noqa: E402
from kwin_start import start_kwin  # noqa: E402

kwin_binary, program, calc, fake_input = sys.argv[1:5]

# Evdev key codes of the keys orca_reads presses, by X name.
EVDEV = {"Escape": 1, "Tab": 15, "Return": 28, "ctrl": 29, "a": 30, "b": 48, "c": 46, "alt": 56, "space": 57,
         "KP_Home": 71, "KP_Page_Up": 73, "KP_Subtract": 74, "KP_Enter": 96, "Down": 108, "Insert": 110}


class KwinSession(orca_reads.Session):
    def start_desktop(self):
        socket = "quorvane-orca-kwin"
        env = dict(self.env, KWIN_WAYLAND_NO_PERMISSION_CHECKS="1", QT_FORCE_STDERR_LOGGING="1")
        env.pop("DISPLAY", None)
        kwin = start_kwin(kwin_binary, socket, self.runtime, env, os.path.join(self.root, "kwin.log"))
        if not kwin:
            self.close()
            sys.exit(77)
        self.processes.append(kwin)
        self.wayland = socket
        if os.environ.get("QUORVANE_ORCA_ON_WAYLAND"):
            self.env["WAYLAND_DISPLAY"] = socket
        else:
            server, self.display = start_x()
            self.processes.append(server)
            self.env["DISPLAY"] = self.display

    def program_env(self):
        env = dict(self.env, WAYLAND_DISPLAY=self.wayland, QUORVANE_HOST="wayland",
                   WAYLAND_DEBUG="client")
        env.pop("DISPLAY", None)
        return env

    def start(self, argv):
        self.protocol = os.path.join(self.root, "stderr.log")
        return super().start(argv)

    def shown(self):
        # The window has its first pixels once it asked for a frame; KWin
        # gives a new window the keyboard.
        for _ in range(300):
            if ".frame(" in open(self.protocol, errors="replace").read():
                return True
            time.sleep(0.1)
        return False

    def press(self, names):
        keys = [EVDEV[k] for n in names for k in n.split("+")]
        steps = []
        for k in keys:
            steps += ["+%d" % k, "sleep", "0.06"]
        steps += ["sleep", "0.08"]
        for k in reversed(keys):
            steps += ["-%d" % k, "sleep", "0.04"]
        subprocess.run([fake_input] + steps, env=dict(self.program_env(), WAYLAND_DEBUG=""), timeout=20)


def main():
    f = orca_reads.figures(calc)
    orca_reads.read("wayland", [program], f, KwinSession)
    failures = orca_reads.failures
    print("orca on Wayland: %s" % ("%d checks failed" % len(failures) if failures else "every check passed"))
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
