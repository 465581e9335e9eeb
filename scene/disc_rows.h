// The rows of a disc of one radius, worked out once: the chain draws the
// same radii at every frame, and a row's width otherwise costs a square root
// and a rounding each time it is drawn.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

namespace kelmoth {

class DiscRows {
public:
    // Discs wider than this are rare and are worked out row by row instead.
    static constexpr float kLargestRadius = 1024;

    // `radius` finite, from 0 to kLargestRadius.
    explicit DiscRows(float radius);

    float radius() const { return radius_; }
    // Rows above and below the centre row that the disc reaches.
    int reach() const { return static_cast<int>(half_widths_.size()) - 1; }
    // Half the width of the row `rows_off` (0 or more) rows from the centre
    // row: the largest whole w with w^2 + rows_off^2 <= radius^2, or -1 for
    // a row the disc does not reach.
    int half_width(int rows_off) const {
        return rows_off < static_cast<int>(half_widths_.size()) ? half_widths_[static_cast<std::size_t>(rows_off)]
                                                                : -1;
    }
    // The same for a whole number held in a double, however large.
    double half_width(double rows_off) const {
        return rows_off < static_cast<double>(half_widths_.size()) ? half_width(static_cast<int>(rows_off)) : -1;
    }

private:
    float radius_;
    std::vector<int> half_widths_;  // by rows_off, while the disc reaches
};

// The rows of the radii drawn lately.
class DiscShapes {
public:
    // The rows for `radius`, or nothing for a radius that is not tabulated
    // (beyond kLargestRadius, negative, not a number).
    const DiscRows* rows_of(float radius);

private:
    static constexpr std::size_t kMostKept = 64;  // the chain has 31 radii
    std::vector<DiscRows> kept_;
};

// The formula the tables hold: for any radius squared and whole rows_off.
double disc_half_width(double radius_squared, double rows_off);

}  // namespace kelmoth
