// How large the scene shows on a screen, and where: the desktop's own scale,
// reduced until the scene fits its monitor, the scene centred on it, and the
// way back from a window pixel to the design's pixels. Pure arithmetic: the
// window services feed it what the window system reports.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

namespace kelmoth {

// A rectangle on the screen: a monitor, or where a window goes.
struct ScreenBox {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const ScreenBox&) const = default;
};

// The value of `name` in an X resource database text ("Xft.dpi:\t192\n..."),
// if it is there and a number.
std::optional<double> resource_number(std::string_view resources, std::string_view name);

// The desktop's scale, on every platform: GDK_SCALE when it is a whole
// number from 1 up; else the desktop's dots per inch (X's Xft.dpi, Windows'
// logical pixels per inch) over 96, to the nearest quarter, at least 1: the
// 100%, 125%, 150%, 175%, 200%... desktops offer; else 1.
double desktop_scale(std::optional<std::string_view> gdk_scale, std::optional<double> dots_per_inch);

// The factor the scene shows at on a monitor: `wanted` when the scene fits
// at it; else the largest whole factor below it that fits; else, on a
// monitor smaller than the scene, the fraction that just fits it.
double scene_scale(double wanted, int monitor_width, int monitor_height, int scene_width,
                   int scene_height);

// A length or a position of `design_pixels` shown `scale` times its size,
// rounded to the nearest pixel (halves away from zero): a side of the scene
// on screen, a pointer's size, its hot spot. One rule on every platform.
int scaled_length(int design_pixels, double scale);

// Where the scene window goes: the scaled scene, centred on the monitor.
ScreenBox centred_scene(const ScreenBox& monitor, double scale, int scene_width, int scene_height);

// The monitor holding the point, by index; the first when none does.
std::size_t monitor_at(const std::vector<ScreenBox>& monitors, int x, int y);

// A position in the scene window's pixels as a position in the design's:
// at scale 1 the same number.
float design_coordinate(float window_pixel, double scale);

}  // namespace kelmoth
