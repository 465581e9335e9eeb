// What changed in a frame, or what its discs covered: a few rectangles that
// hold every pixel added, and not many more. A chain of discs spread over the
// scene covers far less than the one rectangle around it, but a rectangle
// per disc would cost more in requests than it saves in pixels: a rectangle
// added joins one it is near to when the rectangle around both wastes few
// pixels, and the region never holds more than kMostRects. Rectangles may
// overlap; together they hold every pixel added.
#pragma once

#include <cstddef>
#include <vector>

#include "scene/pixel_rect.h"

namespace kelmoth {

class PixelRegion {
public:
    // Pixels a join may add beyond the two rectangles: about what one more
    // rectangle costs to copy and send (a request, a call) in pixels.
    static constexpr long kJoinWaste = 1024;
    static constexpr std::size_t kMostRects = 16;

    void add(const PixelRect& rect);
    void add(const PixelRegion& other) {
        for (const PixelRect& rect : other.rects_) add(rect);
    }
    void clear() { rects_.clear(); }
    bool empty() const { return rects_.empty(); }
    const std::vector<PixelRect>& rects() const { return rects_; }
    // The smallest rectangle holding the whole region.
    PixelRect bounds() const;
    // Pixels of the rectangles, overlaps counted once per rectangle.
    long area() const;

private:
    // Joins the rectangle at `index` with any it should join, until none.
    void join_from(std::size_t index);
    // The pair of rectangles whose join wastes least, joined.
    void join_closest();

    std::vector<PixelRect> rects_;
};

}  // namespace kelmoth
