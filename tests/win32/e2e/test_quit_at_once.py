"""The Windows program's quit under Wine without a window manager: at once
(Wine would wait 2 s for a window manager to withdraw each window the
program destroyed or hid; it leaves them to the process's end). A module of
its own: one display at a time may use the Wine prefix."""

import time

import pytest

from harness import VirtualDisplay


@pytest.fixture(scope="module")
def bare_screen(prefix):
    """A screen with no window manager."""
    with VirtualDisplay(size=(1280, 1024)) as display, prefix.on(display) as session:
        yield session


def test_without_a_window_manager_the_quit_is_at_once(bare_screen):
    display = bare_screen.display
    with bare_screen.program() as program:
        program.wait_for_scene()
        clicked = time.monotonic()
        display.click(*display.on_screen(779, 579))
        # Well under the 2 s Wine waits for a window manager that is not
        # there, for each window destroyed: none is.
        assert program.exit_code(2.0) == 0, program.state()
        took = time.monotonic() - clicked
    assert not display.mapped_windows(), display.describe()
    print(f"quit in {took:.2f} s from the click")
