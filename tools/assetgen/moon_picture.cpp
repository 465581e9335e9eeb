// The moon: a black disc with a lit oval to the right, in the standard
// 16-colour palette.
#include "tools/assetgen/pictures.h"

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

struct Ellipse {
    double cx, cy, rx, ry;
    bool holds(double x, double y) const {
        const double dx = (x - cx) / rx, dy = (y - cy) / ry;
        return dx * dx + dy * dy <= 1.0;
    }
};

}  // namespace

IconImage moon_image(int size) {
    const double s = size / 32.0;
    // The disc fills the image; the lit oval spans x 7 to 28 and y 2 to 28
    // at 32 x 32 (pixel centres), and the same proportions at 16 x 16.
    const Ellipse disc{size / 2.0, size / 2.0, size / 2.0, size / 2.0};
    const Ellipse lit{18.0 * s, 15.5 * s, 11.2 * s, 13.2 * s};
    const bool grey_rim = size >= 32;

    IconImage image{size, size, 4, standard_palette(), {}, {}};
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const double px = x + 0.5, py = y + 0.5;
            int index = kBlack;
            if (lit.holds(px, py)) {
                index = (x + y) % 2 == 0 ? kYellow : kWhite;
            } else if (grey_rim && disc.holds(px, py)) {
                // Light catching the lower right edge.
                const double dx = px - disc.cx, dy = py - disc.cy;
                const bool near_edge = std::hypot(dx, dy) > disc.rx - 1.7;
                const bool lower_right = dx > -2.0 && dy > -4.0;
                if (near_edge && lower_right) index = kGrey;
            }
            image.index.push_back(static_cast<std::uint8_t>(index));
            image.transparent.push_back(!disc.holds(px, py));
        }
    }
    return image;
}

}  // namespace kelmoth::assetgen
