"""The Windows program's answers to its command line: on the console it was
started from, or, started without one (from Explorer, the Run box or a
shortcut: no standard handles, no console to attach to), in a message box
that holds the program until it is closed. Wine's `start /wait /unix`
starts it so, and ends with its exit code."""

import subprocess

import pytest
from Xlib import XK

from harness import Output, wait_until
from test_desktops import press_key
from wine import exe


@pytest.mark.parametrize("arguments, code, words", [
    (["--help"], 0, "Usage: kelmoth"),
    (["--version"], 0, "Zarvane 1.00"),
    (["--frobnicate"], 2, "unknown argument '--frobnicate'"),
])
def test_the_answer_goes_to_the_console_or_else_to_a_message_box(desktop, arguments, code, words):
    display = desktop.display
    # From a console: the answer is printed there, and no window opens.
    printed = Output()
    try:
        answered = subprocess.run(["wine", exe(), *arguments], env=desktop.environment(), stdin=subprocess.DEVNULL,
                                  stdout=printed.file, stderr=subprocess.STDOUT, timeout=120)
        assert answered.returncode == code, printed.text()
        assert words in printed.text()
    finally:
        printed.close()

    # Without one: a message box titled Zarvane, as Explorer names the program, and the same exit code once
    # it is closed.
    printed = Output()
    process = subprocess.Popen(["wine", "start", "/wait", "/unix", exe(), *arguments], env=desktop.environment(),
                               stdin=subprocess.DEVNULL, stdout=printed.file, stderr=subprocess.STDOUT)
    try:
        def message_box():
            if process.poll() is not None:
                raise RuntimeError(f"the program ended with {process.returncode} and showed nothing; "
                                   f"it printed {printed.text()!r}")
            return display.client_named("Zarvane")
        box = wait_until(message_box, timeout=60, what="the message box titled Zarvane",
                         other_side=lambda: f"on screen: {display.describe()}")
        box.set_input_focus(0, 0)
        press_key(display, XK.XK_Return)
        assert process.wait(30) == code, printed.text()
        assert printed.text() == ""
    finally:
        if process.poll() is None:
            process.kill()
            process.wait()
        printed.close()
