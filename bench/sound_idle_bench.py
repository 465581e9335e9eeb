#!/usr/bin/python3
"""CPU of the idle program after a comet run, with SDL's dummy sound driver
and with a real sound server (a PulseAudio of its own with a null sink): the
sound device is closed once the end cue is over, so the two should match.

    KELMOTH_BINARY=build-release/kelmoth /usr/bin/python3 bench/sound_idle_bench.py [seconds]
"""

import os
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e"))

from harness import Program, SoundServer, VirtualDisplay, prompt_pixels, wait_until  # noqa: E402
from moon import click_moon  # noqa: E402
from scene_bench import cpu_seconds  # noqa: E402


def idle_cpu_after_a_run(display, environment, seconds, others=()):
    """Percent of a core for the program (and each of `others`) while idle,
    measured from the end cue's end on."""
    with Program(display, **environment) as program:
        program.wait_for_scene()
        click_moon(display, timeout=40)
        wait_until(lambda: prompt_pixels(display.screenshot()) > 150, timeout=10, what="the run's end")
        time.sleep(2.0)  # the end cue (0.8 s) plays out and the device closes
        pids = [program.process.pid, *others]
        before = [cpu_seconds(pid) for pid in pids]
        began = time.monotonic()
        time.sleep(seconds)
        span = time.monotonic() - began
        return [100 * (cpu_seconds(pid) - b) / span for pid, b in zip(pids, before)]


def main():
    seconds = float(sys.argv[1]) if len(sys.argv) > 1 else 20.0
    with VirtualDisplay() as display, tempfile.TemporaryDirectory() as folder:
        (dummy,) = idle_cpu_after_a_run(display, {"SDL_AUDIODRIVER": "dummy"}, seconds)
        with SoundServer(folder) as server:
            real, server_cpu = idle_cpu_after_a_run(
                display, {"SDL_AUDIODRIVER": "pulseaudio", **server.environment()}, seconds,
                others=[server.process.pid])
    print(f"| CPU idle after a run, dummy sound driver | {dummy:.2f}% of a core |")
    print(f"| CPU idle after a run, PulseAudio | {real:.2f}% of a core (difference {real - dummy:+.2f}) |")
    print(f"| CPU of the PulseAudio server meanwhile | {server_cpu:.2f}% of a core |")


if __name__ == "__main__":
    main()
