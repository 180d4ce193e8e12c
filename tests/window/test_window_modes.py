"""The window of each display mode: titled gasbox, sized by a whole factor that fits the desktop
(or GASBOX_SCALE), near the 4:3 shape of the old display, in the standard palette (Hercules:
one light colour on black), drawn by the program or through SDL's GL renderer; a larger window
letterboxes the picture at the largest whole scale; closing the window ends the program like
End. Without a display graphics cannot start: exit code 1 and a message that names
GASBOX_DISPLAY=headless.
"""

import pytest

import window_util as w
from window_util import u

MONO = [(0, 0, 0), u.MONOCHROME_INK]

# name, environment, arguments, picture size, pixel factors across and down, palette
CASES = [
    ("vga scale 1", {"GASBOX_SCALE": 1}, [], (640, 480), (1, 1), u.STANDARD_PALETTE),
    # 640 x 200 pixels are 2.4 times as tall as wide: 2 x 5 is the nearest whole shape.
    ("ega 640x200", {}, ["egalo"], (640, 200), (2, 5), u.STANDARD_PALETTE),
    ("hercules", {"GASBOX_ADAPTER": "hercules"}, ["detect"], (720, 348), (2, 3), MONO),
    # Where the display's GL runs on a graphics processor the picture goes through it.
    ("vga through the GL renderer", {"GASBOX_SCALE": 2, "SDL_RENDER_DRIVER": "opengl"}, [],
     (640, 480), (2, 2), u.STANDARD_PALETTE),
]


def start(name, env, args):
    d = u.work_dir("window_modes_" + name.replace(" ", "_"))
    s = w.Session(d, env=env, args=args)
    s.wait_window()
    return s


def picture_colours(shot, x0, y0, size, factors, name):
    """The colours of the emulated picture at (x0, y0), or None while the window does not show
    it whole at that place and scale."""
    rows = w.unscale(shot, x0, y0, size[0], size[1], factors[0], factors[1], name, fatal=False)
    return None if rows is None else {c for row in rows for c in row}


def check_picture(s, name, x0, y0, size, factors, palette):
    # The window shows the program's picture once it has presented a frame at this size and
    # place: wait for that, then check the shot (the last one, when it never came).
    def problems(shot):
        colours = picture_colours(shot, x0, y0, size, factors, name)
        if colours is None:
            return ["%s: the picture at (%d, %d), %d x %d a pixel"
                    % (name, x0, y0, factors[0], factors[1])]
        found = []
        if len(colours) < 2:
            found.append("%s: a picture, not a blank window" % name)
        if not colours <= set(palette):
            found.append("%s: only colours of the palette %r"
                         % (name, sorted(colours - set(palette))[:5]))
        if not w.all_black_outside(shot, x0, y0, size[0] * factors[0], size[1] * factors[1]):
            found.append("%s: black around the picture" % name)
        return found
    shot = s.wait_shot(lambda shot: not problems(shot), name, fatal=False)
    for problem in problems(shot):
        u.check(False, problem)


@pytest.mark.parametrize("name, env, args, size, factors, palette", CASES,
                         ids=[c[0].replace(" ", "_") for c in CASES])
def test_mode(name, env, args, size, factors, palette):
    w.require_display()
    s = start(name, env, args)
    try:
        _, _, width, height = s.geometry()
        u.check((width, height) == (size[0] * factors[0], size[1] * factors[1]),
                "%s: window size" % name, (width, height))
        u.check(abs(width / height / (4 / 3) - 1) < 0.05, "%s: near 4:3" % name, (width, height))
        check_picture(s, name, 0, 0, size, factors, palette)
        s.focus()
        s.keys("End")
        code = s.wait_exit()
    finally:
        s.kill()
    u.check(code == 0, "%s: End ends with code 0" % name, (code, s.stderr()))


def test_letterbox_and_close_box():
    w.require_display()
    # A larger window: the largest whole scale that fits, centred, black around it.
    s = start("letterbox", {"GASBOX_SCALE": 1}, [])
    try:
        s.resize(1500, 1100)
        s.wait_geometry(lambda g: g[2:] == (1500, 1100), "letterbox: the window takes the new size")
        check_picture(s, "letterbox", (1500 - 1280) // 2, (1100 - 960) // 2, (640, 480), (2, 2),
                      u.STANDARD_PALETTE)
        s.resize(700, 500)
        s.wait_geometry(lambda g: g[2:] == (700, 500), "letterbox: the window takes the smaller size")
        check_picture(s, "letterbox at scale 1", 30, 10, (640, 480), (1, 1), u.STANDARD_PALETTE)
        # The close box: as the window manager asks a window to close.
        s.close_window()
        code = s.wait_exit()
    finally:
        s.kill()
    u.check(code == 0, "closing the window ends the program with code 0", (code, s.stderr()))


def test_no_display():
    w.require_display()
    # No display at all.
    d = u.work_dir("window_modes_no_display")
    r = u.run(u.gasbox(), display=None, cwd=d,
              env={"DISPLAY": None, "WAYLAND_DISPLAY": None, "SDL_VIDEODRIVER": None})
    u.check(r.code == 1, "no display: graphics cannot start, exit code 1", r)
    text = r.stdout + r.stderr
    u.check("GASBOX_DISPLAY=headless" in text, "no display: the message names GASBOX_DISPLAY=headless", r)
    u.check("No screen to show graphics on" in text, "no display: the graphics message", r)
