"""The program under a limit on its address space (RLIMIT_AS, as `ulimit -v`
sets it) or its file descriptors (`ulimit -n`): started on a display with a
sound server of its own, a run with its cues, and a quit; what came of it.
Used by test_resource_limits.py, and run as a script to find the smallest
address space that starts and try the ones above it:

    KELMOTH_BINARY=build/kelmoth /usr/bin/python3 tests/e2e/resource_limits.py [LOW HIGH STEP SPAN]
"""

import os
import resource
import subprocess
import sys
import tempfile
from typing import NamedTuple

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from harness import (SCENE_ORIGIN, Output, Program, SoundServer, VirtualDisplay, binary,  # noqa: E402
                     default_interrupt, stop, wait_until)
from moon import click_moon  # noqa: E402
from test_run import idle_scene_shows  # noqa: E402

MB = 1 << 20
QUIT_BUTTON = (SCENE_ORIGIN[0] + 779, SCENE_ORIGIN[1] + 570)


def sanitized():
    """Whether the binary is built with AddressSanitizer, whose shadow memory
    alone needs terabytes of address space."""
    if not os.path.exists(binary()):
        return False  # the tests are skipped
    with open(binary(), "rb") as program:
        return b"__asan_init" in program.read()


class LimitedProgram(Program):
    """The program under resource limits: {RLIMIT_...: value}."""

    def __init__(self, display, limits, **environment):
        super().__init__(display, **environment)
        self.limits = limits

    def __enter__(self):
        limits = self.limits

        def limited():
            default_interrupt()
            for which, value in limits.items():
                resource.setrlimit(which, (value, value))
        self.printed = Output()
        self.process = subprocess.Popen(
            self.command(), env=self.environment, stdin=subprocess.DEVNULL,
            stdout=self.printed.file, stderr=subprocess.STDOUT, preexec_fn=limited)
        return self


class Streams:
    """Counts the playback streams opened on a sound server (one a cue: the
    program opens its device for each clip after a pause)."""

    def __init__(self, server):
        self.environment = dict(os.environ, **server.environment())
        self.output = Output()
        self.process = subprocess.Popen(["pactl", "subscribe"], env=self.environment,
                                        stdout=self.output.file, stderr=subprocess.STDOUT)
        # pactl prints nothing until an event: a client of our own shows it listens.
        wait_until(self._listening, timeout=10, what="pactl to subscribe", other_side=self.output.text)

    def _listening(self):
        if self.process.poll() is not None:
            raise RuntimeError(f"pactl subscribe ended: {self.output.text()!r}")
        subprocess.run(["pactl", "info"], env=self.environment, capture_output=True, timeout=10)
        return "on client" in self.output.text()

    def opened(self):
        return self.output.text().count("'new' on sink-input")

    def close(self):
        stop(self.process)
        self.output.close()


class Outcome(NamedTuple):
    limit: str  # what the program was given
    started: bool  # the scene showed
    code: int  # the exit status; negative: the signal that ended it
    printed: str
    cues: int  # playback streams opened on the sound server

    def well(self):
        """Refused to start with one short line and exit 1, or started, ran
        and quit with 0, printing nothing."""
        if not self.started:
            lines = self.printed.strip().splitlines()
            return (self.code == 1 and len(lines) == 1 and lines[0].startswith("kelmoth: cannot start: ")
                    and len(lines[0]) < 200)
        return self.code == 0 and self.printed == ""

    def __str__(self):
        what = f"started, {self.cues} cues heard" if self.started else "did not start"
        return f"with {self.limit}: {what}, exit {self.code}, printed {self.printed!r}"


def address_space(megabytes):
    return {resource.RLIMIT_AS: int(megabytes * MB)}, f"{megabytes} MB of address space"


def descriptors(count):
    return {resource.RLIMIT_NOFILE: count}, f"{count} file descriptors"


def scene_or_end(program):
    """Waits until the scene shows (True) or the program ends (False)."""
    def either():
        if not program.running():
            return "ended"
        return "scene" if program.display.quit_button_shows() else None
    return wait_until(either, timeout=30, what="the scene or the program's end",
                      other_side=program.state) == "scene"


def try_limits(display, server, limits, run=True, cues=0):
    """Starts the program under `limits` (from address_space or descriptors);
    if it starts, a run, waiting until `cues` cues have reached the sound
    server, and a quit by the quit button, which plays a cue too."""
    streams = Streams(server)
    try:
        with LimitedProgram(display, limits[0], **server.environment()) as program:
            started = scene_or_end(program)
            if started and run:
                click_moon(display, other_side=program.state)
                wait_until(lambda: idle_scene_shows(display) or not program.running(), timeout=15,
                           what="the end of the run", other_side=program.state)
                wait_until(lambda: streams.opened() >= cues or not program.running(), timeout=10,
                           what=f"{cues} cues on the sound server",
                           other_side=lambda: f"{program.state()}; the server's events: {streams.output.text()!r}")
            if started and program.running():
                display.click(*QUIT_BUTTON)
            code = program.exit_code(10)
            return Outcome(limits[1], started, code, program.output(), streams.opened())
    finally:
        streams.close()


def smallest_that_starts(display, server, low, high, step=0.2):
    """Bisects for the smallest address space (within `step` MB) in which
    the scene shows; `high` must be enough. Returns it and the outcome of
    every try."""
    tries = []
    while high - low > step:
        middle = round((low + high) / 2, 2)
        tries.append(try_limits(display, server, address_space(middle), run=False))
        if tries[-1].started:
            high = middle
        else:
            low = middle
    return high, tries


def main():
    """Bisects between LOW and HIGH MB (default 10 and 200), then tries a run
    at every STEP MB (default 0.5) from 2 MB below the smallest address
    space that starts to SPAN MB above it (default 16), printing each
    outcome."""
    low, high, step, span = (list(map(float, sys.argv[1:])) + [10.0, 200.0, 0.5, 16.0][len(sys.argv) - 1:])[:4]
    with tempfile.TemporaryDirectory() as folder, VirtualDisplay() as display, SoundServer(folder) as server:
        smallest, tries = smallest_that_starts(display, server, low, high, step=0.1)
        print(*tries, f"smallest that starts: {smallest} MB", sep="\n", flush=True)
        limit = smallest - 2
        while limit <= smallest + span:
            print(try_limits(display, server, address_space(round(limit, 2))), flush=True)
            limit += step


if __name__ == "__main__":
    main()
