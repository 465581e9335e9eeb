// A rectangle of whole pixels, half-open: [left, right) x [top, bottom).
// The scene window keeps one for what changed since it was last shown, so it
// shows only that.
#pragma once

#include <algorithm>
#include <cmath>

namespace kelmoth {

struct PixelRect {
    int left = 0, top = 0, right = 0, bottom = 0;

    bool empty() const { return right <= left || bottom <= top; }
    int width() const { return right - left; }
    int height() const { return bottom - top; }

    // The smallest rectangle holding both.
    PixelRect united(const PixelRect& other) const {
        if (empty()) return other;
        if (other.empty()) return *this;
        return {std::min(left, other.left), std::min(top, other.top), std::max(right, other.right),
                std::max(bottom, other.bottom)};
    }
    // The pixels both hold.
    PixelRect intersected(const PixelRect& other) const {
        const PixelRect both{std::max(left, other.left), std::max(top, other.top), std::min(right, other.right),
                             std::min(bottom, other.bottom)};
        return both.empty() ? PixelRect{} : both;
    }
    PixelRect clipped(int width, int height) const { return intersected({0, 0, width, height}); }
};

// The pixels a disc of `radius` around (cx, cy) can touch, with a pixel to
// spare for the centre's rounding; the whole `width` x `height` area when the
// numbers are not finite.
inline PixelRect disc_bounds(float cx, float cy, float radius, int width, int height) {
    if (!std::isfinite(cx) || !std::isfinite(cy) || !std::isfinite(radius))
        return PixelRect{0, 0, width, height};
    const double reach = std::ceil(std::max(0.0f, radius)) + 1;
    const double x = std::nearbyint(cx), y = std::nearbyint(cy);
    const auto edge = [](double v, int limit) {
        return static_cast<int>(std::clamp(v, -1.0, static_cast<double>(limit) + 1));
    };
    return PixelRect{edge(x - reach, width), edge(y - reach, height), edge(x + reach + 1, width),
                     edge(y + reach + 1, height)}
        .clipped(width, height);
}

}  // namespace kelmoth
