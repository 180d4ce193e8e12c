"""What the end-to-end and window tests share: the binaries and the environment they run in,
running them, keystroke recordings, and the one PNG reader (zlib + struct only, independent
of the program's writer).

Use from a pytest module in tests/e2e or tests/window (tests/pytest.ini puts this folder on the
import path, and tests/conftest.py turns the soft checks below into the test's result):

    import run_gasbox as u

    def test_white_frame_line(tmp_path):
        png = str(tmp_path / "screen.png")
        r = u.run(u.gasbox(), env={"GASBOX_FRAMES": "10", "GASBOX_SNAPSHOT": png})
        u.check(r.code == 0, "exit code", r)
        u.check(u.index_at(u.read_png(png), 10, 20) == 15, "white frame line")
"""

import contextlib
import os
import re
import struct
import subprocess
import tempfile
import zlib

import pytest

# Key codes of the program: the character, or the scan code * 256.
KEY_BACKSPACE = 8
KEY_TAB = 9
KEY_ENTER = 13
KEY_ESC = 27
KEY_SPACE = 32
KEY_F1 = 0x3B00
KEY_F10 = 0x4400
KEY_HOME = 0x4700
KEY_UP = 0x4800
KEY_LEFT = 0x4B00
KEY_RIGHT = 0x4D00
KEY_END = 0x4F00
KEY_DOWN = 0x5000
KEY_INS = 0x5200
KEY_DEL = 0x5300
KEY_ALT_F5 = 0x6C00
KEY_ALT_F8 = 0x6F00
KEY_ALT_F10 = 0x7100

# The standard 16-colour palette as (r, g, b).
STANDARD_PALETTE = [
    (0x00, 0x00, 0x00), (0x00, 0x00, 0xAA), (0x00, 0xAA, 0x00), (0x00, 0xAA, 0xAA),
    (0xAA, 0x00, 0x00), (0xAA, 0x00, 0xAA), (0xAA, 0x55, 0x00), (0xAA, 0xAA, 0xAA),
    (0x55, 0x55, 0x55), (0x55, 0x55, 0xFF), (0x55, 0xFF, 0x55), (0x55, 0xFF, 0xFF),
    (0xFF, 0x55, 0x55), (0xFF, 0x55, 0xFF), (0xFF, 0xFF, 0x55), (0xFF, 0xFF, 0xFF),
]
MONOCHROME_INK = (0xC0, 0xFF, 0xC0)


# ---------------------------------------------------------------------------------------------
# Where things are

def source_dir():
    return os.environ.get("GASBOX_SOURCE_DIR",
                          os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))))


def build_dir():
    d = os.environ.get("GASBOX_BUILD_DIR")
    if d:
        return d
    return os.path.join(source_dir(), "build")


def bin_dir():
    return os.environ.get("GASBOX_BIN_DIR", os.path.join(build_dir(), "app"))


def sim_bin_dir():
    return os.environ.get("GASBOX_SIM_BIN_DIR", os.path.join(build_dir(), "sim"))


def find_binary(name, *dirs):
    """The path of an executable, looked for in dirs (default: the app folder). Fails the
    test with a clear message when it is not built."""
    for d in (dirs or (bin_dir(),)):
        p = os.path.join(d, name)
        if os.path.isfile(p) and os.access(p, os.X_OK):
            return p
    fail("binary %s not found in %s (build it first)" % (name, ", ".join(dirs or (bin_dir(),))))


def gasbox():
    return find_binary("gasbox", bin_dir())


def gasbox_sim():
    return find_binary("gasbox-sim", sim_bin_dir())


def run_sim(args, **kw):
    """gasbox-sim with these arguments (numbers as text), without a display."""
    kw.setdefault("display", None)
    return run(gasbox_sim(), [str(a) for a in args], **kw)


def sim_stats(stderr):
    """{'vx': {'samples': '..', ...}, 'pressure': {...}, ...} from gasbox-sim's statistics
    lines ("name: key=value ...")."""
    out = {}
    for line in stderr.splitlines():
        m = re.match(r"^([a-z_]+): (.*)$", line)
        if m and "=" in m.group(2):
            out[m.group(1)] = dict(kv.split("=", 1) for kv in m.group(2).split() if "=" in kv)
    return out


def machine_probe():
    return find_binary("platform_machine_probe", os.path.join(build_dir(), "tests", "platform"))


