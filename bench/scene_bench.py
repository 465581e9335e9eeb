#!/usr/bin/python3
"""The real program under a virtual display, measured from outside: CPU
while idle and during comet runs (the X server's share apart), memory,
start-up time, frames per second, the length of a run and the orbit's period.

    KELMOTH_BINARY=build-release/kelmoth /usr/bin/python3 bench/scene_bench.py
"""

import math
import os
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e"))

from harness import FrameCounter, Program, VirtualDisplay, wait_until  # noqa: E402
from moon import click_moon, look  # noqa: E402
from test_run import idle_scene_shows  # noqa: E402


def cpu_seconds(pid):
    """Time on a CPU of all the process's threads, to the nanosecond."""
    total = 0
    for task in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{task}/schedstat") as stat:
                total += int(stat.read().split()[0])
        except FileNotFoundError:  # a thread that just ended
            pass
    return total / 1e9


def group_cpu_seconds(pid):
    """Time on a CPU of the process, threads that have ended included, in
    steps of a clock tick (10 ms): for processes whose threads come and go."""
    with open(f"/proc/{pid}/stat") as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def pss_megabytes(pid):
    with open(f"/proc/{pid}/smaps_rollup") as rollup:
        for line in rollup:
            if line.startswith("Pss:"):
                return int(line.split()[1]) / 1024
    return float("nan")


def path_point(display, step):
    """A fixed path above the mountains, one point per 10 ms."""
    angle = step * 2 * math.pi / 300
    return display.on_screen(400 + 300 * math.cos(angle), 250 + 150 * math.sin(2 * angle))


def best_start_up(display, start, tries=3, timeout=10.0):
    """Exec to the scene painted, best of `tries`: `start()` gives a program
    to run as a context manager."""
    start_ups = []
    for _ in range(tries):
        started = time.monotonic()
        with start():
            wait_until(display.quit_button_shows, timeout=timeout, step=0.001, what="the scene")
            start_ups.append(time.monotonic() - started)
    return min(start_ups)


def idle_cpu(pids, seconds=20.0, clock=cpu_seconds):
    """Percent of a core of each of `pids` ({name: pid}) while idle."""
    time.sleep(1.0)
    before = {n: clock(p) for n, p in pids.items()}
    began = time.monotonic()
    time.sleep(seconds)
    span = time.monotonic() - began
    return {n: 100 * (clock(p) - before[n]) / span for n, p in pids.items()}


def moving_run(display, counter, probe=lambda: ()):
    """Clicks the moon and moves the pointer 100 times a second inside the
    run: the frames made while it moved (counted by `counter`, or without
    one taken to be the run's 100 a second), for how long, and how much each
    of `probe()`'s figures grew meanwhile; then waits for the run's end."""
    clicked = click_moon(display, counter, timeout=60)
    frames_before = counter.frames if counter else 0
    before = probe()
    began = next_move = time.monotonic()
    step = 0
    while time.monotonic() - clicked < 4.3:  # inside the 4.55 s run
        display.move_pointer(*path_point(display, step))
        step += 1
        next_move += 0.01
        if counter:
            counter.drain()
        time.sleep(max(0.0, next_move - time.monotonic()))
    span = time.monotonic() - began
    grown = [after - earlier for after, earlier in zip(probe(), before)]
    if not counter:
        frames = round(span / 0.01)
    else:
        counter.drain()
        frames = counter.frames - frames_before
    wait_until(lambda: idle_scene_shows(display), timeout=10, what="the run's end")
    if counter:
        counter.drain()
    return frames, span, grown


def measure_runs(display, counter, pids, seconds=10.0, clock=cpu_seconds):
    """Runs back to back for `seconds`, with the pointer moving 100 times a
    second: percent of a core of each of `pids`, frames per second, and each
    run's length."""
    run_cpu = {n: 0.0 for n in pids}
    run_span = 0.0
    run_frames = 0
    run_lengths = []
    names = list(pids)
    while run_span < seconds:
        frames, span, grown = moving_run(display, counter, lambda: [clock(pids[n]) for n in names])
        run_frames += frames
        run_span += span
        for name, cpu in zip(names, grown):
            run_cpu[name] += cpu
        run_lengths.append(counter.run_length())
    return {n: 100 * c / run_span for n, c in run_cpu.items()}, run_frames / run_span, run_lengths


def main():
    rows = []
    with VirtualDisplay() as display:
        start_up = best_start_up(display, lambda: Program(display, SDL_AUDIODRIVER="dummy"))
        rows.append(("start-up, exec to scene painted", f"{start_up * 1000:.0f} ms", "<= 150 ms"))

        with Program(display, SDL_AUDIODRIVER="dummy") as program:
            wait_until(display.quit_button_shows, timeout=10, what="the scene")
            pids = {"kelmoth": program.process.pid, "Xvfb": display.server.pid}
            counter = FrameCounter(display)

            # Idle: only the orbit timer.
            idle = idle_cpu(pids)
            rows.append(("CPU idle, kelmoth", f"{idle['kelmoth']:.2f}% of a core", "<= 0.2%"))
            rows.append(("CPU idle, X server", f"{idle['Xvfb']:.2f}% of a core", ""))

            run_cpu, fps, run_lengths = measure_runs(display, counter, pids)
            rows.append(("CPU during runs, kelmoth", f"{run_cpu['kelmoth']:.2f}% of a core", "<= 3%"))
            rows.append(("CPU during runs, X server", f"{run_cpu['Xvfb']:.2f}% of a core", ""))
            rows.append(("frames per second during runs", f"{fps:.1f}", "100 (>= 99)"))
            rows.append(("run length, click to clear",
                         f"{min(run_lengths):.3f}-{max(run_lengths):.3f} s ({len(run_lengths)} runs)",
                         "4.55 s within 0.5%"))
            rows.append(("memory (PSS) after runs", f"{pss_megabytes(program.process.pid):.1f} MB", "<= 25 MB"))

            # The orbit's period: the moon passes the same point once a cycle.
            def crossing():
                wait_until(lambda: (look(display).moon or (0, 0))[0] < 300, timeout=40,
                           what="the moon left of 300")
                wait_until(lambda: (look(display).moon or (0, 0))[0] >= 300, timeout=40,
                           step=0.005, what="the moon to pass 300")
                return time.monotonic()
            first = crossing()
            second = crossing()
            rows.append(("orbit period", f"{second - first:.3f} s", "30.0 s within 0.2%"))

    print_table(("figure", "measured", "goal"), rows)


def print_table(heading, rows):
    """Rows of text, the first column left-aligned, the others right."""
    widths = [max(len(row[i]) for row in [heading, *rows]) for i in range(len(heading))]
    for row in [heading, *rows]:
        print("  ".join(cell.ljust(w) if i == 0 else cell.rjust(w)
                        for i, (cell, w) in enumerate(zip(row, widths))).rstrip())


if __name__ == "__main__":
    main()
