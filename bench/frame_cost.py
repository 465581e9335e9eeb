#!/usr/bin/python3
"""What a frame costs the program and the X server, against an earlier build
of the toy made from the repository's history (444511b, the build before the
desktop work), interleaved in one run on fresh X sessions (Xvfb 1280x1024
with openbox), builds alternating first from round to round:

- CPU per run frame, the pointer moving 100 times a second on a fixed path:
  the program's and the X server's (a frame being a run's 10 ms: nothing
  else asks the server to report repaints meanwhile);
- CPU per idle orbit tick (20 a second): the program's and the X server's;
- context switches of the program per run frame (its threads together);
- system calls of the program per run frame, counted by strace in runs of
  their own (tracing slows what it traces).

Medians over the rounds, and each figure as a ratio to the earlier build's;
beside it, the median and range of each round's own ratio.

    KELMOTH_BINARY=build-release/kelmoth /usr/bin/python3 bench/frame_cost.py [rounds]
"""

import os
import signal
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
sys.path.insert(0, os.path.join(ROOT, "tests", "e2e"))

from harness import Program, VirtualDisplay  # noqa: E402
from scene_bench import cpu_seconds, moving_run, print_table  # noqa: E402

EARLIER = "444511b"
SCREEN = (1280, 1024)
IDLE_TICK = 0.05


def earlier_build():
    """The earlier commit's program, built once in a scratch folder beside
    this build (build-release/earlier-444511b)."""
    here = os.path.dirname(os.path.abspath(os.environ["KELMOTH_BINARY"]))
    folder = os.path.join(here, f"earlier-{EARLIER}")
    binary = os.path.join(folder, "build", "kelmoth")
    if os.path.exists(binary):
        return binary
    source = os.path.join(folder, "source")
    os.makedirs(source, exist_ok=True)
    archive = subprocess.run(["git", "-C", ROOT, "archive", EARLIER], check=True, capture_output=True).stdout
    subprocess.run(["tar", "-x", "-C", source], input=archive, check=True)
    subprocess.run(["cmake", "-S", source, "-B", os.path.join(folder, "build"), "-DCMAKE_BUILD_TYPE=Release",
                    "-DBUILD_TESTING=OFF", "-DKELMOTH_BENCH=OFF"], check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", os.path.join(folder, "build"), "-j2", "--target", "kelmoth"],
                   check=True, stdout=subprocess.DEVNULL)
    return binary


class Build(Program):
    """The program of one build, on a display."""

    def __init__(self, display, binary):
        super().__init__(display, SDL_AUDIODRIVER="dummy")
        self.binary = binary

    def command(self):
        return [self.binary]


def context_switches(pid):
    total = 0
    for task in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{task}/status") as status:
                total += sum(int(line.split()[1]) for line in status if "ctxt_switches" in line)
        except FileNotFoundError:  # a thread that just ended
            pass
    return total


def measure(binary):
    """One build on a fresh X session: the figures of one round."""
    figures = {}
    with VirtualDisplay(window_manager="openbox", size=SCREEN) as display, Build(display, binary) as program:
        program.wait_for_scene()
        pid, server = program.process.pid, display.server.pid

        time.sleep(1.0)
        before = cpu_seconds(pid), cpu_seconds(server)
        began = time.monotonic()
        time.sleep(10.0)
        ticks = (time.monotonic() - began) / IDLE_TICK
        figures["program per idle tick"] = (cpu_seconds(pid) - before[0]) / ticks * 1e6
        figures["X server per idle tick"] = (cpu_seconds(server) - before[1]) / ticks * 1e6

        totals = [0.0, 0.0, 0]
        frames = 0
        for _ in range(2):
            run_frames, _, grown = moving_run(display, None,
                                              lambda: (cpu_seconds(pid), cpu_seconds(server), context_switches(pid)))
            totals = [total + more for total, more in zip(totals, grown)]
            frames += run_frames
        figures["program per run frame"] = totals[0] / frames * 1e6
        figures["X server per run frame"] = totals[1] / frames * 1e6
        figures["context switches per run frame"] = totals[2] / frames

        run_frames, _, grown = moving_run(display, None, SystemCalls(pid))
        figures["system calls per run frame"] = grown[0] / run_frames
    return figures


class SystemCalls:
    """A probe for moving_run: strace attached at the first look, and its count
    of the program's system calls at the second."""

    def __init__(self, pid):
        self.pid = pid
        self.tracer = None
        self.counts = tempfile.NamedTemporaryFile(mode="r", suffix=".strace")

    def __call__(self):
        if self.tracer is None:
            self.tracer = subprocess.Popen(["strace", "-f", "-c", "-o", self.counts.name, "-p", str(self.pid)],
                                           stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
            # Attached once it says so on its standard error.
            line = self.tracer.stderr.readline().decode()
            if "attached" not in line:
                raise RuntimeError(f"strace did not attach: {line!r}")
            return (0,)
        self.tracer.send_signal(signal.SIGINT)
        self.tracer.wait(30)
        with self.counts:
            return (total_calls(self.counts.read()),)


def total_calls(summary):
    """The 'total' line's call count of strace -c."""
    for line in summary.splitlines():
        if line.strip().endswith("total"):
            return int(line.split()[3])
    raise ValueError(f"no total in strace's summary: {summary!r}")


def main():
    rounds = int(sys.argv[1]) if len(sys.argv) > 1 else 3
    builds = {"this build": os.path.abspath(os.environ["KELMOTH_BINARY"]), EARLIER: earlier_build()}
    results = {name: [] for name in builds}
    for round_ in range(rounds):
        order = list(builds) if round_ % 2 == 0 else list(reversed(builds))
        for name in order:
            results[name].append(measure(builds[name]))
            print(f"round {round_ + 1}, {name}: " +
                  ", ".join(f"{k} {v:.1f}" for k, v in results[name][-1].items()), flush=True)
    rows = []
    for figure in results["this build"][0]:
        ours = statistics.median(r[figure] for r in results["this build"])
        theirs = statistics.median(r[figure] for r in results[EARLIER])
        # Each round's two builds ran back to back: their ratio leaves out
        # most of what the machine's load did between rounds.
        ratios = sorted(a[figure] / b[figure] for a, b in zip(results["this build"], results[EARLIER]))
        unit = " us" if "per" in figure and "calls" not in figure and "switches" not in figure else ""
        rows.append((figure, f"{ours:.1f}{unit}", f"{theirs:.1f}{unit}", f"{ours / theirs:.2f}",
                     f"{statistics.median(ratios):.2f} ({ratios[0]:.2f}-{ratios[-1]:.2f})"))
    print(f"medians of {rounds} rounds")
    print_table(("figure", "this build", EARLIER, "ratio", "rounds' ratios: median (range)"), rows)


if __name__ == "__main__":
    main()
