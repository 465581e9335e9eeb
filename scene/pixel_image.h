// A picture held as 32-bit pixels 0xAARRGGBB, alpha straight (not
// premultiplied): a decoded design picture, the prompt's caption, the scene's
// canvas. Each platform decodes into this; the scene composes from it.
#pragma once

#include <cstdint>
#include <vector>

#include "scene/raster.h"

namespace kelmoth {

struct PixelImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;  // rows top down, `width` pixels each

    PixelImage() = default;
    PixelImage(int width, int height, std::uint32_t fill = 0)
        : width(width), height(height),
          pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), fill) {}

    bool empty() const { return pixels.empty(); }
    PixelBuffer view() { return {pixels.data(), width, height, width}; }
    // For reading only: a source of copies and blends.
    PixelBuffer view() const {
        return {const_cast<std::uint32_t*>(pixels.data()), width, height, width};
    }
};

}  // namespace kelmoth
