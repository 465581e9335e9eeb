// What showing the scene costs at each scale, per screen pixel: the whole
// 800 x 600 frame scaled, converted and sent to a real X server, waited for
// until the server has drawn it. Goal: a scaled present costs at most twice
// the unscaled one per screen pixel. Needs an X display at least 1600 x 1200
// (bench.sh runs it under Xvfb); prints one line a scale and the ratios.
#include <SDL.h>
#include <SDL_syswm.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "sdl/scene_presenter.h"
#include "scene/screen_fit.h"
#include "core/services.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Measured {
    double scale;
    double ns_per_screen_pixel;
};

// Median time of a whole-frame present at `scale`, per screen pixel.
Measured measure(double scale, kelmoth::PixelBuffer frame) {
    using namespace kelmoth;
    const int width = scaled_length(800, scale), height = scaled_length(600, scale);
    SDL_Window* window = SDL_CreateWindow("present", 0, 0, width, height, SDL_WINDOW_BORDERLESS);
    auto presenter = sdl::presenter_for(window);
    SDL_SysWMinfo system;
    SDL_VERSION(&system.version);
    SDL_GetWindowWMInfo(window, &system);
    std::vector<double> times;
    for (int round = 0; round < 40; ++round) {
        const auto start = Clock::now();
        presenter->show(frame, PixelRect{0, 0, 800, 600}, scale, width, height);
        XSync(system.info.x11.display, False);  // until the server has it on screen
        times.push_back(std::chrono::duration<double, std::nano>(Clock::now() - start).count());
    }
    presenter.reset();
    SDL_DestroyWindow(window);
    std::sort(times.begin(), times.end());
    return {scale, times[times.size() / 2] / (static_cast<double>(width) * height)};
}

}  // namespace

int main() {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "bench_present: %s\n", SDL_GetError());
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
            const Measured m = measure(scale, frame);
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
    SDL_Quit();
    return 0;
}
