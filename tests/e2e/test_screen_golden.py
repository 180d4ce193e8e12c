"""Whole screens of the default run after 1, 100 and 2000 frames, pixel for pixel against the
pictures kept in golden/. When a change is meant to alter the screen, regenerate them with
scripts/update-golden.sh, look at them, and commit them with the change."""

import os
import shutil

import pytest

import run_gasbox as u

GOLDEN = os.path.join(os.path.dirname(os.path.abspath(__file__)), "golden")
FRAMES = (1, 100, 2000)


@pytest.mark.parametrize("frames", FRAMES)
def test_default_run(frames):
    work = u.work_dir("screen_golden_%d" % frames)
    golden = os.path.join(GOLDEN, "default_%d.png" % frames)
    if not os.path.isfile(golden):
        u.fail("golden screen %s is not there" % golden)
    png = os.path.join(work, "default_%d.png" % frames)
    r = u.run(u.gasbox(), env={"GASBOX_FRAMES": frames, "GASBOX_SNAPSHOT": png}, cwd=work)
    u.check(r.code == 0, "%d frames: exit code 0" % frames, r)
    got, want = u.read_png(png), u.read_png(golden)
    if got.indexed and want.indexed and got.palette == want.palette:
        same = (got.width, got.height) == (want.width, want.height) and got.rows == want.rows
        count, first = (0, []) if same else u.differences(got, want)
    else:
        count, first = u.differences(got, want)
    if count:
        kept = os.path.join(work, "default_%d.actual.png" % frames)
        shutil.copyfile(png, kept)
        first = first + ["screen kept in " + kept,
                         "if the change is intended: scripts/update-golden.sh"]
    u.check(count == 0, "%d frames: the screen is the golden one (%d pixels differ: x, y, "
            "got, golden)" % (frames, count), first)
