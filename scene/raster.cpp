#include "scene/raster.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace kelmoth {
namespace {

// Writes `colour` over `count` pixels, four to a store: a disc's rows are
// short, so the last four are stored over the step before rather than one
// at a time. (The build's optimisation level does not vectorise a plain loop.)
using FourPixels = std::uint32_t __attribute__((vector_size(16)));
[[gnu::always_inline]] inline void fill_pixels(std::uint32_t* pixels, std::ptrdiff_t count, std::uint32_t colour) {
    if (count < 4) {
        for (std::ptrdiff_t i = 0; i < count; ++i) pixels[i] = colour;
        return;
    }
    const FourPixels four = {colour, colour, colour, colour};
    for (std::ptrdiff_t i = 0; i + 4 < count; i += 4) std::memcpy(pixels + i, &four, sizeof four);
    std::memcpy(pixels + count - 4, &four, sizeof four);
}

// Writes `colour` over columns [from, to] of one row, held to [0, width):
// in ints near the buffer, in doubles (which cannot overflow) far off it.
inline void fill_columns(std::uint32_t* row, int width, int from, int to, std::uint32_t colour) {
    from = std::max(from, 0);
    to = std::min(to, width - 1);
    if (from <= to) fill_pixels(row + from, to - from + 1, colour);
}
inline void fill_columns(std::uint32_t* row, int width, double from, double to, std::uint32_t colour) {
    from = std::max(from, 0.0);
    to = std::min(to, width - 1.0);
    if (!(from <= to)) return;
    const auto first = static_cast<std::ptrdiff_t>(from);
    fill_pixels(row + first, static_cast<std::ptrdiff_t>(to) - first + 1, colour);
}

// The disc around the whole-numbered centre (x, y) reaching `reach` rows
// above and below it, each row `half_width(rows_off)` either side of the
// centre column. `Number` is int where nothing can overflow one, else double.
template <typename Number, typename HalfWidth>
void draw_rows(PixelBuffer target, Number x, Number y, Number reach, std::uint32_t outline, std::uint32_t fill,
               HalfWidth half_width) {
    const Number top = std::max<Number>(y - reach, 0), bottom = std::min<Number>(y + reach, target.height - 1);
    for (Number row_y = top; row_y <= bottom; ++row_y) {
        const Number rows_off = std::abs(row_y - y);
        const Number outer = half_width(rows_off);
        if (outer < 0) continue;
        // Inside the outline: pixels whose neighbour further from the centre
        // row is in the disc too, and not the row's two ends.
        const Number inner = std::min<Number>(half_width(rows_off + 1), outer - 1);
        std::uint32_t* row = target.pixels + static_cast<std::ptrdiff_t>(row_y) * target.pitch;
        if (inner < 0) {
            fill_columns(row, target.width, x - outer, x + outer, outline);
            continue;
        }
        fill_columns(row, target.width, x - outer, x - inner - 1, outline);
        fill_columns(row, target.width, x - inner, x + inner, fill);
        fill_columns(row, target.width, x + inner + 1, x + outer, outline);
    }
}

// One row of a disc at `row`, centred on column x, wholly inside its row:
// draw_rows' row without the cutting. (Shared with draw_rows through a
// callback that fills or cuts, the chain's discs took 1.4 times as long.)
inline void draw_row(std::uint32_t* row, int x, int outer, int inner, std::uint32_t outline, std::uint32_t fill) {
    if (inner < 0) return fill_pixels(row + x - outer, 2 * outer + 1, outline);
    fill_pixels(row + x - outer, outer - inner, outline);
    fill_pixels(row + x - inner, 2 * inner + 1, fill);
    fill_pixels(row + x + inner + 1, outer - inner, outline);
}

// The disc draw_rows draws, when it lies wholly inside the target (the
// chain's discs nearly always do): no row or column to cut, and each pair
// of rows the same distance above and below the centre worked out once.
void draw_inside(PixelBuffer target, int x, int y, const DiscRows& rows, std::uint32_t outline, std::uint32_t fill) {
    std::uint32_t* centre = target.pixels + static_cast<std::ptrdiff_t>(y) * target.pitch;
    for (int rows_off = 0; rows_off <= rows.reach(); ++rows_off) {
        const int outer = rows.half_width(rows_off);
        const int inner = std::min(rows.half_width(rows_off + 1), outer - 1);
        const std::ptrdiff_t off = static_cast<std::ptrdiff_t>(rows_off) * target.pitch;
        draw_row(centre - off, x, outer, inner, outline, fill);
        if (rows_off > 0) draw_row(centre + off, x, outer, inner, outline, fill);
    }
}

// Whether a disc's centre can be drawn at all: false for one that is not
// finite, or a buffer with no pixels.
bool drawable(PixelBuffer target, float cx, float cy) {
    return std::isfinite(cx) && std::isfinite(cy) && target.pixels != nullptr && target.width > 0 &&
           target.height > 0;
}

}  // namespace

