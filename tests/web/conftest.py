import functools
import http.server
import os
import sys
import threading

import pytest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from page import Page, missing, page_folder  # noqa: E402


def pytest_collection_modifyitems(config, items):
    lacking = missing()
    if lacking:
        skip = pytest.mark.skip(reason="missing: " + ", ".join(lacking))
        for item in items:
            item.add_marker(skip)


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


@pytest.fixture(scope="session")
def site():
    """The page's folder served on a free port of this machine's loopback."""
    handler = functools.partial(QuietHandler, directory=page_folder())
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    thread = threading.Thread(target=server.serve_forever, daemon=True)
    thread.start()
    yield f"http://127.0.0.1:{server.server_address[1]}/index.html"
    server.shutdown()
    server.server_close()


@pytest.fixture
def page(site):
    shown = Page(site)
    try:
        yield shown
    finally:
        shown.close()
