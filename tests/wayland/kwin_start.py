"""Starts a headless KWin (`--virtual`, 1280x800) for the Wayland end-to-end tests."""
import os
import subprocess
import time


def start_kwin(binary, socket, runtime_dir, env, log_path, scale=1):
    """KWin on `socket` in `runtime_dir`, its output in `log_path`; the process once its
    socket is there, or None with the log's tail printed when KWin could not start."""
    log = open(log_path, 'wb')
    kwin = subprocess.Popen([binary, '--virtual', '--width', '1280', '--height', '800', '--scale', str(scale),
                             '--socket', socket, '--no-lockscreen', '--no-global-shortcuts', '--no-kactivities'],
                            env=env, stdout=log, stderr=subprocess.STDOUT)
    path = os.path.join(runtime_dir, socket)
    for _ in range(150):
        if os.path.exists(path) or kwin.poll() is not None:
            break
        time.sleep(0.1)
    if os.path.exists(path):
        return kwin
    print('KWin could not start here:', open(log_path, errors='replace').read()[-600:])
    if kwin.poll() is None:
        kwin.terminate()
        kwin.wait(timeout=10)
    return None
