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
"""

import os
import struct
import sys

TAB, ENTER, ESC, DOWN = 9, 13, 27, 0x5000

# Rows of the table in order.
ROWS = ["R", "t", "g", "n", "Sound", "ih"]

TYPING = 60        # empty key tests between two keys in the table
SETTLE = 40        # frames of the new run before ih is set


def visit(start_row, values, first_wait):
    """Tab, then each (row, text) in table order: Down to the row, the text, Enter; Esc on
    the row reached. Returns (records, the row the next Tab opens). Typing overwrites the
    cell from its first character, so each text must cover the integer part of the value
    the cell shows (R 20.00000, g 1.00000, n 5, Sound 0, ih 1 at the program's start)."""
    keys = [(first_wait, TAB)]
    row = start_row
    for name, text in values:
        target = ROWS.index(name)
        if target < row:
            raise ValueError("values must come in table order from row %s" % ROWS[row])
        keys += [(TYPING, DOWN)] * (target - row)
        keys += [(TYPING, ord(c)) for c in text]
        keys.append((TYPING, ENTER))
        row = (target + 1) % len(ROWS)
    keys.append((TYPING, ESC))
    # Esc, like Enter, moves the table on to the row below the one it left.
    return keys, (row + 1) % len(ROWS)


def demo(run_values, ih=None):
    """The start-up visit sets run_values; a second visit SETTLE frames into the run sets ih."""
    first, row = visit(0, run_values, 0)
    if ih is None:
        return first
    second, _ = visit(row, [("ih", ih)], SETTLE)
    return first + second


DEMOS = {
    # The Maxwell distribution: no gravity, so the kinetic energy and with it the mean square
    # speed the curve is drawn for stay exactly those of the start.
    "maxwell.dem": demo([("g", "0"), ("n", "25")], "3"),
    # The barometric distribution: gravity three times the start value, so that the heights
    # fall off well inside the box, and disks a little smaller, so that 25 of them spread out
    # as a gas instead of stacking up at the bottom.
    "barometric.dem": demo([("R", "14"), ("g", "3"), ("n", "25")], "3"),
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
