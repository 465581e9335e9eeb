// Whether a region's rectangles hold a pixel: what the region tests check
// every added pixel against.
#pragma once

#include "scene/pixel_region.h"

namespace kelmoth::testing {

inline bool covers(const PixelRegion& region, int x, int y) {
    for (const PixelRect& r : region.rects())
        if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return true;
    return false;
}

}  // namespace kelmoth::testing
