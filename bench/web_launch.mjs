#!/usr/bin/env node
// Opens a page in Debian's Chromium for the peer harness's measure.py
// (--ready stdout --stats), launched as its peer-launch.mjs launches it:
// playwright-core, headful on $DISPLAY, an --app window whose viewport is
// made exactly 800x600.
//
//   node web_launch.mjs URL [--chase MOVE_SECONDS] [--settle SECONDS]
//
// stdout "READY region=800x600+X+Y" once the page shows; stdin "dump" ->
// stdout "STATS {json}"; SIGTERM or the end of stdin closes the browser.
//
// With --chase the page is the toy: its moon is clicked (through the
// DevTools protocol, the X pointer being measure.py's) as soon as the
// harness starts moving the pointer, and again each time a run ends, as
// long as another whole run fits in the MOVE_SECONDS the moves last. So
// the comet chases the moving pointer. READY waits until the moon is where
// it stays clickable for two runs after the settle. STATS then gives the
// run times (a run lasts from its start cue to its end cue) as events.
// This script runs beside playwright-core's node_modules (bench/web_cost.py
// copies it there).
import { chromium } from 'playwright-core';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import readline from 'node:readline';

const W = 800, H = 600;
const argv = process.argv.slice(2);
const url = argv[0];
const option = (name, otherwise) => {
  const at = argv.indexOf(name);
  return at < 0 ? otherwise : Number(argv[at + 1]);
};
const chase = option('--chase', 0);           // the move phase's seconds; 0: just show the page
const settle = option('--settle', 2);         // measure.py's pause between READY and the moves
const runSeconds = 4.55;
const log = (...a) => console.error('[web-launch]', ...a);
if (!url) {
  log('usage: web_launch.mjs URL [--chase MOVE_SECONDS] [--settle SECONDS]');
  process.exit(2);
}

// The moon's orbit (orbit/orbit.h): one tick every 50 ms, 600 to a crossing
// of the upper half of an ellipse round the scene's centre.
const TICK = 50, TICKS = 600, SIDE = 32;
const LIT = [7, 2];                           // its lit oval's offset from its top-left corner
const cornerAt = (tick) => {
  const angle = (tick % TICKS) * Math.PI / TICKS - Math.PI;
  return [420 * Math.cos(angle) + 400 - SIDE / 2, 270 * Math.sin(angle) + 300];
};
const tickOf = (left, top) => {
  const angle = Math.atan2((top - 300) / 270, (left + SIDE / 2 - 400) / 420);
  return (((angle + Math.PI) * TICKS / Math.PI) % TICKS + TICKS) % TICKS;
};
const inside = (corner) => corner[0] >= 4 && corner[0] <= W - SIDE - 4;

const userDataDir = fs.mkdtempSync(path.join(os.tmpdir(), 'web-chromium-'));
let ctx = null, closing = false;
async function shutdown(code) {
  if (closing) return;
  closing = true;
  try { if (ctx) await ctx.close(); } catch (e) { log('close:', e.message); }
  fs.rmSync(userDataDir, { recursive: true, force: true });
  process.exit(code);
}
process.on('SIGTERM', () => shutdown(0));
process.on('SIGINT', () => shutdown(130));

// The chase's record, in the page's performance.now() milliseconds.
const chased = { moveStart: null, runs: [], aims: 0, misses: 0, stopped: null };

// One look at the scene's sky: the moon's corner and its orbit tick as of
// the page's clock `now` (the tick shown was drawn by the last canvas put),
// or null when the moon is not whole in the idle scene.
async function sight(page) {
  return page.evaluate(([side, lit]) => {
    const canvas = document.getElementById('scene');
    if (!canvas || canvas.hidden || !window.kelmoth.frames.length) return null;
    const rows = Math.min(canvas.height, 333);
    const d = canvas.getContext('2d').getImageData(0, 0, canvas.width, rows).data;
    let n = 0, x0 = 1e9, x1 = -1, y0 = 1e9, y1 = -1;
    for (let i = 0, p = 0; i < d.length; i += 4, ++p) {
      if (d[i] > 200 && d[i + 1] > 200 && d[i + 2] < 150) {
        const x = p % canvas.width, y = (p / canvas.width) | 0;
        ++n;
        if (x < x0) x0 = x; if (x > x1) x1 = x; if (y < y0) y0 = y; if (y > y1) y1 = y;
      }
    }
    const frames = window.kelmoth.frames;
    const whole = n >= 40 && x0 > 0 && x1 < canvas.width - 1 && x1 - x0 < side && y1 - y0 < side;
    return whole ? { left: x0 - lit[0], top: y0 - lit[1], shown: frames[frames.length - 1],
                     now: performance.now(), cues: window.kelmoth.cues.length } : null;
  }, [SIDE, LIT]);
}

