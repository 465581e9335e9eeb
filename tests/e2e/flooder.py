"""Floods the display with input at a steady rate, from a process of its own
so the test that starts it keeps its own pace:

    python3 flooder.py DISPLAY RATE X1 Y1 X2 Y2 QUIT_X QUIT_Y
        moves the pointer back and forth between (X1, Y1) and (X2, Y2),
        RATE moves a second;
    python3 flooder.py DISPLAY RATE --keys
        presses and releases a letter key, RATE presses a second.

Prints "flooding" once the first events are sent. Between its bursts it
takes commands from its standard input, each answered with a line
"done N", N the flood's events a second so far: "click X Y" moves there
and clicks the first button, "key NAME" presses and releases the key with
that X keysym name. The pointer flood also clicks at (QUIT_X, QUIT_Y) on
SIGUSR1, answering "pressed N". SIGTERM ends it."""

import os
import select
import signal
import sys
import time

from Xlib import X, XK, display as xdisplay
from Xlib.ext import xtest

SLOT = 0.005  # seconds between bursts


class Commands:
    """Lines from standard input, read without waiting for them."""

    def __init__(self):
        self.fd = sys.stdin.fileno()
        self.buffer = b""
        self.open = True

    def ready(self):
        lines = []
        while self.open and select.select([self.fd], [], [], 0)[0]:
            chunk = os.read(self.fd, 256)
            self.open = bool(chunk)
            self.buffer += chunk
        *lines, self.buffer = self.buffer.split(b"\n")
        return [line.decode().split() for line in lines if line.strip()]


def click(x, at):
    xtest.fake_input(x, X.MotionNotify, x=at[0], y=at[1])
    xtest.fake_input(x, X.ButtonPress, 1)
    xtest.fake_input(x, X.ButtonRelease, 1)


def tap(x, keycode):
    xtest.fake_input(x, X.KeyPress, keycode)
    xtest.fake_input(x, X.KeyRelease, keycode)


def main():
    name, rate = sys.argv[1], int(sys.argv[2])
    x = xdisplay.Display(name)
    if sys.argv[3:] == ["--keys"]:
        letter = x.keysym_to_keycode(XK.string_to_keysym("a"))
        flood_event = lambda n: tap(x, letter)
        quit_point = None
    else:
        x1, y1, x2, y2, *quit_point = (int(v) for v in sys.argv[3:9])
        flood_event = lambda n: xtest.fake_input(x, X.MotionNotify, x=x1 if n % 2 == 0 else x2,
                                                 y=y1 if n % 2 == 0 else y2)
    press_wanted = []
    signal.signal(signal.SIGUSR1, lambda *_: press_wanted.append(True))
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(0))
    commands = Commands()
    per_slot = max(1, round(rate * SLOT))
    next_slot = time.monotonic()
    sent = 0
    began = time.monotonic()
    while True:
        for _ in range(per_slot):
            flood_event(sent)
            sent += 1
        rate_so_far = f"{sent / (time.monotonic() - began):.0f}"
        if press_wanted and quit_point:
            press_wanted.clear()
            click(x, quit_point)
            x.flush()
            print("pressed", rate_so_far, flush=True)
        for command in commands.ready():
            if command[0] == "click":
                click(x, (int(command[1]), int(command[2])))
            elif command[0] == "key":
                tap(x, x.keysym_to_keycode(XK.string_to_keysym(command[1])))
            else:
                sys.exit(f"no such command: {' '.join(command)}")
            x.flush()
            print("done", rate_so_far, flush=True)
        x.flush()
        if sent == per_slot:
            print("flooding", flush=True)
        next_slot += SLOT
        time.sleep(max(0.0, next_slot - time.monotonic()))


if __name__ == "__main__":
    main()
