"""The Linux and the Windows program show the same scene, pixel for pixel:
a run frame of each, taken on the same screen once the comet has gathered at
the same pointer, is compared everywhere but around the comet (whose colours
depend on the tick the frame shows). During a run the moon and the prompt
are hidden, so the rest is the background, the quit button and whatever each
build clears, restores or scales."""

import os

import numpy
import pytest

from harness import Program, binary, is_saturated, wait_until
from moon import click_moon

# Where the comet is steered to gather, in design pixels, and how far around
# it its discs may reach.
GATHER = (400, 250)
COMET_REACH = 48
QUIT_BUTTON = (752, 552, 800, 600)  # red, so saturated: kept out of the check


def gathered_run_frame(display, other_side):
    """A screenshot of the scene during a run, taken once no disc shows
    outside COMET_REACH of GATHER."""
    click_moon(display, timeout=60, other_side=other_side)
    display.move_pointer(*display.on_screen(*GATHER))
    left, top, width, height = display.scene_box()
    near = (GATHER[0] - COMET_REACH, GATHER[1] - COMET_REACH, GATHER[0] + COMET_REACH, GATHER[1] + COMET_REACH)

    def gathered():
        shot = display.screenshot_of(left, top, width, height)
        everywhere = shot.count(is_saturated, (0, 0, width, height))
        at_the_pointer = shot.count(is_saturated, near)
        on_the_button = shot.count(is_saturated, QUIT_BUTTON)
        return shot if at_the_pointer > 200 and everywhere == at_the_pointer + on_the_button else None
    return wait_until(gathered, timeout=4, what=f"the comet gathered within {COMET_REACH} px of {GATHER}",
                      other_side=other_side)


def outside_the_comet(shot):
    keep = numpy.ones(shot.rgb.shape[:2], bool)
    keep[GATHER[1] - COMET_REACH:GATHER[1] + COMET_REACH, GATHER[0] - COMET_REACH:GATHER[0] + COMET_REACH] = False
    return keep


@pytest.mark.parametrize("desktop", [(1280, 1024)], indirect=True, ids=["1280x1024"])
def test_the_linux_and_the_windows_program_show_the_same_run_frame(desktop):
    display = desktop.display
    if not os.path.exists(binary()):
        pytest.skip(f"no Linux build at {binary()} (KELMOTH_BINARY names it)")

    with Program(display, SDL_AUDIODRIVER="dummy") as linux:
        linux.wait_for_scene(timeout=30)
        on_linux = gathered_run_frame(display, linux.state)
        display.click(*display.on_screen(776, 576))  # the quit button
        assert linux.process.wait(10) == 0, linux.state()
    with desktop.program() as windows:
        windows.wait_for_scene()
        on_windows = gathered_run_frame(display, windows.state)

    compared = outside_the_comet(on_linux)
    differ = numpy.any(on_linux.rgb != on_windows.rgb, axis=2) & compared
    if differ.any():
        ys, xs = numpy.nonzero(differ)
        step = numpy.abs(on_linux.rgb.astype(int) - on_windows.rgb.astype(int))[differ].max()
        where = ", ".join(f"({x}, {y}): {on_linux.pixel(x, y)} on Linux, {on_windows.pixel(x, y)} on Windows"
                          for x, y in list(zip(xs, ys))[:5])
        pytest.fail(f"{differ.sum()} of {compared.sum()} pixels differ, by up to {step} levels; first: {where}")
