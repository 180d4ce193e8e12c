"""The X server goes away under a running gasbox: the program ends at once with code 1 and one
clear line, instead of spinning in the display library's exit path. Each try starts a server of
its own (the suite's one stays up), opens the window on it and kills the server.
GASBOX_LOST_DISPLAY_RUNS sets the number of tries (the report's figure is of 20)."""
import os
import signal
import subprocess
import time

import pytest

import window_util as w
from window_util import u

RUNS = int(os.environ.get("GASBOX_LOST_DISPLAY_RUNS", "5"))


def start_server():
    """A private Xvfb on a free display number, which it reports itself; (process, ":N").
    -noreset: the window search (xdotool) may connect and leave before a slow gasbox connects,
    and a server that resets then refuses gasbox (code 1), as in CMakeLists.txt."""
    r, wfd = os.pipe()
    x = subprocess.Popen(["Xvfb", "-displayfd", str(wfd), "-nolisten", "tcp", "-noreset",
                          "-screen", "0", "800x600x24"], pass_fds=(wfd,), stdout=subprocess.DEVNULL,
                         stderr=subprocess.DEVNULL)
    os.close(wfd)
    with os.fdopen(r) as f:
        number = f.readline().strip()
    if not number:
        x.kill()
        pytest.fail("Xvfb reported no display number")
    return x, ":" + number


def window_shown(display, pid):
    out = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(pid), "--name",
                          "^gasbox"], env=dict(os.environ, DISPLAY=display),
                         stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, timeout=30).stdout
    return bool(out.split())


@pytest.mark.parametrize("lang, says", [("ru", "X-сервер"), ("en", "the X server")])
def test_a_lost_display_ends_the_program_at_once(lang, says):
    d = u.work_dir("window_lost_display_" + lang)
    for i in range(RUNS):
        x, display = start_server()
        err_path = os.path.join(d, "run%d.stderr" % i)
        with open(err_path, "wb") as err:
            g = subprocess.Popen([u.gasbox()], cwd=d, stdin=subprocess.DEVNULL,
                                 stdout=subprocess.DEVNULL, stderr=err,
                                 env=w.program_env({"DISPLAY": display, "GASBOX_LANG": lang}))
        try:
            w.wait_for(lambda: window_shown(display, g.pid) or g.poll() is not None,
                       "the window on %s" % display)
            assert g.poll() is None, "run %d: gasbox ended before the server did" % i
            time.sleep(0.3)  # frames are being presented
            x.send_signal(signal.SIGTERM)
            x.wait(timeout=30)
            gone = time.monotonic()
            try:
                code = g.wait(timeout=2.0)
            except subprocess.TimeoutExpired:
                code = None
            took = time.monotonic() - gone
        finally:
            if g.poll() is None:
                g.kill()
                g.wait()
            if x.poll() is None:
                x.kill()
                x.wait()
        with open(err_path, "rb") as f:
            text = f.read().decode("utf-8", errors="replace")
        assert code == 1, "run %d: code %r, %.2f s after the server ended\n%s" % (i, code, took,
                                                                                  text)
        lines = text.splitlines()
        assert len(lines) == 1 and says in lines[0], "run %d: one clear line\n%s" % (i, text)
        print("run %d: code 1 after %.3f s" % (i, took))
