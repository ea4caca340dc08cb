#!/usr/bin/python3
"""The real program read and driven over AT-SPI, as a screen reader does.

Run inside a session bus of its own (screen_reader.sh does that): starts an
Xvfb of its own and the program, finds the application, walks its tree,
reads names, roles, states and texts, types through the editable-text
interface, presses buttons through their action, follows the focus while
Tab is pressed, and counts objects across many About dialogs and message
boxes. A run without any bus checks that none is started, and one beside a
bus that never answers that the window still does.

usage: screen_reader.py QUORVANE QUORVANE_CALC
"""
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time

import pyatspi
from gi.repository import Gio, GLib

from x_display import exit_status, start_x, stop

PROGRAM, CALC = sys.argv[1], sys.argv[2]
failures = []


def check(ok, what):
    if not ok:
        failures.append(what)
        print("FAIL:", what, flush=True)


def pump(seconds=0.0):
    """Serves this client's events (focus, text...) for a while."""
    context = GLib.MainContext.default()
    end = time.monotonic() + seconds
    while True:
        while context.iteration(False):
            pass
        if time.monotonic() >= end:
            return
        time.sleep(0.01)


def wait_for(predicate, timeout=10.0):
    end = time.monotonic() + timeout
    while True:
        pump()
        value = predicate()
        if value or time.monotonic() > end:
            return value
        time.sleep(0.02)


def children(o):
    return [o.getChildAtIndex(i) for i in range(o.childCount)]


def find(o, role, name):
    for c in children(o):
        if c is None:
            continue
        if c.getRole() == role and c.name == name:
            return c
        found = find(c, role, name)
        if found is not None:
            return found
    return None


def count_tree(o):
    return 1 + sum(count_tree(c) for c in children(o) if c is not None)


def states(o):
    return {pyatspi.stateToString(s).replace("is default", "default") for s in o.getState().getStates()}


def text(o):
    return o.queryText().getText(0, -1)


def click(o):
    name, action = o.name, o.queryAction()
    check(action.getName(0) == "click", "the action of %r is click" % name)
    check(action.doAction(0), "the click of %r is taken" % name)


def xdotool(display, *args):
    return subprocess.run(["timeout", "10", "xdotool", *args], env=dict(os.environ, DISPLAY=display),
                          capture_output=True, text=True).stdout


def press(display, key):
    """A key pressed as a person does: down, a pause, up."""
    xdotool(display, "keydown", key)
    time.sleep(0.05)
    xdotool(display, "keyup", key)
    pump(0.3)


def start_program(display, home, env_changes):
    env = dict(os.environ, DISPLAY=display, HOME=home, XDG_CONFIG_HOME=home + "/config")
    env.update(env_changes)
    env = {k: v for k, v in env.items() if v is not None}
    log = open(home + "/stderr.log", "w")
    return subprocess.Popen([PROGRAM], env=env, stdout=subprocess.DEVNULL, stderr=log)


def figures(movie):
    out = subprocess.run([CALC, "--json", "--movie", str(movie)], capture_output=True, text=True).stdout
    return json.loads(out)


def cache_size(app):
    """Objects the program's bridge holds for clients (its cache)."""
    session = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    address = session.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress", None,
                                GLib.VariantType("(s)"), 0, 5000, None).unpack()[0]
    bus = Gio.DBusConnection.new_for_address_sync(
        address, Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION,
        None, None)
    reply = bus.call_sync(app.app.bus_name, "/org/a11y/atspi/cache", "org.a11y.atspi.Cache", "GetItems", None,
                          None, 0, 5000, None)
    bus.close_sync(None)
    return len(reply.unpack()[0])


def application():
    for a in pyatspi.Registry.getDesktop(0):
        if a is not None and a.name == "Quorvane":
            return a
    return None


def top(app, role, name=None):
    for c in children(app):
        if c is not None and c.getRole() == role and (name is None or c.name == name):
            return c
    return None


