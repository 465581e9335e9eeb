#!/usr/bin/python3
"""What the web page costs the browser, against a blank page and against the
rival, a comet chasing the pointer as the npm package cursor-effects draws it
(rainbowCursor, 31 points).

All three run in Debian's Chromium and are measured by the rival's own
harness, ../shared/peer/measure.py beside this project (copied with its folder to
build-bench-web/peer, where `npm ci` installs playwright-core and
cursor-effects): a virtual X display, Chromium launched headful through
playwright-core in an --app window whose page is 800x600, 2 s to settle, then
10 s of the X pointer moving 100 times a second on a Lissajous figure over
the page ("move"), then 10 s of it still ("idle"). CPU is user+system time
summed over the browser's processes (--exclude-root: not the node launcher);
the X server's is counted apart.

The targets:
  blank  a black page of nothing, from a temporary folder;
  square a stand-in for the least any page that shows what the toy shows can
         cost: a 33-pixel square moved in a canvas at every browser frame
         while the pointer moves, 20 times a second while it is still;
  rival  the harness's peer-launch.mjs with its peer.html;
  toy    build-web/index.html, served over HTTP on 127.0.0.1, opened by
         bench/web_launch.mjs (modelled on peer-launch.mjs): through the
         DevTools protocol it clicks the moon as the moves begin and again
         each time a run ends, while a whole run still fits in the moves, so
         the comet chases the moving pointer; the seconds of the move phase
         spent in runs come from the page's cues (window.kelmoth.cues).

Each round measures the four once, in an order that turns round from one
round to the next. Printed: a Markdown table of the medians, the ratios (the
toy's CPU over the rival's while moving, goal at most 0.5; the toy's idle CPU
above the blank page's in % of a core, goal within 0.5), then one JSON line.

    /usr/bin/python3 bench/web_cost.py [--runs N] [--web build-web] [--peer ../shared/peer]

Needs chromium, Xvfb, xdotool, xwininfo (x11-utils), node and npm, and the
page built (cmake -B build-web -DCMAKE_TOOLCHAIN_FILE=cmake/emscripten.cmake).
"""

import argparse
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
TARGETS = ("blank", "square", "rival", "toy")

# The least a page that does what the toy shows can cost: a 33-pixel square
# moved in an 800 x 600 canvas at every browser frame while the pointer
# moves (the comet), and 20 times a second when it is still (the moon).
SQUARE_PAGE = """<!doctype html>
<html><head><meta charset="utf-8"><title>square</title>
<style>html, body { margin: 0; background: #000; overflow: hidden; } canvas { position: absolute; }</style>
</head><body><canvas id="c" width="800" height="600"></canvas><script>
const g = document.getElementById('c').getContext('2d', {alpha: false});
let x = 10, moved = -1e9;
const step = () => { g.fillStyle = '#000'; g.fillRect(x, 100, 33, 33); x = (x + 2) % 760;
                     g.fillStyle = '#ff0'; g.fillRect(x, 100, 33, 33); };
document.addEventListener('mousemove', () => { moved = performance.now(); });
const frame = () => { if (performance.now() - moved < 100) step(); requestAnimationFrame(frame); };
requestAnimationFrame(frame);
setInterval(() => { if (performance.now() - moved >= 100) step(); }, 50);
</script></body></html>
"""

BLANK_PAGE = """<!doctype html>
<html><head><meta charset="utf-8"><title>blank</title>
<style>html, body { margin: 0; width: 100%; height: 100%; background: #000; }</style>
</head><body></body></html>
"""

# measure.py as it is, but for one thing: it reads the display number Xvfb
# writes to -displayfd once and closes the pipe, while Xvfb writes the
# number and the newline in two calls and dies ("Cannot write display
# number") when the second finds the pipe closed. Here the reading goes on
# up to the newline.
MEASURE = r"""
import os, subprocess, sys
sys.path.insert(0, sys.argv.pop(1))
import measure

def start_xvfb(first, screen):
    n = measure.free_display(first)
    r, w = os.pipe()
    xvfb = subprocess.Popen(['Xvfb', f':{n}', '-screen', '0', screen, '-nolisten', 'tcp', '-noreset',
                             '-displayfd', str(w)], pass_fds=(w,), stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL, start_new_session=True)
    os.close(w)
    got = b''
    while not got.endswith(b'\n'):
        chunk = os.read(r, 64)
        if not chunk:
            break
        got += chunk
    os.close(r)
    if got.decode().strip() != str(n):
        xvfb.kill()
        raise RuntimeError(f'Xvfb did not start on :{n} (got {got!r})')
    return xvfb, f':{n}'

measure.start_xvfb = start_xvfb
measure.main()
"""


