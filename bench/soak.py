#!/usr/bin/python3
"""Soak: the real program under a virtual display for a long while (10 min
by default) of random pointer input and back-to-back comet runs. Prints its
resident memory and the X resources the server holds for it over time: both
should stay flat, and the program should print nothing.

    /usr/bin/python3 bench/soak.py [minutes] [build/kelmoth]
"""

import os
import random
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e"))

from harness import SCENE, SCENE_ORIGIN, SCREEN, Program, VirtualDisplay  # noqa: E402
from moon import click_moon, look  # noqa: E402


def resident_kilobytes(pid):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return -1


def x_resources(display):
    """(resources, pixmap bytes) the X server holds for the scene's client."""
    x = display.x
    scene = next(w for w in display.root.query_tree().children
                 if (w.get_geometry().width, w.get_geometry().height) == SCENE)
    for client in x.res_query_clients().clients:
        if client.resource_base == scene.id & ~client.resource_mask:
            counts = x.res_query_client_resources(client.resource_base).types
            pixmaps = x.res_query_client_pixmap_bytes(client.resource_base)
            return sum(t.count for t in counts), pixmaps.bytes
    return -1, -1


def main():
    minutes = float(sys.argv[1]) if len(sys.argv) > 1 else 10.0
    if len(sys.argv) > 2:
        os.environ["KELMOTH_BINARY"] = sys.argv[2]
    rng = random.Random(20261212)
    samples = []
    with VirtualDisplay() as display, Program(display, SDL_AUDIODRIVER="dummy") as program:
        display.x.res_query_version()
        program.wait_for_scene()
        began = time.monotonic()
        next_sample = began
        next_run = began
        runs = 0
        while time.monotonic() - began < minutes * 60:
            now = time.monotonic()
            if now >= next_sample:
                samples.append((now - began, resident_kilobytes(program.process.pid), *x_resources(display)))
                next_sample += 30
            if now >= next_run:
                # Runs back to back: the moon shows whenever no run is on.
                idle = look(display).prompt
                if idle:
                    click_moon(display, timeout=40)
                    runs += 1
                next_run = time.monotonic() + (4.6 if idle else 0.5)
            # Anywhere on screen, now and then far off the scene or on the backdrop.
            x = rng.uniform(0, SCREEN[0] - 1)
            y = rng.uniform(0, SCREEN[1] - 1)
            quit_box = (SCENE_ORIGIN[0] + 760, SCENE_ORIGIN[1] + 560)
            if not (x >= quit_box[0] - 5 and y >= quit_box[1] - 5 and x < quit_box[0] + 40 and y < quit_box[1] + 40):
                display.move_pointer(x, y)
                if rng.random() < 0.01:
                    display.click(x, y, button=rng.choice((1, 2, 3)))
            time.sleep(0.01)
            if not program.running():
                break
        alive = program.running()
        samples.append((time.monotonic() - began, resident_kilobytes(program.process.pid), *x_resources(display)))
        printed = program.output()
    print(f"{'time':>8s} {'resident':>12s} {'X resources':>12s} {'pixmap bytes':>13s}")
    for at, rss, resources, pixmap_bytes in samples:
        print(f"{at:7.0f}s {rss:9d} kB {resources:12d} {pixmap_bytes:13d}")
    print(f"runs started: {runs}; still running at the end: {alive}; printed: {printed!r}")
    return 0 if alive else 1


if __name__ == "__main__":
    sys.exit(main())
