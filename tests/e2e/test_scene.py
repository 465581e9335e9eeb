"""The idle scene as a person sees it: black, the moon on its orbit, the
prompt, the quit button, and the right pointer over each."""

import math
import time

from harness import (SCENE_ORIGIN, find_moon, is_prompt_green, prompt_pixels,
                     quit_button_pixels, wait_until)

HAND = (32, 32, 5, 0)  # size and hot spot: the fingertip


def pointer_kind(display):
    width, height, hot_x, hot_y, _ = display.pointer_image()
    return (width, height, hot_x, hot_y)


def test_the_idle_scene_shows_the_prompt_the_quit_button_and_nothing_else(scene, display):
    shot = display.screenshot()
    assert prompt_pixels(shot) > 150
    # The caption starts at the label's top-left corner, (347, 261), on one line.
    greens = [(x, y) for y in range(250, 300) for x in range(330, 500)
              if is_prompt_green(shot.scene_pixel(x, y))]
    xs = [x for x, _ in greens]
    ys = [y for _, y in greens]
    assert 347 <= min(xs) <= 350 and 261 <= min(ys) <= 266, (min(xs), min(ys))
    assert max(xs) - min(xs) > 100 and max(ys) - min(ys) < 19
    assert quit_button_pixels(shot) > 300
    # The background picture is not shown while idle: no navy sky anywhere.
    navy = shot.count(lambda p: p[2] > 60 and p[0] < 30 and p[1] < 30,
                      (SCENE_ORIGIN[0], SCENE_ORIGIN[1], SCENE_ORIGIN[0] + 800, SCENE_ORIGIN[1] + 600))
    assert navy == 0


def orbit_top_for(left):
    """Where the orbit puts the moon's top for a given left edge (upper half)."""
    c = (left + 16 - 400) / 420
    return 300 - 270 * math.sqrt(max(0.0, 1 - c * c))


def test_the_moon_travels_its_half_ellipse_left_to_right(scene, display):
    first = wait_until(lambda: find_moon(display.screenshot()), timeout=15, what="the moon")
    time.sleep(1.0)
    second = wait_until(lambda: find_moon(display.screenshot()), timeout=5, what="the moon")
    for left, top in (first, second):
        assert abs(top - orbit_top_for(left)) <= 2.5, (left, top, orbit_top_for(left))
    # 1 s is 20 orbit ticks of pi/600 each.
    angle = [math.acos(max(-1, min(1, (left + 16 - 400) / 420))) for left, _ in (first, second)]
    travelled = angle[0] - angle[1]
    assert 0.07 < travelled < 0.14, (first, second, travelled)


def test_the_pointer_is_the_hand_over_the_quit_button_and_the_moon_and_the_arrow_elsewhere(scene, display):
    left, top = SCENE_ORIGIN
    display.move_pointer(left + 779, top + 579)
    wait_until(lambda: pointer_kind(display) == HAND, timeout=10, what="the hand over the quit button")
    display.move_pointer(left + 400, top + 120)
    wait_until(lambda: pointer_kind(display) != HAND, timeout=10, what="the arrow over the scene")
    assert pointer_kind(display)[2:] != (16, 16), "not the moon pointer before any run"
    moon = wait_until(lambda: find_moon(display.screenshot()), timeout=15, what="the moon")
    display.move_pointer(left + moon[0] + 16, top + moon[1] + 16)
    wait_until(lambda: pointer_kind(display) == HAND, timeout=10, what="the hand over the moon")
