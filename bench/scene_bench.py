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

from Xlib.ext import damage  # noqa: E402

from harness import SCENE, SCENE_ORIGIN, Program, VirtualDisplay, find_moon, wait_until  # noqa: E402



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


def pss_megabytes(pid):
    with open(f"/proc/{pid}/smaps_rollup") as rollup:
        for line in rollup:
            if line.startswith("Pss:"):
                return int(line.split()[1]) / 1024
    return float("nan")


class FrameCounter:
    """Counts the scene window's repaints through the X DAMAGE extension: the
    distinct server times (in ms) at which the window's pixels changed."""

    def __init__(self, display):
        self.x = display.x
        self.x.damage_query_version()
        scene = next(w for w in display.root.query_tree().children
                     if (w.get_geometry().width, w.get_geometry().height) == SCENE)
        self.damage = scene.damage_create(damage.DamageReportRawRectangles)
        self.event_type = self.x.query_extension(damage.extname).first_event + damage.DamageNotifyCode
        self.times = []  # server times of repaints, in ms
        self.whole = []  # server times of repaints of the whole window
        self.rows = 0  # whole-width rows painted one after the other

    def drain(self):
        # A large image reaches the server in several requests of whole rows,
        # top to bottom: the window counts as painted whole when such rows,
        # one request after the other, reach its bottom.
        while self.x.pending_events():
            event = self.x.next_event()
            if event.type != self.event_type:
                continue
            if not self.times or event.timestamp != self.times[-1]:
                self.times.append(event.timestamp)
            area = event.area
            if area.width != SCENE[0]:
                self.rows = 0
                continue
            self.rows = area.height if area.y == 0 else self.rows + area.height
            if self.rows >= SCENE[1]:
                self.whole.append(event.timestamp)
                self.rows = 0

    @property
    def frames(self):
        return len(self.times)

    def run_length(self, since):
        """A run's length in seconds from the repaints of the whole window
        after index `since` of `whole`: its first frame, one 10 ms frame
        interval after the click, paints the whole background, and the clear
        at its end the whole black."""
        return (self.whole[-1] - self.whole[since]) / 1000 + 0.010


def moon_click_point(display):
    left, top = wait_until(lambda: find_moon(display.screenshot()), timeout=40, what="the moon")
    return SCENE_ORIGIN[0] + left + 16, SCENE_ORIGIN[1] + top + 16


def path_point(step):
    """A fixed path above the mountains, one point per 10 ms."""
    angle = step * 2 * math.pi / 300
    return (SCENE_ORIGIN[0] + 400 + 300 * math.cos(angle),
            SCENE_ORIGIN[1] + 250 + 150 * math.sin(2 * angle))





def main():
    rows = []
    with VirtualDisplay() as display:
        # Start-up: exec to the scene painted, best of three.
        start_ups = []
        for _ in range(3):
            started = time.monotonic()
            with Program(display, SDL_AUDIODRIVER="dummy"):
                wait_until(display.quit_button_shows, timeout=10, step=0.001, what="the scene")
                start_ups.append(time.monotonic() - started)
        rows.append(("start-up, exec to scene painted", f"{min(start_ups) * 1000:.0f} ms", "<= 150 ms"))

        with Program(display, SDL_AUDIODRIVER="dummy") as program:
            wait_until(display.quit_button_shows, timeout=10, what="the scene")
            pids = {"kelmoth": program.process.pid, "Xvfb": display.server.pid}
            counter = FrameCounter(display)

            # Idle: only the orbit timer.
            time.sleep(1.0)
            before = {n: cpu_seconds(p) for n, p in pids.items()}
            began = time.monotonic()
            time.sleep(20.0)
            idle_span = time.monotonic() - began
            idle = {n: 100 * (cpu_seconds(p) - before[n]) / idle_span for n, p in pids.items()}
            rows.append(("CPU idle, kelmoth", f"{idle['kelmoth']:.2f}% of a core", "<= 0.2%"))
            rows.append(("CPU idle, X server", f"{idle['Xvfb']:.2f}% of a core", ""))

            # Runs, back to back, with the pointer moving 100 times a second.
            run_cpu = {n: 0.0 for n in pids}
            run_span = 0.0
            run_frames = 0
            run_lengths = []
            step = 0
            while run_span < 10.0:
                target = moon_click_point(display)
                counter.drain()
                frames_before = counter.frames
                whole_before = len(counter.whole)
                display.click(*target)
                before = {n: cpu_seconds(p) for n, p in pids.items()}
                began = time.monotonic()
                next_move = began
                while time.monotonic() - began < 4.3:  # inside the 4.55 s run
                    display.move_pointer(*path_point(step))
                    step += 1
                    next_move += 0.01
                    counter.drain()
                    time.sleep(max(0.0, next_move - time.monotonic()))
                span = time.monotonic() - began
                counter.drain()
                run_frames += counter.frames - frames_before
                for n, p in pids.items():
                    run_cpu[n] += cpu_seconds(p) - before[n]
                run_span += span
                time.sleep(0.5)  # the run ends
                counter.drain()
                run_lengths.append(counter.run_length(whole_before))
            rows.append(("CPU during runs, kelmoth", f"{100 * run_cpu['kelmoth'] / run_span:.2f}% of a core",
                         "<= 3%"))
            rows.append(("CPU during runs, X server", f"{100 * run_cpu['Xvfb'] / run_span:.2f}% of a core", ""))
            rows.append(("frames per second during runs", f"{run_frames / run_span:.1f}", "100 (>= 99)"))
            rows.append(("run length, click to clear",
                         f"{min(run_lengths):.3f}-{max(run_lengths):.3f} s ({len(run_lengths)} runs)",
                         "4.55 s within 0.5%"))
            rows.append(("memory (PSS) after runs", f"{pss_megabytes(program.process.pid):.1f} MB", "<= 25 MB"))

            # The orbit's period: the moon passes the same point once a cycle.
            def crossing():
                wait_until(lambda: (find_moon(display.screenshot()) or (0, 0))[0] < 300, timeout=40,
                           what="the moon left of 300")
                wait_until(lambda: (find_moon(display.screenshot()) or (0, 0))[0] >= 300, timeout=40,
                           step=0.005, what="the moon to pass 300")
                return time.monotonic()
            first = crossing()
            second = crossing()
            rows.append(("orbit period", f"{second - first:.3f} s", "30.0 s within 0.2%"))

    width = max(len(r[0]) for r in rows)
    print(f"{'figure':{width}s}  {'measured':>24s}  goal")
    for name, value, goal in rows:
        print(f"{name:{width}s}  {value:>24s}  {goal}")


if __name__ == "__main__":
    main()
