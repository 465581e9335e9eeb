"""Aiming at the moving moon, for every test and benchmark that needs it.

The moon steps along its orbit 20 times a second, up to 2.2 px a step. A
hand that looks, then moves, arrives later than it looked, so every aim
here is at where the moon WILL be: one sighting tells the orbit's tick (the
orbit itself is known), the clock tells how far it has gone since. Each aim
is then checked: it hit when the hand shows (or the run starts); it missed
for sure only once the idle moon is seen three ticks past where it was
after the aim, since the program has by then read the pointer's events.
A miss is followed by another aim, until the deadline; a failure names
every aim and every sighting."""

import math
import time
from typing import NamedTuple

import numpy

from harness import SCENE, is_prompt_green, is_sky

ORBIT_TICK = 0.050  # seconds
ORBIT_TICKS = 600  # a crossing
MOON_SIDE = 32
# The moon never comes lower than its orbit's ends (top 300): the sky band
# holds it whole, and the prompt too.
SKY_ROWS = 300 + MOON_SIDE + 1
# The moon's lit oval starts 7 px right of and 2 px below its top-left corner.
MOON_LIT_OFFSET = (7, 2)
PROMPT_BOX = (327, 251, 487, 291)  # left, top, right, bottom


def orbit_corner(tick):
    """The moon's top-left corner, in design pixels, at a tick of its
    crossing (fractions of a tick lie between two ticks)."""
    angle = (tick % ORBIT_TICKS) * math.pi / ORBIT_TICKS - math.pi
    return 420 * math.cos(angle) + 400 - MOON_SIDE / 2, 270 * math.sin(angle) + 300


def orbit_tick(left, top):
    """The tick of the crossing that puts the moon's corner at (left, top)."""
    angle = math.atan2((top - 300) / 270, (left + MOON_SIDE / 2 - 400) / 420)
    return (angle + math.pi) * ORBIT_TICKS / math.pi % ORBIT_TICKS


class Sighting(NamedTuple):
    left: float  # the moon's top-left corner, in design pixels
    top: float
    tick: float  # of the crossing
    when: float  # time.monotonic() of the screenshot

    def corner_at(self, moment):
        """Where the moon's corner will be at `moment`. The tick seen was
        drawn within the tick before the screenshot: half a tick on average."""
        return orbit_corner(self.tick + 0.5 + (moment - self.when) / ORBIT_TICK)

    def __str__(self):
        return f"({self.left:.0f}, {self.top:.0f}) at tick {self.tick:.1f}"


class SkyView(NamedTuple):
    """What the scene's sky band shows at one moment."""
    prompt: bool  # the idle scene's prompt
    sky: bool  # a run's starry sky
    moon: Sighting  # or None: not whole in the scene, or no idle scene


def look(display):
    """One screenshot of the scene's sky band, read with numpy."""
    left, top, width, _ = display.scene_box()
    scale = display.scale
    before = time.monotonic()
    shot = display.screenshot_of(left, top, width, math.ceil(SKY_ROWS * scale))
    when = (before + time.monotonic()) / 2
    r, g, b = shot.channels()
    prompt = shot.count(is_prompt_green, tuple(int(v * scale) for v in PROMPT_BOX)) > 100 * scale * scale
    sky = numpy.count_nonzero(is_sky((r, g, b))) > r.size // 4
    moon = None
    if prompt and not sky:
        corner = moon_corner(r, g, scale)
        if corner:
            moon = Sighting(*corner, orbit_tick(*corner), when)
    return SkyView(prompt, sky, moon)


def moon_corner(r, g, scale):
    """The top-left corner, in design pixels, of the moon whole in the sky
    band whose red and green channels (window pixels at `scale`) are given;
    None when it is not whole there."""
    ys, xs = numpy.nonzero((r > 200) & (g > 200))
    width = r.shape[1]
    whole = (len(xs) >= 40 * scale * scale and xs.min() > 0 and xs.max() < width - 1
             and xs.max() - xs.min() < MOON_SIDE * scale and ys.max() - ys.min() < MOON_SIDE * scale)
    if not whole:
        return None
    return xs.min() / scale - MOON_LIT_OFFSET[0], ys.min() / scale - MOON_LIT_OFFSET[1]


