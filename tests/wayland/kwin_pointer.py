# The program natively under KWin (virtual output, no X), driven by a
# pointer and a keyboard through KWin's fake-input protocol and seen through
# KWin's screenshots: the system menu against the caption and closed by a
# click elsewhere, About and a message box above the calculator and taking
# the keys, typed digits with Return and Escape, and at scale 2 a window
# twice the size with every 2x2 block one colour.
#   kwin_pointer.py KWIN PROGRAM FAKE_INPUT WORK
# Runs inside the test's own session bus (kwin_pointer.sh). Exit status 77
# when KWin cannot start here, with the reason.
import glob
import os
import subprocess
import sys
import time

import dbus

from kwin_start import start_kwin

kwin_binary, program, fake_input, work = sys.argv[1:5]
artifacts = os.path.join(os.getcwd(), 'artifacts')

# Evdev key codes.
KEY_ESC, KEY_2, KEY_4, KEY_9, KEY_BACKSPACE, KEY_ENTER, KEY_X, KEY_END = 1, 3, 5, 10, 14, 28, 45, 107
# Where things are in the calculator, from its window's top-left corner
# (its frame and caption come before the client area).
CLIENT = (3, 22)
ICON = (12, 12)
MENU_AT = (4, 22)                   # the system menu's corner: under the icon
BACKGROUND = (CLIENT[0] + 24, CLIENT[1] + 93)  # the dialog's bare texture
ABOUT_BUTTON = (CLIENT[0] + 238, CLIENT[1] + 401)
RECALC_BUTTON = (CLIENT[0] + 340, CLIENT[1] + 401)
EXIT_BUTTON = (CLIENT[0] + 442, CLIENT[1] + 401)
MOVIE_FIELD = (CLIENT[0] + 385, CLIENT[1] + 26, CLIENT[0] + 421, CLIENT[1] + 46)
RESULTS_TOP = CLIENT[1] + 80          # below the inputs: what recalc computes
MOVIE_FIELD_END = (CLIENT[0] + 414, CLIENT[1] + 35)
WINDOW_SIZE = (493, 449)
failures = []


def fail(what):
    failures.append(what)
    print('FAILED:', what, flush=True)


class Shot:
    """A screenshot in the output's own pixels: of the whole screen, or
    with `active` of the active window alone."""

    def __init__(self, name, active=False):
        r, w = os.pipe()
        iface = dbus.Interface(dbus.SessionBus().get_object('org.kde.KWin', '/org/kde/KWin/ScreenShot2'),
                               'org.kde.KWin.ScreenShot2')
        capture = iface.CaptureActiveWindow if active else iface.CaptureWorkspace
        meta = capture({'native-resolution': True}, dbus.types.UnixFd(w))
        os.close(w)
        chunks = []
        while True:
            chunk = os.read(r, 1 << 20)
            if not chunk:
                break
            chunks.append(chunk)
        os.close(r)
        data = b''.join(chunks)
        self.name = name
        self.width, self.height, stride = int(meta['width']), int(meta['height']), int(meta['stride'])
        # Rows of B, G, R, A bytes, 4 a pixel.
        self.rows = [data[y * stride:y * stride + self.width * 4] for y in range(self.height)]

    def pixel(self, x, y):
        return self.rows[y][4 * x:4 * x + 3]

    def box_unlike(self, other, top=0):
        """The smallest box (left, top, right, bottom) holding every pixel
        that differs from `other`, from row `top` down; None when none does."""
        box = None
        for y in range(top, self.height):
            a, b = self.rows[y], other.rows[y]
            if a == b:
                continue
            xs = [x for x in range(self.width) if a[4 * x:4 * x + 3] != b[4 * x:4 * x + 3]]
            if not xs:
                continue
            l, r = xs[0], xs[-1] + 1
            box = (l, y, r, y + 1) if not box else (min(box[0], l), box[1], max(box[2], r), y + 1)
        return box

    def same_in(self, other, box, but=None):
        """Whether the box's pixels are the same in both, but for those in
        the box `but`."""
        l, t, r, b = box
        for y in range(t, b):
            a, o = self.rows[y], other.rows[y]
            if a[4 * l:4 * r] == o[4 * l:4 * r]:
                continue
            if not but or not but[1] <= y < but[3]:
                return False
            if a[4 * l:4 * but[0]] != o[4 * l:4 * but[0]] or a[4 * but[2]:4 * r] != o[4 * but[2]:4 * r]:
                return False
        return True

    def save(self):
        import struct
        import zlib
        os.makedirs(artifacts, exist_ok=True)
        raw = bytearray()
        for row in self.rows:
            rgb = bytearray(self.width * 3)
            rgb[0::3], rgb[1::3], rgb[2::3] = row[2::4], row[1::4], row[0::4]
            raw += b'\0' + rgb

        def chunk(kind, body):
            return struct.pack('>I', len(body)) + kind + body + struct.pack('>I', zlib.crc32(kind + body))
        path = os.path.join(artifacts, 'kwin-' + self.name + '.png')
        with open(path, 'wb') as f:
            f.write(b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', self.width, self.height, 8, 2, 0, 0, 0))
                    + chunk(b'IDAT', zlib.compress(bytes(raw))) + chunk(b'IEND', b''))
        return path