def read_the_calculator(app):
    dialog = wait_for(lambda: top(app, pyatspi.ROLE_DIALOG, "Quorvane V1.0.2"))
    check(dialog is not None, "the dialog 'Quorvane V1.0.2'")
    if dialog is None:
        return None
    for name in ("exit", "recalc", "about"):
        check(find(dialog, pyatspi.ROLE_PUSH_BUTTON, name) is not None, "push button %r" % name)
    check("default" in states(find(dialog, pyatspi.ROLE_PUSH_BUTTON, "recalc")), "recalc is the default button")
    check("checked" in states(find(dialog, pyatspi.ROLE_RADIO_BUTTON, "80 min")), "'80 min' checked")
    check("checked" not in states(find(dialog, pyatspi.ROLE_RADIO_BUTTON, "other:")), "'other:' not checked")
    movie = find(dialog, pyatspi.ROLE_ENTRY, "Movie length is")
    check(movie is not None and text(movie) == "35", "the editable text 'Movie length is' reads 35")
    check("editable" in states(movie), "the movie field is editable")
    check(find(dialog, pyatspi.ROLE_LABEL, "2941") is not None, "the label 2941")
    warning = find(dialog, pyatspi.ROLE_LABEL, "Bitrate exceeds SVCD standard (max. 2600 kbps)")
    check(warning is not None and "showing" in states(warning), "the warning label showing")
    low = find(dialog, pyatspi.ROLE_LABEL, "Low Bitrate (< 1850 kbps) - consider splitting your file ?")
    check(low is not None and "showing" not in states(low), "the hidden warning not showing")
    # What is drawn: the button's extents lie inside the dialog's.
    b = find(dialog, pyatspi.ROLE_PUSH_BUTTON, "recalc").queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    d = dialog.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    check(d.x < b.x and b.x + b.width < d.x + d.width and d.y < b.y and b.y + b.height < d.y + d.height,
          "the button lies inside the dialog on screen")
    return dialog


def focus_follows_tab(display, dialog):
    events = []

    def on_focus(event):
        if event.source is not None and event.source.getRole() != pyatspi.ROLE_APPLICATION:
            events.append(("+" if event.detail1 else "-") + event.source.name)

    pyatspi.Registry.registerEventListener(on_focus, "object:state-changed:focused")
    pump(0.5)  # the program hears that someone listens
    window = xdotool(display, "search", "--name", "^Quorvane V1.0.2$").split()
    if window:
        xdotool(display, "windowfocus", "--sync", window[0])
    expected = ["80 min", "recalc", "bytes in ISO-Dir (Menues and such at 2048 bytes/sector)", "Movie length is"]
    for _ in expected:
        press(display, "Tab")
    wait_for(lambda: len([e for e in events if e.startswith("+")]) >= len(expected), 5)
    pyatspi.Registry.deregisterEventListener(on_focus, "object:state-changed:focused")
    order = ["-exit"]
    for a, b in zip(expected, expected[1:] + [None]):
        order.append("+" + a)
        if b:
            order.append("-" + a)
    check(events == order, "focus events in order: %r" % events)
    focused = [c.name for c in children(dialog) if c is not None and "focused" in states(c)]
    check(focused == ["Movie length is"], "the focused control is the movie field: %r" % focused)


def type_and_recalculate(dialog):
    movie = find(dialog, pyatspi.ROLE_ENTRY, "Movie length is")
    movie.queryEditableText().setTextContents("90")
    check(text(movie) == "90", "the movie field took 90")
    click(find(dialog, pyatspi.ROLE_PUSH_BUTTON, "recalc"))
    want = figures(90)
    video = wait_for(lambda: find(dialog, pyatspi.ROLE_LABEL, str(want["videoKbps"])))
    check(video is not None, "the new video figure %s is read out" % want["videoKbps"])
    check(find(dialog, pyatspi.ROLE_LABEL, str(want["totalKbps"])) is not None, "the new total figure")
    low = find(dialog, pyatspi.ROLE_LABEL, want["warningText"])
    check(low is not None and "showing" in states(low), "the low-bitrate warning now showing")


def read_about(app, dialog):
    click(find(dialog, pyatspi.ROLE_PUSH_BUTTON, "about"))
    about = wait_for(lambda: top(app, pyatspi.ROLE_DIALOG, "About Quorvane"))
    check(about is not None, "the About dialog")
    if about is None:
        return
    labels = [c.name for c in children(about) if c.getRole() == pyatspi.ROLE_LABEL]
    check("Quorvane Version 1.0.1" in labels, "the version line: %r" % labels)
    check(any(n.startswith("Quorvane is yet another bitrate calculator") for n in labels), "the description")
    fine = find(about, pyatspi.ROLE_PUSH_BUTTON, "fine.")
    check(fine is not None and "focused" in states(fine), "'fine.' has the focus")
    check("sensitive" not in states(dialog), "the calculator waits behind it")
    click(fine)
    check(wait_for(lambda: top(app, pyatspi.ROLE_DIALOG, "About Quorvane") is None), "the About dialog closed")


