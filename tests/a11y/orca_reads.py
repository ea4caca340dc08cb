#!/usr/bin/python3
"""What a blind user hears: Orca itself reads the program, and the same checks
read a GTK 3 dialog of the same controls (gtk_dialog.py) to show they can pass.

Run inside a session bus of its own (orca_reads.sh does that). Each run gets
an Xvfb with openbox, a home and a runtime folder of its own, a speech-dispatcher whose
generic module writes what would be spoken to a file, and an Orca started
under another process name than "orca": Orca refuses to start beside another
Orca of the same user, and others' Orcas refuse to start beside one named so.
Only processes this script started are ended. Keys go down and up with
pauses, as a person presses them.

usage: orca_reads.py QUORVANE QUORVANE_CALC
"""
import json
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

from x_display import start_x, stop

HERE = os.path.dirname(os.path.abspath(__file__))
failures = []

ORCA = """
import os, sys
from orca import debug, orca
if os.environ.get("QUORVANE_ORCA_DEBUG"):
    debug.debugLevel = debug.LEVEL_INFO
    debug.eventDebugLevel = debug.LEVEL_INFO
    debug.debugFile = open(os.environ["QUORVANE_ORCA_DEBUG"], "w")
manager = orca.getSettingsManager()
# Keys such as Tab are not echoed: the echo and the focus's reading come
# together, and the speech daemon's file module can drop the second when the
# first is cut short. Printable characters are still echoed.
manager.activate(sys.argv[1], {"enableActionKeys": False, "enableNavigationKeys": False,
                               "enableModifierKeys": False})
sys.path.insert(0, manager.getPrefsDir())
sys.exit(orca.main())
"""


def check(ok, what):
    if not ok:
        failures.append(what)
    print(("ok:   " if ok else "FAIL: ") + what, flush=True)


def words(text):
    """Speech and expectations compared as words: punctuation is spoken as
    Orca's settings have it, and does not matter here."""
    return " ".join(re.findall(r"[a-z0-9]+", text.lower()))


def says(speech, *phrases):
    heard = " " + words(speech) + " "
    return all(" " + words(p) + " " in heard for p in phrases)


