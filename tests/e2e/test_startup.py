"""The program starts as a person sees it: black screen, the scene centred
in front, and it stays in front whatever is clicked."""

import subprocess

from harness import SCENE, SCENE_ORIGIN, SCREEN, Program, binary, quit_button_pixels


def is_black(rgb):
    return max(rgb) <= 8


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
    assert shot.count(lambda p: not is_black(p), right_of_button) == 0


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
