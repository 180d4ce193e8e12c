"""Helpers of the window tests: gasbox in a real window on the X server of $DISPLAY (with_xvfb.py),
keys typed with xdotool, screenshots with xwd and ImageMagick, the window closed as a window
manager would close it. The environment, runs, recordings, PNG reading and checks are the
end-to-end tests' own, from ../support/run_gasbox.py.
"""

import ctypes
import ctypes.util
import os
import subprocess
import time

import run_gasbox as u  # noqa: F401

TITLE = "gasbox"
DESKTOP = (1600, 1200)  # the screen with_xvfb.py is given in CMakeLists.txt


def require_display():
    if not os.environ.get("DISPLAY"):
        u.fail("no DISPLAY: run this test under an X server (with_xvfb.py, xvfb-run)")


def wait_for(cond, what, timeout=20.0, step=0.02, detail=None):
    """Polls cond until it gives something true, and returns that. A loaded machine only makes
    the wait longer; timeout is the point at which the event is taken for lost."""
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        v = cond()
        if v:
            return v
        time.sleep(step)
    u.fail("timed out after %.0f s waiting for %s%s"
           % (timeout, what, "\n  " + detail() if detail else ""))


def png_written(path):
    """Whether the PNG at path is there and whole (its last chunk, IEND, is written)."""
    try:
        with open(path, "rb") as f:
            data = f.read()
    except OSError:
        return False
    return len(data) > 20 and data[-8:-4] == b"IEND"


def window_bin(name):
    return u.find_binary(name, os.environ.get("GASBOX_WINDOW_BIN_DIR", os.getcwd()))


def program_env(env=None, display="window"):
    return u.program_env(env, display)


def xdotool(*args):
    r = subprocess.run(["xdotool"] + [str(a) for a in args], stdout=subprocess.PIPE,
                       stderr=subprocess.PIPE, timeout=30)
    return r.returncode, r.stdout.decode(), r.stderr.decode()


def set_layout(layout):
    subprocess.run(["setxkbmap", "-layout", layout], check=True, timeout=30)


class Image:
    """An RGB picture: rows of (r, g, b)."""

    def __init__(self, width, height, data):
        self.width = width
        self.height = height
        self.data = data  # bytes, 3 per pixel, row after row

    def rgb(self, x, y):
        i = 3 * (y * self.width + x)
        return tuple(self.data[i:i + 3])


def _read_ppm(data):
    # P6, width, height, maxval, then the bytes; header fields are separated by white space.
    fields = []
    pos = 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        if data[pos:pos + 1] == b"#":
            pos = data.index(b"\n", pos) + 1
            continue
        start = pos
        while not data[pos:pos + 1].isspace():
            pos += 1
        fields.append(data[start:pos])
    pos += 1
    if fields[0] != b"P6" or fields[3] != b"255":
        u.fail("screenshot is not an 8-bit P6 picture: %r" % fields)
    w, h = int(fields[1]), int(fields[2])
    body = data[pos:pos + 3 * w * h]
    if len(body) != 3 * w * h:
        u.fail("screenshot is short: %d bytes for %d x %d" % (len(body), w, h))
    return Image(w, h, body)


