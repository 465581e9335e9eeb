"""Quitting the Windows program under Wine: always exit 0, also while a cue
is in the audio driver (Wine's PulseAudio driver, a recording stream on the
sink). (Without a window manager: test_quit_at_once.py.)"""

import contextlib

import pytest

from conftest import SIZES
from harness import SoundServer
from moon import click_moon

QUITS = 50
RUN_EVERY = 10  # every tenth quit comes during a run, the others at once


@contextlib.contextmanager
def wine_audio(session, driver):
    """Wine's sound driver for programs started meanwhile ("" for none)."""
    def set_to(value):
        session.prefix.run("wine", "reg", "add", r"HKCU\Software\Wine\Drivers", "/v", "Audio", "/t", "REG_SZ",
                           "/d", value, "/f", env=session.environment())
    set_to(driver)
    try:
        yield
    finally:
        set_to("")


@pytest.mark.parametrize("desktop", SIZES[:1], indirect=True, ids=["1280x1024"])  # one screen is enough
def test_fifty_quits_with_a_cue_in_the_audio_driver_all_end_with_0(desktop, tmp_path):
    display = desktop.display
    with SoundServer(str(tmp_path)) as server, wine_audio(desktop, "pulse"):
        server.record(str(tmp_path / "heard.raw"))
        for quit in range(QUITS):
            program = desktop.program()
            program.environment = dict(program.environment, **server.environment())
            with program:
                program.wait_for_scene()
                if quit % RUN_EVERY == 0:
                    click_moon(display, timeout=60, other_side=program.state)  # the start cue plays
                display.click(*display.on_screen(779, 579))  # the quit cue replaces whatever plays
                code = program.exit_code(30)
                assert code == 0, f"quit {quit + 1} of {QUITS} ended with {code}; {program.state()}; " \
                                  f"pulseaudio said: {server.log()[-2000:]}"
