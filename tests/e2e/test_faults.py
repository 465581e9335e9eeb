"""What the program does when the world around it fails or asks it to go."""

import os
import signal
import time

import pytest
from Xlib import X, Xatom
from Xlib.error import XError
from Xlib.protocol import event

from harness import SCREEN, Program, VirtualDisplay, bare_start_seconds, wait_until


def close_request(display):
    """Asks the backdrop, the program's one top-level window, to close, as a
    window manager's close does."""
    window = next(w for w in display.root.query_tree().children
                  if (w.get_geometry().width, w.get_geometry().height) == SCREEN)
    protocols = display.x.intern_atom("WM_PROTOCOLS")
    delete = display.x.intern_atom("WM_DELETE_WINDOW")
    message = event.ClientMessage(window=window, client_type=protocols,
                                  data=(32, [delete, X.CurrentTime, 0, 0, 0]))
    window.send_event(message, event_mask=X.NoEventMask)
    display.x.flush()


def test_a_close_request_ends_the_program_and_leaves_nothing_behind(display):
    with Program(display, SDL_AUDIODRIVER="dummy") as program:
        program.wait_for_scene()
        close_request(display)
        assert program.exit_code(5) == 0
        assert program.output() == ""
    assert display.mapped_windows() == []


def client_sized(display, size):
    """The window of that size that the window manager manages."""
    clients = display.root.get_full_property(display.x.intern_atom("_NET_CLIENT_LIST"), Xatom.WINDOW)
    for window_id in clients.value if clients else []:
        window = display.x.create_resource_object("window", window_id)
        try:
            geometry = window.get_geometry()
        except XError:  # the last program's window, gone before the manager's list says so
            continue
        if (geometry.width, geometry.height) == size:
            return window
    return None


def test_a_hundred_closes_through_the_window_manager_each_end_with_0_and_nothing_printed():
    """_NET_CLOSE_WINDOW, as a task bar's or a pager's close sends it: the
    window manager asks the program, which ends at once, never with an error
    about a window already gone."""
    with VirtualDisplay(window_manager="openbox") as display:
        ends = []
        for start in range(100):
            with Program(display, SDL_AUDIODRIVER="dummy") as program:
                program.wait_for_scene()
                window = wait_until(lambda: client_sized(display, SCREEN), timeout=10,
                                    what="openbox to manage the backdrop")
                message = event.ClientMessage(window=window, client_type=display.x.intern_atom("_NET_CLOSE_WINDOW"),
                                              data=(32, [X.CurrentTime, 2, 0, 0, 0]))
                display.root.send_event(message, event_mask=X.SubstructureRedirectMask | X.SubstructureNotifyMask)
                display.x.flush()
                ends.append((start, program.exit_code(10), program.output()))
        assert [e for e in ends if e[1:] != (0, "")] == []


def test_losing_the_display_ends_the_program_with_one_clear_line():
    with VirtualDisplay() as display, Program(display, SDL_AUDIODRIVER="dummy") as program:
        program.wait_for_scene()
        display.server.kill()
        display.server.wait()
        code = program.exit_code(5)
        assert code > 0, "an exit, not a crash by a signal"
        lines = program.output().strip().splitlines()
        assert lines == ["kelmoth: lost the connection to the display"], lines


def processes_on(display, names):
    """Running processes of these names started for this display."""
    found = []
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open(f"/proc/{pid}/comm") as comm:
                name = comm.read().strip()
            if name not in names:
                continue
            with open(f"/proc/{pid}/environ", "rb") as environ:
                if f"DISPLAY={display.name}".encode() in environ.read().split(b"\0"):
                    found.append((int(pid), name))
        except OSError:
            pass  # gone meanwhile
    return found


def test_with_no_session_bus_it_starts_at_once_and_leaves_no_bus_behind(display, tmp_path):
    buses = {"dbus-launch", "dbus-daemon"}
    before = set(processes_on(display, buses))  # left by earlier servers of the same number
    program = Program(display, SDL_AUDIODRIVER="dummy", HOME=str(tmp_path / "no-home"))
    for name in ("XDG_RUNTIME_DIR", "DBUS_SESSION_BUS_ADDRESS"):
        program.environment.pop(name, None)
    loading = bare_start_seconds()
    started = time.monotonic()
    with program:
        program.wait_for_scene()
        took = time.monotonic() - started
        assert took < 2.0 + loading, f"no wait for a session bus to be launched: {took:.2f} s"
        program.process.send_signal(signal.SIGTERM)
        assert program.process.wait(5) == 0
        assert program.output() == ""
    assert set(processes_on(display, buses)) - before == set()


def test_a_scene_window_destroyed_by_another_client_ends_the_program_with_one_line(display):
    with Program(display, SDL_AUDIODRIVER="dummy") as program:
        program.wait_for_scene()
        display.toy_scenes()[0].destroy()
        display.x.sync()
        code = program.process.wait(5)
        lines = program.output().strip().splitlines()
        assert code == 1
        assert len(lines) == 1 and lines[0].startswith("kelmoth: the display refused a request: "), lines
