"""The Windows build under Wine, for the end-to-end harness: a Wine prefix
made once, a wineserver kept warm on it for one display at a time, and the
program run on a VirtualDisplay like the Linux one, its two windows found
among the window manager's clients by the program's process id."""

import fcntl
import os
import subprocess

from harness import Output, Program

# Wine's first start in a new prefix takes 7 to 14 s on a quiet machine.
PREFIX_TIMEOUT = 240

# Makes a Wine prefix for the Windows build's tests.
WINE_SH = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "win32", "wine.sh")

# Wine's registry for the tests: no sound driver (so no sound server, and
# never PulseAudio), and no game-controller polling through SDL, which keeps
# one of Wine's device hosts at 2% of a core all along.
SETTINGS = [
    (r"HKCU\Software\Wine\Drivers", "Audio", "REG_SZ", ""),
    (r"HKLM\System\CurrentControlSet\Services\winebus", "Enable SDL", "REG_DWORD", "0"),
]

ENVIRONMENT = {
    # The program needs neither the .NET nor the HTML engine: no offer to
    # install them.
    "WINEDLLOVERRIDES": "mscoree,mshtml=",
    "WINEDEBUG": os.environ.get("WINEDEBUG", "-all"),  # set it to see what Wine says
    # Wine's device services would otherwise start a session bus of their
    # own (dbus-launch) on every display.
    "DBUS_SESSION_BUS_ADDRESS": "unix:path=/nonexistent",
}


def exe():
    """The Windows program to test, from KELMOTH_EXE; None when unset."""
    path = os.environ.get("KELMOTH_EXE")
    return os.path.abspath(path) if path else None


class WinePrefix:
    """A Wine prefix in `folder`, made on first use and kept for later runs:
    by default in KELMOTH_WINE_FOLDER, or else beside the program in its
    build folder."""

    def __init__(self, folder=None):
        folder = folder or os.environ.get("KELMOTH_WINE_FOLDER") or os.path.join(os.path.dirname(exe()), "e2e-wine")
        self.folder = os.path.abspath(folder)
        self.path = os.path.join(self.folder, "wine-prefix")

    def environment(self, base=None, **extra):
        env = dict(base if base is not None else os.environ)
        env.update(ENVIRONMENT, WINEPREFIX=self.path, **extra)
        return env

    def run(self, *command, timeout=PREFIX_TIMEOUT, env=None, fine=(0,)):
        """Runs a Wine command to its end, its output kept in a file; unless
        it exits with one of the `fine` codes, fails saying what it printed."""
        output = Output()
        try:
            process = subprocess.run(command, env=env or self.environment(), stdin=subprocess.DEVNULL,
                                     stdout=output.file, stderr=subprocess.STDOUT, timeout=timeout)
        except subprocess.TimeoutExpired:
            raise TimeoutError(f"timed out after {timeout} s waiting for {' '.join(command)}; "
                               f"it printed: {output.text()!r}") from None
        finally:
            output.close()
        if process.returncode not in fine:
            raise RuntimeError(f"{' '.join(command)} failed with {process.returncode}: {output.text()!r}")
        return output.text()

    def make(self):
        """Makes the prefix as every Windows test does (tests/win32/wine.sh)
        unless a whole one is there, then gives it SETTINGS once.
        Without a display: nothing of it depends on the screen."""
        os.makedirs(self.folder, exist_ok=True)
        env = self.environment(DISPLAY="")
        self.run("bash", "-c", 'source "$0" && kelmoth_wine_prefix "$1"', WINE_SH, self.folder, env=env)
        settled = os.path.join(self.path, ".kelmoth-e2e-settings")
        with open(self.path + ".lock", "w") as lock:  # the lock wine.sh takes
            fcntl.flock(lock, fcntl.LOCK_EX)
            if not os.path.exists(settled):
                for key, name, kind, value in SETTINGS:
                    self.run("wine", "reg", "add", key, "/v", name, "/t", kind, "/d", value, "/f", env=env)
                self.run("wineserver", "-w", env=env)
                open(settled, "w").close()
        return self

    def on(self, display):
        """A WineSession of this prefix on `display`."""
        return WineSession(self, display)


class WineSession:
    """The prefix's wineserver, kept running while one display lasts, so that
    each start finds Wine's services up. Wine's desktop process stays tied
    to the display it first met (a program started on a later display waits
    for it in vain), so all of the prefix's processes end with the display."""

    def __init__(self, prefix, display):
        self.prefix = prefix
        self.display = display

    def environment(self, **extra):
        return self.prefix.environment(self.display.environment(), **extra)

    def keep_warm(self):
        """Starts the wineserver for good unless it runs (then it exits
        with 2); it answers once this returns."""
        self.prefix.run("wineserver", "-p", env=self.environment(), fine=(0, 2))

    def stop(self):
        """Ends every process of the prefix, the wineserver too, and waits
        for them."""
        env = self.environment()
        self.prefix.run("wineserver", "-k", env=env, timeout=60, fine=(0, 1))  # 1: none was running
        self.prefix.run("wineserver", "-w", env=env, timeout=60)

    def processes(self):
        """Every running process of the prefix, the wineserver's included:
        {pid: name}."""
        mark = f"WINEPREFIX={self.prefix.path}".encode()
        found = {}
        for pid in filter(str.isdigit, os.listdir("/proc")):
            try:
                with open(f"/proc/{pid}/environ", "rb") as environ:
                    if mark not in environ.read().split(b"\0"):
                        continue
                with open(f"/proc/{pid}/comm") as comm:
                    found[int(pid)] = comm.read().strip()
            except OSError:  # ended, or not ours to read
                continue
        return found

    def __enter__(self):
        self.keep_warm()
        return self

    def __exit__(self, *exc):
        self.stop()

    def program(self, path=None):
        return WineProgram(self, path or exe())


class WineProgram(Program):
    """The Windows program under `wine`, on its session's display. The wine
    loader becomes the program (same process id), so its exit code is the
    program's."""

    def __init__(self, session, path):
        super().__init__(session.display)
        self.session = session
        self.path = path
        self.environment = session.environment()

    def command(self):
        return ["wine", self.path]

    def __enter__(self):
        self.session.keep_warm()
        return super().__enter__()

    def backdrop(self, timeout=30.0):
        return self.window_where("the backdrop, titled Form2", lambda w: w.get_wm_name() == "Form2", timeout)

    def wait_for_scene(self, timeout=60.0):
        super().wait_for_scene(timeout)

