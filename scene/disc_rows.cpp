/*
 * Tabulates how far a disc reaches sideways in each row: rows_of finds or builds a radius's table,
 * whose constructor asks disc_half_width row by row until one misses.
 */
#include "scene/disc_rows.h"

#include <algorithm>
#include <cmath>

namespace kelmoth {

double disc_half_width(double radius_squared, double rows_off) {
    const double rest = radius_squared - rows_off * rows_off;
    return rest < 0 ? -1 : std::floor(std::sqrt(rest));
}

DiscRows::DiscRows(float radius) : radius_(radius) {
    const double r2 = double{radius} * radius;
    for (double rows_off = 0;; ++rows_off) {
        const double half = disc_half_width(r2, rows_off);
        if (half < 0) break;
        half_widths_.push_back(static_cast<int>(half));
    }
}

const DiscRows* DiscShapes::rows_of(float radius) {
    // Negated so that NaN, which fails both comparisons, is refused too.
    if (!(radius >= 0 && radius <= DiscRows::kLargestRadius)) return nullptr;
    const auto kept = std::find_if(kept_.begin(), kept_.end(),
                                   [radius](const DiscRows& rows) { return rows.radius() == radius; });
    if (kept != kept_.end()) return &*kept;
    if (kept_.size() == kMostKept) kept_.clear();  // the next frames fill it again with what they draw
    // With room for all 64, adding a table never moves the others, so pointers handed out hold
    // until the clear above.
    kept_.reserve(kMostKept);
    return &kept_.emplace_back(radius);
}

}  // namespace kelmoth
