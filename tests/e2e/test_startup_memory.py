"""The table's edit window on a heap too small to save what lies under it: fatal error 10.

The heap is shrunk with GASBOX_HEAP and Tab is replayed, so the first poll opens the edit window
over the value cell of R. As the heap grows the run ends in three ways, in this order: the run
time's heap stop 203 (start-up or the edit window's record does not fit), the fatal error 10
(the record fits, the cell's image does not), and 0 (the edit runs until the replay is used up).
Both borders are found by bisection, so the test needs no knowledge of what the start-up takes;
the width of the middle band is the image of the cell plus its size word plus one byte, because
a largest free block of exactly that size is refused.
"""
import os

import pytest

import run_gasbox as u

MESSAGE = "ОШИБКА: Нет памяти для окна переднего плана"
MESSAGE_EN = "ERROR: No memory for the foreground window"
FULL_HEAP = 400 * 1024

# The value cell of R: 8 characters, so 8 * 8 + 2 * 5 = 74 by 14 + 2 * 1 = 16 pixels. The
# platform's image of it on the 16-colour screen: 4 bytes of size, then each of the 16 rows as
# 4 planes of (74 + 7) div 8 = 10 bytes.
CELL_IMAGE = 4 + 16 * 4 * ((74 + 7) // 8)


@pytest.fixture(scope="module")
def work(tmp_path_factory):
    d = str(tmp_path_factory.mktemp("startup_memory"))
    u.write_playback(os.path.join(d, "tab.dem"), [(0, u.KEY_TAB)])
    return d


def edit(work, heap=None, language=None):
    env = {"GASBOX_PLAYBACK": os.path.join(work, "tab.dem")}
    if heap is not None:
        env["GASBOX_HEAP"] = heap
    if language is not None:
        env["GASBOX_LANG"] = language
    return u.run(u.gasbox(), env=env, cwd=work)


def smallest(predicate, lo, hi):
    """Smallest heap in (lo, hi] for which predicate holds; it fails at lo, holds at hi."""
    while hi - lo > 1:
        mid = (lo + hi) // 2
        if predicate(mid):
            hi = mid
        else:
            lo = mid
    return hi


@pytest.fixture(scope="module")
def borders(work):
    """(fits, edits): the smallest heap on which start-up and the edit window's record fit,
    and the smallest on which the edit runs."""
    fits = smallest(lambda h: edit(work, h).code != 203, 0, FULL_HEAP)
    edits = smallest(lambda h: edit(work, h).code == 0, fits - 1, FULL_HEAP)
    print("start-up and the edit window's record need %d bytes; the edit runs from %d" %
          (fits, edits), flush=True)
    return fits, edits


def test_full_and_empty_heap(work):
    r = edit(work)
    u.check(r.code == 0 and "ОШИБКА" not in r.stdout, "full heap: Tab edits, exit 0", r)
    r = edit(work, 0)
    u.check(r.code == 203 and r.stdout.startswith("Runtime error 203 at "),
            "empty heap: the run time's heap stop 203 with its line", r)


def test_no_room_for_the_record(work, borders):
    fits, _ = borders
    r = edit(work, fits - 1)
    u.check(r.code == 203, "one byte less: the record does not fit, 203", r)


def test_no_room_for_the_cells_image(work, borders):
    fits, _ = borders
    r = edit(work, fits)
    u.check(r.code == 10, "no room for the cell's image: exit code 10", r)
    u.check(r.stdout.splitlines() == [MESSAGE], "the fatal line, and nothing else on stdout", r)
    hint = r.stderr.splitlines()
    u.check(len(hint) == 1 and hint[0].startswith("gasbox: ") and "GASBOX_HEAP" in hint[0],
            "then one line on stderr: give the heap more with GASBOX_HEAP", r)

    r = edit(work, fits, "en")
    u.check(r.code == 10 and r.stdout.splitlines() == [MESSAGE_EN],
            "GASBOX_LANG=en: the fatal line in English", r)
    hint = r.stderr.splitlines()
    u.check(len(hint) == 1 and "GASBOX_HEAP" in hint[0] and hint[0].isascii(),
            "GASBOX_LANG=en: the hint in English", r)

    r = u.run(u.gasbox(), env={"GASBOX_FRAMES": 1, "GASBOX_HEAP": fits}, cwd=work)
    u.check(r.code == 0 and r.stdout == "", "the same heap without Tab runs its frame", r)


def test_the_band_of_refusals(work, borders):
    fits, edits = borders
    r = edit(work, edits - 1)
    u.check(r.code == 10 and r.stdout.splitlines() == [MESSAGE],
            "a largest free block of exactly image + 2 bytes is still refused", r)
    r = edit(work, edits)
    u.check(r.code == 0 and "ОШИБКА" not in r.stdout, "one byte more and the cell opens", r)
    u.check(edits - fits == CELL_IMAGE + 3,
            "the band of refusals is the cell's image (%d bytes) + 2 + 1 wide: got %d" %
            (CELL_IMAGE, edits - fits))