def read_message_box(app, dialog):
    movie = find(dialog, pyatspi.ROLE_ENTRY, "Movie length is")
    movie.queryEditableText().setTextContents("abc")
    click(find(dialog, pyatspi.ROLE_PUSH_BUTTON, "recalc"))
    alert = wait_for(lambda: top(app, pyatspi.ROLE_ALERT))
    check(alert is not None, "a message box as an alert")
    if alert is None:
        return
    message = alert.description
    check("integer" in message.lower(), "the box says what it wants: %r" % message)
    check(any(c.getRole() == pyatspi.ROLE_LABEL and c.name == message for c in children(alert)),
          "its text as a label")
    click(find(alert, pyatspi.ROLE_PUSH_BUTTON, "OK"))
    check(wait_for(lambda: top(app, pyatspi.ROLE_ALERT) is None), "the box closed")
    check(wait_for(lambda: text(movie) == "90"), "the old movie length is back: %r" % text(movie))


def objects_go_with_their_windows(app, dialog):
    tree, cache = count_tree(app), cache_size(app)
    movie = find(dialog, pyatspi.ROLE_ENTRY, "Movie length is")
    about = find(dialog, pyatspi.ROLE_PUSH_BUTTON, "about")
    recalc = find(dialog, pyatspi.ROLE_PUSH_BUTTON, "recalc")
    for i in range(100):
        about.queryAction().doAction(0)
        box = wait_for(lambda: top(app, pyatspi.ROLE_DIALOG, "About Quorvane"))
        if box is None:
            check(False, "About dialog %d opened" % i)
            return
        find(box, pyatspi.ROLE_PUSH_BUTTON, "fine.").queryAction().doAction(0)
        wait_for(lambda: top(app, pyatspi.ROLE_DIALOG, "About Quorvane") is None)
        movie.queryEditableText().setTextContents("x")
        recalc.queryAction().doAction(0)
        alert = wait_for(lambda: top(app, pyatspi.ROLE_ALERT))
        if alert is None:
            check(False, "message box %d opened" % i)
            return
        find(alert, pyatspi.ROLE_PUSH_BUTTON, "OK").queryAction().doAction(0)
        wait_for(lambda: top(app, pyatspi.ROLE_ALERT) is None)
    pump(0.5)
    check(count_tree(app) == tree, "as many objects in the tree as before: %d, %d" % (tree, count_tree(app)))
    check(cache_size(app) == cache, "as many objects in the bridge as before: %d, %d" % (cache, cache_size(app)))


def with_a_bus():
    server, display = start_x()
    home = tempfile.mkdtemp(prefix="quorvane-a11y-")
    program = start_program(display, home, {})
    try:
        pyatspi.setCacheLevel(0)  # ask the program every time, as the tree changes under us
        app = wait_for(application, 20)
        check(app is not None, "the application 'Quorvane'")
        if app is None:
            return
        check(app.getRole() == pyatspi.ROLE_APPLICATION, "its role is application")
        dialog = read_the_calculator(app)
        if dialog is None:
            return
        focus_follows_tab(display, dialog)
        type_and_recalculate(dialog)
        read_about(app, dialog)
        read_message_box(app, dialog)
        objects_go_with_their_windows(app, dialog)
        find(dialog, pyatspi.ROLE_PUSH_BUTTON, "exit").queryAction().doAction(0)
        code = exit_status(program)
        check(code == 0, "exit ends the program with status 0: %r" % code)
    finally:
        stop(program)
        stop(server)
        with open(home + "/stderr.log") as log:
            errors = log.read()
        check(errors == "", "nothing on the error output: %r" % errors)
        shutil.rmtree(home, ignore_errors=True)