class Session:
    """One gasbox in a window. Output goes to files in cwd; the process is ours to end."""

    def __init__(self, cwd, env=None, args=(), name="gasbox", out_dir=None):
        self.cwd = cwd
        self.out_path = os.path.join(out_dir or cwd, name + ".stdout")
        self.err_path = os.path.join(out_dir or cwd, name + ".stderr")
        self.started = time.monotonic()
        with open(self.out_path, "wb") as out, open(self.err_path, "wb") as err:
            self.proc = subprocess.Popen([u.gasbox()] + [str(a) for a in args], cwd=cwd,
                                         env=program_env(env), stdin=subprocess.DEVNULL,
                                         stdout=out, stderr=err)
        self.window = None
        self.code = None
        self.rusage = None

    def stderr(self):
        with open(self.err_path, "rb") as f:
            return f.read().decode("utf-8", errors="replace")

    def stdout(self):
        with open(self.out_path, "rb") as f:
            return f.read().decode("utf-8", errors="replace")

    def running(self):
        return self.code is None and self.proc.poll() is None

    def ended_early(self, what):
        u.fail("gasbox ended (code %r) before %s\nstdout: %s\nstderr: %s"
               % (self.proc.returncode, what, self.stdout(), self.stderr()))

    def wait_window(self, timeout=20.0):
        """The program's visible window titled gasbox."""
        def find():
            if not self.running():
                self.ended_early("its window showed")
            # The title may already say more than the name (a recording from the start).
            code, out, _ = xdotool("search", "--onlyvisible", "--pid", self.proc.pid,
                                   "--name", "^%s( .*)?$" % TITLE)
            ids = out.split()
            return int(ids[0]) if code == 0 and ids else None
        self.window = wait_for(find, "the gasbox window", timeout)
        return self.window

    def title(self):
        """The window's title as the window manager reads it (_NET_WM_NAME, UTF-8)."""
        r = subprocess.run(["xprop", "-id", str(self.window), "-notype", "_NET_WM_NAME"],
                           stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=30,
                           env=dict(os.environ, LC_ALL="C.UTF-8"))
        out = r.stdout.decode("utf-8", errors="replace").strip()
        # _NET_WM_NAME = "gasbox — paused"
        if "=" not in out:
            return None
        value = out.split("=", 1)[1].strip()
        if len(value) >= 2 and value[0] == value[-1] == '"':
            value = value[1:-1].replace('\\"', '"').replace("\\\\", "\\")
        return value

    def wait_title(self, want, timeout=10.0):
        """Waits until the title is want (a string) or satisfies it (a function)."""
        ok = want if callable(want) else (lambda t: t == want)
        return wait_for(lambda: (lambda t: t if t is not None and ok(t) else None)(self.title()),
                        "the title %r" % (want,), timeout, detail=lambda: "it is %r" % self.title())

    def wait_records(self, path, count, what, timeout=20.0):
        """The program has read keys: its recording (written as each key is read) holds at
        least count records. Gives the records."""
        def enough():
            if not self.running():
                self.ended_early(what)
            try:
                return os.path.getsize(path) >= 6 * count
            except OSError:
                return False
        wait_for(enough, "%s (%d records in %s)" % (what, count, os.path.basename(path)),
                 timeout, detail=lambda: repr(u.read_records(path)) if os.path.exists(path) else
                 "no recording")
        return u.read_records(path)

    def wait_shot(self, accept, what, timeout=20.0, fatal=True):
        """The first screenshot for which accept(shot) holds: the program has presented the
        picture looked for. With fatal=False a timeout gives the last shot instead of failing,
        for the caller's own checks to say what is wrong with it."""
        last = [None]

        def look():
            if not self.running():
                self.ended_early(what)
            last[0] = self.screenshot()
            return last[0] if accept(last[0]) else None
        if fatal:
            return wait_for(look, what, timeout, step=0.05)
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            if look():
                break
            time.sleep(0.05)
        return last[0]

    def wait_still(self, what, timeout=20.0, gap=0.1):
        """A screenshot the same as the one just before it: nothing more is presented."""
        previous = [None]

        def still():
            if not self.running():
                self.ended_early(what)
            shot = self.screenshot()
            same = previous[0] is not None and shot.data == previous[0].data
            previous[0] = shot
            return shot if same else None
        return wait_for(still, what, timeout, step=gap)

    def wait_geometry(self, accept, what, timeout=20.0):
        """The window's (x, y, width, height) once accept holds for it."""
        def look():
            g = self.geometry()
            return g if accept(g) else None
        return wait_for(look, what, timeout, detail=lambda: repr(self.geometry()))

    def geometry(self):
        """(x, y, width, height) of the window on the screen. A window that is gone has been
        made anew (the OpenGL renderer does so at its start): it is found again, once."""
        for again in (True, False):
            r = subprocess.run(["xwininfo", "-id", str(self.window)], stdout=subprocess.PIPE,
                               stderr=subprocess.PIPE, timeout=30)
            info = {}
            for line in r.stdout.decode().splitlines():
                if ":" in line:
                    k, v = line.split(":", 1)
                    info[k.strip()] = v.strip()
            try:
                return (int(info["Absolute upper-left X"]), int(info["Absolute upper-left Y"]),
                        int(info["Width"]), int(info["Height"]))
            except KeyError:
                if not (again and b"No such window" in r.stderr):
                    u.fail("xwininfo gave no geometry: %r" % r.stderr)
                self.wait_window()

    def focus(self):
        _, _, w, h = self.geometry()
        xdotool("mousemove", "--window", self.window, w // 2, h // 2)
        xdotool("windowfocus", "--sync", self.window)

    def keys(self, *names, delay=40):
        """Key presses through the X server (XTEST), as a user types them."""
        code, _, err = xdotool("key", "--delay", delay, *names)
        if code != 0:
            u.fail("xdotool key %s: %s" % (" ".join(names), err))

    def resize(self, width, height):
        # To the top left first: xwd sees only what is on the screen.
        xdotool("windowmove", "--sync", self.window, 0, 0)
        xdotool("windowsize", "--sync", self.window, width, height)

    def screenshot(self):
        """What the X server shows in the window, read back with xwd."""
        xwd = subprocess.run(["xwd", "-silent", "-id", str(self.window)], stdout=subprocess.PIPE,
                             stderr=subprocess.PIPE, timeout=60)
        if xwd.returncode != 0:
            u.fail("xwd: %s" % xwd.stderr.decode())
        ppm = subprocess.run(["convert", "xwd:-", "ppm:-"], input=xwd.stdout,
                             stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=60)
        if ppm.returncode != 0:
            u.fail("convert: %s" % ppm.stderr.decode())
        # Kept for a look when a check fails.
        with open(os.path.join(self.cwd, "window-shot.ppm"), "wb") as f:
            f.write(ppm.stdout)
        return _read_ppm(ppm.stdout)

    def close_window(self):
        """The window manager's close request (WM_DELETE_WINDOW), as the window's close box."""
        x11 = ctypes.cdll.LoadLibrary(ctypes.util.find_library("X11") or "libX11.so.6")
        x11.XOpenDisplay.restype = ctypes.c_void_p
        x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x11.XInternAtom.restype = ctypes.c_ulong
        x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                                   ctypes.c_void_p]
        x11.XFlush.argtypes = [ctypes.c_void_p]
        x11.XCloseDisplay.argtypes = [ctypes.c_void_p]

        class ClientMessage(ctypes.Structure):
            _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong),
                        ("send_event", ctypes.c_int), ("display", ctypes.c_void_p),
                        ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                        ("format", ctypes.c_int), ("l", ctypes.c_long * 5)]

        class Event(ctypes.Union):
            _fields_ = [("xclient", ClientMessage), ("pad", ctypes.c_long * 24)]

        d = x11.XOpenDisplay(None)
        if not d:
            u.fail("cannot open the X display")
        ev = Event()
        ev.xclient.type = 33  # ClientMessage
        ev.xclient.window = self.window
        ev.xclient.message_type = x11.XInternAtom(d, b"WM_PROTOCOLS", 0)
        ev.xclient.format = 32
        ev.xclient.l[0] = x11.XInternAtom(d, b"WM_DELETE_WINDOW", 0)
        ev.xclient.l[1] = 0  # CurrentTime
        x11.XSendEvent(d, self.window, 0, 0, ctypes.byref(ev))
        x11.XFlush(d)
        x11.XCloseDisplay(d)

    def cpu_seconds(self):
        """User plus system time so far, from /proc/<pid>/stat."""
        with open("/proc/%d/stat" % self.proc.pid) as f:
            fields = f.read().rsplit(")", 1)[1].split()
        ticks = os.sysconf("SC_CLK_TCK")
        return (int(fields[11]) + int(fields[12])) / ticks  # utime, stime

    def wait_exit(self, timeout=20.0):
        """The exit code; the process's whole processor time is kept in self.rusage."""
        end = time.monotonic() + timeout
        while self.code is None:
            pid, status, usage = os.wait4(self.proc.pid, os.WNOHANG)
            if pid:
                self.code = os.waitstatus_to_exitcode(status)
                self.proc.returncode = self.code
                self.rusage = usage
                self.ended = time.monotonic()
                break
            if time.monotonic() > end:
                self.kill()
                u.fail("gasbox did not end within %.0f s\nstderr: %s" % (timeout, self.stderr()))
            time.sleep(0.01)
        return self.code

    def kill(self):
        if self.running():
            self.proc.kill()
            self.proc.wait()
            self.code = self.proc.returncode


