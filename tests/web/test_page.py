"""The toy as a web page in headless Chromium: the same scene as the Linux
program, a run started by a click on the moon, the comet after the pointer
and its clamp, the pointers, the cues, the quit, and the scene fitted to
the window and to the device's pixels."""

import re
import time

import numpy
import pytest

from harness import SCENE, Program, VirtualDisplay, have, is_red, is_saturated, is_sky
from moon import MOON_SIDE, PROMPT_BOX, SKY_ROWS, click_moon, inside, look, moon_corner
from page import Page, PageDisplay

RUN_SECONDS = 91 * 0.050
HAND_HOT_SPOT = "5 0"  # the hand's hot spot, in CSS pixels at scale 1
MOON_HOT_SPOT = "16 16"  # an icon as a pointer: its centre


def rainbow_in(page, box):
    return page.count(is_saturated, box)


def sky_shows(page):
    return page.count(is_sky, (600, 20, 780, 120)) > 15000


def start_run(page):
    """Clicks the moon until a run starts; the cue that started it."""
    cues = len(page.observed()["cues"])
    click_moon(PageDisplay(page), other_side=page.summary)
    page.wait_until(lambda: len(page.observed()["cues"]) > cues, what="the start cue")
    return page.observed()["cues"][cues]


def steer(page, points, pause=0.02):
    for x, y in points:
        page.mouse("mouseMoved", *page.page_point(x, y))
        time.sleep(pause)


def idle_moon(rgb):
    """The moon's top-left corner in a picture of the idle scene, if it is
    whole in the scene and clear of its edges."""
    sky = rgb[:SKY_ROWS].astype(numpy.int32)
    corner = moon_corner(sky[..., 0], sky[..., 1], 1)
    return (int(corner[0]), int(corner[1])) if corner and inside(corner) else None


def idle_scene(picture, what):
    """A picture of the idle scene with the moon whole in it (taken again
    until it is), and the moon's corner there."""
    deadline = time.monotonic() + 30
    while time.monotonic() < deadline:
        rgb = picture()
        corner = idle_moon(rgb)
        if corner:
            return rgb, corner
        time.sleep(0.2)
    raise TimeoutError(f"timed out waiting for the moon whole in {what}")


def idle_scene_parts(rgb, corner):
    """The idle scene without the prompt's glyphs and the moon, and the moon
    alone (the two pictures show it at different ticks of its orbit)."""
    left, top = corner
    moon = (left, top, left + MOON_SIDE, top + MOON_SIDE)
    masked = rgb.copy()
    for box_left, box_top, right, bottom in (PROMPT_BOX, moon):
        masked[box_top:bottom, box_left:right] = 0
    return masked, rgb[top:top + MOON_SIDE, left:left + MOON_SIDE]


@pytest.mark.skipif(not have("Xvfb"), reason="missing: Xvfb")
def test_the_idle_scene_is_the_linux_programs_pixel_for_pixel(page):
    def web_picture():
        box = page.canvas()
        left, top = round(box["left"]), round(box["top"])
        return page.screenshot()[top:top + SCENE[1], left:left + SCENE[0]]
    web, web_moon = idle_scene(web_picture, "the page")
    with VirtualDisplay() as display, Program(display, SDL_AUDIODRIVER="dummy") as program:
        program.wait_for_scene()

        def linux_picture():
            shot = display.screenshot()
            ox, oy = shot.origin
            return shot.rgb[oy:oy + SCENE[1], ox:ox + SCENE[0]]
        linux, linux_moon = idle_scene(linux_picture, "the Linux program's window")
    web_rest, web_sprite = idle_scene_parts(web, web_moon)
    linux_rest, linux_sprite = idle_scene_parts(linux, linux_moon)
    differ = numpy.argwhere((web_rest != linux_rest).any(axis=2))
    assert len(differ) == 0, f"{len(differ)} pixels differ, the first at (x, y) {differ[:5, ::-1].tolist()}"
    assert (web_sprite == linux_sprite).all(), f"the moon at {web_moon} unlike the Linux one at {linux_moon}"


