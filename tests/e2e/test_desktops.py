"""At home on a desktop: under no window manager, and under openbox, fluxbox,
xfwm4 and i3, each with a panel on screen at the bottom or the top (a panel
waits for a manager before it shows), the backdrop covers the whole screen
(the panel too), the scene stays centred and in front, the task bar
lists the toy once, and Escape quits; the scene comes back however often
another client hides it. And
the screen saver comes on while the toy idles, with nothing asked of the
desktop's screen saver on the session bus."""

import os
import subprocess

import pytest
from Xlib import X, XK, Xatom, Xutil
from Xlib.protocol import event
from Xlib.ext import screensaver, xtest

from harness import SCENE, Program, VirtualDisplay, wait_until
from test_startup import is_black

# The desktops: no window manager; openbox, fluxbox and xfwm4 with tint2 as
# it comes (at the bottom, kept above every window); xfwm4 with tint2 at the
# top and with Xfce's own panel in Debian's default layout (at the top); i3
# with its bar at the top. KELMOTH_WINDOW_MANAGERS (names, comma-separated)
# tries others with tint2 instead: tools/try_window_manager.sh runs mutter
# this way.
DESKTOPS = ([(None, None), ("openbox", "tint2"), ("fluxbox", "tint2"), ("xfwm4", "tint2"),
             ("xfwm4", "tint2 top"), ("xfwm4", "xfce4-panel"), ("i3", None)]
            if "KELMOTH_WINDOW_MANAGERS" not in os.environ else
            [(name or None, "tint2" if name else None)
             for name in os.environ["KELMOTH_WINDOW_MANAGERS"].split(",")])


# Where a panel stays above every window, full-screen ones too, as the user
# asked of it (tint2's "top" layer) and as the window manager grants it: the
# panel shows over the toy, as over any full-screen program, the scene still
# centred and the rest black.
PANELS_OVER_ALL = {("fluxbox", "tint2"), ("xfwm4", "tint2"), ("xfwm4", "tint2 top")}


@pytest.fixture(params=DESKTOPS, ids=[" ".join(filter(None, d)) or "no-wm" for d in DESKTOPS])
def desktop(request):
    manager, panel = request.param
    with VirtualDisplay(window_manager=manager, panel=panel) as d:
        yield d


def outside_the_scene(display):
    """Points all over the screen but the scene, the panel's strip included."""
    left, top, width, height = display.scene_box()
    screen_w, screen_h = display.size
    points = [(x, y) for x in range(2, screen_w, 97) for y in range(2, screen_h, 89)]
    points += [(x, screen_h - 1 - dy) for x in range(0, screen_w, 31) for dy in (0, 8, 20, 30)]
    return [(x, y) for x, y in points
            if not (left <= x < left + width and top <= y < top + height)]


def lit_outside_the_scene(display):
    shot = display.screenshot()
    panels = display.panel_boxes() if (display.window_manager, display.panel) in PANELS_OVER_ALL else []
    return [(x, y, shot.pixel(x, y)) for x, y in outside_the_scene(display)
            if not is_black(shot.pixel(x, y))
            and not any(left <= x < left + w and top <= y < top + h for left, top, w, h in panels)]


def what_shows(display):
    """The toy's windows with their states, and the screen, for a failure."""
    windows = [(w.get_wm_name(), display.box_of(w), sorted(states(display, w))) for w, _ in display.toy_windows()]
    return f"the toy's windows: {windows}; on screen: {display.describe()}"


def states(display, window):
    prop = window.get_full_property(display.x.intern_atom("_NET_WM_STATE"), Xatom.ATOM)
    return {display.x.get_atom_name(a) for a in (prop.value if prop else [])}