def installed_data_dir():
    """Where the build installs its data, from the build tree's cache (None if unknown)."""
    cache = os.path.join(os.environ.get("GASBOX_BUILD_DIR", ""), "CMakeCache.txt")
    if not os.path.isfile(cache):
        return None
    values = {}
    with open(cache, encoding="utf-8", errors="replace") as f:
        for line in f:
            name, sep, value = line.rstrip("\n").partition("=")
            if sep:
                values[name.split(":")[0]] = value
    prefix = values.get("CMAKE_INSTALL_PREFIX", "/usr/local")
    datadir = (values.get("CMAKE_INSTALL_DATADIR") or values.get("CMAKE_INSTALL_DATAROOTDIR")
               or "share")
    return os.path.join(datadir if os.path.isabs(datadir) else os.path.join(prefix, datadir),
                        "gasbox")


def work_dir(name):
    """A fresh empty directory for one test's files (kept under the build tree's e2e folder
    when run by CTest, else in the system's temp folder)."""
    base = os.getcwd() if os.environ.get("GASBOX_BUILD_DIR") else tempfile.gettempdir()
    d = os.path.join(base, "work_" + name)
    if os.path.isdir(d):
        for root, dirs, files in os.walk(d, topdown=False):
            for f in files:
                os.remove(os.path.join(root, f))
            for sub in dirs:
                os.rmdir(os.path.join(root, sub))
    else:
        os.makedirs(d)
    return d


# ---------------------------------------------------------------------------------------------
# Running

class Result:
    def __init__(self, code, stdout_bytes, stderr_bytes, args):
        self.code = code
        self.stdout_bytes = stdout_bytes
        self.stderr_bytes = stderr_bytes
        self.stdout = stdout_bytes.decode("utf-8", errors="replace")
        self.stderr = stderr_bytes.decode("utf-8", errors="replace")
        self.args = args

    def __repr__(self):
        return "Result(code=%r, args=%r,\n  stdout=%r,\n  stderr=%r)" % (
            self.code, self.args, self.stdout[-2000:], self.stderr[-2000:])


# The settings of the tests themselves (where things are), kept when a program's own are cleared.
TEST_SETTINGS = ("GASBOX_BIN_DIR", "GASBOX_SIM_BIN_DIR", "GASBOX_WINDOW_BIN_DIR",
                 "GASBOX_SOURCE_DIR", "GASBOX_BUILD_DIR")


# The locale variables the program takes its language from, the first set deciding.
LOCALE_SETTINGS = ("LC_ALL", "LC_MESSAGES", "LANG")


def program_env(env=None, display="headless", clean_env=True):
    """The caller's environment without any GASBOX_* setting of the program (clean_env), plus
    GASBOX_DISPLAY=display (None: left unset) and env (a None value removes the name). In a
    window no sound device is needed unless a test asks for one.

    The program speaks the desktop's language, and the screens and texts the tests hold are
    Russian: with clean_env the caller's locale is left out and the run is Russian
    (GASBOX_LANG=ru on a Russian desktop) unless env says otherwise; a test of the locale rule
    gives GASBOX_LANG=None and the locale variables it wants."""
    e = dict(os.environ)
    if clean_env:
        for k in list(e):
            if k.startswith("GASBOX_") and k not in TEST_SETTINGS:
                del e[k]
        for k in LOCALE_SETTINGS:
            e.pop(k, None)
        e["LC_MESSAGES"] = "ru_RU.UTF-8"
        e["GASBOX_LANG"] = "ru"
    if display is not None:
        e["GASBOX_DISPLAY"] = display
    if display == "window":
        e.setdefault("SDL_AUDIODRIVER", "dummy")
    for k, v in (env or {}).items():
        if v is None:
            e.pop(k, None)
        else:
            e[k] = str(v)
    return e


def run(binary, args=(), env=None, display="headless", cwd=None, timeout=120, clean_env=True,
        preexec_fn=None):
    """Runs binary with args in program_env(env, display, clean_env). Returns a Result;
    a run that outlasts timeout seconds fails the test."""
    e = program_env(env, display, clean_env)
    argv = [binary] + [str(a) for a in args]
    try:
        p = subprocess.run(argv, env=e, cwd=cwd, stdin=subprocess.DEVNULL,
                           stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=timeout,
                           preexec_fn=preexec_fn)
    except subprocess.TimeoutExpired as t:
        fail("%s did not end within %s s\nstdout: %r\nstderr: %r" % (
            argv, timeout, (t.stdout or b"")[-2000:], (t.stderr or b"")[-2000:]))
    return Result(p.returncode, p.stdout, p.stderr, argv)



