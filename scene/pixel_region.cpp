/*
 * Keeps a short list of rectangles covering every pixel added, accepting some wasted area for
 * fewer rectangles. A new rectangle is dropped if one already holds it, merged into the first it
 * is near enough to, or else appended; past the limit, the cheapest pair is merged. A merge grows
 * a rectangle, so a search follows for others it now reaches.
 */
#include "scene/pixel_region.h"

#include <algorithm>
#include <limits>

namespace kelmoth {

namespace {

long area_of(const PixelRect& rect) { return rect.empty() ? 0 : static_cast<long>(rect.width()) * rect.height(); }

PixelRect overlap_of(const PixelRect& a, const PixelRect& b) {
    const PixelRect both{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                         std::min(a.bottom, b.bottom)};
    return both.empty() ? PixelRect{} : both;
}

bool holds(const PixelRect& outer, const PixelRect& inner) {
    return outer.left <= inner.left && outer.top <= inner.top && outer.right >= inner.right &&
           outer.bottom >= inner.bottom;
}

// The pixels the rectangle around both holds that neither does.
long join_waste(const PixelRect& a, const PixelRect& b) {
    // The two areas count the overlap twice, so it is added back once. Two 10 x 10 rectangles side
    // by side, 5 apart, give 250 - 100 - 100 + 0 = 50.
    return area_of(a.united(b)) - area_of(a) - area_of(b) + area_of(overlap_of(a, b));
}

}  // namespace

void PixelRegion::add(const PixelRect& rect) {
    if (rect.empty()) return;
    for (std::size_t i = 0; i < rects_.size(); ++i) {
        if (holds(rects_[i], rect)) return;
        if (join_waste(rects_[i], rect) <= kJoinWaste) {
            rects_[i] = rects_[i].united(rect);
            join_from(i);
            return;
        }
    }
    rects_.push_back(rect);
    if (rects_.size() > kMostRects) join_closest();
}

void PixelRegion::join_from(std::size_t index) {
    for (bool joined = true; joined;) {
        joined = false;
        for (std::size_t j = 0; j < rects_.size(); ++j) {
            if (j == index || join_waste(rects_[index], rects_[j]) > kJoinWaste) continue;
            rects_[index] = rects_[index].united(rects_[j]);
            rects_.erase(rects_.begin() + static_cast<std::ptrdiff_t>(j));
            // Erasing an earlier element moves the grown rectangle down one place.
            if (j < index) --index;
            joined = true;
            // Scan again from the start: the larger rectangle may now be near ones already passed
            // over.
            break;
        }
    }
}

void PixelRegion::join_closest() {
    long least = std::numeric_limits<long>::max();
    // Needs at least two rectangles; add calls this only with more than kMostRects.
    std::size_t first = 0, second = 1;
    for (std::size_t i = 0; i < rects_.size(); ++i)
        for (std::size_t j = i + 1; j < rects_.size(); ++j)
            if (const long waste = join_waste(rects_[i], rects_[j]); waste < least) {
                least = waste;
                first = i;
                second = j;
            }
    rects_[first] = rects_[first].united(rects_[second]);
    rects_.erase(rects_.begin() + static_cast<std::ptrdiff_t>(second));
    join_from(first);
}

PixelRect PixelRegion::bounds() const {
    PixelRect all;
    for (const PixelRect& rect : rects_) all = all.united(rect);
    return all;
}

long PixelRegion::area() const {
    long total = 0;
    for (const PixelRect& rect : rects_) total += area_of(rect);
    return total;
}

}  // namespace kelmoth