def task_bar_entries(display, windows):
    """The program's windows a task bar lists: not skipping it, with an icon."""
    listed = []
    client_list = display.root.get_full_property(display.x.intern_atom("_NET_CLIENT_LIST"), Xatom.WINDOW)
    if client_list is not None and len(client_list.value):  # a manager says which windows it manages (i3 does not)
        ids = set(client_list.value)
        windows = [w for w in windows if w.id in ids]
    scenes = display.toy_scenes()  # inside the backdrop: no client of any task bar
    for window in windows:
        if window in scenes or "_NET_WM_STATE_SKIP_TASKBAR" in states(display, window):
            continue
        icon = window.get_full_property(display.x.intern_atom("_NET_WM_ICON"), Xatom.CARDINAL)
        listed.append((window.get_wm_name(), bool(icon and len(icon.value) > 2)))
    return listed


def press_key(display, keysym):
    code = display.x.keysym_to_keycode(keysym)
    xtest.fake_input(display.x, X.KeyPress, code)
    xtest.fake_input(display.x, X.KeyRelease, code)
    display.x.sync()


def test_full_screen_in_front_one_task_bar_entry_and_escape_quits(desktop):
    with Program(desktop, SDL_AUDIODRIVER="dummy") as program:
        program.wait_for_scene(timeout=20)

        # Black everywhere but the scene (and a panel kept over everything).
        try:
            wait_until(lambda: not lit_outside_the_scene(desktop), timeout=10, step=0.2,
                       what="the backdrop to cover the panel")
        except TimeoutError as error:
            pytest.fail(f"{error}; lit: {lit_outside_the_scene(desktop)[:5]}; {what_shows(desktop)}")

        # One entry for the task bar: the backdrop, named and with its icon.
        windows = [w for w, _ in desktop.toy_windows()]
        assert task_bar_entries(desktop, windows) == [("Form2", True)]

        # A click on the backdrop leaves the scene centred and in front.
        desktop.click(30, 30)
        desktop.click(desktop.size[0] - 30, desktop.size[1] // 2)
        left, top, width, height = desktop.scene_box()
        program.wait_for_scene(timeout=5)
        assert (left, top, width, height) in desktop.mapped_windows()
        assert not lit_outside_the_scene(desktop), what_shows(desktop)

        # Escape quits, as the quit button does.
        desktop.move_pointer(left + 400, top + 300)
        press_key(desktop, XK.string_to_keysym("Escape"))
        assert program.process.wait(5) == 0, program.output()
        assert program.output() == ""


def test_the_scene_comes_back_after_every_unmap_by_another_client(desktop):
    """Forty unmaps of the scene, one at a time (under no manager, bursts of
    twenty in a moment): each time the scene is back in front and the
    keyboard the program's, and at the end its quit button ends the program."""
    with Program(desktop, SDL_AUDIODRIVER="dummy") as program:
        program.wait_for_scene(timeout=20)
        windows = [w for w, _ in desktop.toy_windows()]
        scene = next(w for w in windows if (w.get_geometry().width, w.get_geometry().height) == SCENE)
        burst = 1 if desktop.window_manager else 20
        for round_ in range(40 if desktop.window_manager else 5):
            for _ in range(burst):
                scene.unmap()
            desktop.x.sync()
            try:
                program.wait_for_scene(timeout=10)
                wait_until(lambda: desktop.x.get_input_focus().focus in windows, timeout=10,
                           what="the program's windows to have the keyboard")
            except TimeoutError as error:
                pytest.fail(f"after unmap {round_ + 1} x {burst}: {error}")
        left, top, _, _ = desktop.scene_box()
        desktop.click(left + 779, top + 579)
        try:
            assert program.exit_code(5) == 0, program.output()
        except TimeoutError as error:
            pytest.fail(f"{error}; on screen: {desktop.describe()}")
        assert program.output() == ""


def activate(display, window):
    """Asks the window manager to bring `window` forward, as a task bar does."""
    message = event.ClientMessage(window=window, client_type=display.x.intern_atom("_NET_ACTIVE_WINDOW"),
                                  data=(32, [2, X.CurrentTime, 0, 0, 0]))
    display.root.send_event(message, event_mask=X.SubstructureRedirectMask | X.SubstructureNotifyMask)
    display.x.sync()


def test_another_programs_window_comes_in_front_with_the_keyboard_and_the_toy_comes_back(desktop):
    """A window another program opens over the toy shows, and what is typed
    goes to it; brought forward again, as from a task bar, the toy shows its
    scene and takes the keyboard back."""
    if desktop.window_manager in (None, "fluxbox", "i3"):
        pytest.skip("nothing gives the keyboard without a window manager; fluxbox and i3 keep any "
                    "full-screen window in front of new ones")
    with Program(desktop, SDL_AUDIODRIVER="dummy") as program:
        program.wait_for_scene(timeout=20)
        toy = [w for w, _ in desktop.toy_windows()]
        backdrop = next(w for w in toy if w not in desktop.toy_scenes())
        other = desktop.root.create_window(300, 300, 200, 150, 0, desktop.x.screen().root_depth,
                                           background_pixel=desktop.x.screen().white_pixel,
                                           event_mask=X.FocusChangeMask)
        other.set_wm_name("another program")
        other.set_wm_hints(flags=Xutil.InputHint, input=1)
        other.map()
        desktop.x.sync()

        def other_in_front_with_the_keyboard():
            left, top, width, height = desktop.box_of(other)
            shown = desktop.screenshot_of(left + width // 2, top + height // 2, 1, 1).pixel(0, 0)
            return desktop.x.get_input_focus().focus == other and tuple(shown) == (255, 255, 255)

        wait_until(other_in_front_with_the_keyboard, timeout=10, what="the other window in front, with the keyboard",
                   other_side=lambda: what_shows(desktop))
        activate(desktop, backdrop)
        program.wait_for_scene(timeout=10)
        wait_until(lambda: desktop.x.get_input_focus().focus in toy, timeout=10,
                   what="the toy to have the keyboard again", other_side=lambda: what_shows(desktop))
        assert program.running()


class SessionBus:
    """A session bus of the test's own, with a monitor that records every
    call made on it to the screen saver."""

    def __init__(self):
        # Its stderr only ever says it may not raise its file limit.
        self.daemon = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                                       stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        self.address = self.daemon.stdout.readline().strip()
        assert self.address, f"dbus-daemon gave no address (exit {self.daemon.poll()})"
        self.monitor = subprocess.Popen(["dbus-monitor", "--address", self.address,
                                         "interface='org.freedesktop.ScreenSaver'"],
                                        stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        # The monitor's first words on the bus: it is listening from then on.
        first = self.monitor.stdout.readline()
        assert "NameAcquired" in first or "signal" in first, f"dbus-monitor said: {first!r}"

    def screen_saver_calls(self):
        """Everything the monitor recorded, once it has stopped."""
        self.monitor.terminate()
        recorded, _ = self.monitor.communicate(timeout=10)
        return [line for line in recorded.splitlines() if "member=" in line and "NameAcquired" not in line
                and "NameLost" not in line]

    def close(self):
        for process in (self.monitor, self.daemon):
            if process.poll() is None:
                process.terminate()
                process.wait(10)


def screen_saver_on(display):
    return display.root.screensaver_query_info().state == screensaver.StateOn


def test_the_screen_saver_comes_on_while_the_toy_idles(display):
    bus = SessionBus()
    try:
        display.x.set_screen_saver(2, 0, X.DefaultBlanking, X.DefaultExposures)
        display.x.sync()
        with Program(display, SDL_AUDIODRIVER="dummy", DBUS_SESSION_BUS_ADDRESS=bus.address) as program:
            program.wait_for_scene(timeout=20)
            wait_until(lambda: screen_saver_on(display), timeout=20, step=0.1,
                       what="the screen saver, set to come on after 2 s without input",
                       other_side=program.state)
            assert program.running(), program.state()
        assert bus.screen_saver_calls() == [], "nothing asks the screen saver to wait"
    finally:
        bus.close()