def run_one_frame(binary, cwd, args=(), extra_env=None):
    """One frame headless in cwd with a UTF-8 console; (exit code, stdout, stderr)."""
    env = {"GASBOX_FRAMES": "1", "LANG": "C.UTF-8"}
    env.update(extra_env or {})
    r = run(binary, args, env=env, cwd=cwd)
    return r.code, r.stdout, r.stderr

# ---------------------------------------------------------------------------------------------
# Keystroke recordings: 6-byte records, 32-bit empty-test count and 16-bit key, little-endian

def playback_bytes(records):
    """records: iterable of (idle, key); a bare key stands for (0, key). A str key is one
    character (its code must be below 256, i.e. already code page 866)."""
    out = bytearray()
    for r in records:
        idle, key = (0, r) if not isinstance(r, tuple) else r
        if isinstance(key, str):
            key = ord(key)
        out += struct.pack("<IH", idle, key)
    return bytes(out)


def write_playback(path, records):
    with open(path, "wb") as f:
        f.write(playback_bytes(records))
    return path


def read_records(path):
    with open(path, "rb") as f:
        data = f.read()
    if len(data) % 6:
        fail("%s: length %d is not a multiple of 6" % (path, len(data)))
    return [struct.unpack_from("<IH", data, i) for i in range(0, len(data), 6)]


def typed(text, idle=0):
    """Records typing a text: one record per character, each after idle empty tests.
    Cyrillic letters are converted to their code page 866 codes."""
    return [(idle, b) for b in text.encode("cp866")]


# ---------------------------------------------------------------------------------------------
# PNG reading, independent of the writer: zlib + struct

class Png:
    def __init__(self, width, height, colour_type, bit_depth, palette, rows):
        self.width = width
        self.height = height
        self.colour_type = colour_type  # 0 grey, 2 RGB, 3 palette, 4 grey+alpha, 6 RGBA
        self.bit_depth = bit_depth
        self.palette = palette          # list of (r, g, b), for colour type 3
        self.rows = rows                # per row: indices (type 3), grey values, or tuples

    @property
    def indexed(self):
        return self.colour_type == 3