std::uint32_t argb_of(Colour colour) {
    const auto bgr = static_cast<std::uint32_t>(colour);
    const std::uint32_t red = bgr & 0xFF, green = (bgr >> 8) & 0xFF, blue = (bgr >> 16) & 0xFF;
    return 0xFF000000u | red << 16 | green << 8 | blue;
}

void draw_disc(PixelBuffer target, float cx, float cy, float radius, std::uint32_t outline,
               std::uint32_t fill) {
    if (!drawable(target, cx, cy) || !(radius >= 0)) return;
    const double r2 = double{radius} * radius;
    draw_rows(target, std::nearbyint(double{cx}), std::nearbyint(double{cy}), std::floor(double{radius}), outline,
              fill, [r2](double rows_off) { return disc_half_width(r2, rows_off); });
}

void draw_disc(PixelBuffer target, float cx, float cy, const DiscRows& rows, std::uint32_t outline,
               std::uint32_t fill) {
    if (!drawable(target, cx, cy)) return;
    const double x = std::nearbyint(double{cx}), y = std::nearbyint(double{cy});
    constexpr double kNear = 1 << 28;  // no sum of an int's worth here can overflow one
    const int reach = rows.reach();
    if (x - reach >= 0 && x + reach < target.width && y - reach >= 0 && y + reach < target.height)
        return draw_inside(target, static_cast<int>(x), static_cast<int>(y), rows, outline, fill);
    if (std::abs(x) < kNear && std::abs(y) < kNear)
        return draw_rows(target, static_cast<int>(x), static_cast<int>(y), reach, outline, fill,
                         [&rows](int rows_off) { return rows.half_width(rows_off); });
    draw_rows(target, x, y, static_cast<double>(rows.reach()), outline, fill,
              [&rows](double rows_off) { return rows.half_width(rows_off); });
}

void copy_pixels(PixelBuffer dest, int x, int y, int width, int height, PixelBuffer src, int sx,
                 int sy) {
    // Work in 64 bits: clipping sums of ints may not fit in one.
    std::int64_t left = 0, top = 0;  // offsets into the block that survive clipping
    left = std::max({left, -std::int64_t{x}, -std::int64_t{sx}});
    top = std::max({top, -std::int64_t{y}, -std::int64_t{sy}});
    const std::int64_t right = std::min({std::int64_t{width}, std::int64_t{dest.width} - x,
                                         std::int64_t{src.width} - sx});
    const std::int64_t bottom = std::min({std::int64_t{height}, std::int64_t{dest.height} - y,
                                          std::int64_t{src.height} - sy});
    if (left >= right || top >= bottom || !dest.pixels || !src.pixels) return;
    const auto columns = static_cast<std::size_t>(right - left);
    const auto row_of = [](PixelBuffer buffer, std::int64_t row, std::int64_t column) {
        return buffer.pixels + row * buffer.pitch + column;
    };
    // Rows in the order that an overlapping copy within one buffer needs.
    const bool upward = dest.pixels == src.pixels && y > sy;
    for (std::int64_t i = 0; i < bottom - top; ++i) {
        const std::int64_t row = upward ? bottom - 1 - i : top + i;
        std::memmove(row_of(dest, y + row, x + left), row_of(src, sy + row, sx + left),
                     columns * sizeof(std::uint32_t));
    }
}

void blend_picture(PixelBuffer dest, int x, int y, PixelBuffer picture, int clip_left, int clip_top,
                   int clip_right, int clip_bottom) {
    if (!dest.pixels || !picture.pixels) return;
    const std::int64_t left = std::max({std::int64_t{clip_left}, std::int64_t{x}, std::int64_t{0}});
    const std::int64_t top = std::max({std::int64_t{clip_top}, std::int64_t{y}, std::int64_t{0}});
    const std::int64_t right = std::min({std::int64_t{clip_right}, std::int64_t{x} + picture.width,
                                         std::int64_t{dest.width}});
    const std::int64_t bottom = std::min({std::int64_t{clip_bottom}, std::int64_t{y} + picture.height,
                                          std::int64_t{dest.height}});
    for (std::int64_t row = top; row < bottom; ++row) {
        std::uint32_t* to = dest.pixels + row * dest.pitch;
        const std::uint32_t* from = picture.pixels + (row - y) * picture.pitch - x;
        for (std::int64_t column = left; column < right; ++column) {
            const std::uint32_t over = from[column];
            const std::uint32_t alpha = over >> 24;
            if (alpha == 0xFF) {
                to[column] = over;
            } else if (alpha != 0) {
                // Each channel moves from below toward the picture's by alpha / 255, rounded.
                std::uint32_t mixed = to[column] & 0xFF000000U;
                for (int shift = 0; shift < 24; shift += 8) {
                    const int below = static_cast<int>((to[column] >> shift) & 0xFF);
                    const int above = static_cast<int>((over >> shift) & 0xFF);
                    const int value = below + ((above - below) * static_cast<int>(alpha) +
                                               ((above >= below) ? 127 : -127)) / 255;
                    mixed |= static_cast<std::uint32_t>(value) << shift;
                }
                to[column] = mixed;
            }
        }
    }
}

}  // namespace kelmoth
