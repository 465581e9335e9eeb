/*
 * Keeps a set of pixels as sorted spans per row and turns it into a few rectangles. Additions all
 * end in the single-row add, which merges spans as they arrive, so the queries and cover() can
 * rely on spans that neither overlap nor touch. The first and last row numbers limit the walks
 * over the rows, and clear() resets them.
 */
#include "scene/pixel_spans.h"

#include <algorithm>
#include <limits>

namespace kelmoth {

namespace {

long area_of(const PixelRect& rect) { return static_cast<long>(rect.width()) * rect.height(); }

}  // namespace

void PixelSpans::add(int y, int left, int right) {
    if (y < 0 || left >= right) return;
    if (static_cast<std::size_t>(y) >= rows_.size()) rows_.resize(static_cast<std::size_t>(y) + 1);
    // An empty set has first_ at 0, so taking the minimum here would keep row 0 in the range.
    if (empty()) {
        first_ = last_ = y;
    } else {
        first_ = std::min(first_, y);
        last_ = std::max(last_, y);
    }
    std::vector<Span>& row = rows_[static_cast<std::size_t>(y)];
    // The first span that reaches `left` or beyond: it and those after it
    // that `right` reaches become one.
    auto at = std::find_if(row.begin(), row.end(), [left](const Span& span) { return span.right >= left; });
    if (at == row.end() || at->left > right) {
        row.insert(at, Span{left, right});
        return;
    }
    // Touching counts as reaching: with [0, 4) and [6, 9) in the row, adding [4, 6) leaves the one
    // span [0, 9).
    at->left = std::min(at->left, left);
    auto past = at + 1;
    while (past != row.end() && past->left <= right) ++past;
    // Read before the erase, as the last span swallowed may end beyond `right`.
    at->right = std::max(right, (past - 1)->right);
    row.erase(at + 1, past);
}

void PixelSpans::add(const PixelRect& rect) {
    if (rect.empty()) return;
    for (int y = std::max(rect.top, 0); y < rect.bottom; ++y) add(y, rect.left, rect.right);
}

void PixelSpans::add(const PixelSpans& other) {
    other.for_each([this](int y, int left, int right) { add(y, left, right); });
}

void PixelSpans::clear() {
    // Rows outside this range hold no spans, so they need no visit.
    for (int y = first_; y <= last_; ++y) rows_[static_cast<std::size_t>(y)].clear();
    first_ = 0;
    last_ = -1;
}

PixelRect PixelSpans::bounds() const {
    PixelRect all;
    for_each([&all](int y, int left, int right) { all = all.united({left, y, right, y + 1}); });
    return all;
}

long PixelSpans::area() const {
    long total = 0;
    for_each([&total](int, int left, int right) { total += right - left; });
    return total;
}

bool PixelSpans::holds(int x, int y) const {
    // Also keeps the index below inside rows_, whatever y is.
    if (y < first_ || y > last_) return false;
    const auto& row = rows_[static_cast<std::size_t>(y)];
    return std::any_of(row.begin(), row.end(), [x](const Span& span) { return span.left <= x && x < span.right; });
}

void PixelSpans::cover(PixelRegion& region) const {
    region.clear();
    bands_.clear();
    for (int y = first_; y <= last_; ++y) {
        // A band that took no span of the row above ends there.
        for (std::size_t i = 0; i < bands_.size();) {
            if (bands_[i].rect.bottom < y) {
                region.add(bands_[i].rect);
                // The next band slides into place i, so i stays.
                bands_.erase(bands_.begin() + static_cast<std::ptrdiff_t>(i));
            } else {
                ++i;
            }
        }
        for (const Span& span : rows_[static_cast<std::size_t>(y)]) {
            const PixelRect line{span.left, y, span.right, y + 1};
            const long length = span.right - span.left;
            Band* best = nullptr;
            long least = std::numeric_limits<long>::max();
            for (Band& band : bands_) {
                // Pixels the grown band would hold beyond its spans: [0, 10) above [2, 12) needs a
                // 12 x 2 box, so 24 - 10 - 10 = 4 are wasted.
                const long waste = area_of(band.rect.united(line)) - band.held - length;
                if (waste <= kBandWaste && waste < least) {
                    least = waste;
                    best = &band;
                }
            }
            if (best) {
                best->rect = best->rect.united(line);
                best->held += length;
            } else {
                bands_.push_back({line, length});
            }
        }
    }
    // Bands still open after the last row.
    for (const Band& band : bands_) region.add(band.rect);
}

}  // namespace kelmoth
