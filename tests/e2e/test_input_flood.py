"""A pointer sweeping back and forth over the scene's edge, thousands of
times a second, during a run: the run keeps its length, memory stays flat
and a press on the quit button still ends the program. The same after a
burst of tens of thousands of moves, and after a stop of the program while
the moves went on."""

import os
import signal
import subprocess
import sys
import time

import pytest
from Xlib import X
from Xlib.ext import xtest

from harness import (SCENE_ORIGIN, FrameCounter, Program, Screenshot, bare_start_seconds, is_prompt_green,
                     resident_kilobytes, stop, wait_until)
from moon import click_moon

CROSSINGS_A_SECOND = 3000
RUN_SECONDS = 4.55
QUIT_BUTTON = (SCENE_ORIGIN[0] + 779, SCENE_ORIGIN[1] + 570)
FLOODER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "flooder.py")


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


def edge_points():
    return (SCENE_ORIGIN[0] + 400, SCENE_ORIGIN[1] + 200), (SCENE_ORIGIN[0] + 400, SCENE_ORIGIN[1] - 30)


def press_quit(display):
    xtest.fake_input(display.x, X.MotionNotify, x=QUIT_BUTTON[0], y=QUIT_BUTTON[1])
    xtest.fake_input(display.x, X.ButtonPress, 1)
    xtest.fake_input(display.x, X.ButtonRelease, 1)
    display.x.sync()
    return time.monotonic()


def ends_at_once(program, pressed):
    try:
        code = program.process.wait(5)
    except subprocess.TimeoutExpired:
        raise AssertionError(f"still running 5 s after the press on the quit button: {program.output()!r}")
    took = time.monotonic() - pressed
    assert code == 0 and program.output() == "", (code, program.output())
    assert took < 1.0 + bare_start_seconds(), f"the quit took {took:.2f} s after the press"


@pytest.mark.parametrize("moves", [30000, 60000])
def test_a_burst_of_edge_moves_pushes_out_no_press_and_leaves_memory_flat(display, moves):
    with Program(display, SDL_AUDIODRIVER="dummy", ASAN_OPTIONS=without_quarantine()) as program:
        program.wait_for_scene()
        before = resident_kilobytes(program.process)
        inside, outside = edge_points()
        for i in range(moves):
            x, y = inside if i % 2 == 0 else outside
            xtest.fake_input(display.x, X.MotionNotify, x=x, y=y)
            if i % 1000 == 999:  # the server takes a backlog of tens of thousands far slower than in steps
                display.x.sync()
        display.x.sync()  # the server has made every move
        memory = []
        # The program takes them in as it reads them; its memory meanwhile:
        wait_until(lambda: memory.append(resident_kilobytes(program.process)) or len(memory) > 20,
                   timeout=10, step=0.02, what="memory samples after the burst")
        assert max(memory) - before < 10240, f"resident memory went from {before} to {max(memory)} kB"
        ends_at_once(program, press_quit(display))


def test_a_press_after_minutes_of_moves_to_a_stopped_program_is_not_lost(display):
    """Stopped for 30 s while the pointer crosses the edge 2,000 times a
    second: once continued, it catches up with the X server's backlog (some
    120,000 events) and the press on the quit button ends it."""
    with Program(display, SDL_AUDIODRIVER="dummy", ASAN_OPTIONS=without_quarantine()) as program:
        program.wait_for_scene()
        inside, outside = edge_points()
        flood = subprocess.Popen([sys.executable, FLOODER, display.name, "2000", *map(str, inside + outside + (0, 0))],
                                 stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        try:
            line = flood.stdout.readline()
            assert line == b"flooding\n", (line, flood.stderr.read() if flood.poll() is not None else b"")
            program.process.send_signal(signal.SIGSTOP)
            stopped = time.monotonic()
            while time.monotonic() - stopped < 30:  # stopped, as long as the case asks
                time.sleep(1)
            program.process.send_signal(signal.SIGCONT)
        finally:
            stop(flood)
            flood.stdout.close()
            flood.stderr.close()
        ends_at_once(program, press_quit(display))