class NotScaled(Exception):
    pass


def unscale(shot, x0, y0, width, height, across, down, what, fatal=True):
    """The emulated picture behind a scaled screenshot: each across x down block of the shot
    from (x0, y0) must be of one colour; returns rows of (r, g, b). When it is not so, the test
    fails, or with fatal=False the answer is None."""
    try:
        return _unscale(shot, x0, y0, width, height, across, down, what)
    except NotScaled as e:
        if fatal:
            u.fail(str(e))
        return None


def _unscale(shot, x0, y0, width, height, across, down, what):
    if x0 + width * across > shot.width or y0 + height * down > shot.height:
        raise NotScaled("%s: a %d x %d picture at scale %d x %d from (%d, %d) does not fit a %d x %d shot"
               % (what, width, height, across, down, x0, y0, shot.width, shot.height))
    rows = []
    stride = 3 * shot.width
    data = shot.data
    for y in range(height):
        top = (y0 + y * down) * stride
        lines = [data[top + k * stride:top + (k + 1) * stride] for k in range(down)]
        row = []
        for x in range(width):
            i = 3 * (x0 + x * across)
            block = lines[0][i:i + 3 * across]
            pixel = block[0:3]
            if block != pixel * across or any(line[i:i + 3 * across] != block for line in lines[1:]):
                raise NotScaled("%s: the block of emulated pixel (%d, %d) is not of one colour"
                                % (what, x, y))
            row.append(tuple(pixel))
        rows.append(row)
    return rows


def picture_differences(rows, png, limit=10):
    """Pixels where unscaled screenshot rows and a PNG differ: (count, first few)."""
    if len(rows) != png.height or (rows and len(rows[0]) != png.width):
        return (-1, ["size %dx%d against %dx%d" % (len(rows[0]) if rows else 0, len(rows),
                                                    png.width, png.height)])
    count, first = 0, []
    for y in range(png.height):
        for x in range(png.width):
            a, b = rows[y][x], u.rgb_at(png, x, y)
            if a != b:
                count += 1
                if len(first) < limit:
                    first.append((x, y, a, b))
    return (count, first)


def all_black_outside(shot, x0, y0, w, h):
    """Whether every pixel of the shot outside the rectangle is black."""
    stride = 3 * shot.width
    for y in range(shot.height):
        row = shot.data[y * stride:(y + 1) * stride]
        if y0 <= y < y0 + h:
            left, right = row[:3 * x0], row[3 * (x0 + w):]
            if left != bytes(len(left)) or right != bytes(len(right)):
                return False
        elif row != bytes(stride):
            return False
    return True
