"""An open menu of the program under XWayland, with the pointer moved and
pressed by the compositor's own input (mutter's RemoteDesktop interface, as a
remote desktop client would): the menu stays open while the pointer is over
our windows, and closes once the pointer is on the desktop the compositor
draws, where no press would ever reach the menu's pointer grab.

Run by xwayland_menu.sh inside a private /tmp under a session bus of its
own; exits 0 when every check holds, 1 otherwise.
"""
import glob
import os
import subprocess
import sys
import time

from gi.repository import Gio, GLib

PROGRAM = sys.argv[1]
TITLE = "Quorvane V1.0.2"
REMOTE = "org.gnome.Mutter.RemoteDesktop"
BTN_LEFT, BTN_RIGHT = 0x110, 0x111  # evdev button codes

failures = []


def check(what, ok):
    print(("ok    " if ok else "FAIL  ") + what, flush=True)
    if not ok:
        failures.append(what)


def x(command):
    return subprocess.run(command, shell=True, capture_output=True, text=True, timeout=10).stdout


def wait_for(condition, seconds):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        if condition():
            return True
        time.sleep(0.1)
    return condition()


def menu_open():
    # Our popup menus are the program's only windows without a name.
    return '(has no name): ("quorvane"' in x("xwininfo -root -tree")


class Pointer:
    """The compositor's pointer, moved by relative steps from the top left corner."""

    def __init__(self, bus):
        self.bus = bus
        path = self.call("/org/gnome/Mutter/RemoteDesktop", REMOTE, "CreateSession").unpack()[0]
        self.session = path
        self.call(path, REMOTE + ".Session", "Start")
        self.x = self.y = 0
        self.relative(-10000, -10000)

    def call(self, path, interface, method, args=None):
        return self.bus.call_sync(REMOTE, path, interface, method, args, None, Gio.DBusCallFlags.NONE, 5000, None)

    def relative(self, dx, dy):
        self.call(self.session, REMOTE + ".Session", "NotifyPointerMotionRelative",
                  GLib.Variant("(dd)", (float(dx), float(dy))))

    def move_to(self, x_, y_):
        self.relative(x_ - self.x, y_ - self.y)
        self.x, self.y = x_, y_
        time.sleep(0.3)

    def click(self, button):
        for pressed in (True, False):
            self.call(self.session, REMOTE + ".Session", "NotifyPointerButton", GLib.Variant("(ib)", (button, pressed)))
            time.sleep(0.15)
        time.sleep(0.5)


def main():
    compositor = subprocess.Popen(["mutter", "--headless", "--wayland", "--virtual-monitor", "1280x800"],
                                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    program = None
    try:
        runtime = os.environ["XDG_RUNTIME_DIR"]
        if not wait_for(lambda: os.path.exists("/tmp/.X11-unix/X0") and glob.glob(runtime + "/.mutter-Xwaylandauth.*"), 30):
            print("mutter started no XWayland", flush=True)
            return 1
        os.environ["DISPLAY"] = ":0"
        os.environ["XAUTHORITY"] = glob.glob(runtime + "/.mutter-Xwaylandauth.*")[0]
        if not wait_for(lambda: x("xdpyinfo >/dev/null 2>&1 && echo up").strip() == "up", 15):
            print("XWayland does not answer", flush=True)
            return 1
        env = dict(os.environ, WAYLAND_DISPLAY="", XDG_CONFIG_HOME=os.environ["HOME"] + "/config")
        program = subprocess.Popen([PROGRAM], env=env, stdout=subprocess.DEVNULL)
        window = ""
        if not wait_for(lambda: x("xdotool search --onlyvisible --name '^%s$'" % TITLE).strip() != "", 15):
            print("no window", flush=True)
            return 1
        window = x("xdotool search --onlyvisible --name '^%s$'" % TITLE).split()[0]
        time.sleep(1)
        geometry = dict(line.split("=") for line in x("xdotool getwindowgeometry --shell " + window).split())
        left, top = int(geometry["X"]), int(geometry["Y"])
        width, height = int(geometry["WIDTH"]), int(geometry["HEIGHT"])

        pointer = Pointer(Gio.bus_get_sync(Gio.BusType.SESSION, None))
        pointer.move_to(left + width // 2, top + 60)
        pointer.move_to(left + width // 2, top + 10)  # the caption
        pointer.click(BTN_RIGHT)
        check("a right click on the caption opens the system menu", wait_for(menu_open, 2))
        pointer.move_to(left + width // 2 + 20, top + 40)  # over the menu
        check("the menu stays open while the pointer is over it", menu_open())
        pointer.move_to(left + width // 2, top + height // 2)  # back over the calculator
        check("the menu stays open while the pointer is over the calculator", menu_open())
        pointer.move_to(left + width + 150, top + height + 100)  # the desktop
        pointer.click(BTN_LEFT)
        check("a click on the desktop closes the menu", wait_for(lambda: not menu_open(), 2))
        check("the program still runs", program.poll() is None)
    finally:
        if program and program.poll() is None:
            program.terminate()
            try:
                program.wait(10)
            except subprocess.TimeoutExpired:
                program.kill()
        compositor.terminate()
        try:
            compositor.wait(10)
        except subprocess.TimeoutExpired:
            compositor.kill()
    return 1 if failures else 0


sys.exit(main())