class Session:
    def __init__(self, name):
        self.root = tempfile.mkdtemp(prefix="quorvane-orca-%s-" % name)
        self.home = os.path.join(self.root, "home")
        self.runtime = os.path.join(self.root, "run")
        self.log = os.path.join(self.root, "speech.log")
        for d in (self.home, self.runtime, self.home + "/.config/speech-dispatcher/modules", self.home + "/orca"):
            os.makedirs(d, mode=0o700, exist_ok=True)
        open(self.log, "w").close()
        conf = self.home + "/.config/speech-dispatcher"
        with open(conf + "/speechd.conf", "w") as f:
            f.write('AudioOutputMethod "alsa"\nAudioALSADevice "null"\nLogDir "%s"\n'
                    'AddModule "file" "sd_generic" "file.conf"\nDefaultModule file\nDefaultLanguage "en"\n'
                    % self.root)
        with open(conf + "/modules/file.conf", "w") as f:
            f.write('GenericExecuteSynth "printf \'%%s\\\\n\' \\\'$DATA\\\' >> %s"\n' % self.log +
                    'AddVoice "en" "MALE1" "default"\nGenericLanguage "en" "en" "utf-8"\n')
        self.env = dict(os.environ, HOME=self.home, XDG_RUNTIME_DIR=self.runtime,
                        XDG_CONFIG_HOME=self.home + "/.config", XDG_DATA_HOME=self.home + "/.local/share",
                        XDG_CACHE_HOME=self.home + "/.cache", QUORVANE_ORCA_TEST=self.root)
        self.processes = []
        self.display = None

    def start_desktop(self):
        """An Xvfb with openbox, for Orca and the program alike."""
        server, self.display = start_x()
        self.processes.append(server)
        self.env["DISPLAY"] = self.display
        # A window manager gives the windows that open the focus, as on a
        # desktop (GTK announces a dialog only when it has it). Without key
        # bindings of its own: Alt+Space stays the window's menu.
        rc = os.path.join(self.root, "openbox.xml")
        with open(rc, "w") as f:
            f.write('<?xml version="1.0"?>\n<openbox_config xmlns="http://openbox.org/3.4/rc">'
                    '<focus><focusNew>yes</focusNew></focus><keyboard></keyboard></openbox_config>\n')
        self.processes.append(subprocess.Popen(["openbox", "--sm-disable", "--config-file", rc], env=self.env,
                                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))

    def start_orca(self):
        debug = open(os.path.join(self.root, "orca.log"), "w")
        orca = subprocess.Popen(["/usr/bin/python3", "-c", ORCA, self.home + "/orca"], env=self.env,
                                stdout=debug, stderr=subprocess.STDOUT)
        self.processes.append(orca)
        return self.wait_speech(lambda s: says(s, "screen reader on"), 60)

    def shown(self):
        """Whether the program's window came up; it gets the focus."""
        window = self.xdotool("search", "--sync", "--onlyvisible", "--name", "^Quorvane V1.0.2$").split()
        if window:
            self.xdotool("windowfocus", "--sync", window[0])
        return bool(window)

    def start(self, argv):
        p = subprocess.Popen(argv, env=self.program_env(), stdout=subprocess.DEVNULL,
                             stderr=open(os.path.join(self.root, "stderr.log"), "w"))
        self.processes.append(p)
        return p

    def program_env(self):
        return self.env

    def speech(self):
        with open(self.log, encoding="utf-8", errors="replace") as f:
            return f.read()

    def wait_speech(self, predicate, timeout):
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            if predicate(self.speech()):
                return True
            time.sleep(0.1)
        return predicate(self.speech())

    def settle(self, since, quiet=1.2, limit=8.0):
        """What was spoken after `since`, once speech has stopped for a while."""
        end = time.monotonic() + limit
        last, changed = None, time.monotonic()
        while time.monotonic() < end:
            now = self.speech()
            if now != last:
                last, changed = now, time.monotonic()
            elif len(now) > since and time.monotonic() - changed >= quiet:
                break
            time.sleep(0.05)
        return self.speech()[since:]

    def xdotool(self, *args):
        return subprocess.run(["timeout", "10", "xdotool", *args], env=self.env, capture_output=True,
                              text=True).stdout

    def keys(self, *names):
        """A chord pressed as a person does: down in order, a pause, up in reverse; then what was said."""
        since = len(self.speech())
        self.press(names)
        return self.settle(since)

    def press(self, names):
        for n in names:
            self.xdotool("keydown", n)
            time.sleep(0.06)
        time.sleep(0.08)
        for n in reversed(names):
            self.xdotool("keyup", n)
            time.sleep(0.04)

    def type(self, text):
        return [self.keys(c) for c in text]

    def close(self):
        for p in reversed(self.processes):
            stop(p)
        # The speech daemon Orca spawned: ours by the marker in its environment.
        marker = ("QUORVANE_ORCA_TEST=" + self.root).encode()
        for pid in filter(str.isdigit, os.listdir("/proc")):
            try:
                with open("/proc/%s/environ" % pid, "rb") as f:
                    if marker in f.read().split(b"\0"):
                        os.kill(int(pid), signal.SIGTERM)
            except OSError:
                pass
        shutil.rmtree(self.root, ignore_errors=True)


def figures(calc):
    out = subprocess.run([calc, "--json"], capture_output=True, text=True).stdout
    return json.loads(out)


# Tab order from the focus on "exit": what each control must be read with.
def tab_stops(f):
    return [
        ("80 min", ["CD-R Size", "80 min", "radio button", "selected"]),
        ("recalc", ["recalc", "push button"]),
        ("iso", ["bytes in ISO Dir", "1000000"]),
        ("movie", ["Movie length is", "35"]),
        ("padding", ["padding bytes for sequence aligning", "check box", "checked"]),
        ("scan", ["bytes for SVCD scan offsets", "check box", "checked"]),
        ("audio", ["kbps audio data", "192"]),
        ("about", ["about", "push button"]),
        ("exit", ["exit", "push button"]),
    ]


