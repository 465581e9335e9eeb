// A glossy red button with a white X.
#include "tools/assetgen/pictures.h"

#include <algorithm>
#include <cmath>

namespace kelmoth::assetgen {
namespace {

constexpr int kSize = 32;
// Pixel centres lie at x + 0.5, so column 16 is the middle one; column 1 is 15 away, within the
// radius, and column 0 is 16 away, outside it.
constexpr double kCentre = 16.5;  // the disc covers rows and columns 1 to 31
constexpr double kRadius = 15.3;
// Palette: 0 is black (under the transparent pixels); then every pairing of
// 51 red shades with 5 steps of white.
constexpr int kShades = 51;
// 1 + 51 * 5 = 256 entries fill an 8-bit index exactly, so more shades or steps would not fit.
constexpr int kWhiteSteps = 5;

double lerp(double a, double b, double t) { return a + (b - a) * t; }

// Two straight ramps that meet at t = 0.55 in the middle red (214, 18, 18): below it the colour
// falls to a dark red, above it rises to a pink. `t` must lie in 0 to 1.
Rgba red_shade(double t) {
    const auto mix = [&](double dark, double mid, double light) {
        const double v = t < 0.55 ? lerp(dark, mid, t / 0.55) : lerp(mid, light, (t - 0.55) / 0.45);
        return static_cast<std::uint8_t>(std::lround(v));
    };
    return {mix(58, 214, 255), mix(0, 18, 160), mix(0, 18, 150), 255};
}

Rgba palette_colour(int shade, int white) {
    const Rgba red = red_shade(static_cast<double>(shade) / (kShades - 1));
    const double w = static_cast<double>(white) / (kWhiteSteps - 1);
    const auto to_white = [&](std::uint8_t c) { return static_cast<std::uint8_t>(std::lround(lerp(c, 255, w))); };
    return {to_white(red.r), to_white(red.g), to_white(red.b), 255};
}

// Projects the point on the line and clamps to the ends, which makes the strokes round-ended. The
// two ends must differ, or the division is by zero.
double distance_to_segment(double px, double py, double ax, double ay, double bx, double by) {
    const double vx = bx - ax, vy = by - ay;
    const double t = std::clamp(((px - ax) * vx + (py - ay) * vy) / (vx * vx + vy * vy), 0.0, 1.0);
    return std::hypot(px - (ax + t * vx), py - (ay + t * vy));
}

// How much of the pixel the white X covers, from 4 x 4 samples.
double cross_cover(int x, int y) {
    constexpr double kHalfWidth = 2.1;
    int inside = 0;
    for (int sy = 0; sy < 4; ++sy) {
        for (int sx = 0; sx < 4; ++sx) {
            const double px = x + (sx + 0.5) / 4.0;
            const double py = y + (sy + 0.5) / 4.0;
            // The strokes run from 10 to 23 both ways, and so cross at kCentre, 16.5.
            const double d = std::min(distance_to_segment(px, py, 10.0, 10.0, 23.0, 23.0),
                                      distance_to_segment(px, py, 23.0, 10.0, 10.0, 23.0));
            inside += d <= kHalfWidth ? 1 : 0;
        }
    }
    return inside / 16.0;
}

// Bright at the top, dark at the bottom, with a soft highlight above the
// centre and a darker rim.
double gloss(double px, double py) {
    const double nx = (px - kCentre) / kRadius;
    const double ny = (py - kCentre) / kRadius;
    // Falls from 0.97 at the top of the disc to 0.13 at the bottom.
    double t = 0.55 - 0.42 * ny;
    const double hx = (px - kCentre) / 9.5;
    const double hy = (py - 8.0) / 5.0;
    // Full strength within 0.3 of the highlight's centre, in units of its 9.5 by 5 half axes, and
    // gone at 1.3.
    t += 0.45 * std::clamp(1.3 - std::sqrt(hx * hx + hy * hy), 0.0, 1.0);
    const double edge = std::sqrt(nx * nx + ny * ny);
    // Comes after the highlight, so the rim darkens that too.
    if (edge > 0.9) t *= 0.72;
    return std::clamp(t, 0.0, 1.0);
}

}  // namespace

IconImage quit_image() {
    IconImage image{kSize, kSize, 8, {}, {}, {}};
    image.palette.push_back({0, 0, 0, 255});
    for (int shade = 0; shade < kShades; ++shade) {
        // White varies fastest, which the index computed below relies on.
        for (int white = 0; white < kWhiteSteps; ++white) image.palette.push_back(palette_colour(shade, white));
    }
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const double px = x + 0.5, py = y + 0.5;
            const bool inside = std::hypot(px - kCentre, py - kCentre) <= kRadius;
            int index = 0;
            if (inside) {
                const auto shade = static_cast<int>(std::lround(gloss(px, py) * (kShades - 1)));
                const auto white = static_cast<int>(std::lround(cross_cover(x, y) * (kWhiteSteps - 1)));
                // The 1 skips the black entry. The brightest shade, 50, under full white, 4, gives
                // 1 + 250 + 4 = 255, the last entry.
                index = 1 + shade * kWhiteSteps + white;
            }
            image.index.push_back(static_cast<std::uint8_t>(index));
            image.transparent.push_back(!inside);
        }
    }
    return image;
}

}  // namespace kelmoth::assetgen
