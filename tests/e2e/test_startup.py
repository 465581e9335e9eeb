"""The program starts as a person sees it: black screen, the scene centred
in front, and it stays in front whatever is clicked."""

import os
import resource
import subprocess
import time

import pytest

from harness import SCENE, SCENE_ORIGIN, SCREEN, Program, SilentServer, binary, quit_button_pixels


def is_black(rgb):
    r, g, b = rgb
    return (r <= 8) & (g <= 8) & (b <= 8)


def test_the_backdrop_fills_the_screen_and_the_scene_is_centred(scene, display):
    windows = display.mapped_windows()
    assert (0, 0, SCREEN[0], SCREEN[1]) in windows, windows
    assert (SCENE_ORIGIN[0], SCENE_ORIGIN[1], SCENE[0], SCENE[1]) in windows, windows
    shot = display.screenshot()
    left, top = SCENE_ORIGIN
    # Black everywhere outside the scene.
    for x, y in [(0, 0), (SCREEN[0] - 1, SCREEN[1] - 1), (left - 1, top - 1),
                 (left + SCENE[0], top + SCENE[1]), (5, SCREEN[1] // 2)]:
        assert is_black(shot.pixel(x, y)), (x, y, shot.pixel(x, y))
    # The scene's quit button sits 5 px in from its bottom-right corner.
    assert quit_button_pixels(shot) > 300
    right_of_button = (left + 796, top + 563, left + 800, top + 595)
    assert shot.count(lambda p: ~is_black(p), right_of_button) == 0


def test_a_click_on_the_backdrop_leaves_the_scene_in_front(any_display):
    with Program(any_display, SDL_AUDIODRIVER="dummy") as program:
        program.wait_for_scene()
        any_display.click(40, 40)
        any_display.click(SCREEN[0] - 40, SCREEN[1] - 40)
        program.wait_for_scene(timeout=10)
        assert program.running()


def test_with_no_display_it_says_so_in_one_line_and_fails():
    env = {"PATH": "/usr/bin:/bin"}
    result = subprocess.run([binary()], env=env, capture_output=True, timeout=20)
    assert result.returncode != 0
    lines = result.stderr.decode().strip().splitlines()
    assert len(lines) == 1 and "display" in lines[0].lower(), lines
    assert result.stdout == b""


def test_sigterm_and_sigint_end_it_cleanly(display):
    import signal
    for sig in (signal.SIGTERM, signal.SIGINT):
        with Program(display, SDL_AUDIODRIVER="dummy") as program:
            program.wait_for_scene()
            program.process.send_signal(sig)
            assert program.exit_code(5) == 0
            assert display.mapped_windows() == []


def descriptors_limited_to(count):
    return lambda: resource.setrlimit(resource.RLIMIT_NOFILE, (count, count))


@pytest.mark.parametrize("environment, limit, expected", [
    ({"DISPLAY": "", "WAYLAND_DISPLAY": "wayland-0"}, None, "no display to show the windows on (is DISPLAY set?)"),
    ({"DISPLAY": ":" + "7" * 120000}, None, "(120001 characters)"),
    ({}, descriptors_limited_to(5), "too few file descriptors"),
], ids=["Wayland without X", "over-long DISPLAY", "no descriptors left"])
def test_a_start_that_cannot_work_says_why_in_one_short_line(display, environment, limit, expected):
    result = subprocess.run([binary()], env=display.environment(SDL_AUDIODRIVER="dummy", **environment),
                            capture_output=True, timeout=30, preexec_fn=limit)
    lines = result.stderr.decode().strip().splitlines()
    assert result.returncode == 1, lines
    assert len(lines) == 1 and lines[0].startswith("kelmoth: cannot start: ") and expected in lines[0], lines
    assert len(lines[0]) < 200, lines


def test_a_display_that_never_answers_is_given_up_in_seconds_with_one_line(tmp_path):
    number = next(n for n in range(900, 1000) if not os.path.exists(f"/tmp/.X11-unix/X{n}"))
    os.makedirs("/tmp/.X11-unix", exist_ok=True)
    with SilentServer(f"/tmp/.X11-unix/X{number}"):
        started = time.monotonic()
        result = subprocess.run([binary()], env={"PATH": "/usr/bin:/bin", "DISPLAY": f":{number}"},
                                capture_output=True, timeout=30)
        waited = time.monotonic() - started
    lines = result.stderr.decode().strip().splitlines()
    assert result.returncode == 1, lines
    assert lines == [f"kelmoth: cannot start: the display :{number} does not answer"], lines
    assert waited < 10, waited