def read(name, argv, f, session=Session):
    s = session(name)
    try:
        s.start_desktop()
        if not s.start_orca():
            check(False, "%s: Orca started and speaks" % name)
            return
        since = len(s.speech())
        target = s.start(argv)
        window = s.shown()
        check(window, "%s: its window is shown" % name)
        if not window:
            return
        opening = s.settle(since, limit=15)
        check(says(opening, "Quorvane V1.0.2"), "%s: the title is spoken when it opens: %r" % (name, opening))
        check(says(opening, "exit", "push button"), "%s: then the focused control: %r" % (name, opening))

        for stop, phrases in tab_stops(f):
            heard = s.keys("Tab")
            check(says(heard, *phrases), "%s: Tab to %s reads %s: %r" % (name, stop, phrases, heard))

        # Flat review from the top of the window, line by line.
        review = s.keys("Insert", "KP_Home")
        for _ in range(16):
            line = s.keys("KP_Page_Up")
            review += " | " + line
            if says(line, "exit"):  # the bottom row
                break
        lines = [words(line) for line in review.split(" | ")]
        figure_rows = [
            (f["rawBytes"], "raw bytes"), (f["muxBytes"], "for minimum muxing headers"),
            (f["seqAlignBytes"], "padding bytes for sequence aligning"),
            (f["scanOffsetBytes"], "bytes for SVCD scan offsets"), (f["availableBytes"], "bytes available"),
            (f["totalKbps"], "kbps"), (f["videoKbps"], "kbps for video stream")]
        for figure, label in figure_rows:
            ok = any(says(line, str(figure), label) for line in lines)
            check(ok, "%s: flat review reads %s with %r" % (name, figure, label))
        if not all(any(says(line, str(figure), label) for line in lines) for figure, label in figure_rows):
            print("flat review heard: %r" % review)
        check(says(review, f["warningText"]), "%s: flat review reads the warning %r" % (name, f["warningText"]))
        s.keys("KP_Subtract")  # leave flat review

        # Where am I on the movie field.
        for _ in range(12):
            if says(s.keys("Tab"), "Movie length is"):
                break
        heard = s.keys("KP_Enter")
        check(says(heard, "Movie length is", "35"), "%s: where-am-I on the movie field reads its value: %r"
              % (name, heard))

        # A bad entry: the box is read when it opens, the old value afterwards.
        s.keys("ctrl+a")
        echoes = s.type("abc")
        check(all(says(heard, c) for heard, c in zip(echoes, "abc")), "%s: typing echoes each character: %r"
              % (name, echoes))
        heard = s.keys("Return")
        check(says(heard, "Please enter a positive integer") and says(heard, "OK", "push button"),
              "%s: the message box and its OK button are read: %r" % (name, heard))
        heard = s.keys("Return")
        check(says(heard, "Movie length is", "35"), "%s: the field's old value is read after the box: %r"
              % (name, heard))

        # About from the window's menu.
        s.keys("alt+space")
        heard = ""
        for _ in range(6):
            heard = s.keys("Down")
            if says(heard, "About Quorvane"):
                break
        heard = s.keys("Return")
        check(says(heard, "About Quorvane") and says(heard, "Quorvane Version 1.0.1") and
              says(heard, "yet another bitrate calculator"), "%s: About from the menu is read whole: %r"
              % (name, heard))
        s.keys("Return")
        s.keys("Escape")
        try:
            target.wait(10)
        except subprocess.TimeoutExpired:
            pass
        check(target.poll() == 0, "%s: Escape ends it with status 0: %r" % (name, target.poll()))
    finally:
        s.close()


def main():
    program, calc = sys.argv[1], sys.argv[2]
    for tool in ("Xvfb", "xdotool", "speech-dispatcher", "openbox"):
        if not shutil.which(tool):
            print("%s is not installed: skipped" % tool)
            sys.exit(77)
    if subprocess.run(["/usr/bin/python3", "-c", "import orca.orca_platform"], capture_output=True).returncode != 0:
        print("orca is not installed: skipped")
        sys.exit(77)
    f = figures(calc)
    which = os.environ.get("QUORVANE_ORCA_RUNS", "gtk,program").split(",")
    if "gtk" in which:
        read("gtk", ["/usr/bin/python3", os.path.join(HERE, "gtk_dialog.py"), json.dumps(f)], f)
    if "program" in which:
        read("program", [program], f)
    print("orca: %s" % ("%d checks failed" % len(failures) if failures else "every check passed"))
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
