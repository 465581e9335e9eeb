"""The web page in headless Chromium, driven as a user would: real pointer
and key input through the browser's own input pipeline (DevTools' Input
domain), the canvas read back with getImageData, what the page observes
read from window.kelmoth, and screenshots of what the browser shows."""

import base64
import os
import shutil
import sys
import time

import numpy

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))

from harness import SCENE, Screenshot, png_pixels  # noqa: E402

BROWSER = "/usr/bin/chromium"
DRIVER = "/usr/bin/chromedriver"


def page_folder():
    """The built page: KELMOTH_WEB_DIR, else build-web/ beside the sources."""
    return os.environ.get("KELMOTH_WEB_DIR") or os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", "..", "build-web")


def missing():
    """What the page's tests need and this machine lacks."""
    lacking = [tool for tool in (BROWSER, DRIVER) if not shutil.which(tool)]
    if not os.path.exists(os.path.join(page_folder(), "index.html")):
        lacking.append(os.path.join(page_folder(), "index.html"))
    try:
        import selenium  # noqa: F401
    except ImportError:
        lacking.append("python3-selenium")
    return lacking


class CanvasShot(Screenshot):
    """A part of the scene's canvas, as the e2e tests' screenshots read."""

    def __init__(self, rgb):
        self.rgb = rgb
        self.height, self.width = rgb.shape[:2]


class Page:
    """The toy's page in a browser window of width x height CSS pixels."""

    def __init__(self, url, width=1024, height=768, pixel_ratio=1):
        from selenium import webdriver
        from selenium.webdriver.chrome.service import Service
        options = webdriver.ChromeOptions()
        options.binary_location = BROWSER
        for argument in ("--headless=new", "--no-sandbox", "--disable-gpu", "--mute-audio",
                         "--use-fake-device-for-media-stream"):
            options.add_argument(argument)
        options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
        self.driver = webdriver.Chrome(service=Service(DRIVER), options=options)
        self.driver.set_script_timeout(10)
        self.resize(width, height, pixel_ratio)
        self.driver.get(url)
        self.wait_until(lambda: self.observed() and self.observed()["frames"], what="the scene's first frame")

    def close(self):
        self.driver.quit()

    # -- the window -------------------------------------------------------
    def resize(self, width, height, pixel_ratio=1):
        """The page's viewport in CSS pixels, and device pixels per CSS pixel."""
        self.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
            "width": width, "height": height, "deviceScaleFactor": pixel_ratio, "mobile": False})
        self.pixel_ratio = pixel_ratio

    def console(self):
        return [entry["message"] for entry in self.driver.get_log("browser")]

    def wait_until(self, condition, timeout=10.0, what="condition"):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if condition():
                return
            time.sleep(0.02)
        raise TimeoutError(f"timed out after {timeout} s waiting for {what}; the page observed "
                           f"{self.summary()}; its console said {self.console()}")

    def observed(self):
        return self.driver.execute_script("return window.kelmoth || null")

    def summary(self):
        seen = self.observed() or {}
        return {"frames": len(seen.get("frames", [])), "cues": seen.get("cues"), "pointer": str(
            seen.get("pointer"))[:40], "ended": seen.get("ended"), "said": seen.get("said")}

    def canvas(self):
        """The scene canvas: its place and size in CSS pixels, its size in
        device pixels, and whether it shows."""
        return self.driver.execute_script("""
            const c = document.getElementById('scene'), r = c.getBoundingClientRect();
            return {left: r.left, top: r.top, width: r.width, height: r.height,
                    pixels: [c.width, c.height], shown: !c.hidden};""")

    # -- pixels -----------------------------------------------------------
    def read(self, left, top, width, height):
        """The canvas's device pixels of a box, as (red, green, blue) rows."""
        data = self.driver.execute_script("""
            const [x, y, w, h] = arguments;
            const bytes = document.getElementById('scene').getContext('2d').getImageData(x, y, w, h).data;
            let text = '';
            for (let i = 0; i < bytes.length; i += 0x8000)
                text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
            return btoa(text);""", left, top, width, height)
        return numpy.frombuffer(base64.b64decode(data), numpy.uint8).reshape(height, width, 4)[..., :3]

    def count(self, predicate, box):
        """How many of the canvas's pixels in the box (left, top, right,
        bottom) satisfy `predicate`, as the e2e tests' screenshots count."""
        left, top, right, bottom = box
        return CanvasShot(self.read(left, top, right - left, bottom - top)).count(
            predicate, (0, 0, right - left, bottom - top))

    def screenshot(self):
        """What the browser shows, in device pixels."""
        return png_pixels(self.driver.get_screenshot_as_png())

    # -- hands --------------------------------------------------------------
    def mouse(self, kind, x, y, button="none", buttons=0):
        """A pointer event at CSS pixel (x, y) of the page."""
        self.driver.execute_cdp_cmd("Input.dispatchMouseEvent", {
            "type": kind, "x": x, "y": y, "button": button, "buttons": buttons, "clickCount": 1})

    def key(self, key, code, key_code):
        for kind in ("rawKeyDown", "keyUp"):
            self.driver.execute_cdp_cmd("Input.dispatchKeyEvent", {
                "type": kind, "key": key, "code": code, "windowsVirtualKeyCode": key_code})

    def page_point(self, x, y):
        """A point in the canvas's device pixels as a point of the page."""
        box = self.canvas()
        return box["left"] + x / self.pixel_ratio, box["top"] + y / self.pixel_ratio


class PageDisplay:
    """The page as tests/e2e/moon.py looks at a display: the canvas is the
    screen, its device pixels the screen's."""

    def __init__(self, page):
        self.page = page
        self.scale = page.canvas()["pixels"][0] / SCENE[0]

    def scene_box(self):
        width, height = self.page.canvas()["pixels"]
        return 0, 0, width, height

    def screenshot_of(self, left, top, width, height):
        return CanvasShot(self.page.read(left, top, width, height))

    def on_screen(self, x, y):
        return int(x * self.scale), int(y * self.scale)

    def move_pointer(self, x, y):
        self.page.mouse("mouseMoved", *self.page.page_point(x, y))

    def click(self, x, y, button=1, hold=0.03):
        point = self.page.page_point(x, y)
        self.page.mouse("mouseMoved", *point)
        self.page.mouse("mousePressed", *point, "left", 1)
        time.sleep(hold)
        self.page.mouse("mouseReleased", *point, "left", 0)
