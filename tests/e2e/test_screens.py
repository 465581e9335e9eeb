"""Any screen, any scale, any depth, and whatever other clients do: the
scene shows whole and works, and comes back when others hide or cover it."""

import signal
import subprocess
import time

import pytest
from Xlib import X
from Xlib.ext import randr

from harness import (FrameCounter, Program, Requests, VirtualDisplay, bare_start_seconds, binary, is_prompt_green,
                     is_red, wait_until)
from moon import click_moon
from test_run import assert_one_run


def scene_window(display):
    """The scene's own X window."""
    scenes = display.toy_scenes()
    assert len(scenes) == 1, f"scene windows: {scenes} among {display.mapped_windows()}"
    return scenes[0]


def prompt_and_button(display):
    """How many prompt-green and quit-red pixels the scene shows."""
    left, top, width, height = display.scene_box()
    shot = display.screenshot_of(left, top, width, height)
    s = display.scale
    prompt_box = (int(327 * s), int(251 * s), int(487 * s), int(291 * s))
    button_box = (int(763 * s), int(563 * s), int(795 * s), int(595 * s))
    return shot.count(is_prompt_green, prompt_box), shot.count(is_red, button_box)


@pytest.mark.parametrize("depth", [30, 8])
def test_deep_and_palette_screens_draw_the_scene(depth):
    with VirtualDisplay(depth=depth) as display, Program(display, SDL_AUDIODRIVER="dummy") as program:
        program.wait_for_scene(timeout=20)
        prompt, button = prompt_and_button(display)
        assert prompt > 100 and button > 300, (prompt, button)
        display.click(*display.on_screen(779, 579))
        assert program.process.wait(5) == 0
        assert program.output() == ""


def test_a_small_screen_shows_the_whole_scene_smaller():
    with VirtualDisplay(size=(640, 480)) as display, Program(display, SDL_AUDIODRIVER="dummy") as program:
        display.scale = 0.8
        program.wait_for_scene(timeout=20)
        assert (0, 0, 640, 480) in display.mapped_windows()
        prompt, button = prompt_and_button(display)
        assert prompt > 50 and button > 200, (prompt, button)
        display.click(*display.on_screen(779, 579))  # the quit button
        assert program.process.wait(5) == 0
        assert program.output() == ""


def test_a_hidpi_screen_doubles_the_scene_its_pointers_and_their_hot_spots():
    with VirtualDisplay(size=(2560, 1600), resources="Xft.dpi:\t192\n") as display, \
            Program(display, SDL_AUDIODRIVER="dummy") as program:
        display.scale = 2
        program.wait_for_scene(timeout=20)
        assert (480, 200, 1600, 1200) in display.mapped_windows()

        # The hand over the quit button: 64 x 64, its fingertip at (10, 0).
        display.move_pointer(*display.on_screen(779, 579))
        hand = wait_until(lambda: (lambda p: p if p[0] == 64 else None)(display.pointer_image()),
                          timeout=5, what="the hand pointer at 64 x 64")
        assert hand[:4] == (64, 64, 10, 0)

        # A click on the moon starts a run.
        click_moon(display)

        # The clamp sits at design y 458: screen row 916 of the scene.
        left, top, _, _ = display.scene_box()
        display.move_pointer(left + 800, top + 916)
        moon_pointer = wait_until(lambda: (lambda p: p if p[:2] == (64, 64) else None)(display.pointer_image()),
                                  timeout=5, what="the moon pointer at 64 x 64")
        assert moon_pointer[2:4] == (32, 32)
        display.move_pointer(left + 800, top + 918)
        wait_until(lambda: display.pointer_image()[:2] != (64, 64), timeout=5,
                   what="the arrow below the clamp")