def drive(*steps):
    subprocess.run([fake_input] + [str(s) for s in steps], check=True, timeout=20)
    time.sleep(0.4)


class Kwin:
    def __init__(self, scale):
        self.socket = 'quorvane-kwin-%d-%d' % (os.getpid(), scale)
        env = dict(os.environ, KWIN_WAYLAND_NO_PERMISSION_CHECKS='1', KWIN_SCREENSHOT_NO_PERMISSION_CHECKS='1',
                   QT_FORCE_STDERR_LOGGING='1')
        env.pop('WAYLAND_DISPLAY', None)
        self.log = os.path.join(work, 'kwin-%d.log' % scale)
        self.proc = start_kwin(kwin_binary, self.socket, os.environ['XDG_RUNTIME_DIR'], env, self.log, scale)
        if not self.proc:
            sys.exit(77)
        os.environ['WAYLAND_DISPLAY'] = self.socket
        for _ in range(50):  # its D-Bus services come a moment after the socket
            if dbus.SessionBus().name_has_owner('org.kde.KWin'):
                break
            time.sleep(0.1)
        time.sleep(0.5)
        self.desktop = Shot('desktop-%d' % scale)

    def stop(self):
        if self.proc.poll() is None:
            self.proc.terminate()
            try:
                self.proc.wait(10)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()


class Program:
    def __init__(self, name, kwin):
        self.name = name
        self.log = os.path.join(work, name + '.log')
        # The protocol log tells when the window has its first pixels.
        self.proc = subprocess.Popen([program], env=dict(os.environ, WAYLAND_DEBUG='client'),
                                     stderr=open(self.log, 'wb'))
        for _ in range(300):
            if '.frame(' in open(self.log, errors='replace').read():
                break
            time.sleep(0.1)
        time.sleep(0.8)
        self.shot = Shot(name)
        # Where KWin put it: what differs from the empty desktop.
        self.window = self.shot.box_unlike(kwin.desktop)
        if not self.window:
            fail(name + ': no window on the screen')
            self.proc.kill()
            self.proc.wait()

    def at(self, point):
        return self.window[0] + point[0], self.window[1] + point[1]

    def ended(self):
        try:
            status = self.proc.wait(10)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()
            fail(self.name + ': still running')
            return False
        if status != 0:
            fail('%s: exit status %d' % (self.name, status))
        # Anything but the protocol log is the program's own complaint.
        printed = [line for line in self.protocol().splitlines() if not line.startswith('[')]
        if printed:
            fail('%s: printed %s' % (self.name, '\n'.join(printed[:10])))
        return status == 0 and not printed

    def running(self):
        return self.proc.poll() is None

    def protocol(self):
        return open(self.log, errors='replace').read()


def stored():
    for path in glob.glob(os.path.join(work, 'config', 'Dravlin', 'Quorvane', '*.ini')):
        for line in open(path):
            if line.startswith('movielen='):
                return line.strip()
    return None


def near(a, b, slack=3):
    return abs(a[0] - b[0]) <= slack and abs(a[1] - b[1]) <= slack


def overlaps(a, b):
    return a[0] < b[2] and b[0] < a[2] and a[1] < b[3] and b[1] < a[3]


def check_menu(kwin):
    p = Program('menu', kwin)
    if not p.window:
        return
    w = p.window
    own = Shot('menu-window', active=True)
    if (own.width, own.height) != WINDOW_SIZE:
        fail('menu: window %dx%d, expected %dx%d' % (own.width, own.height, *WINDOW_SIZE))
    drive('move', *p.at(ICON), 'click')
    opened = Shot('menu-open')
    menu = opened.box_unlike(p.shot, top=w[1] + CLIENT[1])
    if not menu or not near(menu[:2], p.at(MENU_AT)) or menu[2] - menu[0] < 80 or menu[3] - menu[1] < 60:
        fail('menu: no system menu under the caption icon (changed: %s, expected its corner at %s; %s)'
             % (menu, p.at(MENU_AT), opened.save()))
        menu = (w[0], w[1] + CLIENT[1], w[2], w[3])
    # A click on the empty desktop closes it (the caption may turn inactive).
    drive('move', 20, 780, 'click')
    closed = Shot('menu-closed')
    if not closed.same_in(p.shot, menu):
        fail('menu: still open after a click on the desktop (%s)' % closed.save())
    # The click after that on the dialog's background opens nothing.
    drive('move', *p.at(BACKGROUND), 'click')
    after = Shot('menu-after')
    if not after.same_in(p.shot, menu):
        fail('menu: opened again by a click on the dialog (%s)' % after.save())
    drive('key', KEY_ESC)
    p.ended()


