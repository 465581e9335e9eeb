"""The cues on a real sound server, and what the program does when the sound
system is missing, hung or restarted: the scene never waits for it."""

import os
import time

import numpy

from harness import (SCENE_ORIGIN, FrameCounter, Program, SilentServer, SoundServer, sounds_in, wait_until)
from moon import click_moon
from test_run import idle_scene_shows, rainbow_pixels, steer

QUIT_BUTTON = (SCENE_ORIGIN[0] + 779, SCENE_ORIGIN[1] + 570)


def left_channel(path):
    with open(path, "rb") as raw:
        data = raw.read()
    return numpy.frombuffer(data[: len(data) // 4 * 4], "<i2")[0::2]


def two_cues_played_out(path):
    """Whether the recording holds two sounds and half a second of quiet after them."""
    samples = left_channel(path)
    heard = sounds_in(samples, gap=0.5)
    return len(heard) >= 2 and len(samples) / SoundServer.RATE - heard[-1][1] > 0.5


def a_run_with_its_cues_recorded(display, server, path):
    """One run, recorded from the server's sink; the sounds heard."""
    recorder = server.record(path)
    wait_until(lambda: os.path.getsize(path) > 0 or recorder.poll() is not None, timeout=10,
               what="parec to start recording")
    click_moon(display)
    wait_until(lambda: idle_scene_shows(display), timeout=15, what="the end of the run")
    def recorded():
        samples = left_channel(path)
        return (f"the recording holds {len(samples) / SoundServer.RATE:.2f} s, sounds at "
                f"{sounds_in(samples, gap=0.5)}; parec {'running' if recorder.poll() is None else 'ended'}; "
                f"pulseaudio said: {server.log()}")
    wait_until(lambda: two_cues_played_out(path), timeout=15, what="the end cue on the recording",
               other_side=recorded)
    server.stop_recording()
    return sounds_in(left_channel(path), gap=0.5)


def allowing_sdls_leak_on_a_restarted_server(environment, folder):
    """In the leak-checking build: on a busy machine SDL 2.26, now and then,
    leaves two entries of its audio device list behind (144 bytes, and 110
    of their names) when the sound server went away and came back; the
    stack shows nothing past SDL's own allocator. Only this test restarts a
    server, so only here are leaks inside SDL let pass."""
    options = os.environ.get("LSAN_OPTIONS", "")
    prefix = "suppressions="
    listed = [part[len(prefix):] for part in options.split(":") if part.startswith(prefix)]
    if not listed:
        return environment
    suppressions = os.path.join(folder, "lsan.supp")
    with open(listed[0]) as shared, open(suppressions, "w") as here:
        here.write(shared.read() + "\nleak:libSDL2-2.0.so\n")
    rest = [part for part in options.split(":") if not part.startswith(prefix)]
    return {**environment, "LSAN_OPTIONS": ":".join([prefix + suppressions] + rest)}


def test_the_cues_are_heard_once_a_sound_server_is_there_and_after_it_restarts(display, tmp_path):
    server = SoundServer(str(tmp_path))
    environment = allowing_sdls_leak_on_a_restarted_server(server.environment(), str(tmp_path))
    with Program(display, **environment) as program:
        program.wait_for_scene()
        # A first run with no server at all: silent.
        click_moon(display)
        wait_until(lambda: idle_scene_shows(display), timeout=15, what="the end of the silent run")
        with server:
            for turn in ("server started", "server restarted"):
                if turn == "server restarted":
                    server.stop()
                    server.start()
                heard = a_run_with_its_cues_recorded(display, server, str(tmp_path / f"{turn}.raw"))
                assert len(heard) == 2, (turn, heard)
                (start_begins, start_ends), (end_begins, _) = heard
                assert 1.5 < start_ends - start_begins < 2.0, (turn, heard)  # the start cue, 1.9 s
                # The end cue at the run's end, 4.55 s after the start cue. Each
                # cue opens a stream on the server first (nothing is held while
                # idle), which on a busy machine can take the end cue up to a
                # second longer than it took the start cue.
                assert 4.3 < end_begins - start_begins < 5.6, (turn, heard)
        assert program.running(), program.output()
    assert program.output() == ""


def test_a_hung_sound_server_holds_up_neither_the_run_nor_the_quit(display, tmp_path):
    hung_socket = str(tmp_path / "hung")
    environment = {"PULSE_SERVER": f"unix:{hung_socket}", "XDG_RUNTIME_DIR": str(tmp_path),
                   "HOME": str(tmp_path)}
    with SilentServer(hung_socket) as hung, Program(display, **environment) as program:
        program.wait_for_scene()
        counter = FrameCounter(display)
        click_moon(display, counter)
        wait_until(lambda: hung.accepted, timeout=5, what="the program to call on the hung server")
        # The comet still follows the pointer, frame after frame.
        steer(display, [(200, 150)])
        wait_until(lambda: rainbow_pixels(display.screenshot(), (150, 100, 250, 200)) > 2000,
                   timeout=3, what="the comet to come to the pointer")
        wait_until(lambda: idle_scene_shows(display), timeout=15, what="the end of the run")
        counter.drain()
        length = counter.run_length()  # by the X server's clock
        assert 4.3 < length < 5.0, f"the run lasted {length:.3f} s; its repaints: {counter.run()}"
        display.move_pointer(*QUIT_BUTTON)
        time.sleep(0.05)
        display.press()
        pressed = time.monotonic()
        wait_until(lambda: not display.mapped_windows(), timeout=10, what="the windows to close")
        closed = time.monotonic()
        code = program.process.wait(5)
        display.release()
        assert time.monotonic() - closed < 1.0, "the process ends within a second of its windows"
        assert closed - pressed < 1.0
        assert code == 0
        assert program.output() == ""


def test_with_no_sound_card_and_no_sound_server_a_run_is_silent_and_prints_nothing(display, tmp_path):
    environment = {"PULSE_SERVER": f"unix:{tmp_path}/no-server", "XDG_RUNTIME_DIR": str(tmp_path),
                   "HOME": str(tmp_path), "ALSA_CARD": "NoSuchCard"}
    with Program(display, **environment) as program:
        program.wait_for_scene()
        click_moon(display, other_side=program.state)
        wait_until(lambda: idle_scene_shows(display), timeout=15, what="the end of the run")
        display.click(*QUIT_BUTTON)
        assert program.process.wait(5) == 0
        assert program.output() == ""