const tickNow = (seen, at) => tickOf(seen.left, seen.top) + (at - seen.shown) / TICK;

// Resolves once the pointer leaves the point measure.py parks it at (the
// path's start: 20 px in from the right, half way down), having been there.
function moveStart(page) {
  return page.evaluate(([x, y]) => new Promise((resolve) => {
    let parked = false;
    const seen = (e) => {
      const there = Math.abs(e.clientX - x) <= 1 && Math.abs(e.clientY - y) <= 1;
      if (there) parked = true;
      else if (parked) {
        window.removeEventListener('pointermove', seen, true);
        resolve([e.timeStamp, performance.now()]);
      }
    };
    window.addEventListener('pointermove', seen, { capture: true, passive: true });
  }), [W - 20, H / 2]);
}

// Clicks the moon where it will be by the time the click lands, until a
// run starts (a new cue); returns that cue's time.
async function startRun(page, deadline, first = null) {
  while (true) {
    let seen = first;
    if (first) {
      first = null;
    } else {
      if (await page.evaluate(() => performance.now()) > deadline) return null;
      seen = await sight(page);
    }
    if (!seen) {   // not whole in the scene yet: wait for the next tick to be drawn
      await page.waitForFunction((n) => window.kelmoth.frames.length !== n,
        await page.evaluate(() => window.kelmoth.frames.length), { timeout: 5000, polling: 10 }).catch(() => {});
      continue;
    }
    const at = (seen.from ?? seen.now) + 30;  // the click's dispatch, give or take
    const corner = cornerAt(tickNow(seen, at));
    if (!inside(corner)) {
      await page.waitForFunction((n) => window.kelmoth.frames.length !== n,
        await page.evaluate(() => window.kelmoth.frames.length), { timeout: 5000, polling: 10 }).catch(() => {});
      continue;
    }
    ++chased.aims;
    await page.mouse.click(corner[0] + SIDE / 2, corner[1] + SIDE / 2);
    const hit = await page.waitForFunction((n) => window.kelmoth.cues.length > n, seen.cues,
      { timeout: 1000, polling: 10 }).then(() => true, () => false);
    if (hit) return page.evaluate(() => window.kelmoth.cues[window.kelmoth.cues.length - 1].at);
    ++chased.misses;
    log(`aim ${chased.aims} at (${Math.round(corner[0] + SIDE / 2)}, ${Math.round(corner[1] + SIDE / 2)}) ` +
        `from the moon at (${seen.left}, ${seen.top}) missed`);
  }
}

async function chaseRuns(page) {
  // The first aim is taken from a sighting before the moves, to click at once.
  const moving = moveStart(page);
  let seen = await sight(page);
  const [at, now] = await moving;
  chased.moveStart = at;
  if (seen) seen.from = now;
  const moveEnd = chased.moveStart + chase * 1000;
  log(`moves started at ${chased.moveStart.toFixed(0)} ms`);
  // A run is started only if it ends before the moves do.
  while (true) {
    const latest = moveEnd - runSeconds * 1000 - 100;
    const started = await startRun(page, latest, seen);
    seen = null;
    if (started === null) break;
    const run = [started, null];
    chased.runs.push(run);
    const cues = await page.evaluate(() => window.kelmoth.cues.length);
    await page.waitForFunction((n) => window.kelmoth.cues.length > n, cues,
      { timeout: (runSeconds + 5) * 1000, polling: 25 });
    run[1] = await page.evaluate(() => window.kelmoth.cues[window.kelmoth.cues.length - 1].at);
    log(`run ${chased.runs.length}: ${run[0].toFixed(0)} to ${run[1].toFixed(0)} ms ` +
        `(${((run[1] - run[0]) / 1000).toFixed(2)} s)`);
  }
  chased.stopped = await page.evaluate(() => performance.now());
}

