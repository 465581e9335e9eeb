"""Moves the pointer back and forth across an edge at a steady rate, from a
process of its own so the test that starts it keeps its own pace.

    python3 pointer_flood.py DISPLAY RATE X1 Y1 X2 Y2 QUIT_X QUIT_Y

Prints "flooding" once the first moves are sent. On SIGUSR1 it moves to
(QUIT_X, QUIT_Y), presses and releases the first button there, prints
"pressed N" with N the moves a second it managed so far, and goes on
flooding; SIGTERM ends it."""

import signal
import sys
import time

from Xlib import X, display as xdisplay
from Xlib.ext import xtest

SLOT = 0.005  # seconds between bursts of moves


def main():
    name, rate = sys.argv[1], int(sys.argv[2])
    x1, y1, x2, y2, quit_x, quit_y = (int(v) for v in sys.argv[3:9])
    x = xdisplay.Display(name)
    press_wanted = []
    signal.signal(signal.SIGUSR1, lambda *_: press_wanted.append(True))
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(0))
    per_slot = max(1, round(rate * SLOT))
    next_slot = time.monotonic()
    moves = 0
    began = time.monotonic()
    while True:
        for _ in range(per_slot):
            tx, ty = (x1, y1) if moves % 2 == 0 else (x2, y2)
            xtest.fake_input(x, X.MotionNotify, x=tx, y=ty)
            moves += 1
        if press_wanted:
            press_wanted.clear()
            xtest.fake_input(x, X.MotionNotify, x=quit_x, y=quit_y)
            xtest.fake_input(x, X.ButtonPress, 1)
            xtest.fake_input(x, X.ButtonRelease, 1)
            x.flush()
            print(f"pressed {moves / (time.monotonic() - began):.0f}", flush=True)
        x.flush()
        if moves == per_slot:
            print("flooding", flush=True)
        next_slot += SLOT
        time.sleep(max(0.0, next_slot - time.monotonic()))


if __name__ == "__main__":
    main()
