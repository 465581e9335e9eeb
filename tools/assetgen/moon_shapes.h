// The moon's shapes at a size, shared by its palette drawing (to 32 pixels)
// and its smooth drawing (the desktop's larger icons): the disc fills the
// image; the lit oval spans x 7 to 28 and y 2 to 28 at 32 x 32 (pixel
// centres), and the same proportions at every size; from 32 up, a grey rim
// catches the light at the lower right.
#pragma once

#include <algorithm>
#include <cmath>

namespace kelmoth::assetgen {

struct Ellipse {
    double cx, cy, rx, ry;
    bool holds(double x, double y) const {
        const double dx = (x - cx) / rx, dy = (y - cy) / ry;
        return dx * dx + dy * dy <= 1.0;
    }
};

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

}  // namespace kelmoth::assetgen
