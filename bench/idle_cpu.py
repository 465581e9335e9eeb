#!/usr/bin/python3
"""CPU use of the idle toy under a virtual display, only the orbit timer
running: the program's share of one core, and the X server's apart.

    /usr/bin/python3 bench/idle_cpu.py [seconds]   (build/kelmoth must exist)
"""

import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))

from harness import Program, VirtualDisplay  # noqa: E402

TICKS = os.sysconf("SC_CLK_TCK")


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICKS  # utime + stime


def main():
    seconds = float(sys.argv[1]) if len(sys.argv) > 1 else 10.0
    with VirtualDisplay() as display, Program(display, SDL_AUDIODRIVER="dummy") as program:
        program.wait_for_scene()
        time.sleep(1.0)  # past start-up
        pids = {"kelmoth": program.process.pid, "Xvfb": display.server.pid}
        before = {name: cpu_seconds(pid) for name, pid in pids.items()}
        started = time.monotonic()
        time.sleep(seconds)
        elapsed = time.monotonic() - started
        after = {name: cpu_seconds(pid) for name, pid in pids.items()}
    print(f"idle for {elapsed:.1f} s, orbit timer only (goal: kelmoth well under 1% of one core)")
    for name in pids:
        share = 100.0 * (after[name] - before[name]) / elapsed
        print(f"  {name:8s} {share:6.2f}% of one core")


if __name__ == "__main__":
    main()
