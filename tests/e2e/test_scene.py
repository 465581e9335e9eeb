"""The idle scene as a person sees it: black, the moon on its orbit, the
prompt, the quit button, and the right pointer over each."""

import math
import time

from harness import SCENE_ORIGIN, is_prompt_green, prompt_pixels, quit_button_pixels, wait_until
from moon import ORBIT_TICK, ORBIT_TICKS, look, point_at_moon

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
    navy = shot.count(lambda p: (p[2] > 60) & (p[0] < 30) & (p[1] < 30),
                      (SCENE_ORIGIN[0], SCENE_ORIGIN[1], SCENE_ORIGIN[0] + 800, SCENE_ORIGIN[1] + 600))
    assert navy == 0


def orbit_top_for(left):
    """Where the orbit puts the moon's top for a given left edge (upper half)."""
    c = (left + 16 - 400) / 420
    return 300 - 270 * math.sqrt(max(0.0, 1 - c * c))


def test_the_moon_travels_its_half_ellipse_left_to_right(scene, display):
    def sighting():
        return wait_until(lambda: look(display).moon, timeout=15, what="the moon")
    first = sighting()
    time.sleep(1.0)
    second = sighting()
    for seen in (first, second):
        assert abs(seen.top - orbit_top_for(seen.left)) <= 2.5, (seen, orbit_top_for(seen.left))
    # 20 ticks a second, each pi/600 further along, timed between the two
    # screenshots: a tick seen may be up to one old, and on a busy machine
    # the last may be drawn a few late.
    ticks = (second.tick - first.tick) % ORBIT_TICKS
    expected = (second.when - first.when) / ORBIT_TICK
    assert expected - 4 <= ticks <= expected + 2, (str(first), str(second), f"{expected:.1f} ticks expected")


def test_the_pointer_is_the_hand_over_the_quit_button_and_the_moon_and_the_arrow_elsewhere(scene, display):
    left, top = SCENE_ORIGIN
    display.move_pointer(left + 779, top + 579)
    wait_until(lambda: pointer_kind(display) == HAND, timeout=10, what="the hand over the quit button")
    display.move_pointer(left + 400, top + 120)
    wait_until(lambda: pointer_kind(display) != HAND, timeout=10, what="the arrow over the scene")
    assert pointer_kind(display)[2:] != (16, 16), "not the moon pointer before any run"
    point_at_moon(display, lambda: pointer_kind(display) == HAND,
                  other_side=lambda: f"the pointer is {pointer_kind(display)}")
