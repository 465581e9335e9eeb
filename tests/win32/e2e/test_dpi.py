"""The Windows program at the display scale a user sets in Windows (Wine's
LogPixels): the scene at 1, 1.5 and 2 times its size on a large screen,
centred, its quit button where it shows. The program asks Windows for the
monitor's own scale; its manifest makes it per-monitor DPI aware (checked
in the resource check and the unit tests: Wine itself never stretches a
program that is not)."""

import contextlib

import pytest

from harness import VirtualDisplay, wait_until

SCREEN = (2560, 1600)


@pytest.fixture(scope="module")
def large_desktop(prefix):
    with VirtualDisplay(window_manager="openbox", size=SCREEN) as display, prefix.on(display) as session:
        yield session


@contextlib.contextmanager
def dots_per_inch(session, dpi):
    """Wine's display scale, as the display settings set it, for programs
    started meanwhile."""
    key = r"HKCU\Control Panel\Desktop"
    def set_to(value):
        session.prefix.run("wine", "reg", "add", key, "/v", "LogPixels", "/t", "REG_DWORD", "/d", str(value), "/f",
                           env=session.environment())
    set_to(dpi)
    try:
        yield
    finally:
        set_to(96)


@pytest.mark.parametrize("dpi, scale", [(96, 1), (144, 1.5), (192, 2)])
def test_the_scene_shows_at_the_monitors_scale_centred_and_quits(large_desktop, dpi, scale):
    display = large_desktop.display
    display.scale = scale
    try:
        with dots_per_inch(large_desktop, dpi), large_desktop.program() as program:
            program.wait_for_scene()
            boxes = [display.box_of(w) for w in program.windows()]
            assert display.scene_box() in boxes, f"the scene at {display.scene_box()}; windows: {boxes}"
            assert (0, 0, *SCREEN) in boxes, f"the backdrop over the screen; windows: {boxes}"
            wait_until(display.quit_button_shows, timeout=20, what=f"the quit button at scale {scale}",
                       other_side=program.state)
            display.click(*display.on_screen(779, 579))
            assert program.exit_code(30) == 0, program.state()
    finally:
        display.scale = 1
