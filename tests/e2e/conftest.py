import os
import sys

import pytest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from harness import Program, VirtualDisplay, binary, have  # noqa: E402


def pytest_collection_modifyitems(config, items):
    missing = [tool for tool in ("Xvfb",) if not have(tool)]
    if not os.path.exists(binary()):
        missing.append(binary())
    if missing:
        skip = pytest.mark.skip(reason="missing: " + ", ".join(missing))
        for item in items:
            item.add_marker(skip)


@pytest.fixture
def display():
    with VirtualDisplay() as d:
        yield d


@pytest.fixture(params=[None, "openbox"], ids=["no-wm", "openbox"])
def any_display(request):
    """A display with no window manager, and one with openbox."""
    with VirtualDisplay(window_manager=request.param) as d:
        yield d


@pytest.fixture
def scene(display):
    with Program(display, SDL_AUDIODRIVER="dummy") as program:
        program.wait_for_scene()
        yield program