try {
  ctx = await chromium.launchPersistentContext(userDataDir, {
    executablePath: '/usr/bin/chromium',
    headless: false,
    viewport: null,
    handleSIGTERM: false, handleSIGINT: false, handleSIGHUP: false,
    ignoreDefaultArgs: ['about:blank', '--enable-automation'],
    args: [
      '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
      '--disable-background-networking', '--disable-component-update', '--disable-sync',
      `--app=${url}`, '--window-position=0,0', `--window-size=${W},${H}`,
    ],
  });
  const page = ctx.pages()[0] || await ctx.waitForEvent('page', { timeout: 30000 });
  await page.waitForLoadState('load');
  if (chase) {
    await page.waitForFunction(() => window.kelmoth && window.kelmoth.frames.length > 0, null, { timeout: 30000 });
  }

  const cdp = await ctx.newCDPSession(page);
  const { windowId, bounds } = await cdp.send('Browser.getWindowForTarget');
  const [iw, ih] = await page.evaluate(() => [innerWidth, innerHeight]);
  if (iw !== W || ih !== H) {
    await cdp.send('Browser.setWindowBounds', { windowId, bounds: {
      left: 0, top: 0, width: bounds.width + W - iw, height: bounds.height + H - ih } });
    await page.waitForFunction(([w, h]) => innerWidth === w && innerHeight === h, [W, H], { timeout: 10000 });
  }
  await cdp.detach();
  const d = await page.evaluate(() => {
    const c = document.getElementById('scene');
    const box = c && c.getBoundingClientRect();
    return { iw: innerWidth, ih: innerHeight, ow: outerWidth, oh: outerHeight, sx: screenX, sy: screenY,
             canvas: box ? [box.left, box.top, box.width, box.height, c.width, c.height] : null,
             ua: navigator.userAgent, origin: performance.timeOrigin };
  });
  const side = Math.round((d.ow - d.iw) / 2);
  const x0 = d.sx + side, y0 = d.sy + d.oh - d.ih - side;
  log(`viewport ${d.iw}x${d.ih}, window ${d.ow}x${d.oh}+${d.sx}+${d.sy}, canvas ${d.canvas}, ${d.ua}`);

  let chasing = null;
  if (chase) {
    const [l, t, w, h] = d.canvas;
    if (l !== 0 || t !== 0 || w !== W || h !== H) throw new Error(`the scene is not the whole viewport: ${d.canvas}`);
    // Wait until the moon will be clickable from the moves' start on, for
    // as many runs as fit in them (the orbit goes on during runs).
    const gap = 0.5;                           // seconds from one run's end to the next start, at most
    const runs = Math.max(1, Math.floor((chase + gap) / (runSeconds + gap)));
    const lead = (settle + 0.3) * 1000 / TICK;
    const last = lead + runs * (runSeconds + gap) * 1000 / TICK;
    const waitedSince = Date.now();
    while (true) {
      const seen = await sight(page);
      if (seen) {
        const tick = tickNow(seen, seen.now);
        if (inside(cornerAt(tick + lead)) && inside(cornerAt(tick + last)) &&
            (tick + lead) % TICKS < (tick + last) % TICKS) break;
      }
      if (Date.now() - waitedSince > 40000) throw new Error('the moon never came where a chase could start');
      await page.waitForFunction((n) => window.kelmoth.frames.length !== n,
        await page.evaluate(() => window.kelmoth.frames.length), { timeout: 5000, polling: 100 }).catch(() => {});
    }
    chasing = chaseRuns(page).catch((e) => { log('chase:', e.message); chased.error = e.message; });
  }
  process.stdout.write(`READY region=${d.iw}x${d.ih}+${x0}+${y0}\n`);

  const rl = readline.createInterface({ input: process.stdin });
  rl.on('line', async (line) => {
    if (line.trim() === 'dump') {
      const s = await page.evaluate(() => {
        const k = window.kelmoth;
        return k ? { frames: k.frames.slice(), cues: k.cues.slice(), ended: k.ended, now: performance.now() }
                 : { now: performance.now() };
      });
      const epoch = (t) => d.origin + t;
      const events = {};
      const info = { url, viewport: [d.iw, d.ih], canvas: d.canvas, ua: d.ua };
      if (s.frames) {
        events.put = s.frames.map(epoch);
        events.cue = s.cues.map((c) => epoch(c.at));
        info.cues = s.cues.length;
        info.ended = s.ended;
      }
      if (chase) {
        // One "in_run" event per 10 ms inside a run: the harness counts them per phase.
        events.in_run = [];
        for (const [a, b] of chased.runs) {
          for (let t = a; t < (b ?? s.now); t += 10) events.in_run.push(epoch(t));
        }
        events.run_start = chased.runs.map(([a]) => epoch(a));
        info.chase = { move_start: chased.moveStart && epoch(chased.moveStart), aims: chased.aims,
                       misses: chased.misses, error: chased.error || null,
                       runs: chased.runs.map(([a, b]) => [epoch(a), b && epoch(b)]) };
      }
      process.stdout.write('STATS ' + JSON.stringify({ info, events }) + '\n');
    } else if (line.trim() === 'quit') {
      shutdown(0);
    }
  });
  rl.on('close', () => shutdown(0));
} catch (e) {
  log('error:', e.message);
  await shutdown(1);
}
