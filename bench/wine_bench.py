#!/usr/bin/python3
"""The Windows build under Wine against the Linux build, both measured in
one run on one virtual display with openbox: frames per second and CPU
during comet runs, the length of a run, CPU while idle (Wine's server and
its other processes counted apart) and start-up with Wine warm, each Wine
figure also as a ratio to the Linux build's.

    KELMOTH_EXE=build-windows/kelmoth.exe KELMOTH_BINARY=build-release/kelmoth \\
        /usr/bin/python3 bench/wine_bench.py

The Wine prefix is made in KELMOTH_WINE_FOLDER, or beside the .exe.
"""

import os
import signal
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e"))

from harness import FrameCounter, Program, VirtualDisplay  # noqa: E402
from scene_bench import best_start_up, group_cpu_seconds, idle_cpu, measure_runs, print_table  # noqa: E402
from wine import WinePrefix  # noqa: E402


def measure(display, start, others=lambda program: {}):
    """The figures of one build: `start()` gives a program to run, and
    `others(program)` the other processes whose CPU is its own ({name: pid})."""
    figures = {"start-up": best_start_up(display, start, timeout=60)}
    with start() as program:
        program.wait_for_scene()
        # Both timed from a run's first frame: see FrameCounter.
        counter = FrameCounter(display, program.scene_window(), from_first_frame=True)
        pids = {"program": program.process.pid, **others(program)}
        # Wine's processes start and end threads as they go: counted whole.
        figures["idle"] = idle_cpu(pids, clock=group_cpu_seconds)
        if "wineserver" in pids:
            # What Wine's server spends by itself: the same time with the
            # program stopped.
            os.kill(program.process.pid, signal.SIGSTOP)
            try:
                figures["server alone"] = idle_cpu({"wineserver": pids["wineserver"]}, clock=group_cpu_seconds)
            finally:
                os.kill(program.process.pid, signal.SIGCONT)
        runs = measure_runs(display, counter, pids, clock=group_cpu_seconds)
        figures["runs"], figures["fps"], figures["lengths"] = runs
    return figures


def wine_helpers(session):
    """The wineserver, and Wine's other processes as one."""
    def others(program):
        running = session.processes()
        running.pop(program.process.pid, None)
        server = [pid for pid, name in running.items() if name.startswith("wineserver")]
        return {"wineserver": server[0], **{f"{name} ({pid})": pid for pid, name in running.items()
                                            if pid not in server}}
    return others


def main():
    prefix = WinePrefix().make()
    with VirtualDisplay(window_manager="openbox") as display:
        linux = measure(display, lambda: Program(display, SDL_AUDIODRIVER="dummy"))
        with prefix.on(display) as session:
            # A first start brings up Wine's own services: the starts measured are warm ones.
            with session.program() as program:
                program.wait_for_scene()
            wine = measure(display, session.program, wine_helpers(session))

    def share(figures, key, names):
        return sum(v for n, v in figures[key].items() if n in names or names == "all")

    rows = []

    def row(name, linux_value, wine_value, unit, goal):
        rows.append((name, f"{linux_value:.{unit[0]}f}{unit[1]}", f"{wine_value:.{unit[0]}f}{unit[1]}",
                     f"{wine_value / linux_value:.2f}" if linux_value else "", goal))

    row("frames per second during runs", linux["fps"], wine["fps"], (1, ""), ">= 99")
    for name, pick in [("shortest run", min), ("longest run", max)]:
        row(name, pick(linux["lengths"]), pick(wine["lengths"]), (3, " s"), "4.55 s within 0.5%")
    row("CPU during runs, program", share(linux, "runs", {"program"}), share(wine, "runs", {"program"}),
        (2, "%"), "")
    row("CPU during runs, program + wineserver", share(linux, "runs", {"program"}),
        share(wine, "runs", {"program", "wineserver"}), (2, "%"), "<= 2x Linux")
    row("CPU idle, program", share(linux, "idle", {"program"}), share(wine, "idle", {"program"}), (2, "%"), "")
    row("CPU idle, program + wineserver", share(linux, "idle", {"program"}),
        share(wine, "idle", {"program", "wineserver"}), (2, "%"), "<= 0.6% of a core")
    row("CPU idle, wineserver with the program stopped", 0, share(wine, "server alone", "all"), (2, "%"), "")
    row("CPU idle, program + all of Wine", share(linux, "idle", {"program"}), share(wine, "idle", "all"),
        (2, "%"), "")
    row("start-up to the scene, Wine warm", linux["start-up"] * 1000, wine["start-up"] * 1000, (0, " ms"), "")
    print_table(("figure", "Linux", "Wine", "Wine / Linux", "goal"), rows)
    print(f"({len(linux['lengths'])} Linux runs, {len(wine['lengths'])} Wine runs; CPU in % of one core)")
    for key, when in [("idle", "idle"), ("runs", "during runs")]:
        print(f"Wine's processes {when}: " + ", ".join(f"{name} {value:.2f}%" for name, value in
                                                      sorted(wine[key].items(), key=lambda item: -item[1])))


if __name__ == "__main__":
    main()
