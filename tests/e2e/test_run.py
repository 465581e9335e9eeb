"""A whole comet run on the real program, with real pointer input: the
moon is clicked, the comet chases the pointer over the starry sky, and
4.55 s later the idle scene is back. The quit button ends it at once."""

import math
import time

import numpy

from harness import (SCENE, SCENE_ORIGIN, FrameCounter, Program, is_saturated, is_sky, prompt_pixels,
                     quit_button_pixels, wait_until)
from moon import click_moon

MOON_POINTER_HOT_SPOT = (16, 16)  # an icon as a pointer: its centre

# A run lasts 91 ticks of 50 ms, 4.55 s.
RUN_TICKS = 91
TICK = 0.050


def assert_one_run(counter):
    """The span measured by `counter` was one run of 91 ticks. It is timed by
    the X server's clock between two repaints, either of which may come a
    little late: within half a tick, the length tells the ticks. A program
    held up for a whole tick or more (a busy machine) skips the ticks it
    missed, as timers do, and its run is longer by those ticks: they are
    allowed only where the repaints show such a stall. A counter timing from
    the first frame (see FrameCounter) takes the run's least length from the
    click's repaint, which is never late, so that a first frame late by more
    than the clear cannot shorten the run."""
    counter.drain()
    length = counter.run_length()
    least = length
    if counter.from_first_frame:
        try:
            least = counter.run_length(False)
        except AssertionError:
            pass  # no repaint before the first frame: the click's went with it
    late_clear = counter.late_clear()
    ticks, least_ticks = round((length - late_clear) / TICK), round(least / TICK)
    stalls = counter.stalls()
    may_skip = sum((gap + 5) // 50 for gap in stalls)
    said = (f"a run of {length:.3f} s ({least:.3f} s from the click, the clear {late_clear * 1000:.0f} ms "
            f"late), {ticks} ticks of 50 ms; stalls of "
            f"{stalls} ms between its {len(counter.run())} repaints, which began at server times "
            f"{counter.run()[:3]} and ended at {counter.run()[-3:]}")
    assert RUN_TICKS <= least_ticks and ticks <= RUN_TICKS + may_skip, said


def scene_box():
    return (SCENE_ORIGIN[0], SCENE_ORIGIN[1], SCENE_ORIGIN[0] + SCENE[0], SCENE_ORIGIN[1] + SCENE[1])


def sky_shows(display):
    # The upper sky, away from where the comet is steered.
    left, top, _, _ = display.scene_box()
    return display.screenshot_of(left + 600, top + 20, 180, 100).count(is_sky, (0, 0, 180, 100)) > 15000


def idle_scene_shows(display):
    shot = display.screenshot()
    grid = shot.rgb[shot.origin[1]:shot.origin[1] + 400:40, shot.origin[0]:shot.origin[0] + 800:40]
    return prompt_pixels(shot) > 150 and not is_sky(tuple(grid[..., c].astype(int) for c in range(3))).any()


def steer(display, points, pause=0.02):
    for x, y in points:
        display.move_pointer(SCENE_ORIGIN[0] + x, SCENE_ORIGIN[1] + y)
        time.sleep(pause)


def hue_families(shot):
    """Which of six hue families (60 degrees each, centred on red, yellow,
    green, cyan, blue and magenta) show as saturated pixels in the scene."""
    channels = shot.channels(scene_box())
    r, g, b = (c[is_saturated(channels)].astype(float) for c in channels)
    top = numpy.maximum(numpy.maximum(r, g), b)
    spread = top - numpy.minimum(numpy.minimum(r, g), b)
    # The hue in sixths of the circle, as colorsys works it out.
    sixths = numpy.where(top == r, (g - b) / spread,
                         numpy.where(top == g, 2 + (b - r) / spread, 4 + (r - g) / spread))
    return set(numpy.unique(((sixths * 60 + 30) % 360 // 60).astype(int)).tolist())


def test_a_run_chases_the_pointer_and_ends_after_ninety_one_ticks(scene, display):
    counter = FrameCounter(display)
    click_moon(display, counter)
    wait_until(lambda: sky_shows(display), timeout=10, what="the starry sky")
    # Around in a loop above the mountains: the comet follows in rainbow order.
    steer(display, [(400 + 150 * math.cos(a / 10), 250 + 100 * math.sin(a / 10)) for a in range(40)])
    shot = display.screenshot()
    assert len(hue_families(shot)) == 6, hue_families(shot)
    assert quit_button_pixels(shot) > 300, "the way out shows during a run"
    # Above the mountain-top line the pointer is the moon; below it, the arrow.
    assert display.pointer_image()[2:4] == MOON_POINTER_HOT_SPOT
    steer(display, [(300, 550)])
    wait_until(lambda: display.pointer_image()[2:4] != MOON_POINTER_HOT_SPOT, timeout=10,
               what="the arrow below the line")
    steer(display, [(300, 400)])
    wait_until(lambda: display.pointer_image()[2:4] == MOON_POINTER_HOT_SPOT, timeout=10,
               what="the moon pointer above the line")

    wait_until(lambda: idle_scene_shows(display), timeout=15, what="the end of the run")
    assert_one_run(counter)
    # A second run works the same.
    click_moon(display)
    wait_until(lambda: sky_shows(display), timeout=10, what="the second run")
    wait_until(lambda: idle_scene_shows(display), timeout=15, what="the end of the second run")


def test_a_press_on_the_quit_button_ends_the_program_at_once(display):
    left, top = SCENE_ORIGIN
    for during_a_run in (False, True):
        with Program(display, SDL_AUDIODRIVER="dummy") as program:
            program.wait_for_scene()
            if during_a_run:
                click_moon(display)
                wait_until(lambda: sky_shows(display), timeout=10, what="the run")
            display.move_pointer(left + 779, top + 570)
            time.sleep(0.05)
            display.press(3 if during_a_run else 1)  # any button
            assert program.exit_code(2) == 0
            display.release(3 if during_a_run else 1)
            assert program.output() == ""


def test_with_no_audio_device_a_run_goes_the_same_silently(display):
    with Program(display, SDL_AUDIODRIVER="nosuchdevice") as program:
        program.wait_for_scene()
        click_moon(display)
        wait_until(lambda: sky_shows(display), timeout=10, what="the run")
        wait_until(lambda: idle_scene_shows(display), timeout=15, what="the end of the run")
        assert program.running()
        display.click(SCENE_ORIGIN[0] + 779, SCENE_ORIGIN[1] + 570)
        assert program.exit_code(2) == 0
        assert program.output() == ""


def test_a_double_click_on_the_moon_starts_one_run(scene, display):
    def double_click(x, y):
        display.click(x, y, hold=0.02)
        time.sleep(0.05)
        display.click(x, y, hold=0.02)  # lands where the moon was: on the scene itself
    counter = FrameCounter(display)
    click_moon(display, counter, gesture=double_click)
    wait_until(lambda: idle_scene_shows(display), timeout=15, what="the end of the run")
    assert_one_run(counter)  # a second run would have repainted the whole window again
    time.sleep(1.0)
    assert idle_scene_shows(display), "no second run follows"


def rainbow_pixels(shot, box):
    """Saturated, bright pixels (the comet's colours) in a scene box."""
    left, top, right, bottom = box
    return shot.count(is_saturated, (SCENE_ORIGIN[0] + left, SCENE_ORIGIN[1] + top,
                                     SCENE_ORIGIN[0] + right, SCENE_ORIGIN[1] + bottom))


def test_the_comet_leaves_no_trail_where_it_has_been(scene, display):
    click_moon(display)
    wait_until(lambda: sky_shows(display), timeout=10, what="the run")
    been = (150, 100, 250, 200)
    steer(display, [(200, 150)])
    wait_until(lambda: rainbow_pixels(display.screenshot(), been) > 2000, timeout=3,
               what="the comet to gather where the pointer is")
    steer(display, [(600, 350)])
    wait_until(lambda: rainbow_pixels(display.screenshot(), been) == 0, timeout=3,
               what="the sky back where the comet was")
