"""An X server of a test's own on a free display, for the screen-reader scripts."""
import os
import subprocess


def start_x():
    """Starts Xvfb on the display it picks itself; returns the process and ":N"."""
    read, write = os.pipe()
    server = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1024x768x24",
                               "-nolisten", "tcp"], pass_fds=[write], stderr=subprocess.DEVNULL)
    os.close(write)
    number = b""
    while not number.endswith(b"\n"):
        chunk = os.read(read, 1)
        if not chunk:
            break
        number += chunk
    os.close(read)
    return server, ":" + number.decode().strip()