def inside(corner, margin=4):
    """Whether the moon with its corner there lies whole in the scene."""
    return margin <= corner[0] <= SCENE[0] - MOON_SIDE - margin


class Aims:
    """The aims at the moon so far, and the sightings they came from."""

    def __init__(self, display, what, timeout, other_side):
        self.display = display
        self.what = what
        self.deadline = time.monotonic() + timeout
        self.timeout = timeout
        self.other_side = other_side
        self.made = []  # (point aimed at, tick aimed at, the sighting it came from)
        self.seen = []  # sightings since the last aim

    def fail(self, awaited):
        aims = "; ".join(f"aim {i + 1} at ({x:.0f}, {y:.0f}) for tick {tick:.1f}, from the moon at {seen}"
                         for i, ((x, y), tick, seen) in enumerate(self.made)) or "no aim"
        seen = ", ".join(map(str, self.seen[-3:])) or "none"
        said = f"; {self.other_side()}" if self.other_side else ""
        raise TimeoutError(f"timed out after {self.timeout} s waiting for {awaited} ({self.what}): "
                           f"{len(self.made)} aims: {aims}; the moon last seen at {seen}{said}")

    def next_target(self, lead):
        """Waits until the moon shows whole and will still be whole `lead`
        seconds on; returns the design point of its middle then."""
        while time.monotonic() < self.deadline:
            view = look(self.display)
            if view.moon:
                moment = time.monotonic() + lead
                corner = view.moon.corner_at(moment)
                if inside(corner):
                    point = corner[0] + MOON_SIDE / 2, corner[1] + MOON_SIDE / 2
                    self.made.append((point, view.moon.tick + 0.5 + (moment - view.moon.when) / ORBIT_TICK,
                                      view.moon))
                    self.seen = []
                    return point
            time.sleep(0.02)
        self.fail("the moon to show whole in the idle scene")

    def outcome(self, hit):
        """After an aim: True once `hit(view)` holds, False once the idle
        moon has moved three ticks past its first sighting after the aim."""
        first = None
        while time.monotonic() < self.deadline:
            view = look(self.display)
            if hit(view):
                return True
            if view.moon:
                self.seen.append(view.moon)
                first = first or view.moon
                if (view.moon.tick - first.tick) % ORBIT_TICKS >= 3 and not hit(look(self.display)):
                    return False
            time.sleep(0.01)
        self.fail(f"a hit on the moon or a sign of a miss after aim {len(self.made)}")


def aim_at_moon(display, act, hit, lead, what, timeout=30.0, other_side=None):
    """Aims at the moon with `act(x, y)` (screen pixels), taking about `lead`
    seconds to reach it, until `hit(view)` holds; returns the design point
    of the aim that hit."""
    aims = Aims(display, what, timeout, other_side)
    while True:
        point = aims.next_target(lead)
        act(*display.on_screen(*point))
        if aims.outcome(hit):
            return point


def click_moon(display, counter=None, gesture=None, timeout=30.0, other_side=None):
    """Clicks the moon, aiming where it will be at the release, until a run
    starts; returns the moment of the click that started it. A frame
    counter given starts measuring just before each click."""
    clicked = []

    def act(x, y):
        if counter:
            counter.mark()
        (gesture or display.click)(x, y)
        clicked.append(time.monotonic())
    # A click moves, waits 20 ms and holds the button 30 ms.
    aim_at_moon(display, act, lambda view: view.sky and not view.prompt, lead=0.06,
                what="a click on the moon to start a run", timeout=timeout, other_side=other_side)
    return clicked[-1]


def point_at_moon(display, pointer_is_the_hand, timeout=30.0, other_side=None):
    """Moves the pointer onto the moon, aiming where it will be, until the
    pointer is the hand."""
    aim_at_moon(display, display.move_pointer, lambda view: pointer_is_the_hand(), lead=0.005,
                what="the hand over the moon", timeout=timeout, other_side=other_side)
