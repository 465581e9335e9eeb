// The moon: a black disc with a lit oval to the right, in the standard
// 16-colour palette.
#include "tools/assetgen/pictures.h"

#include <algorithm>
#include <cmath>

namespace kelmoth::assetgen {
namespace {

constexpr int kBlack = 0;
constexpr int kGrey = 8;
constexpr int kYellow = 11;
constexpr int kWhite = 15;

std::vector<Rgba> standard_palette() {
    return {{0, 0, 0, 255},       {128, 0, 0, 255},   {0, 128, 0, 255},   {128, 128, 0, 255},
            {0, 0, 128, 255},     {128, 0, 128, 255}, {0, 128, 128, 255}, {192, 192, 192, 255},
            {128, 128, 128, 255}, {255, 0, 0, 255},   {0, 255, 0, 255},   {255, 255, 0, 255},
            {0, 0, 255, 255},     {255, 0, 255, 255}, {0, 255, 255, 255}, {255, 255, 255, 255}};
}

constexpr Rgba kLitColour{255, 255, 128, 255};  // the yellow and white dither, seen from afar

struct Ellipse {
    double cx, cy, rx, ry;
    bool holds(double x, double y) const {
        const double dx = (x - cx) / rx, dy = (y - cy) / ry;
        return dx * dx + dy * dy <= 1.0;
    }
};

// The moon's shapes at a size: the disc fills the image; the lit oval spans
// x 7 to 28 and y 2 to 28 at 32 x 32 (pixel centres), and the same
// proportions at every size; from 32 up, a grey rim catches the light at the
// lower right.
struct MoonShapes {
    double s;
    Ellipse disc, lit;
    double rim_width;
    explicit MoonShapes(int size)
        : s(size / 32.0),
          disc{size / 2.0, size / 2.0, size / 2.0, size / 2.0},
          lit{18.0 * s, 15.5 * s, 11.2 * s, 13.2 * s},
          rim_width(1.7 * std::max(1.0, s)) {}
    bool rim_holds(double x, double y) const {
        const double dx = x - disc.cx, dy = y - disc.cy;
        const bool near_edge = std::hypot(dx, dy) > disc.rx - rim_width;
        const bool lower_right = dx > -2.0 * std::max(1.0, s) && dy > -4.0 * std::max(1.0, s);
        return near_edge && lower_right && disc.holds(x, y);
    }
};

}  // namespace

IconImage moon_image(int size) {
    const MoonShapes shapes(size);
    const Ellipse &disc = shapes.disc, &lit = shapes.lit;
    const bool grey_rim = size >= 32;

    IconImage image{size, size, 4, standard_palette(), {}, {}};
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const double px = x + 0.5, py = y + 0.5;
            int index = kBlack;
            if (lit.holds(px, py)) {
                index = (x + y) % 2 == 0 ? kYellow : kWhite;
            } else if (grey_rim && shapes.rim_holds(px, py)) {
                index = kGrey;  // light catching the lower right edge
            }
            image.index.push_back(static_cast<std::uint8_t>(index));
            image.transparent.push_back(!disc.holds(px, py));
        }
    }
    return image;
}

Image moon_icon(int size) {
    if (size <= 32) return to_rgba(moon_image(size));
    // Each pixel averages 8 x 8 samples of the shapes.
    constexpr int kSamples = 8;
    const MoonShapes shapes(size);
    const std::vector<Rgba> palette = standard_palette();
    Image image(size, size, {0, 0, 0, 0});
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            int covered = 0, r = 0, g = 0, b = 0;
            for (int sy = 0; sy < kSamples; ++sy) {
                for (int sx = 0; sx < kSamples; ++sx) {
                    const double px = x + (sx + 0.5) / kSamples, py = y + (sy + 0.5) / kSamples;
                    if (!shapes.disc.holds(px, py)) continue;
                    const Rgba colour = shapes.lit.holds(px, py)  ? kLitColour
                                        : shapes.rim_holds(px, py) ? palette[kGrey]
                                                                   : palette[kBlack];
                    ++covered;
                    r += colour.r;
                    g += colour.g;
                    b += colour.b;
                }
            }
            if (covered == 0) continue;
            const auto mean = [&](int sum) { return static_cast<std::uint8_t>((sum + covered / 2) / covered); };
            image.at(x, y) = {mean(r), mean(g), mean(b),
                              static_cast<std::uint8_t>((covered * 255 + kSamples * kSamples / 2) / (kSamples * kSamples))};
        }
    }
    return image;
}

}  // namespace kelmoth::assetgen