@pytest.mark.parametrize("resources, arguments, environment, scale", [
    (None, [], {"GDK_SCALE": "2"}, 2),
    (None, ["--scale", "2"], {}, 2),
    ("Xft.dpi:\t192\n", ["--scale", "1"], {}, 1),  # the command line overrides the desktop
    ("Xft.dpi:\t144\n", [], {}, 1.5),  # a 150% desktop
], ids=["GDK_SCALE", "--scale", "--scale over Xft.dpi", "Xft.dpi 144"])
def test_the_scale_comes_from_the_desktop_or_the_command_line(resources, arguments, environment, scale):
    with VirtualDisplay(size=(2560, 1600), resources=resources) as display, \
            Program(display, *arguments, SDL_AUDIODRIVER="dummy", **environment) as program:
        display.scale = scale
        program.wait_for_scene(timeout=20)
        width, height = 800 * scale, 600 * scale
        assert ((2560 - width) // 2, (1600 - height) // 2, width, height) in display.mapped_windows()


def test_a_second_start_exits_at_once_and_the_first_stays():
    with VirtualDisplay(window_manager="openbox") as display, \
            Program(display, SDL_AUDIODRIVER="dummy") as first:
        first.wait_for_scene(timeout=20)
        windows = display.mapped_windows()
        loading = bare_start_seconds()
        started = time.monotonic()
        second = subprocess.run([binary()], env=display.environment(SDL_AUDIODRIVER="dummy"),
                                capture_output=True, timeout=20)
        took = time.monotonic() - started
        assert second.returncode == 0, second.stderr
        assert second.stderr == b"" and second.stdout == b""
        assert took < 1.0 + loading, f"{took:.2f} s, of which loading takes {loading:.2f} s"
        assert first.running(), first.state()
        assert display.mapped_windows() == windows
        first.wait_for_scene(timeout=5)


NOT_ANSWERING = "kelmoth: cannot start: Zarvane is already running on this display, but does not answer\n"


def test_a_second_start_whose_first_does_not_answer_says_so_and_ends_with_1():
    """A holder of the display's claim that never answers (another client
    here, then a stopped first program): one line and exit 1, within the
    2 s the second start waits, not 0 with nothing shown."""
    with VirtualDisplay(window_manager="openbox") as display:
        # A client that holds the claim and never answers.
        impostor = display.root.create_window(0, 0, 1, 1, 0, display.x.screen().root_depth)
        claim = display.x.intern_atom("_KELMOTH_ZARVANE_S0")
        impostor.set_selection_owner(claim, X.CurrentTime)
        display.x.sync()
        loading = bare_start_seconds()
        started = time.monotonic()
        second = subprocess.run([binary()], env=display.environment(SDL_AUDIODRIVER="dummy"),
                                capture_output=True, timeout=30)
        took = time.monotonic() - started
        assert (second.returncode, second.stderr.decode()) == (1, NOT_ANSWERING), second
        assert 2.0 <= took < 3.0 + loading, f"{took:.2f} s, of which loading takes {loading:.2f} s"
        impostor.destroy()
        display.x.sync()

        # A first program that is stopped.
        with Program(display, SDL_AUDIODRIVER="dummy") as first:
            first.wait_for_scene(timeout=20)
            first.process.send_signal(signal.SIGSTOP)
            try:
                second = subprocess.run([binary()], env=display.environment(SDL_AUDIODRIVER="dummy"),
                                        capture_output=True, timeout=30)
                assert (second.returncode, second.stderr.decode()) == (1, NOT_ANSWERING), second
            finally:
                first.process.send_signal(signal.SIGCONT)
            first.wait_for_scene(timeout=10)
            assert first.running(), first.state()


def test_the_scene_comes_back_when_another_client_hides_or_covers_it(display):
    with Program(display, SDL_AUDIODRIVER="dummy") as program:
        program.wait_for_scene(timeout=20)
        scene = scene_window(display)
        scene.unmap()
        display.x.sync()
        wait_until(lambda: scene.get_attributes().map_state == X.IsViewable, timeout=5,
                   what="the scene to be shown again")
        program.wait_for_scene(timeout=5)

        backdrop = next(c for c in display.root.query_tree().children
                        if c.get_geometry().width == display.size[0])
        backdrop.configure(stack_mode=X.Above)
        display.x.sync()
        program.wait_for_scene(timeout=5)
        assert program.running()


def test_a_window_manager_started_later_leaves_both_windows_borderless():
    with VirtualDisplay() as display, Program(display, SDL_AUDIODRIVER="dummy") as program:
        program.wait_for_scene(timeout=20)
        display.window_manager = "fluxbox"  # it framed the scene when it came later
        display.start_manager()
        expected = [(0, 0, *display.size), display.scene_box()]
        wait_until(lambda: all(box in display.mapped_windows() for box in expected), timeout=10,
                   what=lambda: f"{expected} on screen: {display.describe()}", other_side=program.state)
        program.wait_for_scene(timeout=5)
        # Its toolbar, along the bottom, stays below the full-screen backdrop.
        width, height = display.size
        wait_until(lambda: not display.screenshot_of(0, height - 30, width, 30).rgb.any(), timeout=10,
                   what=lambda: f"the bottom of the screen black; on screen: {display.describe()}")


def test_a_resized_screen_is_covered_again_and_the_scene_centred_again():
    with VirtualDisplay(resizable=True) as display, Program(display, SDL_AUDIODRIVER="dummy") as program:
        program.wait_for_scene(timeout=20)
        for size in [(1024, 768), (1600, 1200)]:
            display.resize(*size)
            expected = [(0, 0, *size), display.scene_box()]
            wait_until(lambda: all(box in display.mapped_windows() for box in expected), timeout=10,
                       what=lambda: f"{expected} among {display.mapped_windows()}")
            program.wait_for_scene(timeout=5)


CONFIGURE_WINDOW = 12


def screen_changes(display):
    """The screen's size changed by RandR between its own 1280 x 1024 and
    1280 x 960, over and over, the way a resize tool does. Yields once per
    change made; every second change brings the screen's own size back."""
    info = display.root.xrandr_get_screen_info()
    sizes = [(s.width_in_pixels, s.height_in_pixels) for s in info.sizes]
    own, other = sizes.index(display.size), sizes.index((1280, 960))
    while True:
        for size in (other, own):
            display.root.xrandr_set_screen_config(size, randr.Rotate_0, info.config_timestamp)
            yield


def test_a_storm_of_screen_changes_is_fitted_a_few_times_and_leaves_a_run_its_length():
    with VirtualDisplay(resizable=True) as display, Program(display, SDL_AUDIODRIVER="dummy") as program:
        program.wait_for_scene(timeout=20)
        counter = FrameCounter(display)
        clicked = click_moon(display, counter, other_side=program.output)
        # Each fit places both windows: a ConfigureWindow request each.
        placed = Requests(display, CONFIGURE_WINDOW, client=display.toy_scenes()[0].id)
        # Up to fifty changes a second, for most of the run, as fast as the
        # server makes them; an even number, which leaves the screen's own size.
        changes, made = screen_changes(display), 0
        storm_began = time.monotonic()
        while time.monotonic() < clicked + 3.5 or made % 2:
            next(changes)
            made += 1
            time.sleep(max(0.0, storm_began + made * 0.02 - time.monotonic()))
        storm = time.monotonic() - storm_began
        wait_until(lambda: prompt_and_button(display)[0] > 150, timeout=15, what="the prompt back after the run",
                   other_side=program.output)
        fits = placed.stop() / 2
        # At once, then a quarter second apart, and the last change; and
        # enough changes that a fit for each would show.
        fits_due = storm / 0.25 + 2
        assert made >= 1.5 * fits_due, f"the server made only {made} screen changes in {storm:.1f} s"
        assert fits <= fits_due, f"{fits:.0f} fits for {made} screen changes in {storm:.1f} s"
        assert_one_run(counter)
        assert program.running() and program.output() == ""


def test_with_two_xinerama_heads_the_one_holding_the_pointer_is_covered():
    # RandR reports the first head alone there: the heads come from Xinerama.
    with VirtualDisplay(size=(1024, 768), heads=2) as display:
        # On the right-hand head: warped there (Xephyr keeps XTest's moves on
        # its first head).
        display.root.warp_pointer(1500, 300)
        display.x.sync()
        assert display.root.query_pointer().root_x == 1500
        with Program(display, SDL_AUDIODRIVER="dummy") as program:
            expected = [(1024, 0, 1024, 768), (1024 + 112, 84, 800, 600)]
            wait_until(lambda: all(box in display.mapped_windows() for box in expected), timeout=20,
                       what=lambda: f"{expected} among {display.mapped_windows()}", other_side=program.output)
            assert program.running()


def test_with_two_monitors_the_one_holding_the_pointer_is_covered():
    with VirtualDisplay(size=(2048, 768)) as display:
        for name, left in (("left", 0), ("right", 1024)):
            subprocess.run(["xrandr", "--setmonitor", name, f"1024/270x768/200+{left}+0", "none"],
                           env=display.environment(), check=True, capture_output=True)
        display.move_pointer(1500, 300)  # on the right-hand monitor
        with Program(display, SDL_AUDIODRIVER="dummy") as program:
            expected = [(1024, 0, 1024, 768), (1024 + 112, 84, 800, 600)]
            wait_until(lambda: all(box in display.mapped_windows() for box in expected), timeout=20,
                       what=lambda: f"{expected} among {display.mapped_windows()}")
            assert program.running()
