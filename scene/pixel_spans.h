// Pixels held to the pixel, as spans of rows: what a frame's discs covered,
// or what changed since the scene was last shown. A disc covers about three
// quarters of the square around it, and a chain of discs much less of the
// rectangles around it: the background is copied back, and the scene
// composed, along these spans alone. The window is sent rectangles, fewer
// than the rows: cover() bands the spans into rectangles that waste few
// pixels each.
#pragma once

#include <vector>

#include "scene/pixel_rect.h"
#include "scene/pixel_region.h"

namespace kelmoth {

class PixelSpans {
public:
    // Columns [left, right) of one row.
    struct Span {
        int left = 0, right = 0;
    };
    // Pixels a band may hold beyond the spans in it before another band is
    // the cheaper: about what one more rectangle costs the server to take.
    static constexpr long kBandWaste = 512;

    // Columns [left, right) of row `y` (0 or more); an empty span adds nothing.
    void add(int y, int left, int right);
    void add(const PixelRect& rect);
    void add(const PixelSpans& other);
    // Forgets every span, keeping the rows' memory for the next frame.
    void clear();
    bool empty() const { return first_ > last_; }

    // Calls visit(y, left, right) for every span, top row first.
    template <typename Visit>
    void for_each(Visit&& visit) const {
        for (int y = first_; y <= last_; ++y)
            for (const Span& span : rows_[static_cast<std::size_t>(y)]) visit(y, span.left, span.right);
    }
    // The same within `area` alone, each span cut to it.
    template <typename Visit>
    void for_each_within(const PixelRect& area, Visit&& visit) const {
        const int top = std::max(first_, area.top), bottom = std::min(last_ + 1, area.bottom);
        for (int y = top; y < bottom; ++y)
            for (const Span& span : rows_[static_cast<std::size_t>(y)]) {
                const int left = std::max(span.left, area.left), right = std::min(span.right, area.right);
                if (left < right) visit(y, left, right);
            }
    }

    // The smallest rectangle holding every span.
    PixelRect bounds() const;
    // Pixels held, each once.
    long area() const;
    bool holds(int x, int y) const;

    // Rectangles, into `region` (emptied first), that hold every span: rows
    // joined into bands while a band wastes at most kBandWaste pixels, the
    // bands then joined as a region joins rectangles.
    void cover(PixelRegion& region) const;

private:
    std::vector<std::vector<Span>> rows_;  // by row; each sorted, apart and not touching
    int first_ = 0, last_ = -1;            // the rows that may hold spans
    // A band being built by cover(), kept between calls for its memory.
    struct Band {
        PixelRect rect;
        long held = 0;  // pixels of spans in it
    };
    mutable std::vector<Band> bands_;
};

}  // namespace kelmoth
