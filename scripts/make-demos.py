#!/usr/bin/env python3
"""Writes the demonstration recordings of data/ in the program's own recording format: 6-byte
records, a 32-bit count of empty key tests before the key and the 16-bit key code, both
little-endian. Each one sets up a classic experiment from the very start of the program.

Usage: scripts/make-demos.py [folder]      (default: data/ of this checkout)

How they are typed: the first Tab comes at the start-up poll, so the first run already has
the new n, g and Sound (Sound is taken over at a run start). Every run start sets ih back to
1, so ih is set in a second visit to the table once the run is going. Inside the table the
keys come a few empty tests apart: in a window or on the web page the edits can be followed
by eye, while a headless replay is not slowed down by them.

Both histograms are drawn to a fixed scale of 1000 counts, and with ih 3 they pile up until
they leave it: the Maxwell demo's vx histogram after some 800 frames, the barometric demo's
heights after some 500. Going back to ih 1 and on to 3 would restart the counts but not the
curve, which counts every frame since the run began. So these two demos start their run
afresh before the top is reached: n goes to 24, Del clears the charts (in that run's ih 1,
which draws no Maxwell curve at the old height), n goes back to 25 (each change restarts
the run when the table is left; the second start draws the axes again and is the first run
over, to the bit), and ih is set again. They keep this up for a little over
a minute (at 60 frames a second), until the keyboard is left to the user.
"""

import os
import struct
import sys

TAB, ENTER, ESC, DOWN, DEL = 9, 13, 27, 0x5000, 0x5300

# Rows of the table in order.
ROWS = ["R", "t", "g", "n", "Sound", "ih"]

TYPING = 60        # empty key tests between two keys in the table
SETTLE = 40        # frames of the new run before ih is set
MAXWELL_RUNS = 5   # runs the Maxwell demo shows: the last one reaches the top after a minute
MAXWELL_WATCH = 700     # frames of counting in each run, seven eighths of the way to the top
BAROMETRIC_RUNS = 7
BAROMETRIC_WATCH = 450  # nine tenths of the way to the top
GRAVITY_ON = 50    # frames without gravity, for the gas to fill the box


class Typist:
    """Types keys as a user would, from the start of the program, keeping track of the row
    the next Tab opens the table at."""

    def __init__(self):
        self.records = []
        self.row = 0

    def visit(self, values, wait):
        """wait empty key tests, Tab, then each (row, text): Down to the row (round the end of
        the table when it lies above), the text, Enter; Esc on the row reached. Typing
        overwrites the cell from its first character, so each text must cover the integer
        part of the value the cell shows (R 20.00000, g 1.00000, n 5, Sound 0, ih 1 at the
        program's start)."""
        self.records.append((wait, TAB))
        for name, text in values:
            target = ROWS.index(name)
            self.records += [(TYPING, DOWN)] * ((target - self.row) % len(ROWS))
            self.records += [(TYPING, ord(c)) for c in text]
            self.records.append((TYPING, ENTER))
            self.row = (target + 1) % len(ROWS)
        self.records.append((TYPING, ESC))
        # Esc, like Enter, moves the table on to the row below the one it left.
        self.row = (self.row + 1) % len(ROWS)
        return self

    def key(self, code, wait):
        self.records.append((wait, code))
        return self


def afresh(typist, watch, values_24=()):
    """After watch empty key tests: the run started afresh (Del, n 24 and back to 25)."""
    typist.visit(list(values_24) + [("n", "24")], watch).key(DEL, 0)
    return typist.visit([("n", "25")], 0)


def maxwell():
    t = Typist().visit([("g", "0"), ("n", "25")], 0).visit([("ih", "3")], SETTLE)
    for _ in range(MAXWELL_RUNS - 1):
        afresh(t, MAXWELL_WATCH).visit([("ih", "3")], SETTLE)
    return t.records


def barometric():
    # The barometric curve takes the start's mean square speed for kT, twice the start's
    # temperature. Gravity switched on once the gas fills the box heats it, by its
    # fall, to about that temperature; the gas started under gravity at the bottom would be
    # colder, and its heights would fall off faster than the curve. Disks of radius 3 leave
    # 25 of them a thin gas, whose heights follow the law as an ideal gas's do.
    t = Typist().visit([("R", "03"), ("g", "0"), ("n", "25")], 0)
    t.visit([("g", "3")], GRAVITY_ON).visit([("ih", "3")], SETTLE)
    for _ in range(BAROMETRIC_RUNS - 1):
        afresh(t, BAROMETRIC_WATCH, [("g", "0")])
        t.visit([("g", "3")], GRAVITY_ON).visit([("ih", "3")], SETTLE)
    return t.records


def demo(run_values, ih=None):
    """The start-up visit sets run_values; a second visit SETTLE frames into the run sets ih."""
    typist = Typist().visit(run_values, 0)
    if ih is not None:
        typist.visit([("ih", ih)], SETTLE)
    return typist.records


DEMOS = {
    # The Maxwell distribution: no gravity, so the kinetic energy and with it the mean square
    # speed the curve is drawn for stay exactly those of the start.
    "maxwell.dem": maxwell(),
    # The barometric distribution: gravity three times the start value, so that the heights
    # fall off well inside the box.
    "barometric.dem": barometric(),
    # A few disks with the click on: every collision of two disks sounds. Three disks meet
    # about five times a second, so each click can be told apart; with more the clicks, each
    # of which holds the program for 30 ms, run together and slow the gas down.
    "click.dem": demo([("n", "3"), ("Sound", "1")]),
}


def encode(records):
    return b"".join(struct.pack("<IH", idle, key) for idle, key in records)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "data")
    for name, records in DEMOS.items():
        path = os.path.join(folder, name)
        with open(path, "wb") as f:
            f.write(encode(records))
        print("%s: %d keys" % (os.path.normpath(path), len(records)))


if __name__ == "__main__":
    main()
