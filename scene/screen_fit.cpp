#include "scene/screen_fit.h"

#include <cmath>
#include <string>

#include "core/decimal_number.h"

namespace kelmoth {

namespace {

std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

std::optional<double> number_in(std::string_view text) {
    text = trimmed(text);
    const std::optional<double> value = decimal_number(text);
    if (!value || !std::isfinite(*value)) return std::nullopt;
    return value;
}

bool fits(double scale, int monitor_width, int monitor_height, int scene_width, int scene_height) {
    return scaled_length(scene_width, scale) <= monitor_width &&
           scaled_length(scene_height, scale) <= monitor_height;
}

}  // namespace

std::optional<double> resource_number(std::string_view resources, std::string_view name) {
    while (!resources.empty()) {
        const auto end = resources.find('\n');
        const std::string_view line = resources.substr(0, end);
        resources = end == std::string_view::npos ? std::string_view{} : resources.substr(end + 1);
        const auto colon = line.find(':');
        if (colon != std::string_view::npos && trimmed(line.substr(0, colon)) == name)
            return number_in(line.substr(colon + 1));
    }
    return std::nullopt;
}

double desktop_scale(std::optional<std::string_view> gdk_scale, std::optional<double> dots_per_inch) {
    if (gdk_scale) {
        const auto scale = number_in(*gdk_scale);
        if (scale && *scale >= 1 && *scale <= 64 && *scale == std::floor(*scale)) return *scale;
    }
    if (dots_per_inch && *dots_per_inch > 0 && *dots_per_inch < 96 * 64)
        return std::max(1.0, std::round(*dots_per_inch / 96 * 4) / 4);
    return 1;
}

double scene_scale(double wanted, int monitor_width, int monitor_height, int scene_width,
                   int scene_height) {
    if (!(wanted > 0) || !std::isfinite(wanted)) wanted = 1;
    if (fits(wanted, monitor_width, monitor_height, scene_width, scene_height)) return wanted;
    for (double whole = std::ceil(wanted) - 1; whole >= 1; --whole)
        if (fits(whole, monitor_width, monitor_height, scene_width, scene_height)) return whole;
    if (monitor_width <= 0 || monitor_height <= 0) return wanted;  // nothing to fit: keep it
    const double fraction = std::min(static_cast<double>(monitor_width) / scene_width,
                                     static_cast<double>(monitor_height) / scene_height);
    return std::min(wanted, fraction);
}

int scaled_length(int design_pixels, double scale) {
    return static_cast<int>(std::lround(design_pixels * scale));
}

ScreenBox centred_scene(const ScreenBox& monitor, double scale, int scene_width, int scene_height) {
    const int width = scaled_length(scene_width, scale);
    const int height = scaled_length(scene_height, scale);
    return {monitor.x + (monitor.width - width) / 2, monitor.y + (monitor.height - height) / 2,
            width, height};
}

std::size_t monitor_at(const std::vector<ScreenBox>& monitors, int x, int y) {
    for (std::size_t i = 0; i < monitors.size(); ++i) {
        const ScreenBox& m = monitors[i];
        if (x >= m.x && x < m.x + m.width && y >= m.y && y < m.y + m.height) return i;
    }
    return 0;
}

float design_coordinate(float window_pixel, double scale) {
    return static_cast<float>(window_pixel / scale);
}

}  // namespace kelmoth