def extents_match_what_is_drawn():
    """At an interface scale of 2, the dialog's extents are its window on the screen."""
    server, display = start_x()
    home = tempfile.mkdtemp(prefix="quorvane-scaled-")
    program = start_program(display, home, {"GDK_SCALE": "2"})
    try:
        window = xdotool(display, "search", "--sync", "--onlyvisible", "--name", "^Quorvane V1.0.2$").split()
        app = wait_for(application, 20)
        dialog = app and wait_for(lambda: top(app, pyatspi.ROLE_DIALOG, "Quorvane V1.0.2"))
        check(bool(window) and dialog is not None, "the scaled program and its dialog")
        if not window or dialog is None:
            return
        geometry = dict(line.split("=") for line in
                        xdotool(display, "getwindowgeometry", "--shell", window[0]).split())
        e = dialog.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        seen = [e.x, e.y, e.width, e.height]
        drawn = [int(geometry[k]) for k in ("X", "Y", "WIDTH", "HEIGHT")]
        check(seen == drawn, "extents %r are the window's %r" % (seen, drawn))
    finally:
        stop(program)
        stop(server)
        shutil.rmtree(home, ignore_errors=True)


def bus_processes(home):
    found = []
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open("/proc/%s/environ" % pid, "rb") as f:
                env = f.read().split(b"\0")
            with open("/proc/%s/cmdline" % pid, "rb") as f:
                cmd = f.read().replace(b"\0", b" ").decode(errors="replace")
        except OSError:
            continue
        if ("HOME=" + home).encode() in env and "dbus" in cmd:
            found.append((int(pid), cmd))
    return found


def without_a_bus():
    server, display = start_x()
    home = tempfile.mkdtemp(prefix="quorvane-nobus-")
    runtime = tempfile.mkdtemp(prefix="quorvane-runtime-")
    program = start_program(display, home, {"DBUS_SESSION_BUS_ADDRESS": None, "XDG_RUNTIME_DIR": runtime})
    try:
        shown = xdotool(display, "search", "--sync", "--onlyvisible", "--name", "^Quorvane V1.0.2$").strip()
        check(shown != "", "the program shows its window without a bus")
        time.sleep(1.5)  # past the point where the layer would start
        started = bus_processes(home)
        check(started == [], "no session bus started: %r" % started)
        for pid, _ in started:  # ours: they carry this test's home
            os.kill(pid, 15)
    finally:
        stop(program)
        stop(server)
        shutil.rmtree(home, ignore_errors=True)
        shutil.rmtree(runtime, ignore_errors=True)


def with_a_silent_bus():
    """A bus that takes the connection and never answers (a hung daemon):
    the window goes on answering, and at most one line says why no screen
    reader can see it."""
    import socket
    import threading
    server, display = start_x()
    home = tempfile.mkdtemp(prefix="quorvane-silent-")
    runtime = tempfile.mkdtemp(prefix="quorvane-runtime-")
    listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    listener.bind(runtime + "/silent")
    listener.listen(8)
    held = []

    def accept():
        while True:
            try:
                held.append(listener.accept()[0])
            except OSError:
                return
    threading.Thread(target=accept, daemon=True).start()
    program = start_program(display, home, {"DBUS_SESSION_BUS_ADDRESS": None, "XDG_RUNTIME_DIR": runtime,
                                            "AT_SPI_BUS_ADDRESS": "unix:path=" + runtime + "/silent"})
    try:
        window = xdotool(display, "search", "--sync", "--onlyvisible", "--name", "^Quorvane V1.0.2$").split()
        check(bool(window), "the program shows its window beside a silent bus")
        if not window:
            return
        time.sleep(1.5)  # past the point where the layer starts
        check(bool(held), "the program reached for the silent bus")
        xdotool(display, "windowfocus", "--sync", window[0])
        press(display, "Escape")
        code = exit_status(program)  # it answers at once
        check(code == 0, "Escape ends the program beside a silent bus with status 0: %r" % code)
    finally:
        stop(program)
        stop(server)
        listener.close()
        for c in held:
            c.close()
        with open(home + "/stderr.log") as log:
            lines = log.read().splitlines()
        check(len(lines) <= 1, "at most one line on the error output: %r" % lines)
        shutil.rmtree(home, ignore_errors=True)
        shutil.rmtree(runtime, ignore_errors=True)


with_a_bus()
extents_match_what_is_drawn()
without_a_bus()
with_a_silent_bus()
print("screen reader: %s" % ("%d checks failed" % len(failures) if failures else "every check passed"))
sys.exit(1 if failures else 0)
