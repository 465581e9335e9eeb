"""A second start of the Windows program under Wine: it asks the first to
come to the front and ends with 0, showing nothing, once the first has
answered; if the first does not answer (here: stopped), the second says so
and ends with 1.

The first then takes the foreground as Windows documents it (the second
start allows it with AllowSetForegroundWindow, the first calls
SetForegroundWindow). Wine 8 changes its own foreground window but asks the
X window manager for nothing: the window the user brought over the toy keeps
the X focus and the top of the stack, which is why these tests stop at the
answer."""

import os
import signal
import subprocess

from Xlib import X, XK

from harness import Output, wait_until
from test_desktops import press_key
from wine import exe


def second_start(desktop):
    """Runs a second program to its end: (exit code, what it printed)."""
    printed = Output()
    try:
        ended = subprocess.run(["wine", exe()], env=desktop.environment(), stdin=subprocess.DEVNULL,
                               stdout=printed.file, stderr=subprocess.STDOUT, timeout=120)
        return ended.returncode, printed.text()
    finally:
        printed.close()


def test_a_second_start_asks_the_first_to_come_forward_and_ends_at_once(desktop, program):
    display = desktop.display
    windows = sorted(w.id for w in program.windows())
    code, printed = second_start(desktop)
    assert (code, printed) == (0, ""), printed
    assert program.running(), program.state()
    assert sorted(w.id for w in program.windows()) == windows, "the first's windows stay, and no others open"
    program.wait_for_scene(timeout=10)
    display.click(*display.on_screen(779, 579))  # the first still answers its quit button
    assert program.exit_code(30) == 0, program.state()


def test_a_first_that_does_not_answer_is_named_and_the_second_ends_with_1(desktop, program):
    display = desktop.display
    os.kill(program.process.pid, signal.SIGSTOP)
    try:
        printed = Output()
        second = subprocess.Popen(["wine", exe()], env=desktop.environment(), stdin=subprocess.DEVNULL,
                                  stdout=printed.file, stderr=subprocess.STDOUT)
        try:
            # It tells the console and, for a user without one, a message box.
            box = wait_until(lambda: display.client_named("Zarvane"), timeout=60, what="the second's message box",
                             other_side=lambda: f"it printed {printed.text()!r}; {display.describe()}")
            box.set_input_focus(X.RevertToParent, X.CurrentTime)
            press_key(display, XK.XK_Return)
            assert second.wait(30) == 1, printed.text()
            # One line, ended as Windows ends lines on a console.
            assert printed.text() == ("kelmoth: cannot start: Zarvane is already running on this desktop, "
                                      "but does not answer\r\n"), printed.text()
        finally:
            if second.poll() is None:
                second.kill()
                second.wait()
            printed.close()
    finally:
        os.kill(program.process.pid, signal.SIGCONT)
