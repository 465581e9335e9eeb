"""The Windows program under Wine, end to end:

    KELMOTH_EXE=build-windows/kelmoth.exe /usr/bin/python3 -m pytest -q tests/win32/e2e

One Wine prefix serves every run (see wine.WinePrefix); each screen size
has a display of its own with openbox and a warm wineserver."""

import os
import sys

import pytest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "e2e"))

from harness import VirtualDisplay, have  # noqa: E402
from wine import WinePrefix, exe  # noqa: E402

# The usual screen, and a wide one whose scene sits elsewhere.
SIZES = [(1280, 1024), (1366, 768)]


def pytest_collection_modifyitems(config, items):
    ours = [item for item in items if str(item.path).startswith(HERE + os.sep)]
    if not exe():
        reason = "KELMOTH_EXE is not set: it names the Windows build's kelmoth.exe"
    elif not os.path.exists(exe()):
        reason = f"KELMOTH_EXE names {exe()}, which is not there"
    else:
        missing = [tool for tool in ("Xvfb", "openbox", "wine", "wineserver") if not have(tool)]
        reason = "missing: " + ", ".join(missing) if missing else None
    if reason:
        for item in ours:
            item.add_marker(pytest.mark.skip(reason=reason))


@pytest.fixture(scope="session")
def prefix():
    """One Wine prefix for every run of the tests."""
    return WinePrefix().make()


@pytest.fixture(scope="module", params=SIZES, ids=[f"{w}x{h}" for w, h in SIZES])
def desktop(request, prefix):
    """A screen with openbox (Wine without a window manager stalls about 2 s
    in every DestroyWindow) and Wine kept warm on it."""
    with VirtualDisplay(window_manager="openbox", size=request.param) as display, prefix.on(display) as session:
        yield session


@pytest.fixture
def program(desktop):
    with desktop.program() as program:
        program.wait_for_scene()
        yield program
