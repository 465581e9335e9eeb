"""The Windows program under Wine, as a person sees it on a desktop with
openbox, at two screen sizes: the black backdrop over the whole screen, the
scene centred in front, the hand and the moon pointers, one comet run of 91
ticks, and the quit button."""

import pytest

from harness import Bells, FrameCounter, wait_until
from moon import click_moon, point_at_moon
from test_desktops import lit_outside_the_scene
from test_run import MOON_POINTER_HOT_SPOT, assert_one_run, idle_scene_shows
from test_scene import HAND, pointer_kind

# The lowest row of the scene over which a run shows the moon pointer.
MOON_POINTER_LOWEST_ROW = 458


def test_the_backdrop_covers_the_screen_in_black_and_the_scene_stays_centred_in_front(desktop, program):
    display = desktop.display
    backdrop = program.backdrop()
    windows = program.windows()
    assert len(windows) == 2, [(w.get_wm_name(), display.box_of(w)) for w in windows]
    scene = next(w for w in windows if w.id != backdrop.id)
    assert display.box_of(backdrop) == (0, 0, *display.size)
    assert display.box_of(scene) == display.scene_box()
    assert not lit_outside_the_scene(display)

    # Clicks on the backdrop change nothing, and make no sound.
    bells = Bells(display)
    for x, y in [(30, 30), (display.size[0] - 30, display.size[1] - 30), (display.size[0] // 2, 10)]:
        display.click(x, y)
    program.wait_for_scene(timeout=10)
    assert bells.stop() == 0, "bells rung by clicks on the backdrop"
    order = display.stacking()
    assert order.index(scene.id) > order.index(backdrop.id), "the scene is above the backdrop"
    assert not lit_outside_the_scene(display)
    assert program.running(), program.state()


def test_the_hand_shows_over_the_quit_button_and_over_the_moon(desktop, program):
    display = desktop.display
    display.move_pointer(*display.on_screen(779, 579))
    wait_until(lambda: pointer_kind(display) == HAND, timeout=20, what="the hand over the quit button",
               other_side=lambda: f"the pointer is {pointer_kind(display)}")
    display.move_pointer(*display.on_screen(400, 120))
    wait_until(lambda: pointer_kind(display) != HAND, timeout=20, what="another pointer over the scene")
    point_at_moon(display, lambda: pointer_kind(display) == HAND, timeout=60,
                  other_side=lambda: f"the pointer is {pointer_kind(display)}; {program.state()}")


def test_a_run_shows_the_moon_pointer_down_to_its_line_and_ends_after_ninety_one_ticks(desktop, program):
    display = desktop.display
    counter = FrameCounter(display, program.scene_window(), from_first_frame=True)
    click_moon(display, counter, timeout=60, other_side=program.state)

    def moon_pointer_over(y):
        display.move_pointer(*display.on_screen(300, y))
        return pointer_kind(display)[2:] == MOON_POINTER_HOT_SPOT
    for y, moon in [(200, True), (MOON_POINTER_LOWEST_ROW + 1, False), (MOON_POINTER_LOWEST_ROW, True),
                    (550, False)]:
        wait_until(lambda: moon_pointer_over(y) == moon, timeout=10,
                   what=f"the {'moon pointer' if moon else 'arrow'} at scene row {y}",
                   other_side=lambda: f"the pointer is {pointer_kind(display)}")

    wait_until(lambda: idle_scene_shows(display), timeout=30, what="the end of the run",
               other_side=program.state)
    assert_one_run(counter)


@pytest.mark.parametrize("during_a_run", [False, True], ids=["idle", "during a run"])
def test_a_press_on_the_quit_button_ends_the_program_and_its_windows(desktop, during_a_run):
    display = desktop.display
    with desktop.program() as program:
        program.wait_for_scene()
        program.backdrop()
        if during_a_run:
            click_moon(display, timeout=60, other_side=program.state)
        display.move_pointer(*display.on_screen(779, 570))
        button = 3 if during_a_run else 1  # any button
        display.press(button)
        try:
            assert program.exit_code(30) == 0, program.state()
        finally:
            display.release(button)
        wait_until(lambda: not program.windows(), timeout=20, what="the program's windows to close",
                   other_side=lambda: f"left: {[w.get_wm_name() for w in program.windows()]}")