def test_a_click_on_the_moon_starts_a_run_the_comet_follows_the_pointer_and_it_ends_after_91_ticks(page):
    cue = start_run(page)
    assert cue["audio"] == "running", "the click lets the page sound"
    page.wait_until(lambda: sky_shows(page), what="the starry sky")
    steer(page, [(200, 150)])
    page.wait_until(lambda: rainbow_in(page, (150, 100, 250, 200)) > 2000, timeout=3,
                    what="the comet gathering at the pointer")
    assert MOON_HOT_SPOT in page.observed()["pointer"], "above the line the pointer is the moon"
    steer(page, [(600, 350)])
    page.wait_until(lambda: rainbow_in(page, (550, 300, 650, 400)) > 2000 and
                    rainbow_in(page, (150, 100, 250, 200)) == 0, timeout=3,
                    what="the comet at the pointer's new place, and no trail where it was")
    # Below the mountain-top line (y 458) the head stops at the line.
    steer(page, [(300, 550)])
    page.wait_until(lambda: rainbow_in(page, (250, 420, 350, 489)) > 1500, timeout=3,
                    what="the comet gathering on the line")
    # (The red quit button, from x 763 on, is no part of it.)
    page.wait_until(lambda: rainbow_in(page, (0, 492, 760, 600)) == 0, timeout=3,
                    what="nothing of the comet below the line")
    assert page.observed()["pointer"] == "default", "below the line the pointer is the arrow"
    page.wait_until(lambda: len(page.observed()["cues"]) >= 2, timeout=RUN_SECONDS + 3, what="the end cue")
    start, end = page.observed()["cues"][0]["at"], page.observed()["cues"][1]["at"]
    # The run is timed by the page's own clock, never early. A page held up
    # for a whole tick or more (a busy machine) skips the ticks it missed,
    # as timers do, and its run is longer by those: allowed only where the
    # frames show such a stall.
    frames = [t for t in page.observed()["frames"] if start <= t <= end]
    gaps = numpy.diff([start, *frames, end])  # a stall next to a cue too
    stalled = sum((gap + 5) // 50 * 50 for gap in gaps if gap >= 45)
    assert RUN_SECONDS - 0.050 <= (end - start) / 1000 <= RUN_SECONDS + 0.050 + stalled / 1000, (
        f"a run of {(end - start) / 1000:.3f} s; {len(frames)} frames, stalls of "
        f"{[round(gap) for gap in gaps if gap >= 45]} ms")
    assert len(frames) > RUN_SECONDS * 30, f"the comet moved in {len(frames)} frames only"
    page.wait_until(lambda: not sky_shows(page), what="the idle scene after the run")
    page.wait_until(lambda: page.driver.execute_script("return page.audio.state") == "suspended",
                    what="the audio device resting once the end cue has sounded")


def test_the_pointer_is_the_hand_over_the_quit_button_and_the_arrow_elsewhere(page):
    steer(page, [(779, 579)])
    page.wait_until(lambda: "url(" in page.observed()["pointer"], what="the hand over the quit button")
    hand = page.observed()["pointer"]
    assert re.search(r"\) " + HAND_HOT_SPOT + ", default$", hand), hand
    steer(page, [(400, 450)])
    page.wait_until(lambda: page.observed()["pointer"] == "default", what="the arrow over the scene")


@pytest.mark.parametrize("how", ["the quit button", "Escape"])
def test_the_quit_sounds_the_end_cue_and_leaves_a_black_page_with_a_way_back(page, how):
    if how == "Escape":
        page.key("Escape", "Escape", 27)
    else:
        point = page.page_point(779, 579)
        page.mouse("mouseMoved", *point)
        page.mouse("mousePressed", *point, "left", 1)
        page.mouse("mouseReleased", *point, "left", 0)
    page.wait_until(lambda: page.observed()["ended"], what=f"the end after {how}")
    assert not page.canvas()["shown"]
    assert len(page.observed()["cues"]) == 1, "the end cue"
    shown = page.screenshot()
    assert (shown < 8).all(axis=2).mean() > 0.99, "a black page"
    page.driver.find_element("id", "again").click()
    page.wait_until(lambda: page.canvas()["shown"] and page.observed()["frames"] and not page.observed()["ended"],
                    what="the toy started again")


def assert_scene_fits(page, width, height, scene):
    """The scene shows whole, `scene` device pixels large, centred in a
    window of width x height CSS pixels."""
    page.wait_until(lambda: page.canvas()["pixels"] == list(scene), what=f"a scene of {scene} device pixels")
    box = page.canvas()
    assert (box["left"] * 2 + box["width"], box["top"] * 2 + box["height"]) == pytest.approx(
        (width, height), abs=1), f"centred: {box}"
    display = PageDisplay(page)
    side = int(32 * display.scale)
    left, top = display.on_screen(763, 563)
    assert page.count(is_red, (left, top, left + side, top + side)) > 0.3 * side * side, "the quit button whole"
    page.wait_until(lambda: look(display).moon is not None, timeout=35, what="the moon whole at this scale")


def test_a_window_smaller_than_the_scene_shows_all_of_it_smaller(page):
    page.resize(640, 480)
    assert_scene_fits(page, 640, 480, (640, 480))


def test_a_page_of_twice_the_pixels_shows_the_scene_and_its_pointers_at_twice_their_size(site):
    page = Page(site, pixel_ratio=2)
    try:
        assert_scene_fits(page, 1024, 768, (1600, 1200))
        steer(page, [(779 * 2, 579 * 2)])
        page.wait_until(lambda: "image-set(" in page.observed()["pointer"], what="the hand drawn for 2 pixels")
        assert re.search(r" 2x\) " + HAND_HOT_SPOT + ", default$", page.observed()["pointer"])
    finally:
        page.close()
