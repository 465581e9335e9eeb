"""What the program does when the world around it fails or asks it to go."""

import pytest
from Xlib import X
from Xlib.protocol import event

from harness import SCENE, SCREEN, Program, VirtualDisplay


def close_request(display, size):
    """Asks the window of that size to close, as a window manager's close does."""
    window = next(w for w in display.root.query_tree().children
                  if (w.get_geometry().width, w.get_geometry().height) == size)
    protocols = display.x.intern_atom("WM_PROTOCOLS")
    delete = display.x.intern_atom("WM_DELETE_WINDOW")
    message = event.ClientMessage(window=window, client_type=protocols,
                                  data=(32, [delete, X.CurrentTime, 0, 0, 0]))
    window.send_event(message, event_mask=X.NoEventMask)
    display.x.flush()


@pytest.mark.parametrize("which", [SCENE, SCREEN], ids=["scene", "backdrop"])
def test_a_close_request_to_either_window_ends_the_program_and_leaves_nothing_behind(display, which):
    with Program(display, SDL_AUDIODRIVER="dummy") as program:
        program.wait_for_scene()
        close_request(display, which)
        assert program.exit_code(5) == 0
        assert program.output() == ""
    assert display.mapped_windows() == []


def test_losing_the_display_ends_the_program_with_one_clear_line():
    with VirtualDisplay() as display, Program(display, SDL_AUDIODRIVER="dummy") as program:
        program.wait_for_scene()
        display.server.kill()
        display.server.wait()
        code = program.exit_code(5)
        assert code > 0, "an exit, not a crash by a signal"
        lines = program.output().strip().splitlines()
        assert lines == ["kelmoth: lost the connection to the display"], lines