def check_owned(kwin, name, open_it, close_key):
    p = Program(name, kwin)
    if not p.window:
        return
    w = p.window
    open_it(p)
    time.sleep(0.5)
    shown = Shot(name + '-open')
    box = shown.box_unlike(p.shot)
    if not box or not overlaps(box, (w[0], w[1] + CLIENT[1], w[2], w[3])):
        fail('%s: nothing opened above the calculator (changed: %s; %s)' % (name, box, shown.save()))
        drive('key', close_key, 'sleep', 0.5, 'key', KEY_ESC)
        p.ended()
        return
    if 'set_parent(xdg_toplevel@' not in p.protocol():
        fail(name + ': not made a child of the calculator (no set_parent)')
    # A click on the calculator where the owned window is not.
    spot = next((s for s in [p.at(BACKGROUND), (w[0] + 20, w[3] - 8), (w[2] - 20, w[1] + 60)]
                 if not (box[0] <= s[0] < box[2] and box[1] <= s[1] < box[3])), None)
    if not spot:
        fail('%s: covers the whole calculator (%s)' % (name, shown.save()))
        spot = (w[0] + 1, w[3] - 2)
    drive('move', *spot, 'click')
    again = Shot(name + '-clicked')
    if not again.same_in(shown, box):
        fail('%s: not above the calculator after a click on it (%s)' % (name, again.save()))
    # Its key closes it, not the calculator.
    drive('key', close_key)
    time.sleep(0.3)
    gone = Shot(name + '-closed')
    inside = (max(box[0], w[0]), max(box[1], w[1] + CLIENT[1]), min(box[2], w[2]), min(box[3], w[3]))
    # The field the message box was about may show its text selected.
    field = (w[0] + MOVIE_FIELD[0], w[1] + MOVIE_FIELD[1], w[0] + MOVIE_FIELD[2], w[1] + MOVIE_FIELD[3])
    if not gone.same_in(p.shot, inside, but=field):
        fail('%s: still shown after its key (changed: %s; %s)' % (name, gone.box_unlike(p.shot, top=inside[1]),
                                                                 gone.save()))
    if not p.running():
        fail(name + ': the key went to the calculator, which ended')
        return
    drive('key', KEY_ESC)
    p.ended()


def open_about(p):
    drive('move', *p.at(ABOUT_BUTTON), 'click')


def open_message_box(p):
    # A movie length that is no number, then recalc.
    drive('move', *p.at(MOVIE_FIELD_END), 'click', 'key', KEY_END, 'key', KEY_BACKSPACE, 'key', KEY_BACKSPACE,
          'key', KEY_BACKSPACE, 'key', KEY_X, 'move', *p.at(RECALC_BUTTON), 'click')


def check_typing(kwin):
    # Digits typed into the field the pointer put the caret in; Return is
    # recalc, the default button; exit stores them.
    p = Program('typed', kwin)
    if not p.window:
        return
    drive('move', *p.at(MOVIE_FIELD_END), 'click', 'key', KEY_END, 'key', KEY_BACKSPACE, 'key', KEY_BACKSPACE,
          'key', KEY_BACKSPACE, 'key', KEY_4, 'key', KEY_2)
    typed = Shot('typed')
    drive('key', KEY_ENTER)
    results = Shot('typed-recalculated')
    if not results.box_unlike(typed, top=p.window[1] + RESULTS_TOP):
        fail('typed: Return did not recalculate (%s)' % results.save())
    drive('move', *p.at(EXIT_BUTTON), 'click')
    if p.ended() and stored() != 'movielen=42':
        fail('typed: stored %s, expected movielen=42' % stored())
    # Escape ends without storing.
    p = Program('escaped', kwin)
    if not p.window:
        return
    drive('move', *p.at(MOVIE_FIELD_END), 'click', 'key', KEY_BACKSPACE, 'key', KEY_9, 'key', KEY_ESC)
    if p.ended() and stored() != 'movielen=42':
        fail('escaped: stored %s, expected movielen=42 still' % stored())


def check_scale_two(kwin):
    p = Program('scale2', kwin)
    if not p.window:
        return
    own = Shot('scale2-window', active=True)
    if (own.width, own.height) != (WINDOW_SIZE[0] * 2, WINDOW_SIZE[1] * 2):
        fail('scale 2: window %dx%d, expected %dx%d' % (own.width, own.height, WINDOW_SIZE[0] * 2, WINDOW_SIZE[1] * 2))
    else:
        px = own.pixel
        blurred = sum(1 for y in range(0, own.height, 2) for x in range(0, own.width, 2)
                      if not px(x, y) == px(x + 1, y) == px(x, y + 1) == px(x + 1, y + 1))
        if blurred:
            fail('scale 2: %d 2x2 blocks of more than one colour (%s)' % (blurred, own.save()))
    drive('key', KEY_ESC)
    p.ended()


kwin = Kwin(1)
try:
    check_menu(kwin)
    check_owned(kwin, 'about', open_about, KEY_ESC)
    check_owned(kwin, 'message-box', open_message_box, KEY_ENTER)
    check_typing(kwin)
finally:
    kwin.stop()
kwin = Kwin(2)
try:
    check_scale_two(kwin)
finally:
    kwin.stop()
if failures:
    sys.exit(1)
print('under KWin: the system menu, About, a message box, typing and scale 2 worked')
