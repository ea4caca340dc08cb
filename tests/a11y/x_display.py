"""An X server of a test's own on a free display, and how the screen-reader scripts end and
wait for what they start."""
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


def stop(process):
    """Ends `process` if it still runs: asked first, killed after 10 s."""
    if process.poll() is None:
        process.terminate()
        try:
            process.wait(10)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()


def exit_status(process, seconds=10):
    """The status `process` ends with within `seconds` (a bound against hangs only), else None."""
    try:
        return process.wait(seconds)
    except subprocess.TimeoutExpired:
        return None
