"""End-to-end harness: a virtual X display, the real program on it, and the
eyes and hands of a person (screenshots, the pointer's image, real pointer
moves and clicks). Everything it starts, it stops, also when a test fails."""

import os
import re
import select
import shutil
import signal
import socket
import struct
import subprocess
import tempfile
import threading
import time

import numpy
from Xlib import X, Xatom, display as xdisplay
from Xlib.error import XError
from Xlib.ext import damage, record, xtest

SCREEN = (1280, 1024)
SCENE = (800, 600)
# The frame timer's interval, in seconds.
FRAME_TICK = 0.010
# Where the scene's drawing area lands when centred on SCREEN.
SCENE_ORIGIN = ((SCREEN[0] - SCENE[0]) // 2, (SCREEN[1] - SCENE[1]) // 2)


def binary():
    path = os.environ.get("KELMOTH_BINARY")
    if not path:
        here = os.path.dirname(os.path.abspath(__file__))
        path = os.path.join(here, "..", "..", "build", "kelmoth")
    return os.path.abspath(path)


def wait_until(condition, timeout=10.0, step=0.02, what="condition", other_side=None):
    """Polls `condition` until it returns something true, and returns that.
    On a timeout, says what was awaited (`what`, or what it returns then when
    it is a function) and, through `other_side`, what the processes involved
    printed."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        value = condition()
        if value:
            return value
        time.sleep(step)
    awaited = what() if callable(what) else what
    said = f"; {other_side()}" if other_side else ""
    raise TimeoutError(f"timed out after {timeout} s waiting for {awaited}{said}")


class Output:
    """A file that takes a process's stdout and stderr, readable at any time:
    nothing it prints can fill a pipe and stall it."""

    def __init__(self):
        self.file = tempfile.TemporaryFile()
        self.closed_with = None  # the text, once the file is closed

    def text(self):
        if self.closed_with is not None:
            return self.closed_with
        self.file.seek(0)
        return self.file.read().decode(errors="replace")

    def close(self):
        self.closed_with = self.text()
        self.file.close()


def read_line(fd, timeout, what):
    """Reads one whole line from a pipe: up to its newline, however many
    writes it comes in. Empty if the writer closed the pipe first."""
    line = b""
    deadline = time.monotonic() + timeout
    while not line.endswith(b"\n"):
        ready, _, _ = select.select([fd], [], [], max(0.0, deadline - time.monotonic()))
        if not ready:
            raise TimeoutError(f"timed out after {timeout} s waiting for {what}")
        chunk = os.read(fd, 64)
        if not chunk:
            break
        line += chunk
    return line.decode().strip()


# How each window manager is started: xfwm4 reads its settings over a
# session bus of its own.
HERE = os.path.dirname(os.path.abspath(__file__))

MANAGER_COMMANDS = {
    "xfwm4": ["dbus-run-session", "--", "xfwm4", "--compositor=off"],
    "mutter": ["dbus-run-session", "--", "mutter", "--x11", "--replace"],
    # With its bar at the top, and no first-start wizard.
    "i3": ["i3", "-c", os.path.join(HERE, "i3.config")],
}

# The panels (`panel_command`): tint2 as it comes (at the bottom, kept above every window), at
# the top, and Xfce's own in Debian's default layout (at the top, with its
# settings on a session bus of its own, taken as they come without asking).
def panel_command(name):
    if name == "tint2":
        return ["tint2"]
    if name == "tint2 top":
        with open("/etc/xdg/tint2/tint2rc") as default:
            settings = default.read().replace("panel_position = bottom", "panel_position = top")
        path = os.path.join(tempfile.gettempdir(), "kelmoth-tests-tint2-top.rc")  # one, rewritten each time
        with open(path, "w") as settings_file:
            settings_file.write(settings)
        return ["tint2", "-c", path]
    assert name == "xfce4-panel", name
    return ["dbus-run-session", "--", "xfce4-panel"]


class VirtualDisplay:
    """An Xvfb server, optionally with a light window manager and a panel
    (a name that `panel_command` knows, or True for tint2) on it; `size` and `depth` of its screen, and X resources
    (e.g. "Xft.dpi:\t192\n") set before any program starts. `heads`, a
    number of screens of `size` side by side joined by Xinerama, where RandR
    reports the first alone: the older multi-head setup (Xephyr's, as
    Xvfb's Xinerama puts every head at the same place)."""

    def __init__(self, window_manager=None, size=SCREEN, depth=24, resources=None, panel=False,
                 resizable=False, heads=1):
        self.window_manager = window_manager
        # A screen that xrandr can resize: Xephyr, shown inside an Xvfb.
        self.resizable = resizable
        self.host = None
        self.heads = heads
        self.size = (size[0] * heads, size[1])
        self.head_size = size
        self.depth = depth
        self.resources = resources
        self.panel = "tint2" if panel is True else panel
        self.server = None
        self.manager = None
        self.panel_process = None
        # What each process started here printed: name -> (process, Output).
        self.started = {}
        self.x = None
        self.name = None

    def __enter__(self):
        try:
            self._start()
        except BaseException:
            self.__exit__()
            raise
        return self

    def _start(self):
        if self.resizable or self.heads > 1:
            host_size = f"{max(1600, self.size[0])}x{max(1200, self.size[1])}x24"
            self.host, host_name = self._start_server("Xvfb (host)", ["Xvfb", "-screen", "0", host_size])
            if self.heads > 1:
                screens = ["+xinerama"] + ["-screen", f"{self.head_size[0]}x{self.head_size[1]}"] * self.heads
            else:
                screens = ["-screen", f"{self.size[0]}x{self.size[1]}", "-resizeable"]
            self.server, self.name = self._start_server("Xephyr", ["Xephyr"] + screens,
                                                        env={**os.environ, "DISPLAY": host_name})
        else:
            self.server, self.name = self._start_server(
                "Xvfb", ["Xvfb", "-screen", "0", f"{self.size[0]}x{self.size[1]}x{self.depth}"])
        self.x = xdisplay.Display(self.name)
        self.x.xfixes_query_version()  # XFixes answers only once asked its version
        if self.resources:
            self.root.change_property(self.x.intern_atom("RESOURCE_MANAGER"), Xatom.STRING, 8,
                                      self.resources.encode())
            self.x.sync()
        if self.window_manager:
            self.start_manager()
        if self.window_manager == "i3":  # whose bar comes with it
            wait_until(self._panel_shows, timeout=30, what="i3's bar", other_side=self.printed)
        if self.panel:
            self.panel_process = self._start_client(self.panel, panel_command(self.panel),
                                                    self.environment(XFCE_PANEL_MIGRATE_DEFAULT="1"))
            wait_until(self._panel_shows, timeout=30, what=f"the {self.panel} panel", other_side=self.printed)

    def _start_server(self, name, command, env=None):
        """Starts an X server on a free display; returns it and the display's
        name, read whole from the pipe the server writes it to when ready."""
        output = Output()
        read_end, write_end = os.pipe()
        server = subprocess.Popen(command + ["-displayfd", str(write_end), "-nolisten", "tcp", "-noreset"],
                                  pass_fds=(write_end,), env=env, stdout=output.file, stderr=subprocess.STDOUT)
        self.started[name] = (server, output)
        os.close(write_end)
        try:
            # Written once the server listens; generous for a busy machine.
            number = read_line(read_end, 60, f"{name}'s display number")
        except TimeoutError as error:
            raise RuntimeError(f"{error}; {self.printed()}") from None
        finally:
            os.close(read_end)
        if not number:
            server.wait(10)
            raise RuntimeError(f"{name} ended without naming its display; {self.printed()}")
        return server, f":{number}"

    def _start_client(self, name, command, env):
        """Starts a window manager or panel in a session of its own, so that
        its helpers end with it."""
        output = Output()
        process = subprocess.Popen(command, env=env, start_new_session=True,
                                   stdout=output.file, stderr=subprocess.STDOUT)
        self.started[name] = (process, output)
        return process

    def printed(self):
        """What the servers, the window manager and the panel printed, and
        whether they ended."""
        said = []
        for name, (process, output) in self.started.items():
            state = "running" if process.poll() is None else f"exited with {process.returncode}"
            said.append(f"{name} ({state}) printed: {output.text()!r}")
        return "; ".join(said)

    def start_manager(self):
        command = MANAGER_COMMANDS.get(self.window_manager, [self.window_manager])
        self.manager = self._start_client(self.window_manager, command, self.environment(NO_AT_BRIDGE="1"))
        wait_until(self._manager_running, timeout=30, what=f"{self.window_manager} to manage the screen",
                   other_side=self.printed)
        # Owning the screen is not yet managing it: openbox, for one, takes
        # the selection and only then starts up, and what is mapped meanwhile
        # stays unmapped for good. Until a window of the test's own shows,
        # each is given a second and then mapped afresh.
        probes = []

        def probe_shows():
            if probes and probes[-1][0].get_attributes().map_state == X.IsViewable:
                return True
            if not probes or time.monotonic() - probes[-1][1] > 1.0:
                probe = self.root.create_window(0, 0, 10, 10, 0, self.x.screen().root_depth)
                probe.map()
                self.x.sync()
                probes.append((probe, time.monotonic()))
            return False

        try:
            wait_until(probe_shows, timeout=30, what=f"{self.window_manager} to show a window mapped once it had the screen",
                       other_side=self.printed)
        finally:
            for probe, _ in probes:
                probe.destroy()
            self.x.sync()

    def __exit__(self, *exc):
        for process in (self.panel_process, self.manager, self.server, self.host):
            stop(process, group=process in (self.panel_process, self.manager))
        for _, output in self.started.values():
            output.close()
        if self.x:
            try:
                self.x.close()
            except Exception:
                pass

    def _manager_running(self):
        # A window manager owns the screen's WM_S0 selection, or names
        # itself through _NET_SUPPORTING_WM_CHECK.
        if self.manager.poll() is not None:
            raise RuntimeError(f"{self.window_manager} ended with {self.manager.returncode}; {self.printed()}")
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

    def panel_boxes(self):
        """Where panels show: windows across the whole screen, at most 60 high."""
        return [box for box in self.mapped_windows() if box[3] <= 60 and box[2] == self.size[0]]

    def _panel_shows(self):
        return bool(self.panel_boxes())

    def environment(self, **extra):
        env = {k: v for k, v in os.environ.items() if not k.startswith("SDL_")}
        env["DISPLAY"] = self.name
        env.update(extra)
        return env

    @property
    def root(self):
        return self.x.screen().root

    def mapped_windows(self):
        """Geometry (x, y, width, height) of every top-level window on
        screen, then of the toy's scene (inside its backdrop) if it shows."""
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
        for scene in self.toy_scenes():
            try:
                if scene.get_attributes().map_state == X.IsViewable:
                    found.append(self.box_of(scene))
            except XError:
                continue
        return found

    def toy_windows(self):
        """The toy's windows, found by their class, each with whether it
        lies inside another of them: the backdrop (False) and the scene
        inside it (True), out of the window manager's sight."""
        found = []

        def walk(window, in_the_toy):
            try:
                children = window.query_tree().children
            except XError:  # gone since its parent was read
                return
            for child in children:
                try:
                    wm_class = child.get_wm_class()
                except XError:
                    continue
                toy = bool(wm_class) and wm_class[1] == "Kelmoth"
                if toy:
                    found.append((child, in_the_toy))
                walk(child, toy)

        walk(self.root, False)
        return found

    def toy_scenes(self):
        return [window for window, inside in self.toy_windows() if inside]

    def describe(self):
        """What the screen holds, for a failed wait: every top-level window
        (its name, box and whether it is viewable, bottom to top), the
        colours where the scene should be, and what the servers and the
        window manager printed."""
        windows = []
        for child in self.root.query_tree().children:
            try:
                attributes = child.get_attributes()
                g = child.get_geometry()
                names = [child.get_wm_name()] + [c.get_wm_name() for c in child.query_tree().children]
            except XError:  # gone since the tree was read
                continue
            if attributes.map_state != X.IsViewable and g.width * g.height <= 1:
                continue  # the servers' and clients' helpers
            shown = "viewable" if attributes.map_state == X.IsViewable else "unmapped"
            windows.append(f"{[n for n in names if n] or ''} {g.x},{g.y} {g.width}x{g.height} {shown}")
        left, top, width, height = self.scene_box()
        colours = numpy.unique(self.screenshot_of(left, top, width, height).rgb.reshape(-1, 3), axis=0)
        return (f"windows bottom to top: {windows}; the scene's place shows {len(colours)} colours "
                f"{colours[:4].tolist()}; {self.printed()}")

    def clients_of(self, pid):
        """The window manager's client windows of process `pid`."""
        found = []
        for window in map(self.window, self._root_windows("_NET_CLIENT_LIST")):
            try:
                owner = window.get_full_property(self.x.intern_atom("_NET_WM_PID"), Xatom.CARDINAL)
            except XError:  # gone since the list was read
                continue
            if owner and owner.value[0] == pid:
                found.append(window)
        return found

    def client_named(self, name):
        """The window manager's client window titled `name`, or None."""
        for window in map(self.window, self._root_windows("_NET_CLIENT_LIST")):
            try:
                if window.get_wm_name() == name:
                    return window
            except XError:  # gone since the list was read
                continue
        return None

    def stacking(self):
        """The window manager's client windows' ids, bottom to top."""
        return self._root_windows("_NET_CLIENT_LIST_STACKING")

    def _root_windows(self, name):
        prop = self.root.get_full_property(self.x.intern_atom(name), Xatom.WINDOW)
        return list(prop.value) if prop else []

    def window(self, id):
        return self.x.create_resource_object("window", id)

    def box_of(self, window):
        """An X window's (left, top, width, height) on the screen."""
        geometry = window.get_geometry()
        corner = window.translate_coords(self.root, 0, 0)
        return -corner.x, -corner.y, geometry.width, geometry.height

    # -- eyes ---------------------------------------------------------------
    def screenshot(self):
        """The whole screen as a Screenshot, which knows where the scene is."""
        shot = self.screenshot_of(0, 0, self.size[0], self.size[1])
        shot.origin = self.scene_box()[:2]
        return shot

    def screenshot_of(self, left, top, width, height):
        """A part of the screen as a Screenshot, whatever the depth."""
        raw = self.root.get_image(left, top, width, height, X.ZPixmap, 0xFFFFFFFF)
        return Screenshot(raw.data, width, height, self.depth, self._palette())

    def _palette(self):
        """On a palette screen, the colours as they are now: programs fill
        the map as they start."""
        if self.depth != 8:
            return None
        return [(c.red >> 8, c.green >> 8, c.blue >> 8)
                for c in self.x.screen().default_colormap.query_colors(list(range(256)))]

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


class FrameCounter:
    """Counts the scene window's repaints through the X DAMAGE extension: the
    distinct server times (in ms) at which the window's pixels changed, and
    whether the whole window changed then."""

    def __init__(self, display, scene=None, from_first_frame=False):
        """Watches `scene`, an X window, or else the toy's scene window
        (Linux), or else the top-level window of the scene's size (Windows). With `from_first_frame`, a run is timed from its first
        frame, due one frame tick after the click, to the clear: under Wine
        on a busy machine a whole-window repaint reaches the server up to
        30 ms after its tick, while the click's small one goes at once; timed
        between two whole-window repaints, that delay cancels out."""
        self.from_first_frame = from_first_frame
        self.x = display.x
        self.x.damage_query_version()
        scene = scene or next(iter(display.toy_scenes()), None) or next(
            w for w in display.root.query_tree().children
            if (w.get_geometry().width, w.get_geometry().height) == SCENE)
        self.damage = scene.damage_create(damage.DamageReportRawRectangles)
        self.event_type = self.x.query_extension(damage.extname).first_event + damage.DamageNotifyCode
        self.repaints = []  # [server time in ms, whole window?, area], in order
        self.since = 0  # where in `repaints` the measured span begins

    def drain(self):
        """Takes in the repaints reported so far. A present may reach the
        server as several requests (strips of whole rows, top to bottom), each
        reported on its own: reports within 2 ms of each other, or rows that
        go on from where the last ones ended, are one repaint, whole if
        together they cover the window."""
        self.x.sync()
        while self.x.pending_events():
            event = self.x.next_event()
            if event.type != self.event_type:
                continue
            area = (event.area.x, event.area.y, event.area.x + event.area.width, event.area.y + event.area.height)
            if self.repaints and (event.timestamp - self.repaints[-1][0] <= 2 or
                                  continues_band(self.repaints[-1][2], area)):
                last = self.repaints[-1]
                last[0] = event.timestamp
                last[2] = (min(last[2][0], area[0]), min(last[2][1], area[1]),
                           max(last[2][2], area[2]), max(last[2][3], area[3]))
            else:
                self.repaints.append([event.timestamp, False, area])
            self.repaints[-1][1] = self.repaints[-1][2] == (0, 0) + SCENE

    @property
    def frames(self):
        return len(self.repaints)

    def mark(self):
        """Begins a span to measure with the repaints still to come."""
        self.drain()
        self.since = len(self.repaints)

    def run(self, from_first_frame=None):
        """The repaint times of the run since the mark: from the click's
        (the moon and the prompt hidden), the one just before the run's first
        frame, which paints the whole background (or from that frame), to the
        clear at its end, which paints the whole window black."""
        if from_first_frame is None:
            from_first_frame = self.from_first_frame
        measured = self.repaints[self.since:]
        wholes = [i for i, (_, whole, _) in enumerate(measured) if whole]
        begin = (wholes[0] if from_first_frame else wholes[0] - 1) if wholes else -1
        if len(wholes) < 2 or begin < 0:
            raise AssertionError(f"no whole run among the {len(measured)} repaints since the mark, "
                                 f"the first of them {measured[:5]}")
        return [t for t, _, _ in measured[begin:wholes[-1] + 1]]

    def run_length(self, from_first_frame=None):
        """A run's length in seconds, by the X server's clock."""
        if from_first_frame is None:
            from_first_frame = self.from_first_frame
        times = self.run(from_first_frame)
        return (times[-1] - times[0]) / 1000 + (FRAME_TICK if from_first_frame else 0)

    def late_clear(self):
        """How much later than a frame tick after the run's last frame its
        clear came, in seconds: a repaint held up on a busy machine, which
        lengthens the measured span but not the run."""
        times = self.run()
        return max(0, times[-1] - times[-2] - 1000 * FRAME_TICK) / 1000

    def stalls(self, at_least=45):
        """The gaps of `at_least` ms or more between the run's repaints:
        times when the program or the server did not get to run."""
        times = self.run()
        return [b - a for a, b in zip(times, times[1:]) if b - a >= at_least]


class Requests:
    """Counts the core requests with `opcode` that clients make on the
    display from now until `stop()`, through the RECORD extension: those of
    every client, or of the one that owns the resource `client` (one of its
    windows)."""

    def __init__(self, display, opcode, client=record.AllClients):
        self.opcode = opcode
        self.control = xdisplay.Display(display.name)
        self.source = xdisplay.Display(display.name)
        self.made = 0
        self.context = self.control.record_create_context(0, [client], [{
            "core_requests": (opcode, opcode), "core_replies": (0, 0),
            "ext_requests": (0, 0, 0, 0), "ext_replies": (0, 0, 0, 0),
            "delivered_events": (0, 0), "device_events": (0, 0), "errors": (0, 0),
            "client_started": False, "client_died": False}])
        self.control.sync()
        self.listening = threading.Thread(target=self.source.record_enable_context,
                                          args=(self.context, self._heard), daemon=True)
        self.listening.start()
        # The server starts recording as it answers the enable request.
        wait_until(lambda: self.started, timeout=10, what="the RECORD extension to start recording")

    started = False

    def _heard(self, reply):
        if reply.category == record.StartOfData:
            self.started = True
        elif reply.category == record.FromClient:
            data = reply.data
            while len(data) >= 4:  # whole requests: opcode, data byte, length in 4-byte units
                length = 4 * max(1, struct.unpack("=H", data[2:4])[0])
                self.made += data[0] == self.opcode
                data = data[length:]

    def stop(self):
        """The requests made since the start."""
        self.control.record_disable_context(self.context)
        self.control.sync()
        self.listening.join(10)
        self.control.record_free_context(self.context)
        self.control.close()
        return self.made


class Bells(Requests):
    """Counts the bells (the core Bell request) any client rings."""

    def __init__(self, display):
        super().__init__(display, 104)


def continues_band(band, area):
    """Whether `area` is the next strip of whole rows below `band`."""
    return band[0] == area[0] == 0 and band[2] == area[2] == SCENE[0] and band[3] == area[1]


def png_pixels(png):
    """The (red, green, blue) rows of a PNG, through ImageMagick."""
    ppm = subprocess.run(["convert", "png:-", "-depth", "8", "ppm:-"], input=png, capture_output=True,
                         check=True).stdout
    # "P6 <width> <height> 255", one whitespace byte, then the pixels (whose
    # first bytes may look like whitespace too).
    header = re.match(rb"P6\s+(\d+)\s+(\d+)\s+255\s", ppm)
    width, height = int(header[1]), int(header[2])
    pixels = ppm[header.end():header.end() + width * height * 3]
    return numpy.frombuffer(pixels, numpy.uint8).reshape(height, width, 3)


class Screenshot:
    """A picture of part of the screen as an array of (red, green, blue)
    rows: pixels are read and counted with numpy, never one by one in
    Python, so that looking takes milliseconds even on a busy machine."""

    # Where the scene's top-left corner is in the screenshot.
    origin = SCENE_ORIGIN

    def __init__(self, data, width, height, depth=24, palette=None):
        self.width = width
        self.height = height
        rows = numpy.frombuffer(data, numpy.uint8).reshape(height, -1)  # scan lines, padding included
        if depth == 8:
            self.rgb = numpy.array(palette, numpy.uint8)[rows[:, :width]]
            return
        if depth == 30:
            words = rows[:, :width * 4].view("<u4")
            self.rgb = numpy.stack([(words >> s) & 0xFF for s in (22, 12, 2)], axis=-1).astype(numpy.uint8)
            return
        self.rgb = rows[:, :width * 4].reshape(height, width, 4)[..., 2::-1]  # blue, green, red, pad

    def pixel(self, x, y):
        """(red, green, blue) at (x, y) of the screen."""
        return tuple(int(c) for c in self.rgb[y, x])

    def scene_pixel(self, x, y):
        return self.pixel(self.origin[0] + x, self.origin[1] + y)

    def channels(self, box=None):
        """The red, green and blue of a box (left, top, right, bottom), each
        an array of ints, as the predicates below take them."""
        left, top, right, bottom = box or (0, 0, self.width, self.height)
        part = self.rgb[max(0, top):bottom, max(0, left):right].astype(numpy.int32)
        return part[..., 0], part[..., 1], part[..., 2]

    def count(self, predicate, box):
        """How many pixels of the screen box (left, top, right, bottom)
        satisfy `predicate`, which takes (red, green, blue) as arrays and
        combines its tests with & and |."""
        return int(numpy.count_nonzero(predicate(self.channels(box))))

    def save_png(self, path):
        """Writes the screenshot as a PNG (through ImageMagick)."""
        with tempfile.NamedTemporaryFile(suffix=".ppm", delete=False) as ppm:
            ppm.write(b"P6 %d %d 255\n" % (self.width, self.height))
            ppm.write(self.rgb.tobytes())
        try:
            subprocess.run(["convert", ppm.name, path], check=True)
        finally:
            os.unlink(ppm.name)


class Program:
    """The real binary, running on a VirtualDisplay."""

    def __init__(self, display, *arguments, **environment):
        self.display = display
        self.arguments = list(arguments)
        self.environment = display.environment(**environment)
        self.process = None

    def command(self):
        return [binary()] + self.arguments

    def __enter__(self):
        self.printed = Output()
        self.process = subprocess.Popen(
            self.command(), env=self.environment, stdin=subprocess.DEVNULL,
            stdout=self.printed.file, stderr=subprocess.STDOUT, preexec_fn=default_interrupt)
        return self

    def __exit__(self, *exc):
        stop(self.process)
        self.printed.close()

    def wait_for_scene(self, timeout=20.0):
        """Waits until the idle scene shows: its red quit button is on screen."""
        def quit_button_shows():
            if self.process.poll() is not None:
                raise RuntimeError(f"the program ended early with {self.process.returncode}: {self.output()!r}")
            return self.display.quit_button_shows()
        wait_until(quit_button_shows, timeout, what="the scene",
                   other_side=lambda: f"{self.state()}; on screen: {self.display.describe()}")

    def running(self):
        return self.process.poll() is None

    def windows(self):
        """The program's windows that the window manager lists."""
        return self.display.clients_of(self.process.pid)

    def window_where(self, what, test, timeout=30.0):
        """Waits for the program's managed window for which `test(window)`
        is true, and returns it."""
        def found():
            if not self.running():
                raise RuntimeError(f"the program ended early; {self.state()}")
            return next((w for w in self.windows() if test(w)), None)
        return wait_until(found, timeout, what=what, other_side=lambda: f"{self.state()}; its windows: "
                          f"{[(w.get_wm_name(), self.display.box_of(w)) for w in self.windows()]}")


    def scene_window(self, timeout=30.0):
        """The scene's window where the window manager manages it (Windows)."""
        return self.window_where("the scene's window", lambda w: self.display.box_of(w) == self.display.scene_box(),
                                 timeout)

    def exit_code(self, timeout=10.0):
        """Waits for the program to end and gives its exit status."""
        try:
            return self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            raise TimeoutError(f"timed out after {timeout} s waiting for the program to end; "
                               f"{self.state()}") from None

    def output(self):
        """All the program printed so far, stdout and stderr together."""
        return self.printed.text()

    def state(self):
        running = "running" if self.running() else f"exited with {self.process.returncode}"
        return f"the program ({running}) printed: {self.output()!r}"


# Predicates over colours: each takes (red, green, blue), as ints or as the
# arrays of Screenshot.channels, and combines its tests with & and |.

def is_red(rgb):
    r, g, b = rgb
    return (r > 120) & (g < 90) & (b < 90)


def quit_button_pixels(shot):
    """How many red pixels of the quit button show in the scene."""
    left, top = shot.origin[0] + 763, shot.origin[1] + 563
    return shot.count(is_red, (left, top, left + 32, top + 32))


def is_prompt_green(rgb):
    r, g, b = rgb
    return (g > 150) & (r < g - 20) & (b < g - 20)


def is_sky(rgb):
    """The starry sky's dark blue."""
    r, g, b = rgb
    return (r < 30) & (g < 30) & (b > 70) & (b < 140)


def is_saturated(rgb):
    """Saturation and value both above 0.8: the comet's colours."""
    r, g, b = rgb
    top = numpy.maximum(numpy.maximum(r, g), b)
    bottom = numpy.minimum(numpy.minimum(r, g), b)
    return (top > 0.8 * 255) & (top - bottom > 0.8 * top)


def prompt_pixels(shot):
    """Pale-green pixels of the prompt around its place in the scene."""
    left, top = shot.origin[0] + 347, shot.origin[1] + 261
    return shot.count(is_prompt_green, (left - 20, top - 10, left + 140, top + 30))


def default_interrupt():
    """Interrupts end the program as they would started from a terminal, also
    when the tests themselves run in the background, where the shell ignores
    SIGINT for them and their children."""
    signal.signal(signal.SIGINT, signal.SIG_DFL)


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


def bare_start_seconds():
    """How long the program takes right now to load, print its version and
    end: what a busy machine adds to any start. Bounds on start-up times
    add it, so that they measure the program and not the machine's load."""
    started = time.monotonic()
    subprocess.run([binary(), "--version"], env={"PATH": "/usr/bin:/bin"}, capture_output=True,
                   check=True, timeout=60)
    return time.monotonic() - started


def have(tool):
    return shutil.which(tool) is not None


def resident_kilobytes(process):
    """The resident memory of a running process, in kB."""
    with open(f"/proc/{process.pid}/status") as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    raise RuntimeError(f"no VmRSS for process {process.pid}")


class SoundServer:
    """A PulseAudio server of the test's own, on a private runtime folder, whose
    one sink is a null sink: its monitor records what the program plays."""

    RATE, CHANNELS = 22050, 2

    def __init__(self, folder):
        self.folder = folder
        self.socket = os.path.join(folder, "native")
        self.log_path = os.path.join(folder, "pulseaudio.log")
        self.process = None
        self.recorders = []

    def environment(self):
        """What the program needs to play on this server and nowhere else."""
        return {"PULSE_SERVER": f"unix:{self.socket}", "XDG_RUNTIME_DIR": self.folder,
                "HOME": self.folder}

    def start(self):
        env = dict(os.environ, HOME=self.folder, XDG_RUNTIME_DIR=self.folder)
        env.pop("PULSE_SERVER", None)
        with open(self.log_path, "ab") as log:
            self.process = subprocess.Popen(
                ["pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no",
                 "--disable-shm=yes", "--system=false", "--log-target=stderr",
                 "-L", f"module-native-protocol-unix socket={self.socket} auth-anonymous=1",
                 "-L", "module-null-sink sink_name=heard rate=22050 channels=2"],
                env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=log)

        def answers():
            if self.process.poll() is not None:
                raise RuntimeError("pulseaudio ended: " + self.log())
            return subprocess.run(["pactl", "info"], env=dict(os.environ, **self.environment()),
                                  capture_output=True).returncode == 0
        wait_until(answers, timeout=20, step=0.1, what="pulseaudio to answer on " + self.socket)
        return self

    def stop(self):
        for recorder, _ in self.recorders:
            stop(recorder)
        self.recorders = []
        stop(self.process)

    def log(self):
        """What the server printed."""
        with open(self.log_path, errors="replace") as log:
            return log.read()

    def record(self, path):
        """Starts recording the null sink's monitor into `path` (raw 16-bit stereo)."""
        output = open(path, "wb")
        recorder = subprocess.Popen(
            ["parec", "--device=heard.monitor", "--raw", "--format=s16le",
             f"--rate={self.RATE}", f"--channels={self.CHANNELS}", "--latency-msec=20"],
            env=dict(os.environ, **self.environment()), stdout=output, stderr=subprocess.PIPE)
        output.close()
        self.recorders.append((recorder, path))
        return recorder

    def stop_recording(self):
        """Ends every recording; returns each one's samples of the left channel."""
        heard = []
        for recorder, path in self.recorders:
            stop(recorder)
            err = recorder.stderr.read().decode(errors="replace")
            recorder.stderr.close()
            with open(path, "rb") as raw:
                data = raw.read()
            if not data and err:
                raise RuntimeError(f"parec recorded nothing: {err}")
            frames = struct.unpack(f"<{len(data) // 2}h", data[: len(data) // 2 * 2])
            heard.append(frames[0::self.CHANNELS])
        self.recorders = []
        return heard

    def __enter__(self):
        return self.start()

    def __exit__(self, *exc):
        self.stop()


def sounds_in(samples, rate=SoundServer.RATE, loud=2000, gap=0.3):
    """The stretches of sound in a recording: (start, end) in seconds, stretches
    closer than `gap` taken as one."""
    loud_at = numpy.flatnonzero(numpy.abs(numpy.asarray(samples, numpy.int32)) > loud) / rate
    if not len(loud_at):
        return []
    breaks = numpy.flatnonzero(numpy.diff(loud_at) >= gap)
    starts = [loud_at[0], *loud_at[breaks + 1]]
    ends = [*loud_at[breaks], loud_at[-1]]
    return [(float(a), float(b)) for a, b in zip(starts, ends)]


class SilentServer:
    """A socket that takes connections and never says a word: a hung server."""

    def __init__(self, path):
        self.path = path
        self.listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.accepted = []
        self.thread = None

    def __enter__(self):
        self.listener.bind(self.path)
        self.listener.listen(16)
        self.thread = threading.Thread(target=self._accept, daemon=True)
        self.thread.start()
        return self

    def _accept(self):
        while True:
            try:
                connection, _ = self.listener.accept()
            except OSError:
                return
            self.accepted.append(connection)

    def __exit__(self, *exc):
        self.listener.close()
        for connection in self.accepted:
            connection.close()
        if os.path.exists(self.path):
            os.unlink(self.path)
