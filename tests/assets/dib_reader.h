// Reads the palette image inside an icon or cursor file directly, so tests
// can see palette indices and mask bits, not only decoded colours.
#pragma once

#include "assets/resources.h"

#include <cstdint>
#include <vector>

namespace kelmoth::assets::testing {

inline std::uint32_t le(Bytes b, std::size_t at, int width) {
    std::uint32_t v = 0;
    for (int i = 0; i < width; ++i) v |= static_cast<std::uint32_t>(b[at + static_cast<std::size_t>(i)]) << (8 * i);
    return v;
}

struct PaletteImage {
    int width = 0;
    int height = 0;
    int bits = 0;
    std::vector<std::uint32_t> palette;  // 0x00RRGGBB
    Bytes dib;

    std::size_t colour_stride() const { return static_cast<std::size_t>((width * bits + 31) / 32 * 4); }
    std::size_t mask_stride() const { return static_cast<std::size_t>((width + 31) / 32 * 4); }
    std::size_t rows_at() const { return 40 + palette.size() * 4; }
    // Rows are stored bottom row first.
    int index(int x, int y) const {
        const std::size_t row = rows_at() + colour_stride() * static_cast<std::size_t>(height - 1 - y);
        const int bit = x * bits;
        const int shift = 8 - bits - bit % 8;
        return (dib[row + static_cast<std::size_t>(bit / 8)] >> shift) & ((1 << bits) - 1);
    }
    bool transparent(int x, int y) const {
        const std::size_t row = rows_at() + colour_stride() * static_cast<std::size_t>(height) +
                                mask_stride() * static_cast<std::size_t>(height - 1 - y);
        return ((dib[row + static_cast<std::size_t>(x / 8)] >> (7 - x % 8)) & 1) != 0;
    }
    std::uint32_t colour(int x, int y) const { return palette[static_cast<std::size_t>(index(x, y))]; }
};

// The image that directory entry `entry` of an icon or cursor file points at.
inline PaletteImage palette_image(Bytes file, int entry) {
    const std::size_t e = 6 + 16 * static_cast<std::size_t>(entry);
    PaletteImage image;
    image.dib = file.subspan(le(file, e + 12, 4), le(file, e + 8, 4));
    image.width = static_cast<int>(le(image.dib, 4, 4));
    image.height = static_cast<int>(le(image.dib, 8, 4)) / 2;
    image.bits = static_cast<int>(le(image.dib, 14, 2));
    for (std::size_t i = 0; i < (std::size_t{1} << image.bits); ++i) {
        image.palette.push_back(le(image.dib, 40 + 4 * i, 3) & 0xFFFFFFU);
    }
    return image;
}

}  // namespace kelmoth::assets::testing