def log(*a):
    print("[web_cost]", *a, file=sys.stderr, flush=True)


def need(commands):
    missing = [c for c in commands if not shutil.which(c)]
    if missing:
        sys.exit(f"web_cost: missing {', '.join(missing)}; the peer harness's setup.sh installs them "
                 "(as root)")


def prepare_peer(source, scratch):
    """The harness's folder copied to `scratch` (it may be read-only where it
    is), with its node modules installed once, and our launcher beside them."""
    os.makedirs(scratch, exist_ok=True)
    for name in os.listdir(source):
        path = os.path.join(source, name)
        if os.path.isfile(path):
            shutil.copyfile(path, os.path.join(scratch, name))
    if not os.path.isdir(os.path.join(scratch, "node_modules", "playwright-core")):
        log("npm ci in", scratch)
        subprocess.run(["npm", "ci", "--no-audit", "--no-fund"], cwd=scratch, check=True,
                       env=dict(os.environ, PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD="1"), stdout=sys.stderr)
    shutil.copyfile(os.path.join(HERE, "web_launch.mjs"), os.path.join(scratch, "web_launch.mjs"))


class PageServer:
    """python3 -m http.server on a free port of 127.0.0.1, serving `folder`."""

    def __init__(self, folder):
        self.process = subprocess.Popen(
            [sys.executable, "-u", "-m", "http.server", "--bind", "127.0.0.1", "0", "-d", folder],
            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        line = self.process.stdout.readline()  # "Serving HTTP on 127.0.0.1 port N (...) ..."
        words = line.split()
        if "port" not in words:
            self.process.kill()
            raise RuntimeError(f"the page server did not start; it printed {line!r}")
        self.port = int(words[words.index("port") + 1])
        threading.Thread(target=self.process.stdout.read, daemon=True).start()

    def close(self):
        self.process.terminate()
        self.process.wait(10)


def measure_once(args, peer, label, command, out):
    """One measure.py run of `command`; its rows for the move and idle phases
    (and the rest), by phase. Tries again once if the run fails to start."""
    line = [sys.executable, "-c", MEASURE, peer, "--label", label, "--runs", "1", "--ready", "stdout",
            "--stats", "--exclude-root", "--display", str(args.display),
            "--move-seconds", str(args.move_seconds), "--idle-seconds", str(args.idle_seconds),
            "--out", out, "--"] + command
    for attempt in (1, 2):
        done = subprocess.run(line, cwd=peer, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        rows = [json.loads(r) for r in done.stdout.splitlines() if r.startswith("{")]
        rows = {r["phase"]: r for r in rows if r.get("run") != "median"}
        said = [s for s in done.stderr.splitlines() if not s.startswith("\x1b[2m")]
        if done.returncode == 0 and "move" in rows and "idle" in rows:
            for s in said:
                if s.startswith(("[web-launch]", "[peer-launch]")) and "viewport" not in s:
                    log(label, s)
            return rows
        log(f"{label}: measure.py failed (exit {done.returncode}, attempt {attempt}); it printed:\n  " +
            "\n  ".join(said[-15:]))
    raise RuntimeError(f"{label}: no measurement after two attempts")


def median(values):
    values = [v for v in values if v is not None]
    return statistics.median(values) if values else None


def event_n(row, name):
    return row.get("events", {}).get(name, {}).get("n")


def summarise(rows, args):
    """Medians over the runs of one target."""
    move = [r["move"] for r in rows]
    idle = [r["idle"] for r in rows]
    out = {
        "runs": len(rows),
        "move_cpu_s": median(r["cpu_s"] for r in move),
        "idle_cpu_s": median(r["cpu_s"] for r in idle),
        "idle_core_pct": median(100 * r["cpu_s"] / r["wall_s"] for r in idle),
        "xvfb_move_cpu_s": median(r["xvfb_cpu_s"] for r in move),
        "xvfb_idle_cpu_s": median(r["xvfb_cpu_s"] for r in idle),
        "host_move_cpu_s": median(r["host_cpu_s"] for r in move),
        "pss_end_mb": median(r["pss_end_mb"] for r in idle),
        "procs": median(r["procs"] for r in idle),
        "pointer_ok": all(r.get("pointer_ok") for r in move),
        "move_cpu_runs": [r["cpu_s"] for r in move],
        "idle_cpu_runs": [r["cpu_s"] for r in idle],
    }
    puts = [event_n(r, "put") for r in move]
    if any(p is not None for p in puts):
        out["puts_per_s_move"] = median(p / r["wall_s"] for p, r in zip(puts, move) if p is not None)
        out["puts_per_s_idle"] = median(event_n(r, "put") / r["wall_s"] for r in idle
                                        if event_n(r, "put") is not None)
    inside = [event_n(r, "in_run") for r in move]
    if any(i is not None for i in inside):
        out["move_s_in_runs"] = median(i / 100 for i in inside if i is not None)
        out["move_s_in_runs_each"] = [i / 100 if i is not None else None for i in inside]
        out["idle_s_in_runs"] = median((event_n(r, "in_run") or 0) / 100 for r in idle)
        out["runs_started_in_move"] = median(event_n(r, "run_start") or 0 for r in move)
    return out


def fmt(v, digits=2):
    return "-" if v is None else f"{v:.{digits}f}"


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--runs", type=int, default=int(os.environ.get("RUNS", 3)), help="rounds (default 3)")
    ap.add_argument("--web", default=os.path.join(ROOT, "build-web"), help="the built page's folder")
    ap.add_argument("--peer", default=os.environ.get("KELMOTH_PEER",
                                                     os.path.join(os.path.dirname(ROOT), "shared", "peer")),
                    help="the rival's harness folder (default $KELMOTH_PEER or ../shared/peer beside the project)")
    ap.add_argument("--scratch", default=os.path.join(ROOT, "build-bench-web"),
                    help="where the harness is copied and the JSON lines kept")
    ap.add_argument("--display", type=int, default=140, help="first X display number to try")
    ap.add_argument("--move-seconds", type=float, default=10)
    ap.add_argument("--idle-seconds", type=float, default=10)
    args = ap.parse_args()

    need(["chromium", "Xvfb", "xdotool", "xwininfo", "node", "npm"])
    for name in ("index.html", "kelmoth.js", "kelmoth.wasm"):
        if not os.path.isfile(os.path.join(args.web, name)):
            sys.exit(f"web_cost: no {name} in {args.web}; build the page first: cmake -S . -B build-web "
                     "-DCMAKE_TOOLCHAIN_FILE=cmake/emscripten.cmake -DCMAKE_BUILD_TYPE=Release "
                     "-DBUILD_TESTING=OFF && cmake --build build-web")
    peer = os.path.join(args.scratch, "peer")
    prepare_peer(args.peer, peer)
    out_dir = os.path.join(args.scratch, "out")
    os.makedirs(out_dir, exist_ok=True)

    server = PageServer(args.web)
    blank_dir = tempfile.mkdtemp(prefix="web-cost-blank-")
    try:
        with open(os.path.join(blank_dir, "blank.html"), "w") as f:
            f.write(BLANK_PAGE)
        with open(os.path.join(blank_dir, "square.html"), "w") as f:
            f.write(SQUARE_PAGE)
        commands = {
            "blank": ["node", "web_launch.mjs", "file://" + os.path.join(blank_dir, "blank.html")],
            "square": ["node", "web_launch.mjs", "file://" + os.path.join(blank_dir, "square.html")],
            "rival": ["node", "peer-launch.mjs"],
            "toy": ["node", "web_launch.mjs", f"http://127.0.0.1:{server.port}/index.html",
                    "--chase", str(args.move_seconds), "--settle", "2"],
        }
        stamp = time.strftime("%Y%m%d-%H%M%S")
        results = {t: [] for t in TARGETS}
        for run in range(args.runs):
            order = TARGETS[run % len(TARGETS):] + TARGETS[:run % len(TARGETS)]
            for target in order:
                log(f"round {run + 1}/{args.runs}: {target}")
                rows = measure_once(args, peer, target, commands[target],
                                    os.path.join(out_dir, f"{target}-{stamp}.jsonl"))
                results[target].append(rows)
                m, i = rows["move"], rows["idle"]
                extra = ""
                if target == "toy":
                    extra = (f", {event_n(m, 'in_run') / 100:.2f} s of the moves in runs, "
                             f"{event_n(m, 'run_start')} runs started")
                log(f"  {target}: move {m['cpu_s']:.2f} s CPU, idle {i['cpu_s']:.2f} s, "
                    f"Xvfb {m['xvfb_cpu_s']:.2f}/{i['xvfb_cpu_s']:.2f} s, host {m['host_cpu_s']:.2f} s busy "
                    f"while moving{extra}")
    finally:
        server.close()
        shutil.rmtree(blank_dir, ignore_errors=True)

    s = {t: summarise(results[t], args) for t in TARGETS}
    move_ratio = s["toy"]["move_cpu_s"] / s["rival"]["move_cpu_s"] if s["rival"]["move_cpu_s"] else None
    # Paired by round: the toy and the rival measured one after the other.
    round_ratios = [t["move"]["cpu_s"] / r["move"]["cpu_s"] if r["move"]["cpu_s"] else None
                    for t, r in zip(results["toy"], results["rival"])]
    idle_above = s["toy"]["idle_core_pct"] - s["blank"]["idle_core_pct"]
    # What the browser spends on the moves alone, drawing nothing.
    floor = s["blank"]["move_cpu_s"] / s["rival"]["move_cpu_s"] if s["rival"]["move_cpu_s"] else None

    n = args.runs
    print(f"\n### The page in Chromium against a blank page and cursor-effects (medians of {n} "
          f"run{'s' if n != 1 else ''}; moves {args.move_seconds:g} s, idle {args.idle_seconds:g} s)\n")
    print("| target | CPU s, move | CPU s, idle | idle, % of a core | Xvfb CPU s, move | Xvfb CPU s, idle "
          "| PSS end | processes | canvas puts/s, move / idle | move s in runs |")
    print("| --- | --- | --- | --- | --- | --- | --- | --- | --- | --- |")
    names = {"blank": "blank page", "square": "a square moved at every frame while moving, 20 a second idle",
             "rival": "cursor-effects rainbowCursor (31 points)",
             "toy": "the toy's page (comet runs while moving)"}
    for t in TARGETS:
        v = s[t]
        puts = (f"{fmt(v['puts_per_s_move'], 1)} / {fmt(v['puts_per_s_idle'], 1)}"
                if "puts_per_s_move" in v else "-")
        runs = (f"{fmt(v['move_s_in_runs'])} of {args.move_seconds:g} ({fmt(v['runs_started_in_move'], 0)} runs)"
                if "move_s_in_runs" in v else "-")
        print(f"| {names[t]} | {fmt(v['move_cpu_s'])} | {fmt(v['idle_cpu_s'])} | {fmt(v['idle_core_pct'])} "
              f"| {fmt(v['xvfb_move_cpu_s'])} | {fmt(v['xvfb_idle_cpu_s'])} | {fmt(v['pss_end_mb'], 0)} MB "
              f"| {fmt(v['procs'], 0)} | {puts} | {runs} |")
    print()
    ok = lambda good: "met" if good else "NOT met"  # noqa: E731
    print(f"- toy / rival, CPU while moving: **{fmt(move_ratio)}** (goal at most 0.5: "
          f"{ok(move_ratio is not None and move_ratio <= 0.5)}; round by round "
          f"{', '.join(fmt(r) for r in round_ratios)})")
    print(f"- blank page / rival, CPU while moving: {fmt(floor)} (the browser's own share of the moves)")
    square = s["square"]
    print(f"- the square's page: {fmt(square['move_cpu_s'])} s while moving, "
          f"{square['idle_core_pct'] - s['blank']['idle_core_pct']:+.2f}% of a core above the blank page idle "
          f"(what any page that moves as the toy does costs the browser here)")
    print(f"- toy minus blank page, CPU while idle: **{idle_above:+.2f}% of a core** (goal within 0.5: "
          f"{ok(abs(idle_above) <= 0.5)})")
    print(f"- Xvfb while moving: blank {fmt(s['blank']['xvfb_move_cpu_s'])} s, rival "
          f"{fmt(s['rival']['xvfb_move_cpu_s'])} s, toy {fmt(s['toy']['xvfb_move_cpu_s'])} s; the machine was "
          f"busy {fmt(s['toy']['host_move_cpu_s'])} s of {2 * args.move_seconds:g} core-seconds during the "
          f"toy's moves")
    print()
    print(json.dumps({"bench": "web_cost", "runs": n, "move_s": args.move_seconds, "idle_s": args.idle_seconds,
                      "toy_over_rival_move": move_ratio and round(move_ratio, 3),
                      "toy_over_rival_move_by_round": [r and round(r, 3) for r in round_ratios],
                      "blank_over_rival_move": floor and round(floor, 3),
                      "toy_minus_blank_idle_core_pct": round(idle_above, 3),
                      "targets": {t: {k: (round(v, 3) if isinstance(v, float) else v) for k, v in s[t].items()}
                                  for t in TARGETS}}))


if __name__ == "__main__":
    main()
