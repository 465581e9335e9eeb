// What showing the scene costs at each scale, per screen pixel: the whole
// 800 x 600 frame scaled, converted and sent to a real X server, waited for
// until the server has drawn it. Goal: a scaled present costs at most twice
// the unscaled one per screen pixel. Needs an X display at least 1600 x 1200
// (bench.sh runs it under Xvfb); prints one line a scale and the ratios.
#include <X11/Xlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "sdl/x11/x_presenter.h"
#include "scene/screen_fit.h"
#include "core/services.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Measured {
    double scale;
    double ns_per_screen_pixel;
};

// Median time of a whole-frame present at `scale`, per screen pixel.
Measured measure(Display* display, double scale, kelmoth::PixelBuffer frame) {
    using namespace kelmoth;
    const int width = scaled_length(800, scale), height = scaled_length(600, scale);
    const ::Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0,
                                                static_cast<unsigned>(width), static_cast<unsigned>(height), 0, 0, 0);
    XMapWindow(display, window);
    std::vector<double> times;
    {
        x11::XPresenter presenter(display, window);
        for (int round = 0; round < 40; ++round) {
            const auto start = Clock::now();
            presenter.show(frame, PixelRect{0, 0, 800, 600}, scale, {}, width, height);
            XSync(display, False);  // until the server has it on screen
            times.push_back(std::chrono::duration<double, std::nano>(Clock::now() - start).count());
        }
    }
    XDestroyWindow(display, window);
    std::sort(times.begin(), times.end());
    return {scale, times[times.size() / 2] / (static_cast<double>(width) * height)};
}

}  // namespace

int main() {
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "bench_present: cannot open the display\n");
        return 1;
    }
    std::vector<std::uint32_t> pixels(800 * 600);
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = 0xFF000000u | static_cast<std::uint32_t>(i * 2654435761u >> 8);
    const kelmoth::PixelBuffer frame{pixels.data(), 800, 600, 800};

    // Passes alternate the scales, so all see the same machine state; each
    // keeps its best pass, the one least disturbed by other work.
    std::vector<Measured> results;
    for (int pass = 0; pass < 5; ++pass) {
        std::size_t i = 0;
        for (double scale : {1.0, 2.0, 0.8, 1.5}) {
            const Measured m = measure(display, scale, frame);
            if (results.size() <= i) results.push_back(m);
            results[i].ns_per_screen_pixel = std::min(results[i].ns_per_screen_pixel, m.ns_per_screen_pixel);
            ++i;
        }
    }
    const double unscaled = results.front().ns_per_screen_pixel;
    for (const Measured& m : results)
        std::printf("scale %.1f: %6.2f ns a screen pixel, %5.2f x unscaled%s\n", m.scale,
                    m.ns_per_screen_pixel, m.ns_per_screen_pixel / unscaled,
                    m.scale == 1 ? "" : "  (goal: at most 2)");
    XCloseDisplay(display);
    return 0;
}
