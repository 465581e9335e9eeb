"""Under weston, a Wayland compositor, through XWayland: the compositor keeps
the full-screen backdrop in a layer of its own, above every ordinary window,
and the scene, inside the backdrop, shows there centred on black."""

import glob
import os
import re
import shutil
import signal
import subprocess
import tempfile


from harness import SCENE, Output, Program, is_red, png_pixels, stop, wait_until

SIZE = (1280, 1024)


class Weston:
    """weston with no screen of its own (its pixman renderer draws in memory,
    which its screenshooter reads), XWayland on, in a runtime folder of the
    test's own."""

    def __init__(self):
        self.folder = tempfile.mkdtemp(prefix="kelmoth-weston-")
        self.runtime = os.path.join(self.folder, "runtime")
        os.mkdir(self.runtime, 0o700)
        self.printed = Output()
        self.process = None
        self.name = None

    def __enter__(self):
        # --debug lets the screenshooter in.
        self.process = subprocess.Popen(
            ["weston", "--backend=headless-backend.so", "--use-pixman", "--xwayland", "--debug",
             f"--width={SIZE[0]}", f"--height={SIZE[1]}", "--socket=kelmoth-test", "--idle-time=0"],
            env=self.wayland(), stdout=self.printed.file, stderr=subprocess.STDOUT, cwd=self.folder,
            start_new_session=True)
        found = wait_until(lambda: re.search(r"xserver listening on display (:\d+)", self.printed.text()),
                           timeout=30, what="weston's XWayland display", other_side=self.said)
        self.name = found[1]
        return self

    def __exit__(self, *exc):
        stop(self.process, group=True)
        self.printed.close()
        shutil.rmtree(self.folder, ignore_errors=True)

    def wayland(self):
        env = {k: v for k, v in os.environ.items() if not k.startswith(("SDL_", "DISPLAY", "WAYLAND"))}
        return dict(env, XDG_RUNTIME_DIR=self.runtime, WAYLAND_DISPLAY="kelmoth-test")

    def environment(self, **extra):
        """What a program on XWayland is started with."""
        return dict(self.wayland(), DISPLAY=self.name, **extra)

    def said(self):
        state = "running" if self.process.poll() is None else f"exited with {self.process.returncode}"
        return f"weston ({state}) printed: {self.printed.text()[-3000:]!r}"

    def screenshot(self):
        """What the compositor shows, as rows of (red, green, blue)."""
        for old in glob.glob(os.path.join(self.folder, "*.png")):
            os.unlink(old)
        subprocess.run(["weston-screenshooter"], env=self.wayland(), cwd=self.folder, check=True,
                       capture_output=True, timeout=30)
        (png,) = glob.glob(os.path.join(self.folder, "*.png"))
        with open(png, "rb") as picture:
            return png_pixels(picture.read()).astype(int)


def test_under_weston_the_scene_shows_centred_on_the_black_backdrop():
    left, top = (SIZE[0] - SCENE[0]) // 2, (SIZE[1] - SCENE[1]) // 2
    with Weston() as weston, Program(weston, SDL_AUDIODRIVER="dummy") as program:
        def quit_button_red(shot):
            button = shot[top + 563:top + 595, left + 763:left + 795]
            return int(is_red((button[..., 0], button[..., 1], button[..., 2])).sum())

        def scene_shows():
            shot = weston.screenshot()
            return [shot] if quit_button_red(shot) > 32 * 32 * 0.3 else None

        (shot,) = wait_until(scene_shows, timeout=30, what="the scene's quit button where the centred scene puts it",
                             other_side=lambda: f"{program.state()}; {weston.said()}")
        outside = shot.copy()
        outside[top:top + SCENE[1], left:left + SCENE[0]] = 0
        assert int(outside.max()) < 16, "the backdrop is black around the scene"
        program.process.send_signal(signal.SIGTERM)
        assert program.exit_code(10) == 0
        assert program.output() == ""
