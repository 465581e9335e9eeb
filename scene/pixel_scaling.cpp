#include "scene/pixel_scaling.h"

#include "scene/pixel_image.h"
#include "scene/pixel_mix.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <vector>

namespace kelmoth {

namespace {

// An 8-bit channel value widened or narrowed to `bits`, placed at `shift`.
std::uint32_t channel_value(std::uint32_t value, int bits, int shift) {
    std::uint32_t wide = 0;
    if (bits >= 8)  // repeat the high bits into the new low ones: 0xFF stays full scale
        wide = (value << (bits - 8)) | (bits > 8 ? value >> std::max(0, 16 - bits) : 0);
    else
        wide = value >> (8 - bits);
    return wide << shift;
}

void fill_channel(std::array<std::uint32_t, 256>& table, std::uint32_t mask) {
    const int bits = std::popcount(mask);
    const int shift = mask ? std::countr_zero(mask) : 0;
    for (std::uint32_t v = 0; v < 256; ++v)
        table[v] = bits ? channel_value(v, std::min(bits, 16), shift) & mask : 0;
}

Tap tap_for(int window_pixel, double scale, int source_length) {
    const double at = (window_pixel + 0.5) / scale - 0.5;
    if (at <= 0) return {0, 0, 0};
    const double below = std::floor(at);
    const int first = std::min(static_cast<int>(below), source_length - 1);
    const int second = std::min(first + 1, source_length - 1);
    return {first, second, static_cast<std::uint32_t>(std::lround((at - below) * 256))};
}

std::vector<std::uint32_t>& row_store(std::size_t pixels) {
    thread_local std::vector<std::uint32_t> row;
    if (row.size() < pixels) row.resize(pixels);
    return row;
}

void scale_crisp(PixelBuffer source, int factor, const PixelRect& area,
                 const PixelConverter& converter, std::uint8_t* out, std::ptrdiff_t out_pitch) {
    const int width = area.width();
    std::vector<std::uint32_t>& row = row_store(static_cast<std::size_t>(width));
    thread_local std::vector<int> columns;
    columns.resize(static_cast<std::size_t>(width));
    for (int i = 0; i < width; ++i) columns[i] = std::min((area.left + i) / factor, source.width - 1);
    const std::size_t row_bytes = static_cast<std::size_t>(width) * converter.bytes_per_pixel();
    int last_row = -1;
    for (int y = area.top; y < area.bottom; ++y, out += out_pitch) {
        const int source_row = std::min(y / factor, source.height - 1);
        if (source_row == last_row) {  // the same design row again: copy what was just made
            std::memcpy(out, out - out_pitch, row_bytes);
            continue;
        }
        const std::uint32_t* from = source.pixels + static_cast<std::ptrdiff_t>(source_row) * source.pitch;
        if (factor == 1) {  // unscaled: straight from the source row
            converter.convert(from + area.left, width, out);
        } else {
            for (int i = 0; i < width; ++i) row[i] = from[columns[i]];
            converter.convert(row.data(), width, out);
        }
        last_row = source_row;
    }
}

// A source row mixed across: each window column's two taps, once a row.
struct MixedRow {
    int source_row = -1;
    std::vector<std::uint32_t> pixels;
};

void mix_across(const std::uint32_t* from, const TapRow& columns, MixedRow& row, int source_row) {
    row.pixels.resize(columns.size());
    mix_taps(from, columns, row.pixels.data());
    row.source_row = source_row;
}

// What a row of taps was made for: `count` window pixels from `first`, at
// `scale`, over source rows or columns of `source_size` pixels.
struct TapsMadeFor {
    double scale = 0;
    int first = 0, count = -1, source_size = 0;
    bool operator==(const TapsMadeFor&) const = default;
};

// The taps of window columns left..left + width - 1, made again only when
// those or the scale change: a frame after frame of the same size reuses them.
const TapRow& column_taps(double scale, int left, int width, int source_width) {
    thread_local TapRow columns;
    thread_local TapsMadeFor made;
    const TapsMadeFor wanted{scale, left, width, source_width};
    if (made == wanted) return columns;
    columns.resize(static_cast<std::size_t>(width), source_width);
    for (int i = 0; i < width; ++i) columns.set(static_cast<std::size_t>(i), tap_for(left + i, scale, source_width));
    made = wanted;
    return columns;
}

// The taps of window rows top..top + height - 1, kept the same way.
const std::vector<Tap>& row_taps(double scale, int top, int height, int source_height) {
    thread_local std::vector<Tap> rows;
    thread_local TapsMadeFor made;
    const TapsMadeFor wanted{scale, top, height, source_height};
    if (made == wanted) return rows;
    rows.resize(static_cast<std::size_t>(height));
    for (int i = 0; i < height; ++i) rows[static_cast<std::size_t>(i)] = tap_for(top + i, scale, source_height);
    made = wanted;
    return rows;
}

void scale_smooth(PixelBuffer source, double scale, const PixelRect& area,
                  const PixelConverter& converter, std::uint8_t* out, std::ptrdiff_t out_pitch) {
    const int width = area.width();
    std::vector<std::uint32_t>& row = row_store(static_cast<std::size_t>(width));
    const TapRow& columns = column_taps(scale, area.left, width, source.width);
    // Pixels that pass as they are are mixed straight into the window's row.
    const auto mixed_into = [&](std::uint8_t* out_row) {
        return converter.copies() ? reinterpret_cast<std::uint32_t*>(out_row) : row.data();
    };
    const auto converted = [&](std::uint8_t* out_row) {
        if (!converter.copies()) converter.convert(row.data(), width, out_row);
    };
    // Neighbouring window rows mostly share source rows: each is mixed across once.
    thread_local MixedRow mixed[2];
    mixed[0].source_row = mixed[1].source_row = -1;
    const auto mixed_row = [&](int source_row) -> const std::uint32_t* {
        for (MixedRow& kept : mixed)
            if (kept.source_row == source_row) return kept.pixels.data();
        MixedRow& oldest = mixed[0].source_row < mixed[1].source_row ? mixed[0] : mixed[1];
        mix_across(source.pixels + static_cast<std::ptrdiff_t>(source_row) * source.pitch, columns, oldest,
                   source_row);
        return oldest.pixels.data();
    };
    if (scale < 1) {  // fewer window rows than source rows: mix down first, a whole row at once
        const int first = columns[0].first, last = columns[columns.size() - 1].second;
        const int mixed = last - first + 1;
        // With a window's room to spare: a vector step reads whole windows.
        thread_local std::vector<std::uint32_t> down;
        down.resize(static_cast<std::size_t>(mixed) + TapRow::kWideWindow);
        const std::vector<Tap>& row_mixes = row_taps(scale, area.top, area.height(), source.height);
        for (const Tap& rows : row_mixes) {
            const std::uint32_t* upper = source.pixels + static_cast<std::ptrdiff_t>(rows.first) * source.pitch;
            const std::uint32_t* lower = source.pixels + static_cast<std::ptrdiff_t>(rows.second) * source.pitch;
            mix_rows_across(upper, lower, rows.weight, first, mixed, columns, down.data(), mixed_into(out));
            converted(out);
            out += out_pitch;
        }
        return;
    }
    for (int y = area.top; y < area.bottom; ++y, out += out_pitch) {
        const Tap rows = tap_for(y, scale, source.height);
        const std::uint32_t* upper = mixed_row(rows.first);
        const std::uint32_t* lower = mixed_row(rows.second);
        mix_rows(upper, lower, rows.weight, mixed_into(out), width);
        converted(out);
    }
}

}  // namespace

PixelConverter PixelConverter::true_colour(int bytes_per_pixel, std::uint32_t red_mask,
                                           std::uint32_t green_mask, std::uint32_t blue_mask,
                                           std::uint32_t opaque_mask) {
    PixelConverter converter;
    converter.bytes_ = bytes_per_pixel;
    converter.copies_ = bytes_per_pixel == 4 && red_mask == 0xFF0000 && green_mask == 0xFF00 &&
                        blue_mask == 0xFF && opaque_mask == 0;
    fill_channel(converter.red_, red_mask);
    fill_channel(converter.green_, green_mask);
    fill_channel(converter.blue_, blue_mask);
    for (std::uint32_t& red : converter.red_) red |= opaque_mask;  // the three add up to the pixel
    return converter;
}

PixelConverter PixelConverter::colour_cube(const std::array<std::uint8_t, 216>& cube) {
    PixelConverter converter;
    converter.bytes_ = 1;
    converter.indexed_ = true;
    converter.cube_ = cube;
    for (std::uint32_t v = 0; v < 256; ++v) {
        const std::uint32_t level = (v * 5 + 127) / 255;  // the nearest of 0, 51, ..., 255
        converter.red_[v] = level * 36;
        converter.green_[v] = level * 6;
        converter.blue_[v] = level;
    }
    return converter;
}

void PixelConverter::convert(const std::uint32_t* argb, int count, std::uint8_t* out) const {
    if (copies_) {
        std::memcpy(out, argb, static_cast<std::size_t>(count) * 4);
        return;
    }
    const auto lookup = [this](std::uint32_t p) {
        return red_[(p >> 16) & 0xFF] + green_[(p >> 8) & 0xFF] + blue_[p & 0xFF];
    };
    if (indexed_) {
        for (int i = 0; i < count; ++i) out[i] = cube_[lookup(argb[i])];
    } else if (bytes_ == 2) {
        for (int i = 0; i < count; ++i) {
            const auto value = static_cast<std::uint16_t>(lookup(argb[i]));
            std::memcpy(out + 2 * i, &value, 2);
        }
    } else {
        for (int i = 0; i < count; ++i) {
            const std::uint32_t value = lookup(argb[i]);
            std::memcpy(out + 4 * i, &value, 4);
        }
    }
}

PixelRect window_area(const PixelRect& area, double scale, int window_width, int window_height) {
    if (area.empty()) return {};
    const int spare = scale == std::floor(scale) ? 0 : 1;
    const auto low = [&](int v) { return static_cast<int>(std::floor((v - spare) * scale)); };
    const auto high = [&](int v) { return static_cast<int>(std::ceil((v + spare) * scale)); };
    return PixelRect{low(area.left), low(area.top), high(area.right), high(area.bottom)}.clipped(
        window_width, window_height);
}

namespace {

// (Called twice below: kept out of line, one copy of the scalers.)
[[gnu::noinline]] void scale_only(PixelBuffer source, double scale, const PixelRect& area,
                                  const PixelConverter& converter, std::uint8_t* out, std::ptrdiff_t out_pitch) {
    if (scale == std::floor(scale) && scale >= 1)
        scale_crisp(source, static_cast<int>(scale), area, converter, out, out_pitch);
    else
        scale_smooth(source, scale, area, converter, out, out_pitch);
}

}  // namespace

void scale_pixels(PixelBuffer source, double scale, const PixelRect& area, const PixelConverter& converter,
                  std::uint8_t* out, std::ptrdiff_t out_pitch, const WindowPicture& over) {
    if (area.empty() || source.width <= 0 || source.height <= 0) return;
    const PixelRect under = PixelRect{over.left, over.top, over.left + over.picture.width,
                                      over.top + over.picture.height}.intersected(area);
    if (!over.picture.pixels || under.empty()) {
        scale_only(source, scale, area, converter, out, out_pitch);
        return;
    }
    // The scene under the picture is scaled as 0xAARRGGBB, the picture laid
    // on it, and only then converted; the rest straight into `out`.
    scale_only(source, scale, area, converter, out, out_pitch);
    PixelImage laid(under.width(), under.height());
    scale_only(source, scale, under, PixelConverter::argb(), reinterpret_cast<std::uint8_t*>(laid.pixels.data()),
               static_cast<std::ptrdiff_t>(laid.width) * 4);
    blend_picture(laid.view(), over.left - under.left, over.top - under.top, over.picture, 0, 0, laid.width,
                  laid.height);
    const int bytes = converter.bytes_per_pixel();
    for (int y = 0; y < laid.height; ++y)
        converter.convert(&laid.pixels[static_cast<std::size_t>(y) * laid.width], laid.width,
                          out + (under.top - area.top + y) * out_pitch + (under.left - area.left) * bytes);
}

}  // namespace kelmoth
