"""A pointer sweeping back and forth over the scene's edge, thousands of
times a second, during a run: the run keeps its length, memory stays flat
and a press on the quit button still ends the program."""

import os
import signal
import subprocess
import sys
import time

from Xlib import X

from harness import (SCENE_ORIGIN, FrameCounter, Program, Screenshot, is_prompt_green, resident_kilobytes,
                     stop, wait_until)
from moon import click_moon

CROSSINGS_A_SECOND = 3000
RUN_SECONDS = 4.55
QUIT_BUTTON = (SCENE_ORIGIN[0] + 779, SCENE_ORIGIN[1] + 570)
FLOODER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "pointer_flood.py")


def prompt_is_back(display):
    """Reads just the prompt's pixels: quick enough to time the run's end closely."""
    left, top = SCENE_ORIGIN[0] + 327, SCENE_ORIGIN[1] + 251
    raw = display.root.get_image(left, top, 160, 40, X.ZPixmap, 0xFFFFFFFF)
    return Screenshot(raw.data, 160, 40).count(is_prompt_green, (0, 0, 160, 40)) > 150


def without_quarantine():
    """AddressSanitizer's options with its quarantine of freed blocks off: in
    the sanitizer build it would grow resident memory by itself."""
    options = [o for o in os.environ.get("ASAN_OPTIONS", "").split(":") if o]
    return ":".join(options + ["quarantine_size_mb=0", "thread_local_quarantine_size_kb=0"])


def test_edge_crossings_by_the_thousand_starve_neither_the_run_nor_memory_nor_the_quit(display):
    with Program(display, SDL_AUDIODRIVER="dummy", ASAN_OPTIONS=without_quarantine()) as program:
        program.wait_for_scene()
        flood_during_a_run(display, program)


def flood_during_a_run(display, scene):
    counter = FrameCounter(display)
    clicked = click_moon(display, counter)
    inside = (SCENE_ORIGIN[0] + 400, SCENE_ORIGIN[1] + 200)
    outside = (SCENE_ORIGIN[0] + 400, SCENE_ORIGIN[1] - 30)
    flood = subprocess.Popen(
        [sys.executable, FLOODER, display.name, str(CROSSINGS_A_SECOND), *map(str, inside + outside + QUIT_BUTTON)],
        stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    try:
        line = flood.stdout.readline()
        assert line == b"flooding\n", (line, flood.stderr.read() if flood.poll() is not None else b"")
        memory = []

        def run_over():
            if time.monotonic() - clicked > 1.0:
                memory.append(resident_kilobytes(scene.process))
            return prompt_is_back(display)
        wait_until(run_over, timeout=15, step=0.005, what="the end of the run under the flood")
        counter.drain()
        # By the X server's clock, whenever the test got to look. The clear
        # after the last frame may be held up on a busy machine; every frame
        # before it keeps the run's pace.
        length = counter.run_length() - counter.late_clear()
        assert abs(length - RUN_SECONDS) <= 0.02 * RUN_SECONDS, \
            f"the run lasted {length:.3f} s ({counter.late_clear() * 1000:.0f} ms for a late clear left out); " \
            f"its repaints, by the server's clock: {counter.run()}"
        assert max(memory) - min(memory) < 2048, f"resident memory went from {min(memory)} to {max(memory)} kB"

        flood.send_signal(signal.SIGUSR1)
        line = flood.stdout.readline().split()
        assert line[:1] == [b"pressed"], line
        assert int(line[1]) > 0.9 * CROSSINGS_A_SECOND, f"the flood managed only {int(line[1])} moves a second"
        assert scene.process.wait(5) == 0, "the press on the quit button ended the program"
        assert scene.output() == ""
    finally:
        stop(flood)
        flood.stdout.close()
        flood.stderr.close()
