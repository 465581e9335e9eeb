"""End-to-end harness: a virtual X display, the real program on it, and the
eyes and hands of a person (screenshots, the pointer's image, real pointer
moves and clicks). Everything it starts, it stops, also when a test fails."""

import os
import shutil
import signal
import subprocess
import tempfile
import time

from Xlib import X, Xatom, display as xdisplay
from Xlib.error import XError
from Xlib.ext import xtest

SCREEN = (1280, 1024)
SCENE = (800, 600)
# Where the scene's drawing area lands when centred on SCREEN.
SCENE_ORIGIN = ((SCREEN[0] - SCENE[0]) // 2, (SCREEN[1] - SCENE[1]) // 2)


def binary():
    path = os.environ.get("KELMOTH_BINARY")
    if not path:
        here = os.path.dirname(os.path.abspath(__file__))
        path = os.path.join(here, "..", "..", "build", "kelmoth")
    return os.path.abspath(path)


def wait_until(condition, timeout=10.0, step=0.02, what="condition"):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        value = condition()
        if value:
            return value
        time.sleep(step)
    raise TimeoutError(f"timed out after {timeout} s waiting for {what}")


# How each window manager is started: xfwm4 reads its settings over a
# session bus of its own.
MANAGER_COMMANDS = {
    "xfwm4": ["dbus-run-session", "--", "xfwm4", "--compositor=off"],
    "mutter": ["dbus-run-session", "--", "mutter", "--x11", "--replace"],
}


class VirtualDisplay:
    """An Xvfb server, optionally with a light window manager and a tint2
    panel on it; `size` and `depth` of its screen, and X resources
    (e.g. "Xft.dpi:\t192\n") set before any program starts."""

    def __init__(self, window_manager=None, size=SCREEN, depth=24, resources=None, panel=False,
                 resizable=False):
        self.window_manager = window_manager
        # A screen that xrandr can resize: Xephyr, shown inside an Xvfb.
        self.resizable = resizable
        self.host = None
        self.size = size
        self.depth = depth
        self.resources = resources
        self.panel = panel
        self.server = None
        self.manager = None
        self.panel_process = None
        self.x = None
        self.name = None

    def __enter__(self):
        if self.resizable:
            self.host, host_name = start_server(["Xvfb", "-screen", "0", "1600x1200x24"])
            self.server, self.name = start_server(
                ["Xephyr", "-screen", f"{self.size[0]}x{self.size[1]}", "-resizeable"],
                env={**os.environ, "DISPLAY": host_name})
        else:
            self.server, self.name = start_server(
                ["Xvfb", "-screen", "0", f"{self.size[0]}x{self.size[1]}x{self.depth}"])
        self.x = xdisplay.Display(self.name)
        self.x.xfixes_query_version()  # XFixes answers only once asked its version
        if self.resources:
            self.root.change_property(self.x.intern_atom("RESOURCE_MANAGER"), Xatom.STRING, 8,
                                      self.resources.encode())
            self.x.sync()
        if self.window_manager:
            self.start_manager()
        if self.panel:
            self.panel_process = subprocess.Popen(
                ["tint2"], env=self.environment(), start_new_session=True,
                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            wait_until(self._panel_shows, what="the tint2 panel")
        return self

    def start_manager(self):
        command = MANAGER_COMMANDS.get(self.window_manager, [self.window_manager])
        self.manager = subprocess.Popen(
            command, env=self.environment(NO_AT_BRIDGE="1"), start_new_session=True,
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        wait_until(self._manager_running, timeout=20, what=f"{self.window_manager} to manage the screen")

    def __exit__(self, *exc):
        for process in (self.panel_process, self.manager, self.server, self.host):
            stop(process, group=process in (self.panel_process, self.manager))
        if self.x:
            try:
                self.x.close()
            except Exception:
                pass

    def _manager_running(self):
        # A window manager owns the screen's WM_S0 selection, or names
        # itself through _NET_SUPPORTING_WM_CHECK.
        if self.manager.poll() is not None:
            raise RuntimeError(f"{self.window_manager} ended with {self.manager.returncode}")
        if self.x.get_selection_owner(self.x.intern_atom("WM_S0")) != X.NONE:
            return True
        check = self.root.get_full_property(self.x.intern_atom("_NET_SUPPORTING_WM_CHECK"), Xatom.WINDOW)
        return bool(check and check.value)

    def resize(self, width, height):
        """Changes the screen's size with xrandr, as a user would."""
        result = subprocess.run(["xrandr", "-s", f"{width}x{height}"], env=self.environment(),
                                capture_output=True, text=True, timeout=20)
        assert result.returncode == 0, result.stderr
        self.size = (width, height)

    def _panel_shows(self):
        return any(h <= 60 and w == self.size[0] for _, _, w, h in self.mapped_windows())

    def environment(self, **extra):
        env = {k: v for k, v in os.environ.items() if not k.startswith("SDL_")}
        env["DISPLAY"] = self.name
        env.update(extra)
        return env

    @property
    def root(self):
        return self.x.screen().root

    def mapped_windows(self):
        """Geometry (x, y, width, height) of every top-level window on screen."""
        found = []
        for child in self.root.query_tree().children:
            try:
                attributes = child.get_attributes()
                if attributes.map_state != X.IsViewable:
                    continue
                g = child.get_geometry()
            except XError:  # gone since the tree was read
                continue
            found.append((g.x, g.y, g.width, g.height))
        return found

    # -- eyes ---------------------------------------------------------------
    def screenshot(self):
        """The whole screen as a Screenshot."""
        return self.screenshot_of(0, 0, self.size[0], self.size[1])

    def screenshot_of(self, left, top, width, height):
        """A part of the screen as a Screenshot, whatever the depth."""
        raw = self.root.get_image(left, top, width, height, X.ZPixmap, 0xFFFFFFFF)
        return Screenshot(raw.data, width, height, self._decoder())

    def _decoder(self):
        if self.depth == 30:
            def ten_bits(data, offset):
                v = int.from_bytes(data[offset:offset + 4], "little")
                return (v >> 22) & 0xFF, (v >> 12) & 0xFF, (v >> 2) & 0xFF
            return ten_bits, 4
        if self.depth == 8:  # the palette as it is now: programs fill it as they start
            colours = [(c.red >> 8, c.green >> 8, c.blue >> 8)
                       for c in self.x.screen().default_colormap.query_colors(list(range(256)))]
            return (lambda data, offset: colours[data[offset]]), 1
        return None

    # -- where the scene shows, at the scale the program is expected to use
    scale = 1

    def scene_box(self):
        """The scene window's (left, top, width, height) on the screen."""
        width, height = round(SCENE[0] * self.scale), round(SCENE[1] * self.scale)
        return (self.size[0] - width) // 2, (self.size[1] - height) // 2, width, height

    def on_screen(self, x, y):
        """A point in the design's pixels as a point on the screen."""
        left, top, _, _ = self.scene_box()
        return left + int(x * self.scale), top + int(y * self.scale)

    def quit_button_shows(self):
        """Whether the scene's red quit button is on screen; reads only its pixels."""
        left, top = self.on_screen(763, 563)
        side = int(32 * self.scale)
        shot = self.screenshot_of(left, top, side, side)
        return shot.count(is_red, (0, 0, side, side)) > side * side * 0.3

    def pointer_image(self):
        """The pointer the X server shows now: (width, height, hot x, hot y, ARGB pixels)."""
        reply = self.x.xfixes_get_cursor_image(self.root)
        return (reply.width, reply.height, reply.xhot, reply.yhot, list(reply.cursor_image))

    # -- hands --------------------------------------------------------------
    def move_pointer(self, x, y):
        xtest.fake_input(self.x, X.MotionNotify, x=int(x), y=int(y))
        self.x.sync()

    def press(self, button=1):
        xtest.fake_input(self.x, X.ButtonPress, button)
        self.x.sync()

    def release(self, button=1):
        xtest.fake_input(self.x, X.ButtonRelease, button)
        self.x.sync()

    def click(self, x, y, button=1, hold=0.03):
        self.move_pointer(x, y)
        time.sleep(0.02)
        self.press(button)
        time.sleep(hold)
        self.release(button)


class Screenshot:
    def __init__(self, data, width, height, decoder=None):
        self.data = data
        self.width = width
        self.height = height
        # (how to read one pixel, bytes a pixel) at depths other than 24
        if decoder:
            read, size = decoder
            self.pixel = lambda x, y: read(self.data, (y * self.width + x) * size)

    def pixel(self, x, y):
        """(red, green, blue) at (x, y) of the screen."""
        offset = (y * self.width + x) * 4
        blue, green, red = self.data[offset], self.data[offset + 1], self.data[offset + 2]
        return red, green, blue

    def scene_pixel(self, x, y):
        return self.pixel(SCENE_ORIGIN[0] + x, SCENE_ORIGIN[1] + y)

    def count(self, predicate, box):
        """How many pixels of the screen box (left, top, right, bottom) satisfy predicate."""
        left, top, right, bottom = box
        return sum(1 for y in range(top, bottom) for x in range(left, right)
                   if predicate(self.pixel(x, y)))

    def save_png(self, path):
        """Writes the screenshot as a PNG (through ImageMagick)."""
        rgb = bytearray()
        for offset in range(0, self.width * self.height * 4, 4):
            rgb += bytes((self.data[offset + 2], self.data[offset + 1], self.data[offset]))
        with tempfile.NamedTemporaryFile(suffix=".ppm", delete=False) as ppm:
            ppm.write(b"P6 %d %d 255\n" % (self.width, self.height))
            ppm.write(rgb)
        try:
            subprocess.run(["convert", ppm.name, path], check=True)
        finally:
            os.unlink(ppm.name)


class Program:
    """The real binary, running on a VirtualDisplay."""

    def __init__(self, display, **environment):
        self.display = display
        self.environment = display.environment(**environment)
        self.process = None

    def __enter__(self):
        self.process = subprocess.Popen(
            [binary()], env=self.environment, stdin=subprocess.DEVNULL,
            stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        return self

    def __exit__(self, *exc):
        stop(self.process)

    def wait_for_scene(self, timeout=10.0):
        """Waits until the idle scene shows: its red quit button is on screen."""
        def quit_button_shows():
            if self.process.poll() is not None:
                raise RuntimeError(f"the program ended early: {self.output()}")
            return self.display.quit_button_shows()
        wait_until(quit_button_shows, timeout, what="the scene")

    def running(self):
        return self.process.poll() is None

    def output(self):
        if self.process.poll() is None:
            return ""
        out, err = self.process.communicate()
        return (out + err).decode(errors="replace")


def is_red(rgb):
    r, g, b = rgb
    return r > 120 and g < 90 and b < 90


def quit_button_pixels(shot):
    """How many red pixels of the quit button show in the scene."""
    left, top = SCENE_ORIGIN[0] + 763, SCENE_ORIGIN[1] + 563
    return shot.count(is_red, (left, top, left + 32, top + 32))


def is_moonlight(rgb):
    """Yellow or white: the moon's lit checkerboard."""
    r, g, _ = rgb
    return r > 200 and g > 200


# The moon never comes lower than this (its orbit's ends are at top 300).
MOON_LOWEST_ROW = 300 + 32


# The moon's lit oval starts 7 px right of and 2 px below its top-left corner.
MOON_LIT_OFFSET = (7, 2)


def find_moon(shot):
    """The moon's top-left corner in scene pixels, from its yellow light, or
    None unless it shows whole."""
    xs, ys = [], []
    for y in range(0, MOON_LOWEST_ROW, 2):
        for x in range(0, SCENE[0]):
            if is_moonlight(shot.scene_pixel(x, y)):
                xs.append(x)
                ys.append(y)
    if len(xs) < 20 or min(xs) == 0 or max(xs) == SCENE[0] - 1:
        return None  # not there, or cut by the scene's edge
    top = min(ys)
    if top > 0 and any(is_moonlight(shot.scene_pixel(x, top - 1)) for x in set(xs)):
        top -= 1  # rows were sampled two apart
    return min(xs) - MOON_LIT_OFFSET[0], top - MOON_LIT_OFFSET[1]


def is_prompt_green(rgb):
    r, g, b = rgb
    return g > 150 and r < g - 20 and b < g - 20


def prompt_pixels(shot):
    """Pale-green pixels of the prompt around its place in the scene."""
    left, top = SCENE_ORIGIN[0] + 347, SCENE_ORIGIN[1] + 261
    return shot.count(is_prompt_green, (left - 20, top - 10, left + 140, top + 30))


def start_server(command, env=None):
    """Starts an X server on a free display; returns it and the display's name."""
    read_end, write_end = os.pipe()
    server = subprocess.Popen(command + ["-displayfd", str(write_end), "-nolisten", "tcp", "-noreset"],
                              pass_fds=(write_end,), env=env,
                              stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    os.close(write_end)
    with os.fdopen(read_end) as numbers:
        number = numbers.readline().strip()
    if not number:
        server.kill()
        _, err = server.communicate()
        raise RuntimeError(f"{command[0]} did not start: {err.decode(errors='replace')[-500:]}")
    server.stderr.close()  # nothing more is read from it
    return server, f":{number}"


def stop(process, grace=3.0, group=False):
    """Ends a process we started; with `group`, everything in the session
    it leads (a window manager's own helpers, a session bus)."""
    if process is None:
        return
    def send(sig):
        try:
            os.killpg(process.pid, sig) if group else process.send_signal(sig)
        except ProcessLookupError:
            pass
    if process.poll() is not None:
        if group:
            send(signal.SIGKILL)  # helpers that outlived their leader
        return
    send(signal.SIGTERM)
    try:
        process.wait(grace)
    except subprocess.TimeoutExpired:
        send(signal.SIGKILL)
        process.wait()
    if group:
        send(signal.SIGKILL)


def have(tool):
    return shutil.which(tool) is not None