def _paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def read_png(path):
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        fail("%s: not a PNG file" % path)
    pos = 8
    ihdr = None
    palette = []
    idat = bytearray()
    while pos < len(data):
        if pos + 8 > len(data):
            fail("%s: truncated chunk header" % path)
        length, ctype = struct.unpack_from(">I4s", data, pos)
        body = data[pos + 8:pos + 8 + length]
        crc = struct.unpack_from(">I", data, pos + 8 + length)[0]
        if zlib.crc32(ctype + body) & 0xFFFFFFFF != crc:
            fail("%s: bad CRC in chunk %r" % (path, ctype))
        pos += 12 + length
        if ctype == b"IHDR":
            ihdr = struct.unpack(">IIBBBBB", body)
        elif ctype == b"PLTE":
            palette = [tuple(body[i:i + 3]) for i in range(0, len(body), 3)]
        elif ctype == b"IDAT":
            idat += body
        elif ctype == b"IEND":
            break
    if ihdr is None:
        fail("%s: no IHDR" % path)
    width, height, depth, ctype, comp, filt, interlace = ihdr
    if comp != 0 or filt != 0 or interlace != 0:
        fail("%s: unsupported compression/filter/interlace %d/%d/%d" % (path, comp, filt, interlace))
    channels = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}[ctype]
    bits_per_pixel = channels * depth
    stride = (width * bits_per_pixel + 7) // 8
    bpp = max(1, bits_per_pixel // 8)
    raw = zlib.decompress(bytes(idat))
    if len(raw) != height * (stride + 1):
        fail("%s: image data is %d bytes, expected %d" % (path, len(raw), height * (stride + 1)))
    rows = []
    prev = bytearray(stride)
    for y in range(height):
        ftype = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b = prev[i]
            c = prev[i - bpp] if i >= bpp else 0
            if ftype == 1:
                line[i] = (line[i] + a) & 0xFF
            elif ftype == 2:
                line[i] = (line[i] + b) & 0xFF
            elif ftype == 3:
                line[i] = (line[i] + ((a + b) >> 1)) & 0xFF
            elif ftype == 4:
                line[i] = (line[i] + _paeth(a, b, c)) & 0xFF
            elif ftype != 0:
                fail("%s: bad filter type %d in row %d" % (path, ftype, y))
        prev = line
        rows.append(_unpack_row(line, width, depth, channels))
    if ctype == 3 and not palette:
        fail("%s: indexed PNG without palette" % path)
    return Png(width, height, ctype, depth, palette, rows)


def _unpack_row(line, width, depth, channels):
    if depth < 8:
        per_byte = 8 // depth
        mask = (1 << depth) - 1
        return [(line[x // per_byte] >> (8 - depth * (x % per_byte + 1))) & mask for x in range(width)]
    if depth == 16:
        vals = [struct.unpack_from(">H", line, 2 * i)[0] >> 8 for i in range(width * channels)]
    else:
        vals = list(line)
    if channels == 1:
        return vals[:width]
    return [tuple(vals[x * channels:(x + 1) * channels]) for x in range(width)]


def index_at(img, x, y):
    """The palette index of a pixel (indexed PNGs only)."""
    if not img.indexed:
        fail("index_at on a PNG that is not indexed")
    return img.rows[y][x]


def rgb_at(img, x, y):
    """The (r, g, b) colour of a pixel, whatever the PNG's colour type."""
    v = img.rows[y][x]
    if img.colour_type == 3:
        return img.palette[v]
    if img.colour_type in (0, 4):
        g = v if img.colour_type == 0 else v[0]
        if img.bit_depth < 8:  # grey levels of fewer bits span 0..255 too
            g = g * 255 // ((1 << img.bit_depth) - 1)
        return (g, g, g)
    return tuple(v[:3])


def colour_index(rgb):
    """The standard-palette index of a colour, or None."""
    try:
        return STANDARD_PALETTE.index(tuple(rgb))
    except ValueError:
        return None


def differences(a, b, limit=20):
    """Pixels where two PNGs show different colours: (count, first few (x, y, rgb_a, rgb_b)).
    Different sizes count as every pixel different."""
    if (a.width, a.height) != (b.width, b.height):
        return (max(a.width * a.height, b.width * b.height), [("size", (a.width, a.height), (b.width, b.height))])
    count = 0
    first = []
    for y in range(a.height):
        for x in range(a.width):
            ca, cb = rgb_at(a, x, y), rgb_at(b, x, y)
            if ca != cb:
                count += 1
                if len(first) < limit:
                    first.append((x, y, ca, cb))
    return (count, first)


def same_picture(path_a, path_b):
    return differences(read_png(path_a), read_png(path_b))[0] == 0


def count_colour(img, rgb, x0=0, y0=0, x1=None, y1=None):
    """Pixels of colour rgb in the rectangle x0..x1, y0..y1 (inclusive; default whole image)."""
    x1 = img.width - 1 if x1 is None else x1
    y1 = img.height - 1 if y1 is None else y1
    rgb = tuple(rgb)
    return sum(1 for y in range(y0, y1 + 1) for x in range(x0, x1 + 1) if rgb_at(img, x, y) == rgb)


# ---------------------------------------------------------------------------------------------
# Checking: a test's soft checks are collected and all reported when it ends (conftest.py
# calls finish after each test); fail ends the test at once.

_failures = []


def check(cond, what, detail=None):
    if not cond:
        msg = what
        if detail is not None:
            msg += "\n  " + repr(detail)
        print("FAIL: " + msg, flush=True)
        _failures.append(msg)
    return cond


def fail(what):
    pytest.fail(what, pytrace=False)


def start():
    _failures.clear()


def finish():
    """Fails the test with every soft check that failed in it."""
    if _failures:
        failed = list(_failures)
        _failures.clear()
        pytest.fail("%d check(s) failed:\n%s" % (len(failed), "\n".join(failed)), pytrace=False)


@pytest.hookimpl(hookwrapper=True)
def pytest_pyfunc_call(pyfuncitem):
    """The hook of tests/conftest.py: each test starts with no failed check, and fails with
    the soft checks that failed in it."""
    start()
    outcome = yield
    if outcome.excinfo is None:
        finish()


@contextlib.contextmanager
def small_disk(name, size="256k"):
    """A folder on a file system of its own, size bytes large (a tmpfs; needs root), for the
    full-disk cases."""
    d = os.path.join(work_dir(name), "disk")
    os.mkdir(d)
    if subprocess.run(["mount", "-t", "tmpfs", "-o", "size=" + size, "tmpfs", d],
                      stderr=subprocess.PIPE).returncode != 0:
        pytest.skip("no tmpfs can be mounted here (not root)")
    try:
        yield d
    finally:
        subprocess.run(["umount", "-l", d])


def fill(folder):
    """Fills the file system of folder to its last byte."""
    fd = os.open(os.path.join(folder, "filler"), os.O_WRONLY | os.O_CREAT, 0o644)
    try:
        for size in (65536, 4096, 1):
            with contextlib.suppress(OSError):
                while os.write(fd, b"\0" * size) > 0:
                    pass
    finally:
        os.close(fd)
